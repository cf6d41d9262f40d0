// The HTTPS client against a real local HTTPS server with a certificate authority of its own.
#include "net/https_client.h"
#include "support/https_test_server.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace vantor::net {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::CannedResponse;
using test::HttpsTestServer;
using test::RecordedRequest;

// Sends a GET because the body is std::nullopt; a QByteArray in that place makes exchange send a
// POST. The limit counts body bytes, and a transport failure leaves as a thrown TransportFailure,
// not as an HttpsAnswer.
HttpsAnswer get(const QString& url, qint64 limit, int timeoutMs = 30'000) {
    return exchange(ephemeralRequest(QUrl(url), timeoutMs), std::nullopt, limit);
}

TEST(HttpsClient, GetAndPostCarryTheirRequestAndBringTheAnswer) {
    HttpsTestServer server;
    server.respond([](const RecordedRequest& request) {
        // The last two fields choose how the body is sent: -1 sends the text given before it, a
        // count sends that many generated bytes instead, and the flag says whether the length is
        // declared. Echoing the method lets the answer's body show which verb arrived.
        return CannedResponse{200,
                              {{"Content-Type", "application/json; charset=utf-8"}},
                              "{\"method\":\"" + request.method + "\"}",
                              -1,
                              true};
    });
    const HttpsAnswer got = get(server.url(u"/v1/models"_s), 1000);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "{\"method\":\"GET\"}");
    EXPECT_EQ(got.contentType, u"application/json; charset=utf-8"_s);
    EXPECT_FALSE(got.tooLarge);

    QNetworkRequest request = ephemeralRequest(QUrl(server.url(u"/v1/images"_s)), 30'000);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    // The character 貓 takes three bytes in UTF-8, so the comparison with the recorded body below
    // also shows that the bytes go out unchanged.
    const HttpsAnswer posted = exchange(request, QByteArray("{\"prompt\":\"貓\"}"), 1000);
    EXPECT_EQ(posted.status, 200);
    EXPECT_EQ(posted.body, "{\"method\":\"POST\"}");

    const QList<RecordedRequest> requests = server.requests();
    // This has to be an ASSERT: the lines below index both requests and would read past the end of
    // a shorter list.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/v1/models");
    EXPECT_TRUE(requests[0].body.isEmpty());
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].target, "/v1/images");
    EXPECT_EQ(requests[1].body, "{\"prompt\":\"貓\"}");
    EXPECT_EQ(requests[1].header("content-type"), "application/json");
}

