#pragma once

#include <unistd.h>
#include <utility>

namespace vantor {

/// Owns a file descriptor and closes it on every way out. Where the result of close() matters
/// (a written file), release() it and close it explicitly.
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

}  // namespace vantor
