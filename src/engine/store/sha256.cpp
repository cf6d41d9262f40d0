#include "engine/store/sha256.h"

#include "engine/store/file_system.h"
#include "engine/store/switcher_failure.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <memory>
#include <vector>

namespace vantor {
namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext newContext() {
    DigestContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) {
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
    const int fd = ::open(fs::encodePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SwitcherFailure::throwSystem(path, errno);
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    DigestContext ctx = newContext();
    std::vector<char> buffer(size_t(1) << 20);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(fd);
            SwitcherFailure::throwSystem(path, error);
        }
        if (n == 0) {
            break;
        }
        EVP_DigestUpdate(ctx.get(), buffer.data(), size_t(n));
    }
    ::close(fd);
    return finish(ctx.get());
}

}  // namespace vantor
