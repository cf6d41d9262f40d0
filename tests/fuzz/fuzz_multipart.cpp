// The multipart body of an image edit: fields from the options, then the image.
#include "fuzz/fuzz_input.h"
#include "helper/options.h"
#include "helper/payload.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList texts = vantor::fuzz::pieces(data, size);
    try {
        const TarnAPI::Options options = TarnAPI::options(
            {QStringLiteral("--prompt"), texts.value(0), QStringLiteral("--size"), texts.value(1)});
        // The image has been through UTF-8 decoding, so invalid bytes are already replaced; the
        // check below compares with this converted form, not the raw input.
        const QByteArray image = texts.value(2).toUtf8();
        const QString boundary = QStringLiteral("vantor-fuzz-boundary");
        const QByteArray body = TarnAPI::multipart(TarnAPI::payload(options), image, texts.value(3),
                                                   QStringLiteral("image/png"), boundary);
        // The body must close with --vantor-fuzz-boundary-- and a line break, and carry the image
        // bytes unchanged, whatever the texts contain.
        if (!body.endsWith(QByteArray("--" + boundary.toUtf8() + "--\r\n")) ||
            !body.contains(image)) {
            __builtin_trap();
        }
    } catch (const std::exception&) {
    }
    return 0;
}
