#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vantor {

/// The one way the engine touches files below the home folder: the link check, the writer,
/// folder walks and content hashes.
class SafeFiles {
public:
    /// `home` is the resolved home folder; links below it are refused.
    explicit SafeFiles(QString home);

    /// Refuses a path below the home folder that is, or runs through, a symbolic link.
    void rejectLinks(const QString& path) const;
    /// Creates a folder and its missing parents, each with mode 0700.
    void makeDirectory(const QString& path) const;
    /// The one file writer: link check, parents created, atomic and durable replacement, mode 0600.
    void write(const QByteArray& data, const QString& path) const;
    /// Whether `name` is one of the writer's temporary files ("." + name + ".tmp-" + UUID).
    static bool isTemporaryName(const QString& name);

    /// Regular files at or below `root`, sorted by path; refuses links inside.
    QStringList files(const QString& root) const;
    /// `file`'s path relative to `root`, with links resolved.
    QString relative(const QString& file, const QString& root) const;
    /// The content manifest of `root`: relative path to SHA-256.
    QMap<QString, QString> hashes(const QString& root) const;

private:
    QString home_;
};

}  // namespace vantor
