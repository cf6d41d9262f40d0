// The real tarn-api program against a local HTTPS server with a certificate authority of its own.
#include "api_request.h"
#include "helper_run.h"
#include "http_client.h"
#include "support/file_builders.h"
#include "support/https_test_server.h"
#include "support/temp_home.h"
#include "tarn_texts.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

namespace TarnAPI {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::helperEnvironment;
using testing::tarnApi;
using vantor::test::CannedResponse;
using vantor::test::HttpsTestServer;
using vantor::test::RecordedRequest;
using vantor::test::TempHome;

// Runs the helper against a local server that answers from a callback and records what it
// receives. A typical test sets the callback with respond, starts tarnApi with a temporary home,
// and then checks both sides: exit code, output and written file on one, the recorded requests on
// the other. The callback has to be set before the program starts, and it usually captures test
// variables by reference, which works because tarnApi returns only with the finished result. The
// endless body test calls exchange in process instead, and the trust test expects that no request
// arrives at all. kKey goes into the child's environment, and kBearer is the header it must turn
// into.
const QString kKey = u"sk-test-KEY-1234"_s;
const QByteArray kBearer = "Bearer sk-test-KEY-1234";

QString errorLine(const QString& message) {
    return texts::errorPrefix + message + u'\n';
}

// The last two values are the size of a generated body and whether a length is declared; -1 means
// that the given body is sent as it is.
CannedResponse json(const QByteArray& body, int status = 200) {
    return {status, {{"Content-Type", "application/json"}}, body, -1, true};
}

// What every API request must carry, and what it must not.
void expectApiRequest(const RecordedRequest& request, const QByteArray& method,
                      const QByteArray& path) {
    EXPECT_EQ(request.method, method);
    // Callers pass the path without the common prefix: "/models" is expected as
    // "/tarnllmapi/v1/models".
    EXPECT_EQ(request.target, "/tarnllmapi/v1" + path);
    EXPECT_EQ(request.header("authorization"), kBearer);
    EXPECT_EQ(request.header("accept"), "application/json");
    // No cookie is expected in any run, even after an answer that tried to set one.
    EXPECT_FALSE(request.has("cookie"));
}

TEST(HelperModels, ListsIdsAndFailsOnOtherStatuses) {
    HttpsTestServer server;
    TempHome home;
    struct Row {
        const char* name;
        CannedResponse response;
        int exitCode;
        QString out;
        QString err;
    };
    // In the first row the element without an id and the one with the number 7 are skipped, which
    // leaves two lines. A non-object element is stricter: the 3 in the second row discards the
    // whole list, so not even "a" is printed, yet the exit code stays 0. The 204 row shows that a
    // status in the 2xx range is not enough for success, and "oops" with 500 shows that the status
    // decides before the body is parsed.
    const QList<Row> rows{
        {"ids in order, element without id skipped",
         json(
             R"({"data":[{"object":"model"},{"id":"gpt-image-1"},{"id":7},{"id":"chatgpt-image-latest"}]})"),
         0,
         u"gpt-image-1\nchatgpt-image-latest\n"_s,
         {}},
        {"data with a non-object prints nothing", json(R"({"data":[{"id":"a"},3]})"), 0, {}, {}},
        {"top level array prints nothing", json(R"([{"id":"a"}])"), 0, {}, {}},
        {"401", json(R"({"error":"bad key"})", 401), 1, {}, errorLine(apiFailure(401))},
        {"403", json("{}", 403), 1, {}, errorLine(apiFailure(403))},
        {"500", json("oops", 500), 1, {}, errorLine(apiFailure(500))},
        {"204", {204, {}, {}, -1, false}, 1, {}, errorLine(apiFailure(204))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The server keeps its record across the rows, so requests are counted from here and not
        // from zero.
        const qsizetype before = server.requests().size();
        server.respond([&](const RecordedRequest&) { return row.response; });
        const auto result = tarnApi({u"models"_s}, helperEnvironment(home.path(), kKey));
        EXPECT_EQ(result.exitCode, row.exitCode);
        EXPECT_EQ(result.outText(), row.out);
        EXPECT_EQ(result.errText(), row.err);
        // Exactly one more request also rules out a retry after a failure. It is an ASSERT because
        // last() below needs an element.
        ASSERT_EQ(server.requests().size(), before + 1);
        expectApiRequest(server.requests().last(), "GET", "/models");
        // A GET without a body has no content to describe.
        EXPECT_FALSE(server.requests().last().has("content-type"));
        // The key must not leak into either stream, error messages included.
        EXPECT_FALSE(result.out.contains(kKey.toUtf8()) || result.err.contains(kKey.toUtf8()));
    }
}

TEST(HelperModels, RedirectIsTheFinalAnswerAndNoSecondRequestIsSent) {
    HttpsTestServer server;
    TempHome home;
    for (const int status : {301, 302, 307, 308}) {
        SCOPED_TRACE(status);
        const qsizetype before = server.requests().size();
        // The target lies on the same server, so a client that followed the redirect would be
        // caught by the request count and by the target check below. The cookie gives it something
        // to send back wrongly.
        server.respond([&](const RecordedRequest&) {
            return CannedResponse{status,
                                  {{"Location", server.url(u"/elsewhere/models"_s).toUtf8()},
                                   {"Set-Cookie", "session=1; Path=/"}},
                                  {},
                                  -1,
                                  true};
        });
        const auto result = tarnApi({u"models"_s}, helperEnvironment(home.path(), kKey));
        EXPECT_EQ(result.exitCode, 1);
        // The redirect status itself is reported as the failure, just like 401 or 500 in the test
        // above.
        EXPECT_EQ(result.errText(), errorLine(apiFailure(status)));
        EXPECT_EQ(server.requests().size(), before + 1);
    }
    // The list holds the requests of all four runs, so one pass at the end is enough.
    for (const RecordedRequest& request : server.requests()) {
        EXPECT_FALSE(request.target.contains("elsewhere"));
    }
}

TEST(HelperModels, KeyFileIsUsedWithoutEnvironmentKey) {
    HttpsTestServer server;
    TempHome home;
    // The file holds the same key as kKey, so kBearer serves for the comparison, while the run
    // below gets no key through its environment.
    vantor::test::writeFile(home / u".vantor/profiles/tarn/auth.json"_s,
                            R"({"OPENAI_API_KEY":"sk-test-KEY-1234"})");
    server.respond([](const RecordedRequest&) { return json(R"({"data":[]})"); });
    const auto result = tarnApi({u"models"_s}, helperEnvironment(home.path()));
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().header("authorization"), kBearer);
}

TEST(HelperImages, GenerateWritesTheBase64Image) {
    HttpsTestServer server;
    TempHome home;
    // The 12 base64 characters with one padding sign stand for 8 bytes, which are compared with
    // the written file below.
    server.respond(
        [](const RecordedRequest&) { return json(R"({"data":[{"b64_json":"iVBORw0KGgo="}]})"); });
    const QString out = home / u"made.png"_s;
    // The prompt has a space at each end to show that it is sent untrimmed. No --model is given,
    // so the request must carry the default one.
    const auto result = tarnApi({u"generate"_s, u"--prompt"_s, u" 一隻貓 "_s, u"--out"_s, out,
                                 u"--quality"_s, u"high"_s, u"--size"_s, u"512x512"_s},
                                helperEnvironment(home.path(), kKey));
    EXPECT_EQ(result.errText(), QString());
    EXPECT_EQ(result.exitCode, 0);
    // On success the program prints the output path, so that a caller can read it from standard
    // output.
    EXPECT_EQ(result.outText(), out + u'\n');
    EXPECT_EQ(vantor::test::readBytes(out), QByteArray("\x89PNG\r\n\x1a\n", 8));

    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    const RecordedRequest& request = requests.first();
    expectApiRequest(request, "POST", "/images/generations");
    EXPECT_EQ(request.header("content-type"), "application/json");
    // Parsed objects are compared, so the order of the members in the body does not matter here.
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
              (QJsonObject{{u"model"_s, u"chatgpt-image-latest"_s},
                           {u"prompt"_s, u" 一隻貓 "_s},
                           {u"size"_s, u"512x512"_s},
                           {u"quality"_s, u"high"_s},
                           {u"n"_s, 1}}));
    EXPECT_FALSE(request.body.contains(" \n"));  // compact JSON
}

