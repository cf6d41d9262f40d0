#pragma once

#include <QString>

namespace vantor {

/// Where everything lives below one home folder. Paths are absolute, "/"-separated strings.
class HomeLayout {
public:
    /// `home` is stored with "." and ".." removed and every link resolved.
    explicit HomeLayout(const QString& home);

    const QString& home() const { return home_; }
    QString state() const;          ///< ~/.vantor
    QString live() const;           ///< ~/.codex
    QString nodesFolder() const;    ///< ~/.vantor/profiles
    QString skillsRoot() const;     ///< ~/.agents/skills
    QString receipts() const;       ///< ~/.vantor/skill-receipts
    QString backups() const;        ///< ~/.vantor/backups
    QString backupRecords() const;  ///< ~/.vantor/backup-status
    QString lock() const;           ///< ~/.vantor/gui.lock
    QString changeJournal() const;  ///< ~/.vantor/change-journal
    QString tarnKeyFile() const;    ///< ~/.vantor/profiles/tarn/auth.json

    /// The node folder profiles/<node>; fails when `node` breaks the node id rule.
    QString node(const QString& node) const;
    /// The node id rule: 1 to 64 ASCII letters, digits, "_" or "-", starting with a letter or
    /// digit.
    static bool safeName(const QString& text);

private:
    QString home_;
};

}  // namespace vantor
