#include "controller/controller_fixtures.h"
#include "engine/switcher_core.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QSignalSpy>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::ControllerRig;
using test::waitUntil;

// Every file below `folder`, by its path relative to it, with its bytes.
QMap<QString, QByteArray> filesBelow(const QString& folder) {
    QMap<QString, QByteArray> files;
    const QDir root(folder);
    for (const QString& name : root.entryList(QDir::Files | QDir::Hidden)) {
        files.insert(name, test::readBytes(root.filePath(name)));
    }
    return files;
}

TEST(NodeAreaLiveService, ReadWithTheNodesOnlyForAProviderOfItsOwn) {
    struct Case {
        const char* name;
        std::function<void(const QString& home)> prepare;
        bool expected;
    };
    const Case cases[] = {
        {"own provider", [](const QString& home) { test::setUpOwnService(home); }, true},
        {"Personal in use", test::setUpPersonalAndTarn, false},
        {"a profile may choose another provider",
         [](const QString& home) {
             test::setUpOwnService(home);
             const QString config = home + u"/.codex/config.toml"_s;
             test::writeFile(config, "profile = \"work\"\n" + test::readBytes(config));
         },
         false},
        {"config.toml that is no TOML",
         [](const QString& home) { test::setUpOwnService(home, "[broken\n"); }, false},
    };
    for (const Case& c : cases) {
        ControllerRig rig;
        c.prepare(rig.home.path());
        SwitcherService& s = *rig.service;
        s.refresh();
        rig.settle();
        EXPECT_FALSE(s.error().has_value()) << c.name;
        EXPECT_EQ(s.nodeArea().liveService().has_value(), c.expected) << c.name;
        if (c.expected) {
            EXPECT_EQ(s.nodeArea().currentNodeId().text(), u"unknown");
            EXPECT_EQ(*s.nodeArea().liveService(),
                      (LiveService{u"gateway"_s, test::ownServiceURL, test::ownServiceModel}));
        }
    }
}

TEST(NodeAreaLiveService, OfferedUntilAddedAsANode) {
    ControllerRig rig;
    test::setUpPersonalAndTarn(rig.home.path());
    test::setUpOwnService(rig.home.path());
    const auto live = filesBelow(rig.home / u".codex"_s);
    SwitcherService& s = *rig.service;
    s.refresh();
    rig.settle();
    ASSERT_TRUE(s.nodeArea().liveService().has_value());

    QSignalSpy liveChanged(&s.nodeArea(), &NodeArea::liveServiceChanged);
    ASSERT_TRUE(rig.run([&](auto done) {
        s.nodeArea().addNodeFromLive(u"Gateway"_s, u"https://gateway.example.org/usage"_s, done);
    })) << s.log().toStdString();
    EXPECT_EQ(s.log().section(u'\n', 0, 0), u"已新增 Gateway，尚未切換。目前設定不變。");
    EXPECT_FALSE(s.log().contains(test::ownServiceKey));
    ASSERT_EQ(s.nodeArea().nodes().size(), 3);
    const Node added = s.nodeArea().nodes().constLast();
    EXPECT_EQ(added.name, u"Gateway");
    EXPECT_EQ(added.baseURL, test::ownServiceURL);
    EXPECT_EQ(added.model, test::ownServiceModel);
    EXPECT_EQ(added.website, u"https://gateway.example.org/usage");
    EXPECT_TRUE(s.nodeArea().ready().contains(added.id));
    // The key went from the live login into the node; the live files are as they were.
    EXPECT_TRUE(test::readBytes(SwitcherCore(rig.home.path()).path(added.id) + u"/auth.json"_s)
                    .contains(test::ownServiceKey.toUtf8()));
    EXPECT_EQ(filesBelow(rig.home / u".codex"_s), live);
    // The setup still matches no node in use, but a node stands for it now: no second offer.
    EXPECT_FALSE(s.nodeArea().liveService().has_value());
    EXPECT_EQ(liveChanged.count(), 1);

    ASSERT_TRUE(rig.run([&](auto done) { s.nodeArea().switchNode(added.id, done); }))
        << s.log().toStdString();
    EXPECT_EQ(s.nodeArea().currentNodeId(), added.id);
    EXPECT_FALSE(s.nodeArea().liveService().has_value());
    EXPECT_EQ(liveChanged.count(), 1);
}

TEST(NodeAreaLiveService, RefusalsReachLogAndAlertAndAddNothing) {
    struct Case {
        const char* name;
        QByteArray more;
        bool withKey;
        QString refusal;
    };
    const Case cases[] = {
        {"no API key", {}, false, u"目前設定沒有 API Key。"_s},
        {"a field a node cannot keep", "env_key = \"GATEWAY_KEY\"\n", true,
         u"目前設定使用了新節點無法保存的欄位：env_key"_s},
    };
    for (const Case& c : cases) {
        ControllerRig rig;
        test::setUpOwnService(rig.home.path(), c.more);
        if (!c.withKey) {
            test::writeFile(rig.home / u".codex/auth.json"_s, "{}");
        }
        SwitcherService& s = *rig.service;
        s.refresh();
        rig.settle();
        ASSERT_TRUE(s.nodeArea().liveService().has_value()) << c.name;
        EXPECT_FALSE(rig.run([&](auto done) {
            s.nodeArea().addNodeFromLive(u"Gateway"_s, QString(), done);
        })) << c.name;
        EXPECT_EQ(s.error(), c.refusal) << c.name;
        EXPECT_EQ(s.log(), c.refusal) << c.name;
        EXPECT_EQ(s.nodeArea().nodes().size(), 2) << c.name;
    }
}

TEST(NodeAreaKeptSettings, TheConfirmationLineIsReadOffTheCallersThread) {
    ControllerRig rig;
    test::setUpPersonalAndTarn(rig.home.path());
    test::writeFile(rig.home / u".codex/config.toml"_s,
                    "[mcp_servers.docs]\ncommand = \"docs\"\n\n[projects.\"/x\"]\n"
                    "trust_level = \"trusted\"\n\n[tui]\nnotifications = true\n");
    SwitcherService& s = *rig.service;
    s.refresh();
    rig.settle();
    ASSERT_EQ(s.nodeArea().currentNodeId().text(), u"personal");

    const std::pair<QString, QString> cases[] = {
        {u"tarn"_s, u"將保留你的 Codex 設定：MCP 伺服器 1 個、信任的專案 1 個、其他設定 1 項。"_s},
        {u"personal"_s, QString()},  // already in use: nothing to switch
        {u"node-missing"_s, QString()},
    };
    for (const auto& [id, expected] : cases) {
        std::optional<QString> line;
        s.nodeArea().keptSettingsLine(NodeId::fromText(id),
                                      [&line](const QString& text) { line = text; });
        EXPECT_FALSE(line.has_value()) << "answered before the event loop ran";
        ASSERT_TRUE(waitUntil([&] { return line.has_value(); }));
        EXPECT_EQ(*line, expected) << id.toStdString();
    }
    EXPECT_FALSE(s.busy());
}

}  // namespace
}  // namespace vantor
