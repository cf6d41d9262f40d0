/*
 * Checks how a quota answer is judged and how it is fetched. The QuotaResponse tests pass status,
 * body and content type straight to validatedResponse, without a network, and fix the order of the
 * rules: status, then size, then type, then format. The QuotaFetch tests write settings and a key
 * file into a temporary home, let QuotaClient::fetch talk to a local HTTPS server, and compare
 * both the outcome and the requests the server recorded. Failures are compared by their message,
 * which failureOf extracts.
 */
#include "service/quota_client.h"
#include "base/switcher_failure.h"
#include "service/https_exchange.h"
#include "service/service_texts.h"
#include "service/tarn_service_settings.h"
#include "service_origin.h"
#include "support/file_builders.h"
#include "support/https_test_server.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QThread>
#include <optional>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::CannedResponse;
using test::HttpsTestServer;
using test::RecordedRequest;
using test::TempHome;

// Gives the message of a SwitcherFailure, or no value if the action succeeds. Any other exception
// passes through and fails the test, so an unexpected error type is not mistaken for a refusal.
template <typename Action>
std::optional<QString> failureOf(Action action) {
    try {
        action();
        return std::nullopt;
    } catch (const SwitcherFailure& failure) {
        return failure.message();
    }
}

// Holds a fractional counter, a null counter and the unknown fields "extra" and "more", so
// accepting it also shows that unknown fields are ignored.
const QByteArray kUsage =
    R"({"local":{"total_tokens":1200,"remaining_tokens":8800.5,"quota_tokens":10000,"cost_usd":0.25,)"
    R"("quota_usd":5,"remaining_usd":4.75,"extra":"x"},"openai":{"cost_usd":null},"more":{}})";