// Only a status-200 body within the limit is collected; any other status is the answer as it
// is, a redirect included, which is never followed.
TEST(HttpsClient, AnswersByStatusAndSize) {
    HttpsTestServer server;
    // The redirect points back to the same server, so a client that followed it would succeed
    // there and show up as status 200 and a second recorded request.
    const QByteArray elsewhere = server.url(u"/elsewhere"_s).toUtf8();
    struct Row {
        const char* name;
        CannedResponse response;
        qint64 limit;
        int status;
        QByteArray body;
        bool tooLarge;
        std::optional<QString> contentType;
    };
    // The limit is inclusive: with a limit of 5, "hello" arrives whole, while the six bytes of
    // "hello!" give tooLarge and an empty body. The rows without a length reach the same verdict
    // by counting, at 300,000 and 300,001 bytes. The content type is kept even when the body is
    // dropped, and is std::nullopt when the server sends none.
    const Row rows[] = {
        {"200 at the limit",
         {200, {{"Content-Type", "text/plain"}}, "hello", -1, true},
         5,
         200,
         "hello",
         false,
         u"text/plain"_s},
        {"200 declaring a byte more than the limit",
         {200, {{"Content-Type", "text/plain"}}, "hello!", -1, true},
         5,
         200,
         {},
         true,
         u"text/plain"_s},
        {"200 without a length, at the limit",
         {200, {}, {}, 300'000, false},
         300'000,
         200,
         QByteArray(300'000, 'x'),
         false,
         std::nullopt},
        {"200 without a length, a byte over the limit",
         {200, {}, {}, 300'001, false},
         300'000,
         200,
         {},
         true,
         std::nullopt},
        {"empty 200", {200, {}, {}, -1, true}, 0, 200, {}, false, std::nullopt},
        {"404 with a body",
         {404, {{"Content-Type", "application/json"}}, "{\"error\":\"gone\"}", -1, true},
         1000,
         404,
         {},
         false,
         u"application/json"_s},
        {"401", {401, {}, "no", -1, true}, 1000, 401, {}, false, std::nullopt},
        {"429", {429, {}, "later", -1, true}, 1000, 429, {}, false, std::nullopt},
        {"500", {500, {}, "broken", -1, true}, 1000, 500, {}, false, std::nullopt},
        {"503 without a length", {503, {}, "down", -1, false}, 1000, 503, {}, false, std::nullopt},
        {"302 redirect",
         {302, {{"Location", elsewhere}}, {}, -1, true},
         1000,
         302,
         {},
         false,
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The handler holds the current row by reference, so it is replaced on each pass before
        // the request is made. Any path other than /answer is given the body "followed", which no
        // row expects.
        server.respond([&](const RecordedRequest& request) {
            return request.target == "/answer" ? row.response
                                               : CannedResponse{200, {}, "followed", -1, true};
        });
        // The server's record grows over all rows, so only the difference counts. Exactly one new
        // request means that there was neither a retry nor a followed redirect.
        const qsizetype before = server.requests().size();
        const HttpsAnswer answer = get(server.url(u"/answer"_s), row.limit);
        EXPECT_EQ(answer.status, row.status);
        // Sizes are compared first and the bytes inside EXPECT_TRUE, so a mismatch in a
        // 300,000-byte row prints two numbers and not two whole bodies.
        EXPECT_EQ(answer.body.size(), row.body.size());
        EXPECT_TRUE(answer.body == row.body);
        EXPECT_EQ(answer.tooLarge, row.tooLarge);
        EXPECT_EQ(answer.contentType, row.contentType);
        EXPECT_EQ(server.requests().size() - before, 1);
    }
}

// The transfer stops as soon as the answer is decided: the server never sends the most of an
// endless or huge body.
TEST(HttpsClient, BodiesBeyondTheLimitAreStoppedWhileTheyArrive) {
    HttpsTestServer server;
    constexpr qint64 kHuge = 2'000'000'000;
    // The 404 row expects tooLarge to be false although its body is far over the limit: the limit
    // judges status-200 bodies only, and for any other status the transfer ends without a verdict
    // on size.
    const struct {
        const char* name;
        CannedResponse response;
        int status;
        bool tooLarge;
    } rows[] = {
        {"200 without a length", {200, {}, {}, kHuge, false}, 200, true},
        {"200 declaring its length", {200, {}, {}, kHuge, true}, 200, true},
        {"404 with a huge body", {404, {}, {}, kHuge, true}, 404, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server.respond([&](const RecordedRequest&) { return row.response; });
        const HttpsAnswer answer = get(server.url(u"/stream"_s), 200'000);
        EXPECT_EQ(answer.status, row.status);
        EXPECT_EQ(answer.tooLarge, row.tooLarge);
        EXPECT_TRUE(answer.body.isEmpty());
        // Socket buffers hold a few megabytes at most; the rest was never sent.
        QThread::msleep(200);
        // The bound is 3.2 percent of the 2,000,000,000 bytes on offer. It leaves ample room for
        // what the socket buffers took in, and the pause before it gives a server that is still
        // sending time to show itself.
        EXPECT_LT(server.streamedBytes(), 64'000'000);
    }
}

// The request itself declines the cache, the cookies and redirects: a client that keeps a
// cache and a cookie jar and follows redirects (Qt's default) uses none of them for it.
TEST(HttpsClient, EphemeralRequestsKeepNothingEvenInAClientThatWould) {
    HttpsTestServer server;
    // Counts the answers for /kept only, as /moved returns before the increment. The number goes
    // into the body, the cookie and the ETag, so each of them tells which answer it came from.
    int answered = 0;
    server.respond([&](const RecordedRequest& request) {
        if (request.target == "/moved") {
            return CannedResponse{
                302, {{"Location", server.url(u"/kept"_s).toUtf8()}}, {}, -1, true};
        }
        const QByteArray n = QByteArray::number(++answered);
        return CannedResponse{200,
                              {{"Set-Cookie", "seen=" + n + "; Path=/"},
                               {"Cache-Control", "public, max-age=3600"},
                               {"ETag", "\"v" + n + "\""}},
                              "answer " + n,
                              -1,
                              true};
    });
    // Declared before the client so that it is destroyed after it: the disk cache belongs to the
    // client and must be gone before its folder is removed.
    QTemporaryDir cacheFolder;
    ASSERT_TRUE(cacheFolder.isValid());
    QNetworkAccessManager client;
    auto* cache = new QNetworkDiskCache(&client);
    cache->setCacheDirectory(cacheFolder.path());
    client.setCache(cache);
    const QUrl kept(server.url(u"/kept"_s));
    // Runs one request to its end and returns status and body. The loop is entered only while the
    // reply is unfinished, because a finished signal that had already been sent would never come
    // again to quit it.
    const auto run = [&](const QNetworkRequest& request) {
        const std::unique_ptr<QNetworkReply> reply(client.get(request));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished()) {
            loop.exec();
        }
        return std::pair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                         reply->readAll());
    };
    // The same request with Qt's defaults back: it fills the cache and the cookie jar.
    QNetworkRequest usual = ephemeralRequest(kept, 30'000);
    // PreferNetwork still serves a stored copy that is fresh. With max-age=3600, the second usual
    // request below therefore gets "answer 1" from the cache, without reaching the server.
    usual.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    usual.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    usual.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Automatic);
    usual.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Automatic);
    EXPECT_EQ(run(usual), std::pair(200, QByteArray("answer 1")));

    // The server is asked again, without the cookie or the cached version.
    EXPECT_EQ(run(ephemeralRequest(kept, 30'000)), std::pair(200, QByteArray("answer 2")));
    ASSERT_EQ(server.requests().size(), 2);
    // A cookie header would mean that the jar was read, and if-none-match that the cached ETag was
    // offered for revalidation.
    for (const char* field : {"cookie", "if-none-match"}) {
        EXPECT_FALSE(server.requests()[1].has(field)) << field;
    }
    // Its answer went into neither the cache nor the jar: a usual request still finds the first.
    EXPECT_EQ(run(usual), std::pair(200, QByteArray("answer 1")));
    const QList<QNetworkCookie> cookies = client.cookieJar()->cookiesForUrl(kept);
    // Both answers set a cookie of the same name and path, so storing the second would have
    // replaced the first: the count would still be 1, but the value would be 2.
    ASSERT_EQ(cookies.size(), 1);
    EXPECT_EQ(cookies[0].value(), "1");

    // A redirect is the answer.
    const qsizetype before = server.requests().size();
    // The client's own policy would follow the redirect to /kept and end with 200. The 302 and the
    // single new request show that the request's setting overrides it.
    EXPECT_EQ(run(ephemeralRequest(QUrl(server.url(u"/moved"_s)), 30'000)).first, 302);
    EXPECT_EQ(server.requests().size(), before + 1);
}

// Covers three ways to get no HTTP answer: a refused connection, a time-out and a failed
// handshake. ADD_FAILURE is reached only when get returns normally, so a missing exception cannot
// pass unnoticed.
TEST(HttpsClient, TransportFailuresThrowWithQtsDescription) {
    // A port that nobody listens on.
    QTcpServer probe;
    // The system picks a free port here. Closing the probe then leaves a port number that was just
    // valid and has no listener, which is more dependable than a fixed one.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    try {
        get(u"https://127.0.0.1:%1/x"_s.arg(closedPort), 100);
        ADD_FAILURE() << "nothing thrown";
    } catch (const TransportFailure& failure) {
        EXPECT_EQ(failure.description(), u"Connection refused"_s);
        EXPECT_STREQ(failure.what(), "Connection refused");
    }

    HttpsTestServer server;
    server.respond([](const RecordedRequest&) {
        // The answer is held back for 2000 ms against a time-out of 300 ms, so the client gives up
        // long before it comes.
        QThread::msleep(2000);
        return CannedResponse{200, {}, "late", -1, true};
    });
    // An answer that makes no progress within the time-out.
    try {
        get(server.url(u"/slow"_s), 100, 300);
        ADD_FAILURE() << "nothing thrown";
    } catch (const TransportFailure& failure) {
        EXPECT_EQ(failure.description(), u"Operation canceled"_s);
    }

    // A server whose certificate authority is not trusted is never sent the request.
    const qsizetype before = server.requests().size();
    const QByteArray authority = qgetenv("VANTOR_TEST_CA_FILE");
    // Taking the variable away after earlier requests have succeeded makes the next one fail, so
    // the client must not hold on to an authority it loaded before.
    qunsetenv("VANTOR_TEST_CA_FILE");
    try {
        get(server.url(u"/untrusted"_s), 100);
        ADD_FAILURE() << "nothing thrown";
    } catch (const TransportFailure& failure) {
        EXPECT_TRUE(failure.description().startsWith(u"SSL handshake failed"_s))
            << failure.description();
    }
    // Put back for the tests that run later in this process, whose servers are trusted only
    // through this variable.
    qputenv("VANTOR_TEST_CA_FILE", authority);
    // The handshake fails before any HTTP is sent, so the server's record must not have grown.
    EXPECT_EQ(server.requests().size(), before);
}

// The quota is fetched on a pool thread, which runs no event loop of its own.
TEST(HttpsClient, RunsOnAThreadWithoutARunningEventLoop) {
    HttpsTestServer server;
    server.respond([](const RecordedRequest&) {
        return CannedResponse{200, {}, "from a thread", -1, true};
    });
    // Taken on the main thread, so the worker touches only this string and its two result
    // variables and never the server object.
    const QString url = server.url(u"/thread"_s);
    HttpsAnswer answer;
    QString failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // The exception has to be caught inside the thread function: one that escaped from it
        // would end the whole program instead of failing the test.
        try {
            answer = get(url, 100);
        } catch (const TransportFailure& error) {
            failure = error.description();
        }
    }));
    thread->start();
    // The wait is twice the request's own 30-second time-out. Once it succeeds the thread has
    // ended, so answer and failure can be read without a lock.
    ASSERT_TRUE(thread->wait(60'000));
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "from a thread");
}

}  // namespace
}  // namespace vantor::net
