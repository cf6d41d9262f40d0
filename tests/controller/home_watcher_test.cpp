// The controller's reading follows changes that another program (vantorctl, Codex) makes in
// ~/.codex and ~/.vantor, without anyone asking it to read again.
#include "controller/home_watcher.h"

#include "controller/controller_fixtures.h"
#include "engine/switcher_core.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::ControllerRig;
using test::waitUntil;

bool listed(const NodeArea& area, const QString& name) {
    return std::any_of(area.nodes().cbegin(), area.nodes().cend(),
                       [&](const Node& node) { return node.name == name; });
}

TEST(HomeWatcher, FollowsSwitchesAndNodesMadeElsewhere) {
    ControllerRig rig;
    test::setUpPersonalAndTarn(rig.home.path());
    rig.service->refresh();
    rig.settle();
    HomeWatcher watcher(*rig.service);
    const NodeArea& area = rig.service->nodeArea();
    ASSERT_EQ(area.currentNodeId().text(), u"personal");

    // What `vantorctl switch tarn` and `vantorctl add-node` do, through their engine.
    const SwitcherCore elsewhere(rig.home.path());
    elsewhere.switchNode(NodeId::tarn(), true);
    EXPECT_TRUE(waitUntil([&] { return area.currentNodeId().text() == u"tarn"; }));
    elsewhere.addNode(u"Gateway"_s, u"https://gateway.example.org/v1"_s, u"m"_s,
                      u"sk-test-watch-1"_s, QString());
    EXPECT_TRUE(waitUntil([&] { return listed(area, u"Gateway"_s); }));
}

TEST(HomeWatcher, WatchesFoldersThatAppearLater) {
    ControllerRig rig;
    rig.service->refresh();
    rig.settle();
    HomeWatcher watcher(*rig.service);
    const NodeArea& area = rig.service->nodeArea();
    ASSERT_EQ(area.currentNodeId().text(), u"unknown");

    // A first Codex login, then a first node: neither folder existed when the watch began.
    test::setUpPersonalAndTarn(rig.home.path());
    EXPECT_TRUE(waitUntil([&] { return area.currentNodeId().text() == u"personal"; }));
    SwitcherCore(rig.home.path()).switchNode(NodeId::tarn(), true);
    EXPECT_TRUE(waitUntil([&] { return area.currentNodeId().text() == u"tarn"; }));
}

}  // namespace
}  // namespace vantor
