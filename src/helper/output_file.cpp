/*
 * Creates a file and fills it through plain POSIX calls, reporting a failed call as a TarnError
 * that names the path.
 */
#include "output_file.h"

#include "tarn_error.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>

namespace TarnAPI {

void writeNew(const QByteArray& bytes, const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL also refuses a symbolic link at the path, even a dangling one.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Nothing is unlinked here: whatever stands at the path is not ours.
    if (fd < 0) {
        TarnError::throwSystem(path, errno);
    }
    qsizetype written = 0;
    int failure = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers 6
        // from offset 4.
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            failure = errno;
            break;
        }
        written += n;
    }
    // An earlier write error outranks one from close, and an interrupted close does not count as a
    // failure.
    if (::close(fd) != 0 && failure == 0 && errno != EINTR) {
        failure = errno;
    }
    // The saved number is reported, because close and unlink can change errno.
    if (failure != 0) {
        ::unlink(native.constData());
        TarnError::throwSystem(path, failure);
    }
}

}  // namespace TarnAPI
