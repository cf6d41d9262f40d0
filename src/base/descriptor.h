#pragma once

#include <unistd.h>
#include <QByteArray>
#include <cerrno>
#include <utility>

namespace vantor {

/// Owns a file descriptor and closes it on every way out. Where the result of close() matters
/// (a written file), release() it and close it explicitly.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    /// Closes the descriptor now, ignoring the result.
    void reset() {
        if (fd_ >= 0) {
            ::close(std::exchange(fd_, -1));
        }
    }

private:
    int fd_;
};

/// The one read: read() again after an interruption. The byte count, 0 at the end, or -1 with
/// errno set.
inline ssize_t readSome(int fd, char* buffer, size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

/// The one write loop: all of `data`, again after an interruption or a short write. False with
/// errno set when a write fails.
inline bool writeAll(int fd, const QByteArray& data) {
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

}  // namespace vantor
