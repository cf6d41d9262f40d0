/*
 * Runs the helper's building blocks against fixed inputs, one after another, and stops at the
 * first mismatch by throwing a TarnError. The payload built first is reused for the multipart
 * check. Only the last step touches the disk, with a probe file that is removed on success and
 * failure alike.
 */
#include "self_test.h"

#include "image_result.h"
#include "key_source.h"
#include "output_file.h"
#include "payload.h"
#include "tarn_error.h"
#include "tarn_texts.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace TarnAPI {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString kFixtureWord = u"fixture"_s;
const QString kFixtureHost = u"images.fixture.example"_s;

// The name becomes the whole error message, so a failing check is printed as "Error: " plus that
// name.
void expect(bool passed, const QString& name) {
    if (!passed) {
        throw TarnError(name);
    }
}

QByteArray answerWithURL(const QString& scheme) {
    return QByteArray(R"({"data":[{"url":")") + scheme.toUtf8() + "://" + kFixtureHost.toUtf8() +
           R"(/image.png"}]})";
}

// Removes the probe file on every way out; a failure to remove it is ignored.
struct RemoveOnExit {
    QString path;
    ~RemoveOnExit() { QFile::remove(path); }
};

// Qt gives an empty path when TMPDIR names a folder that does not exist.
QString temporaryFolder() {
    const QString folder = QDir::tempPath();
    return folder.isEmpty() ? u"/tmp"_s : folder;
}

void overwriteTest() {
    // The guard exists before the first write, so a throw anywhere below still removes the file.
    // The random UUID keeps runs from meeting each other's probe.
    const RemoveOnExit probe{temporaryFolder() + u"/TarnHelperTest-"_s +
                             QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()};
    // This write must succeed; its error is not caught here and ends the self-test with the
    // system's text.
    writeNew("original", probe.path);
    bool replaced = true;
    try {
        writeNew("replacement", probe.path);
    } catch (const TarnError&) {
        replaced = false;
    }
    expect(!replaced, texts::testOverwrite);
    QFile file(probe.path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw TarnError(probe.path + u": "_s + file.errorString());
    }
    // A refusal alone is not enough: the first content must also have survived the second attempt.
    expect(file.readAll() == "original", texts::testOverwrite);
}

}  // namespace

void selfTest() {
    const QJsonObject fields = payload({{u"--prompt"_s, kFixtureWord}});
    // The fallback of -1 makes a missing or non-integer n fail the comparison with 1.
    expect(fields.value(u"model"_s) == u"chatgpt-image-latest"_s &&
               fields.value(u"n"_s).isDouble() && fields.value(u"n"_s).toInteger(-1) == 1 &&
               fields.value(u"quality"_s) == u"low"_s,
           texts::testPayload);

    const ImageResult inline64 = imageResult(R"({"data":[{"b64_json":"dGVzdA=="}]})");
    // The kind is checked before the content, so a wrong branch in the parser is reported under
    // its own name.
    expect(inline64.kind == ImageResult::Kind::bytes, texts::testBase64Type);
    expect(inline64.bytes == "test", texts::testBase64);

    const ImageResult address = imageResult(answerWithURL(u"https"_s));
    expect(address.kind == ImageResult::Kind::url, texts::testURLType);
    expect(address.url.host() == kFixtureHost, texts::testURL);

    bool httpAccepted = true;
    try {
        // The result is dropped, since only whether the call throws matters.
        imageResult(answerWithURL(u"http"_s));
    } catch (const std::exception&) {
        httpAccepted = false;
    }
    expect(!httpAccepted, texts::testHTTPAccepted);

    QProcessEnvironment environment;
    environment.insert(u"TARN_API_KEY"_s, kFixtureWord);
    // The environment holds just the fixture key and the home folder is a made-up path, so the
    // user's own key plays no part.
    expect(key(environment, u"/nonexistent"_s) == kFixtureWord, texts::testEnvKey);

    const QString body = QString::fromUtf8(
        multipart(fields, "fake", u"input.png"_s, u"image/png"_s, u"test-boundary"_s));
    expect(body.contains(u"name=\"image\""_s) && body.contains(u"name=\"prompt\""_s),
           texts::testMultipart);

    overwriteTest();
}

}  // namespace TarnAPI
