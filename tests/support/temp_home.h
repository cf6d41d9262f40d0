#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace vantor::test {

/// A fresh home folder for one test: HOME points at it and XDG_DATA_HOME, XDG_CONFIG_HOME and
/// XDG_CACHE_HOME are unset while the object lives, so nothing reaches the real home folder.
/// Removed afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    /// The home folder, with links resolved.
    const QString& path() const { return path_; }
    /// `relative` below the home folder.
    QString operator/(const QString& relative) const;

private:
    QTemporaryDir dir_;
    QString path_;
    QByteArray savedHome_;
    QByteArray savedDataHome_;
    bool hadDataHome_ = false;
    QByteArray savedConfigHome_;
    bool hadConfigHome_ = false;
    QByteArray savedCacheHome_;
    bool hadCacheHome_ = false;
};

}  // namespace vantor::test
