/*
 * Runs the quota fetch through the controller against a local HTTPS test server, first without a
 * saved key and then with one. The server's address goes into the service settings as the quota
 * endpoint, and the fetch reports back through a callback that the test waits for. Both fetches
 * share the rig's home folder and the server's list of requests, which shows which of them reached
 * the network.
 */
#include "base/switcher_failure.h"
#include "controller/controller_fixtures.h"
#include "controller/service_area.h"
#include "controller/switcher_service.h"
#include "service/service_texts.h"
#include "service/tarn_service_settings.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/https_test_server.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::CannedResponse;
using test::ControllerRig;
using test::HttpsTestServer;
using test::RecordedRequest;
using test::waitUntil;

// The window's quota goes through the private quota module: its answer and its failures reach
// the controller as the client gave them.
TEST(ControllerQuota, FetchedThroughTheModuleFromTheRealServer) {
    HttpsTestServer server;
    server.respond([](const RecordedRequest&) {
        return CannedResponse{200,
                              {{"Content-Type", "application/json"}},
                              R"({"local":{"total_tokens":1200,"remaining_tokens":8800.5,)"
                              R"("quota_tokens":10000,"cost_usd":0.25,"quota_usd":5,)"
                              R"("remaining_usd":4.75},"openai":{"cost_usd":null}})",
                              -1,
                              true};
    });
    ControllerRig rig;
    // Saved before refresh(), so the endpoint is on disk when the controller starts reading. With
    // no endpoint, fetchQuota() would open the usage page instead.
    TarnServiceSettings{TarnServiceSettings::defaultUsageWebsite(), server.url(u"/quota"_s)}.save(
        rig.home.path());
    SwitcherService& s = *rig.service;
    s.refresh();
    rig.settle();
    ServiceArea& service = s.serviceArea();

    // No key saved yet: the client's own text crosses the module's edge.
    bool fetched = false;
    service.fetchQuota([&] { fetched = true; });
    ASSERT_TRUE(waitUntil([&] { return fetched; }));
    ASSERT_TRUE(service.quotaError().has_value());
    EXPECT_TRUE(service.quotaError()->startsWith(rig.home / u".vantor/profiles/tarn/auth.json"_s))
        << service.quotaError()->toStdString();
    EXPECT_FALSE(service.quota().has_value());
    // The missing key file ends the fetch before any connection, so the single request counted
    // below belongs to the second fetch.
    EXPECT_TRUE(server.requests().isEmpty());

    test::writeFile(rig.home / u".vantor/profiles/tarn/auth.json"_s,
                    R"({"OPENAI_API_KEY":"sk-quota-module-1"})");
    // Reset, or the next wait would end at once on the first fetch's result.
    fetched = false;
    service.fetchQuota([&] { fetched = true; });
    ASSERT_TRUE(waitUntil([&] { return fetched; }));
    EXPECT_FALSE(service.quotaError().has_value())
        << service.quotaError().value_or(QString()).toStdString();
    ASSERT_TRUE(service.quota().has_value());
    // 4.75 has an exact binary form, so comparing without a tolerance holds.
    EXPECT_EQ(service.quota()->usage().local.remaining_usd, 4.75);
    ASSERT_EQ(server.requests().size(), 1);
    // Compared without printing: the value is a key.
    EXPECT_TRUE(server.requests().first().header("authorization") == "Bearer sk-quota-module-1");
}

}  // namespace
}  // namespace vantor
