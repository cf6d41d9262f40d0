#pragma once

// Small helpers of the base tests; they use Qt and the C library only, so that a fault of the
// unit under test cannot hide in a helper built on it.
#include "base/switcher_failure.h"
#include "support/qt_printers.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace vantor::test {

/// The message of the SwitcherFailure that `operation` throws; nothing when it succeeds.
inline std::optional<QString> failureOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const SwitcherFailure& failure) {
        return failure.message();
    }
    return std::nullopt;
}

/// Writes `data` to `path`, making the folders above it.
inline void writeBytes(const QString& path, const QByteArray& data) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    ASSERT_EQ(file.write(data), data.size()) << path;
}

inline void makeFolder(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(path)) << path;
}

inline void makeLink(const QString& target, const QString& link) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
              0)
        << link;
}

inline void makePipe(const QString& path) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path;
}

/// A fresh folder of the test's own, removed afterwards.
class Scratch {
public:
    Scratch() { EXPECT_TRUE(dir_.isValid()); }
    QString path() const { return dir_.path(); }
    QString operator/(const QString& name) const { return dir_.path() + u'/' + name; }

private:
    QTemporaryDir dir_;
};

}  // namespace vantor::test
