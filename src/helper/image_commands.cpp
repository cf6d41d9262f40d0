/*
 * Carries an image command from its arguments to a new file on disk. Fields and output path are
 * checked first, then the reference image of an edit; only after that is the key fetched and the
 * request sent, so a bad argument costs no API call. The answer is then turned into bytes, which
 * may take a download, and written last, so a failed request leaves nothing at the output path.
 */
#include "image_commands.h"

#include "api_request.h"
#include "image_result.h"
#include "key_source.h"
#include "options.h"
#include "output_file.h"
#include "payload.h"
#include "tarn_error.h"
#include "tarn_texts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QJsonDocument>
#include <QUuid>
#include <cerrno>

namespace TarnAPI {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr qint64 kReferenceImageLimit = 40'000'000;

// Uses lstat() so that a dangling link counts as existing too.
bool existsAt(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Uses stat(), unlike existsAt(), so a link to a folder is accepted as a folder.
bool isFolder(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

void checkOutput(const Options& options) {
    const QString out = options.value(u"--out"_s);
    if (!out.startsWith(u'/') || existsAt(out)) {
        throw TarnError(texts::outInvalid);
    }
    // "/tmp/a.png" gives "/tmp", while "/a.png" gives an empty text that stands for the root
    // folder.
    const QString folder = out.left(out.lastIndexOf(u'/'));
    if (!isFolder(folder.isEmpty() ? u"/"_s : folder)) {
        throw TarnError(texts::outFolderMissing);
    }
}

QString mediaType(const QString& extension) {
    if (extension == u"png") {
        return u"image/png"_s;
    }
    if (extension == u"jpg" || extension == u"jpeg") {
        return u"image/jpeg"_s;
    }
    if (extension == u"webp") {
        return u"image/webp"_s;
    }
    throw TarnError(texts::imageTypeRefused);
}

// Only the last path component counts: "/a.b/Pic.PNG" gives "png", while "/a.b/pic" and
// "/a.b/.png" give an empty text, which mediaType() refuses.
QString lowerExtension(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot + 1).toLower() : QString();
}

// Reads the reference image; the size rule is checked before a too large file is read.
QByteArray readReferenceImage(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        TarnError::throwSystem(path, errno);
    }
    struct stat st {};
    // Opening a folder for reading succeeds, so it is turned away here. The error is saved before
    // close(), which may overwrite errno.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        TarnError::throwSystem(path, error);
    }
    QByteArray data;
    // A file that grows while it is read stops being read once it is over the limit.
    while (st.st_size <= kReferenceImageLimit && data.size() <= kReferenceImageLimit) {
        char buffer[65536];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            TarnError::throwSystem(path, error);
        }
        if (n == 0) {
            break;
        }
        data.append(buffer, n);
    }
    ::close(fd);
    // Exactly 40'000'000 bytes pass; an empty file does not. The size of the data is tested
    // besides st_size to catch a file that grew after fstat().
    if (data.isEmpty() || data.size() > kReferenceImageLimit || st.st_size > kReferenceImageLimit) {
        throw TarnError(texts::imageSizeRefused);
    }
    return data;
}

QByteArray editRequest(const Options& options, const QJsonObject& fields) {
    const QString image = options.value(u"--image"_s);
    if (!image.startsWith(u'/') || image == options.value(u"--out"_s)) {
        throw TarnError(texts::editImageInvalid);
    }
    const QString extension = lowerExtension(image);
    // An unsupported type throws here, before the file is opened.
    const QString mime = mediaType(extension);
    const QByteArray bytes = readReferenceImage(image);
    // A fresh UUID keeps the boundary from turning up inside the image bytes. The body and the
    // Content-Type header must carry the same one.
    const QString boundary =
        u"Tarn-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // The upload is named "input.png" or the like, so the user's own file name is not sent.
    const QByteArray body = multipart(fields, bytes, u"input."_s + extension, mime, boundary);
    const QString apiKey = key();
    return send(u"/images/edits"_s, apiKey, body, u"multipart/form-data; boundary="_s + boundary);
}

QByteArray generateRequest(const Options& options, const QJsonObject& fields) {
    if (options.contains(u"--image"_s)) {
        throw TarnError(texts::imageNeedsEdit);
    }
    const QString apiKey = key();
    return send(u"/images/generations"_s, apiKey,
                QJsonDocument(fields).toJson(QJsonDocument::Compact), u"application/json"_s);
}

}  // namespace

QString imageCommand(const QString& command, const QStringList& arguments) {
    const Options parsed = options(arguments);
    const QJsonObject fields = payload(parsed);
    checkOutput(parsed);
    // Anything but "edit" is run as a generation, so the caller must have sorted out unknown
    // commands.
    const QByteArray answer =
        command == u"edit" ? editRequest(parsed, fields) : generateRequest(parsed, fields);
    const QByteArray image = imageBytes(imageResult(answer));
    const QString out = parsed.value(u"--out"_s);
    writeNew(image, out);
    return out;
}

}  // namespace TarnAPI