TEST(HelperImages, EditSendsMultipartAndDownloadsWithoutTheKey) {
    HttpsTestServer server;
    TempHome home;
    // The length is given explicitly: 4 bytes for the mark and PNG, then 15 for the text after
    // them.
    const QByteArray reference("\x89PNG fake reference", 19);
    // The upper-case JPG must still be recognised; in the body it becomes input.jpg with type
    // image/jpeg, so the user's own file name is not sent.
    const QString image = home / u"Photo.JPG"_s;
    vantor::test::writeFile(image, reference);
    // Large enough that the body is unlikely to arrive in a single read, so the pieces have to be
    // joined in order.
    const QByteArray downloaded(70'000, 'd');
    // One callback plays both roles: it serves the file under /files/result.png and answers other
    // targets as the API. The empty b64_json makes the program go on to the url.
    server.respond([&](const RecordedRequest& request) {
        if (request.target == "/files/result.png") {
            return CannedResponse{200, {{"Content-Type", "image/png"}}, downloaded, -1, true};
        }
        return json(R"({"data":[{"b64_json":"","url":")" +
                    server.url(u"/files/result.png"_s).toUtf8() + R"("}]})");
    });
    const QString out = home / u"edited.png"_s;
    const auto result =
        tarnApi({u"edit"_s, u"--image"_s, image, u"--prompt"_s, u"add a hat"_s, u"--out"_s, out},
                helperEnvironment(home.path(), kKey));
    EXPECT_EQ(result.errText(), QString());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(vantor::test::readBytes(out), downloaded);

    const QList<RecordedRequest> requests = server.requests();
    // One request to the API, then one for the file; the indexes below rely on this order.
    ASSERT_EQ(requests.size(), 2);
    const RecordedRequest& api = requests[0];
    expectApiRequest(api, "POST", "/images/edits");
    const QByteArray type = api.header("content-type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=Tarn-"));
    // The boundary differs between runs, so it is taken from the header and used to build the
    // expected body. The pattern below requires "Tarn-" and an upper-case UUID.
    const QByteArray boundary = type.mid(type.indexOf('=') + 1);
    EXPECT_TRUE(
        QRegularExpression(u"^Tarn-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
            .match(QString::fromLatin1(boundary))
            .hasMatch());
    // The fields are expected in alphabetical order, the order in which QJsonObject keeps its
    // keys. Quality and size were not given, so their defaults low and 1024x1024 appear.
    QByteArray expected;
    for (const auto& [name, value] :
         QList<QPair<QByteArray, QByteArray>>{{"model", "chatgpt-image-latest"},
                                              {"n", "1"},
                                              {"prompt", "add a hat"},
                                              {"quality", "low"},
                                              {"size", "1024x1024"}}) {
        expected += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
                    "\"\r\n\r\n" + value + "\r\n";
    }
    // The image comes last, after the text fields, and the boundary that ends the body has two
    // more dashes.
    expected += "--" + boundary +
                "\r\nContent-Disposition: form-data; name=\"image\"; filename=\"input.jpg\"\r\n"
                "Content-Type: image/jpeg\r\n\r\n" +
                reference + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(api.body, expected);

    const RecordedRequest& download = requests[1];
    EXPECT_EQ(download.method, "GET");
    EXPECT_EQ(download.target, "/files/result.png");
    // The download address comes from the answer and may name another host, so the key must not go
    // along with it.
    EXPECT_FALSE(download.has("authorization"));
    EXPECT_FALSE(download.has("cookie"));
}