TEST(QuotaResponse, StatusDecidesFirst) {
    struct Row {
        int status;
        QString message;
    };
    const QString generic = u"額度查詢失敗（HTTP %1），請到官方用量頁查看。"_s;
    // The rows probe the edges of each group: 308 is a redirect but 300 and 309 are not, 500 and
    // 599 are server trouble but 600 is not. 204 is a failure too, although it lies in the success
    // range.
    const QList<Row> rows{
        {301, service::texts::quotaRedirected},
        {302, service::texts::quotaRedirected},
        {308, service::texts::quotaRedirected},
        {401, service::texts::quotaKeyRejected},
        {403, service::texts::quotaForbidden},
        {404,
         u"額度 API 已不存在或已搬移（HTTP 404）。請使用官方用量頁，或依官方說明更新查詢設定；重新安裝 Skill 無法修復此問題。"_s},
        {410,
         u"額度 API 已不存在或已搬移（HTTP 410）。請使用官方用量頁，或依官方說明更新查詢設定；重新安裝 Skill 無法修復此問題。"_s},
        {429, service::texts::quotaThrottled},
        {500, u"額度服務暫時異常或維護中（HTTP 500），請稍後再試；這不代表 Key 失效。"_s},
        {599, u"額度服務暫時異常或維護中（HTTP 599），請稍後再試；這不代表 Key 失效。"_s},
        {204, generic.arg(204)},
        {300, generic.arg(300)},
        {309, generic.arg(309)},
        {400, generic.arg(400)},
        {600, generic.arg(600)},
        {0, generic.arg(0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        // A valid body does not matter, and a huge one is not looked at.
        EXPECT_EQ(failureOf([&] {
                      QuotaClient::validatedResponse(row.status, kUsage, u"application/json"_s);
                  }),
                  row.message);
        // The body is twice the size limit, yet the message of the status is expected, so size is
        // judged only after the status.
        EXPECT_EQ(failureOf([&] {
                      QuotaClient::validatedResponse(row.status, QByteArray(2'000'000, ' '), {});
                  }),
                  row.message);
    }
}

TEST(QuotaResponse, SizeTypeAndFormatOfAnOkAnswer) {
    // The charset parameter after the media type must not disturb the check.
    const TarnUsage usage =
        QuotaClient::validatedResponse(200, kUsage, u"application/json; charset=utf-8"_s);
    EXPECT_EQ(usage.local.total_tokens, 1200.0);
    EXPECT_EQ(usage.local.remaining_tokens, 8800.5);
    EXPECT_EQ(usage.local.quota_tokens, 10000.0);
    EXPECT_EQ(usage.local.cost_usd, 0.25);
    EXPECT_EQ(usage.local.quota_usd, 5.0);
    EXPECT_EQ(usage.local.remaining_usd, 4.75);
    // A null counter reads like an absent one, so the bucket equals an empty one.
    EXPECT_EQ(usage.openai, UsageBucket{});

    // Fills a valid answer up to an exact size with spaces, which JSON allows after the value. The
    // body has 24 bytes, so 999,999 adds 999,975 spaces. The size must not be below that of the
    // body.
    const auto padded = [](qsizetype size) -> QByteArray {
        const QByteArray body = R"({"local":{},"openai":{}})";
        return body + QByteArray(size - body.size(), ' ');
    };
    // The largest accepted size, one byte below the limit; a missing content type is accepted as
    // well.
    EXPECT_EQ(QuotaClient::validatedResponse(200, padded(999'999), std::nullopt), TarnUsage{});

    struct Row {
        const char* name;
        QByteArray body;
        std::optional<QString> contentType;
        QString message;
    };
    // The second row breaks two rules and must report the size. The web page row carries a valid
    // body, so its type alone, compared without regard to case, refuses it. In the rows after it
    // the size is small and the type acceptable, which leaves the format as the only reason.
    const QList<Row> rows{
        {"1,000,000 bytes", padded(1'000'000), u"application/json"_s,
         service::texts::quotaTooLarge},
        {"size before type", padded(1'000'000), u"text/html"_s, service::texts::quotaTooLarge},
        {"web page in mixed case with charset", kUsage, u"Text/HTML; charset=UTF-8"_s,
         service::texts::quotaWebPage},
        {"lacks openai", R"({"local":{}})", std::nullopt, service::texts::quotaFormatChanged},
        {"bucket not an object", R"({"local":{},"openai":[]})", std::nullopt,
         service::texts::quotaFormatChanged},
        {"counter as text", R"({"local":{"cost_usd":"1.0"},"openai":{}})", std::nullopt,
         service::texts::quotaFormatChanged},
        {"counter as boolean", R"({"local":{},"openai":{"quota_usd":true}})", std::nullopt,
         service::texts::quotaFormatChanged},
        {"not JSON", "<html></html>", u"application/json"_s, service::texts::quotaFormatChanged},
        {"top level array", "[]", std::nullopt, service::texts::quotaFormatChanged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            failureOf([&] { QuotaClient::validatedResponse(200, row.body, row.contentType); }),
            row.message);
    }
    // decode alone knows no size or type rule.
    EXPECT_EQ(QuotaClient::decode(padded(1'000'000)), TarnUsage{});
    // Only the refusal matters here, not its wording.
    EXPECT_TRUE(failureOf([] { QuotaClient::decode(R"({"local":{}})"); }).has_value());
}

// Each test gets a new home without settings or key. The helpers write the two files that fetch
// reads from there, so a test sets up exactly what it needs and leaves out the rest.
class QuotaFetch : public ::testing::Test {
protected:
    // Keeps the default website and varies the endpoint only; an empty string stores settings
    // without an endpoint.
    void configure(const QString& endpoint) {
        TarnServiceSettings{TarnServiceSettings::defaultUsageWebsite(), endpoint}.save(home.path());
    }
    // Takes raw bytes so that broken files can be stored too.
    void saveKey(const QByteArray& json) {
        test::writeFile(home / u".vantor/profiles/tarn/auth.json"_s, json);
    }
    std::optional<QString> fetchFailure() {
        return failureOf([&] { QuotaClient::fetch(home.path()); });
    }

    TempHome home;
};

TEST_F(QuotaFetch, EmptyEndpointSendsNothingAndReadsNoKey) {
    HttpsTestServer server;
    // The missing key file goes unmentioned, which shows that the endpoint is checked before the
    // key is read.
    EXPECT_EQ(fetchFailure(), service::texts::quotaUseWebsite);  // no settings file, no key file
    configure(QString());
    EXPECT_EQ(fetchFailure(), service::texts::quotaUseWebsite);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(QuotaFetch, KeyFileProblems) {
    HttpsTestServer server;
    configure(server.url(u"/quota"_s));
    const QString keyFile = home / u".vantor/profiles/tarn/auth.json"_s;
    const std::optional<QString> missing = fetchFailure();
    ASSERT_TRUE(missing.has_value());
    // The message starts with the path, so the user learns which file is concerned.
    EXPECT_TRUE(missing->startsWith(keyFile + u": "_s)) << missing->toStdString();

    // All of these parse as JSON but hold no usable key: a space, a line break (the \n is a JSON
    // escape), an empty text, a number, a wrong field name, and an array at the top. They share
    // one message.
    for (const QByteArray& json :
         {QByteArray(R"({"OPENAI_API_KEY":"a b"})"), QByteArray(R"({"OPENAI_API_KEY":"ab\n"})"),
          QByteArray(R"({"OPENAI_API_KEY":""})"), QByteArray(R"({"OPENAI_API_KEY":3})"),
          QByteArray(R"({"key":"ab"})"), QByteArray(R"(["ab"])")}) {
        SCOPED_TRACE(json.toStdString());
        saveKey(json);
        EXPECT_EQ(fetchFailure(), service::texts::quotaKeyMissing);
    }
    saveKey("not json");
    const std::optional<QString> parse = fetchFailure();
    ASSERT_TRUE(parse.has_value());
    // A file that is not JSON at all gets a message other than that of a missing key.
    EXPECT_NE(*parse, service::texts::quotaKeyMissing);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(QuotaFetch, AcceptedAnswerAndTheRequestItCameFrom) {
    HttpsTestServer server;
    configure(server.url(u"/quota/me"_s));
    saveKey(R"({"OPENAI_API_KEY":"sk-quota-9"})");
    // The answer sets a cookie, so the second fetch below has one it could wrongly send back.
    server.respond([](const RecordedRequest&) {
        return CannedResponse{
            200, {{"Content-Type", "application/json"}, {"Set-Cookie", "a=b"}}, kUsage, -1, true};
    });
    // Taken before the fetch, so the snapshot's time cannot be earlier.
    const QDateTime before = QDateTime::currentDateTime();
    const QuotaSnapshot snapshot = QuotaClient::fetch(home.path());
    EXPECT_EQ(snapshot.usage().local.remaining_usd, 4.75);
    EXPECT_GE(snapshot.fetchedAt(), before);

    // A second fetch sends no cookie from the first.
    QuotaClient::fetch(home.path());
    ASSERT_EQ(server.requests().size(), 2);
    for (const RecordedRequest& request : server.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, "/quota/me");
        EXPECT_EQ(request.header("authorization"), "Bearer sk-quota-9");
        EXPECT_EQ(request.header("accept"), "application/json");
        EXPECT_FALSE(request.has("cookie"));
        EXPECT_TRUE(request.body.isEmpty());
    }
}

TEST_F(QuotaFetch, FailingAnswers) {
    HttpsTestServer server;
    configure(server.url(u"/quota"_s));
    saveKey(R"({"OPENAI_API_KEY":"sk-quota-9"})");
    struct Row {
        const char* name;
        CannedResponse response;
        QString message;
    };
    // The redirect leads back to the same server, so following it would show up as a second
    // request. The last rows announce or stream far more than the limit and must be refused
    // without being read to the end.
    const QList<Row> rows{
        {"redirect",
         {302, {{"Location", server.url(u"/moved"_s).toUtf8()}}, {}, -1, true},
         service::texts::quotaRedirected},
        {"401",
         {401, {{"WWW-Authenticate", "Bearer"}}, "no", -1, true},
         service::texts::quotaKeyRejected},
        {"web page",
         {200, {{"Content-Type", "text/html; charset=utf-8"}}, kUsage, -1, true},
         service::texts::quotaWebPage},
        {"body of exactly 1,000,000 bytes",
         {200, {}, {}, 1'000'000, true},
         service::texts::quotaTooLarge},
        {"endless body", {200, {}, {}, 1'000'000'000, false}, service::texts::quotaTooLarge},
        {"503 with a long body",
         {503, {}, {}, 50'000'000, false},
         u"額度服務暫時異常或維護中（HTTP 503），請稍後再試；這不代表 Key 失效。"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The server keeps its record over all rows, so each row compares with the count before
        // it.
        const qsizetype before = server.requests().size();
        server.respond([&](const RecordedRequest&) { return row.response; });
        EXPECT_EQ(fetchFailure(), row.message);
        EXPECT_EQ(server.requests().size(), before + 1);  // never a second request
        // Leaves the server time to go on sending. If the client had not dropped the connection,
        // the streamed amount could grow towards the 1,000,000,000 bytes of the endless body; the
        // bound leaves room for data already in buffers.
        QThread::msleep(100);
        EXPECT_LT(server.streamedBytes(), 64'000'000);
    }
}

TEST_F(QuotaFetch, UntrustedServerFailsInTransport) {
    HttpsTestServer server;
    configure(server.url(u"/quota"_s));
    saveKey(R"({"OPENAI_API_KEY":"sk-quota-9"})");
    // Comes after the server was set up, so the client no longer gets the test authority through
    // this variable.
    qunsetenv("VANTOR_TEST_CA_FILE");
    // Names the very authority that signed the server's certificate. The fetch must fail all the
    // same, so this variable may not add trust.
    qputenv("SSL_CERT_FILE", QFile::encodeName(server.authorityFile()));
    const std::optional<QString> failure = fetchFailure();
    // Reset before the first ASSERT, which would leave the function on failure and pass the
    // setting on to later tests.
    qunsetenv("SSL_CERT_FILE");
    ASSERT_TRUE(failure.has_value());
    // No status was received, so the message must not speak of one.
    EXPECT_FALSE(failure->contains(u"HTTP"_s));
    // The handshake fails before any request is written, so the key never reaches the server.
    EXPECT_TRUE(server.requests().isEmpty());
}

}  // namespace
}  // namespace vantor
