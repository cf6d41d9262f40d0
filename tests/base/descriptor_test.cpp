/*
 * Checks the owner of a file descriptor and the read and write helpers against real pipes, files
 * and folders. Ownership is judged by asking the kernel whether a number is still open after a
 * scope, a release or a reset. The transfer test runs a writer thread against a reader, and the
 * last test provokes errors to see that errno reaches the caller.
 */
#include "base/descriptor.h"
#include "base_fixtures.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <cstring>
#include <thread>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

// F_GETFD has no side effects and fails on a closed number. The answer holds only while nothing
// else opens a descriptor, since the kernel hands out freed numbers again.
bool isOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(Descriptor, ClosesOnEveryWayOutUnlessReleased) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        const Descriptor owned(fds[0]);
        EXPECT_EQ(owned.get(), fds[0]);
    }
    EXPECT_FALSE(isOpen(fds[0]));

    int released = -1;
    {
        Descriptor owned(fds[1]);
        released = owned.release();
        EXPECT_EQ(owned.get(), -1);
    }
    EXPECT_EQ(released, fds[1]);
    EXPECT_TRUE(isOpen(released));

    Descriptor again(released);
    again.reset();
    EXPECT_EQ(again.get(), -1);
    EXPECT_FALSE(isOpen(released));
    again.reset();  // a second reset has nothing to close
}

// A pipe takes 64 KiB at a time: the write goes out in several short writes while the other
// end reads, and every byte arrives in order.
TEST(Descriptor, WriteAllAndReadSomeMoveEveryByteThroughAPipe) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const Descriptor readEnd(fds[0]);
    QByteArray data(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i) {
        // The pattern repeats after 251 bytes, a prime that divides no usual buffer size, so a
        // lost or swapped block shows up in the comparison.
        data[i] = char(i * 7 % 251);
    }
    bool written = false;
    std::thread writer([&] {
        // Owned inside the thread so that the end closes when the writer returns, even after a
        // failed write; until then the reader gets no end of file and would wait.
        Descriptor writeEnd(fds[1]);
        written = writeAll(writeEnd.get(), data);
    });
    QByteArray received;
    char buffer[10000];
    for (;;) {
        const ssize_t n = readSome(readEnd.get(), buffer, sizeof buffer);
        if (n <= 0) {
            EXPECT_EQ(n, 0) << std::strerror(errno);
            break;
        }
        received.append(buffer, n);
    }
    // Joining has to follow the read loop, because the writer blocks once the pipe is full. It
    // also makes the value of written visible here.
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(received.size(), data.size());
    EXPECT_TRUE(received == data);
}

TEST(Descriptor, FailedWriteAndReadReportErrno) {
    test::Scratch scratch;
    test::writeBytes(scratch / u"f"_s, "content");
    const Descriptor readOnly(::open(QFile::encodeName(scratch / u"f"_s).constData(), O_RDONLY));
    ASSERT_GE(readOnly.get(), 0);
    // Cleared first, so that an EBADF left by an earlier call cannot pass for the result.
    errno = 0;
    EXPECT_FALSE(writeAll(readOnly.get(), "x"));
    EXPECT_EQ(errno, EBADF);

    // Linux lets a folder be opened for reading and refuses the read itself, which gives an error
    // on a valid descriptor.
    const Descriptor folder(::open(QFile::encodeName(scratch.path()).constData(), O_RDONLY));
    ASSERT_GE(folder.get(), 0);
    char c;
    errno = 0;
    EXPECT_EQ(readSome(folder.get(), &c, 1), -1);
    EXPECT_EQ(errno, EISDIR);
    // Nothing to write succeeds without a call.
    EXPECT_TRUE(writeAll(readOnly.get(), {}));
}

}  // namespace
}  // namespace vantor