// Answers whose body would pass a limit; streamed without a length, so the client must count.
TEST(HelperImages, OversizeAnswersAndDownloadsAreCutOff) {
    HttpsTestServer server;
    TempHome home;
    const QString out = home / u"big.png"_s;
    struct Row {
        const char* name;
        CannedResponse api;
        CannedResponse download;
        QString message;  // empty: succeeds
        qint64 written;   // size of the output file on success
    };
    // An answer that sends the program on to /dl, where the callback below serves the row's
    // download.
    const CannedResponse viaUrl =
        json(R"({"data":[{"url":")" + server.url(u"/dl"_s).toUtf8() + R"("}]})");
    // The limits are 150,000,000 bytes for an API answer and 100,000,000 for a download. Each is
    // exceeded by one byte, once with a declared length and once without, so neither the header
    // check nor the counting can be dropped. The row with exactly 100,000,000 bytes must succeed.
    // An oversize, empty, redirected or missing download gives the same message.
    const QList<Row> rows{
        {"API answer over 150,000,000 bytes",
         {200, {}, {}, 150'000'001, false},
         {},
         texts::answerTooLarge,
         0},
        {"API answer declaring more than 150,000,000 bytes",
         {200, {}, {}, 150'000'001, true},
         {},
         texts::answerTooLarge,
         0},
        {"download of 100,000,001 bytes",
         viaUrl,
         {200, {}, {}, 100'000'001, false},
         texts::downloadFailed,
         0},
        {"download declaring 100,000,001 bytes",
         viaUrl,
         {200, {}, {}, 100'000'001, true},
         texts::downloadFailed,
         0},
        {"download of 100,000,000 bytes",
         viaUrl,
         {200, {}, {}, 100'000'000, false},
         {},
         100'000'000},
        {"empty download", viaUrl, {200, {}, {}, -1, true}, texts::downloadFailed, 0},
        {"download redirected",
         viaUrl,
         {302, {{"Location", "https://127.0.0.1/x"}}, {}, -1, true},
         texts::downloadFailed,
         0},
        {"download 404", viaUrl, {404, {}, "gone", -1, true}, texts::downloadFailed, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The program refuses an existing output file, so the one written by the successful row
        // has to go before the next row runs.
        QFile::remove(out);
        const qsizetype before = server.requests().size();
        server.respond([&](const RecordedRequest& request) {
            return request.target == "/dl" ? row.download : row.api;
        });
        const auto result = tarnApi({u"generate"_s, u"--prompt"_s, u"p"_s, u"--out"_s, out},
                                    helperEnvironment(home.path(), kKey));
        if (row.message.isEmpty()) {
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(QFileInfo(out).size(), row.written);
        } else {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.errText(), errorLine(row.message));
            // A refused answer must not leave a partial file behind.
            EXPECT_FALSE(vantor::test::exists(out));
        }
        // Never a third request: the redirect target is not visited.
        EXPECT_LE(server.requests().size() - before, 2);
    }
}

