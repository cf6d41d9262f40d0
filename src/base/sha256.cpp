#include "base/sha256.h"

#include "base/base_texts.h"
#include "base/descriptor.h"
#include "base/file_system.h"
#include "base/switcher_failure.h"

// The digest functions themselves rather than EVP, which OpenSSL 3 marks as the older
// interface: before its first digest EVP activates a provider (its algorithm tables and the
// system's OpenSSL configuration), which cost 2 to 3 ms at every start of the program, more
// than hashing every file `vantorctl status` reads. Both run the same assembly.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <memory>

namespace vantor {
namespace {

// libcrypto is loaded at the first digest, not linked: most starts of vantorctl hash nothing,
// and loading and relocating the library cost each of them about 1.7 ms.
struct Crypto {
    decltype(&SHA256_Init) init = nullptr;
    decltype(&SHA256_Update) update = nullptr;
    decltype(&SHA256_Final) final = nullptr;
};

const Crypto& crypto() {
    // A failure throws and leaves the static unset: the next digest tries again.
    static const Crypto loaded = [] {
        void* library = ::dlopen(VANTOR_LIBCRYPTO_SONAME, RTLD_NOW | RTLD_LOCAL);
        Crypto functions;
        if (library != nullptr) {
            functions.init =
                reinterpret_cast<decltype(&SHA256_Init)>(::dlsym(library, "SHA256_Init"));
            functions.update =
                reinterpret_cast<decltype(&SHA256_Update)>(::dlsym(library, "SHA256_Update"));
            functions.final =
                reinterpret_cast<decltype(&SHA256_Final)>(::dlsym(library, "SHA256_Final"));
        }
        if (functions.init == nullptr || functions.update == nullptr ||
            functions.final == nullptr) {
            const char* reason = ::dlerror();
            throw SwitcherFailure(QStringLiteral("SHA-256: ") +
                                  QString::fromLocal8Bit(reason != nullptr ? reason : "libcrypto"));
        }
        return functions;
    }();
    return loaded;
}

SHA256_CTX newContext() {
    SHA256_CTX ctx;
    if (crypto().init(&ctx) != 1) {
        throw SwitcherFailure(QStringLiteral("SHA-256: libcrypto could not start a digest"));
    }
    return ctx;
}

QString finish(SHA256_CTX& ctx) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    if (crypto().final(digest, &ctx) != 1) {
        throw SwitcherFailure(QStringLiteral("SHA-256: libcrypto could not finish a digest"));
    }
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), SHA256_DIGEST_LENGTH).toHex());
}

}  // namespace

QString sha256Hex(const QByteArray& data) {
    SHA256_CTX ctx = newContext();
    crypto().update(&ctx, data.constData(), size_t(data.size()));
    return finish(ctx);
}

QString sha256HexOfFile(const QString& path) {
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
        throw SwitcherFailure(base::texts::notRegularFile + path);
    }
    // A hint worth its system call only for files read in more than one piece.
    if (st.st_size > off_t(1) << 20) {
        ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    SHA256_CTX ctx = newContext();
    // Most files are small: one buffer per thread, grown to the file (up to 1 MiB) and never
    // zero-filled again.
    thread_local std::unique_ptr<char[]> buffer;
    thread_local size_t capacity = 0;
    const size_t wanted = size_t(std::clamp<off_t>(st.st_size + 1, 4096, off_t(1) << 20));
    if (capacity < wanted) {
        buffer.reset(new char[wanted]);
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
        crypto().update(&ctx, buffer.get(), size_t(n));
    }
    return finish(ctx);
}

}  // namespace vantor
