/*
 * Replaces a file so that a reader, or a restart after a crash, meets either the old content or
 * the whole new one. The data goes into a randomly named temporary beside the target, is synced,
 * and is then renamed over it. The folder is synced last, at once or through a batch.
 */
#include "engine/store/safe_files.h"

#include "base/descriptor.h"
#include "base/file_system.h"
#include "base/switcher_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>

namespace vantor {
namespace {

// A short name of fixed length whatever the target's name, so that any name that fits the
// folder can be written.
QString writerTemporaryName() {
    // A 64-bit number needs at most 16 hexadecimal digits; padding keeps small ones at the length
    // isWriterTemporary() expects, so 0x2a becomes fourteen zeros and "2a".
    return QString::fromLatin1(kWriterTemporaryPrefix) +
           QString::number(QRandomGenerator::system()->generate64(), 16)
               .rightJustified(kWriterTemporaryDigits, u'0');
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

}  // namespace

bool isWriterTemporary(QStringView name) {
    const QLatin1StringView prefix(kWriterTemporaryPrefix);
    return name.size() == prefix.size() + kWriterTemporaryDigits && name.startsWith(prefix) &&
           std::all_of(name.begin() + prefix.size(), name.end(), isHexDigit);
}

bool SafeFiles::isTemporaryName(const QString& name) {
    return isWriterTemporary(name);
}

void SafeFiles::write(const QByteArray& data, const QString& path, WriteBatch* batch) const {
    const QString target = QDir::cleanPath(path);
    rejectLinks(target);
    const qsizetype slash = target.lastIndexOf(u'/');
    const QString folder = slash > 0 ? target.left(slash) : QStringLiteral("/");
    const QString name = target.mid(slash + 1);
    makeDirectory(folder);

    // Creation, rename and the final sync go through this one descriptor, so they act on the same
    // folder even if its path changes meanwhile.
    Descriptor dir(::open(fs::encodePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        SwitcherFailure::throwSystem(folder, errno);
    }

    const QString tempName = writerTemporaryName();
    const QByteArray tempEncoded = fs::encodePath(tempName);
    const QByteArray nameEncoded = fs::encodePath(name);
    Descriptor file(::openat(dir.get(), tempEncoded.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0) {
        SwitcherFailure::throwSystem(fs::join(folder, tempName), errno);
    }

    // The error number arrives by value, because unlinkat may overwrite errno before the failure
    // is thrown.
    const auto fail = [&](int error) {
        ::unlinkat(dir.get(), tempEncoded.constData(), 0);
        SwitcherFailure::throwSystem(target, error);
    };
    if (!writeAll(file.get(), data)) {
        fail(errno);
    }
    if (::fchmod(file.get(), 0600) != 0) {
        fail(errno);
    }
    // Must precede the rename, or a crash could leave the target's name on incomplete content.
    if (::fsync(file.get()) != 0) {
        fail(errno);
    }
    // release() gives up ownership first, so the descriptor's destructor does not close the same
    // number again.
    if (::close(file.release()) != 0) {
        fail(errno);
    }
    if (::renameat(dir.get(), tempEncoded.constData(), dir.get(), nameEncoded.constData()) != 0) {
        fail(errno);
    }
    // The new name is durable only once the folder itself is synced; a batch syncs each of
    // its folders once at its end instead.
    if (batch != nullptr) {
        batch->folders.insert(folder);
        return;
    }
    // A failure here comes after the rename, so the new content is already in place when this
    // throws.
    if (::fsync(dir.get()) != 0) {
        SwitcherFailure::throwSystem(folder, errno);
    }
}

void SafeFiles::write(const QByteArray& data, const QString& path) const {
    write(data, path, nullptr);
}

void SafeFiles::WriteBatch::sync() {
    for (const QString& folder : std::as_const(folders)) {
        const Descriptor dir(
            ::open(fs::encodePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() < 0 || ::fsync(dir.get()) != 0) {
            SwitcherFailure::throwSystem(folder, errno);
        }
    }
    // Reached only when each folder has synced; after a failure the whole set stays, and a later
    // sync() covers it again.
    folders.clear();
}

}  // namespace vantor