TEST(HelperImages, FileAppearingBeforeTheWriteIsKept) {
    HttpsTestServer server;
    TempHome home;
    const QString out = home / u"race.png"_s;
    // The file is created while the request is being answered: after the program found the path
    // free, and before it writes the image. A check at the start alone would overwrite it, so the
    // write itself must refuse an existing file.
    server.respond([&](const RecordedRequest&) {
        vantor::test::writeFile(out, "someone else's");
        return json(R"({"data":[{"b64_json":"dGVzdA=="}]})");
    });
    const auto result = tarnApi({u"generate"_s, u"--prompt"_s, u"p"_s, u"--out"_s, out},
                                helperEnvironment(home.path(), kKey));
    EXPECT_EQ(result.exitCode, 1);
    // The text after the path is the reason for the failed write, which is not compared.
    EXPECT_TRUE(result.errText().startsWith(texts::errorPrefix + out + u": "_s))
        << result.errText().toStdString();
    EXPECT_EQ(vantor::test::readBytes(out), "someone else's");
}

// In process, with a small limit: a body without end is cut off soon after the limit.
TEST(HelperHttp, EndlessBodyIsStoppedOnceOverTheLimit) {
    HttpsTestServer server;
    // One gigabyte stands in for a body without end; the client's limit below is 200,000 bytes.
    constexpr qint64 kEndless = 1'000'000'000;
    server.respond([](const RecordedRequest&) {
        return CannedResponse{200, {}, {}, kEndless, false};
    });
    const HttpAnswer answer =
        exchange(session(QUrl(server.url(u"/stream"_s)), 30'000), std::nullopt, 200'000);
    // The status is still reported when the body is cut off, but the bytes received so far are
    // dropped, so a caller must look at tooLarge before using the body.
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.tooLarge);
    EXPECT_TRUE(answer.body.isEmpty());
    // Socket buffers hold a few megabytes at most; the rest was never sent.
    QThread::msleep(200);
    // The bound leaves ample room for buffers and is still far below the gigabyte a client would
    // take if it read to the end.
    EXPECT_LT(server.streamedBytes(), 64'000'000);
}

// Only the test build's own variable adds the test authority; the usual OpenSSL variables do not.
TEST(HelperTrust, CertificateAuthorityFromOpenSslVariablesIsNotTrusted) {
    HttpsTestServer server;
    TempHome home;
    server.respond([](const RecordedRequest&) { return json(R"({"data":[]})"); });
    QProcessEnvironment environment = helperEnvironment(home.path(), kKey);
    // Without this variable the test authority is unknown to the program; the next two lines offer
    // it again through OpenSSL's own variables.
    environment.remove(u"VANTOR_TEST_CA_FILE"_s);
    environment.insert(u"SSL_CERT_FILE"_s, server.authorityFile());
    environment.insert(u"SSL_CERT_DIR"_s, QFileInfo(server.authorityFile()).absolutePath());
    const auto result = tarnApi({u"models"_s}, environment);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.errText().startsWith(texts::errorPrefix));
    // The part of the status message before its placeholder must be absent, which shows that the
    // run failed before any HTTP status was received.
    EXPECT_FALSE(
        result.errText().contains(texts::apiFailure.left(texts::apiFailure.indexOf(u'%'))));
    // The certificate is refused during the TLS handshake, before the request with the key would
    // be sent.
    EXPECT_TRUE(server.requests().isEmpty());
}

}  // namespace
}  // namespace TarnAPI
