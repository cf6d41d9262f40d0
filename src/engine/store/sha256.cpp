/*
 * Computes the SHA-256 of a byte array or a regular file as hexadecimal text, using libcrypto.
 * Both entry points start a context with newContext(), feed it, and read the result with finish().
 * The fetched algorithm is shared by the whole process, while the read buffer belongs to one
 * thread, so several files can be hashed in parallel.
 */
#include "engine/store/sha256.h"

#include "engine/store/descriptor.h"
#include "engine/store/engine_texts.h"
#include "engine/store/file_system.h"
#include "engine/store/switcher_failure.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <memory>

namespace vantor {
namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// Fetched once: OpenSSL 3 looks the algorithm up in its provider tables on every implicit
// fetch (EVP_sha256() passed to an init), which cost more than hashing a small file.
const EVP_MD* sha256Algorithm() {
    // Initialisation of a static local is thread-safe, so parallel first calls fetch once. A
    // failed fetch stays null for the life of the process, and newContext() then throws each time.
    static const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> algorithm(
        EVP_MD_fetch(nullptr, "SHA256", nullptr), &EVP_MD_free);
    return algorithm.get();
}

DigestContext newContext() {
    DigestContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    const EVP_MD* algorithm = sha256Algorithm();
    if (!ctx || algorithm == nullptr || EVP_DigestInit_ex2(ctx.get(), algorithm, nullptr) != 1) {
        throw SwitcherFailure(QStringLiteral("SHA-256: libcrypto could not start a digest"));
    }
    return ctx;
}

QString finish(EVP_MD_CTX* ctx) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx, digest, &length) != 1) {
        throw SwitcherFailure(QStringLiteral("SHA-256: libcrypto could not finish a digest"));
    }
    // The 32 digest bytes become 64 lower-case hexadecimal digits.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

}  // namespace

QString sha256Hex(const QByteArray& data) {
    DigestContext ctx = newContext();
    EVP_DigestUpdate(ctx.get(), data.constData(), size_t(data.size()));
    return finish(ctx.get());
}

QString sha256HexOfFile(const QString& path) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the file type
    // check below then refuses it.
    const Descriptor fd(
        ::open(fs::encodePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        SwitcherFailure::throwSystem(path, errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        SwitcherFailure::throwSystem(path, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        throw SwitcherFailure(texts::notRegularFile + path);
    }
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    DigestContext ctx = newContext();
    // Most files are small: one buffer per thread, grown to the file (up to 1 MiB) and never
    // zero-filled again.
    thread_local std::unique_ptr<char[]> buffer;
    thread_local size_t capacity = 0;
    // An empty file asks for 4096 bytes, one of 10000 bytes for 10001, and one of 5 MiB for 1 MiB,
    // which is then read in several rounds.
    const size_t wanted = size_t(std::clamp<off_t>(st.st_size + 1, 4096, off_t(1) << 20));
    if (capacity < wanted) {
        buffer.reset(new char[wanted]);
        // Raised only after the allocation succeeded, so if new throws, the value still describes
        // the buffer held.
        capacity = wanted;
    }
    for (;;) {
        const ssize_t n = readSome(fd.get(), buffer.get(), capacity);
        if (n < 0) {
            SwitcherFailure::throwSystem(path, errno);
        }
        if (n == 0) {
            break;
        }
        EVP_DigestUpdate(ctx.get(), buffer.get(), size_t(n));
    }
    return finish(ctx.get());
}

}  // namespace vantor
