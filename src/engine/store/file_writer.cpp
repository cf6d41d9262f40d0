#include "engine/store/safe_files.h"

#include "engine/store/file_system.h"
#include "engine/store/switcher_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QRegularExpression>
#include <QUuid>
#include <cerrno>

namespace vantor {
namespace {

// Closes a descriptor on every exit; errors of close() on the temporary file are checked
// explicitly before the rename.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool writeAll(int fd, const QByteArray& data) {
    const char* cursor = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, cursor, size_t(left));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        cursor += n;
        left -= n;
    }
    return true;
}

}  // namespace

bool SafeFiles::isTemporaryName(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\..+\\.tmp-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return pattern.match(name).hasMatch();
}

void SafeFiles::write(const QByteArray& data, const QString& path) const {
    const QString target = QDir::cleanPath(path);
    rejectLinks(target);
    const qsizetype slash = target.lastIndexOf(u'/');
    const QString folder = slash > 0 ? target.left(slash) : QStringLiteral("/");
    const QString name = target.mid(slash + 1);
    makeDirectory(folder);

    Descriptor dir(::open(fs::encodePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        SwitcherFailure::throwSystem(folder, errno);
    }

    // The temporary name starts with "." so that listings of node and skill folders skip it.
    const QString tempName = QStringLiteral(".") + name + QStringLiteral(".tmp-") +
                             QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray tempEncoded = fs::encodePath(tempName);
    const QByteArray nameEncoded = fs::encodePath(name);
    Descriptor file(::openat(dir.get(), tempEncoded.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0) {
        SwitcherFailure::throwSystem(fs::join(folder, tempName), errno);
    }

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
    if (::fsync(file.get()) != 0) {
        fail(errno);
    }
    if (::close(file.release()) != 0) {
        fail(errno);
    }
    if (::renameat(dir.get(), tempEncoded.constData(), dir.get(), nameEncoded.constData()) != 0) {
        fail(errno);
    }
    // The new name is durable only once the folder itself is synced.
    if (::fsync(dir.get()) != 0) {
        SwitcherFailure::throwSystem(folder, errno);
    }
}

}  // namespace vantor
