// Resuming a conversation from the controller: what keeps one from it, whether a switch
// comes first, the terminal started in the conversation's folder, the notice after a switch
// made for it, and nothing started when the switch is refused.
#include "controller/conversation_area.h"

#include "controller/controller_fixtures.h"
#include "controller/usage_area.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/rollout_builder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::ControllerRig;
using test::waitUntil;
using Block = ConversationArea::Block;

QString id(int n) {
    return u"01a2896f-0000-7000-8000-%1"_s.arg(n, 12, 10, QChar(u'0'));
}

// Personal (in use) and Tarn saved; conversations on Personal (1, in a folder that exists),
// on Tarn (2), on a service of no node (3), archived on Personal (4).
struct ConversationRig {
    ConversationRig() {
        test::setUpPersonalAndTarn(rig.home.path());
        project = rig.home / u"src/project"_s;
        QDir().mkpath(project);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto at = [&](int hours) { return now.addSecs(-3600 * hours); };
        test::Rollout(id(1), at(1))
            .meta(u"cwd"_s, project)
            .said(at(1), u"整理測試"_s)
            .turn(at(1), 10)
            .write(rig.home.path());
        test::Rollout(id(2), at(2), u"custom"_s).turn(at(2), 10).write(rig.home.path());
        test::Rollout(id(3), at(3), u"lab-proxy"_s).turn(at(3), 10).write(rig.home.path());
        test::Rollout(id(4), at(4)).turn(at(4), 10).writeArchived(rig.home.path());
        rig.service->refresh();
        rig.settle();
        rig.service->usageArea().start();
        EXPECT_TRUE(waitUntil([&] { return area().loaded(); }));
    }

    ConversationArea& area() { return rig.service->conversationArea(); }
    const history::ListedConversation& conversation(int n) {
        for (const history::ListedConversation& c : area().conversations()) {
            if (c.conversation.id == id(n)) {
                return c;
            }
        }
        ADD_FAILURE() << "no conversation " << n;
        return area().conversations().first();
    }
    bool needsSwitch(int n) {
        std::optional<bool> answer;
        area().needsSwitch(conversation(n), [&](bool needs) { answer = needs; });
        EXPECT_FALSE(answer.has_value());  // answered through the event loop
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(false);
    }

    ControllerRig rig;
    QString project;
};

TEST(ConversationArea, ListsTheConversationsAndTellsWhatKeepsOneFromBeingResumed) {
    ConversationRig r;
    QStringList ids;
    for (const history::ListedConversation& c : r.area().conversations()) {
        ids.append(c.conversation.id);
    }
    EXPECT_EQ(ids, (QStringList{id(1), id(2), id(3), id(4)}));
    EXPECT_EQ(r.conversation(2).node, u"tarn"_s);
    EXPECT_EQ(r.area().block(r.conversation(1)), Block::none);
    EXPECT_EQ(r.area().block(r.conversation(2)), Block::none);
    EXPECT_EQ(r.area().block(r.conversation(3)), Block::noNode);
    EXPECT_EQ(r.area().block(r.conversation(4)), Block::archived);
    r.rig.terminal->present = false;
    EXPECT_EQ(r.area().block(r.conversation(1)), Block::noTerminal);
    r.rig.terminal->present = true;

    // Without Tarn's key its conversations wait for it.
    QFile::remove(r.rig.home / u".vantor/profiles/tarn/auth.json"_s);
    r.rig.service->refresh();
    r.rig.settle();
    EXPECT_EQ(r.area().block(r.conversation(2)), Block::notReady);
}

TEST(ConversationArea, ResumesInTheTerminalAfterASwitchWhereOneIsNeeded) {
    ConversationRig r;
    // Personal is live: its conversation opens at once, in its folder.
    EXPECT_FALSE(r.needsSwitch(1));
    r.area().resume(r.conversation(1));
    ASSERT_TRUE(waitUntil([&] {
        return r.rig.service->log().endsWith(u"已在終端機繼續對話：整理測試"_s);
    })) << r.rig.service->log().toStdString();
    ASSERT_EQ(r.rig.terminal->resumed.size(), 1);
    EXPECT_EQ(r.rig.terminal->resumed.first().id, id(1));
    EXPECT_EQ(r.rig.terminal->resumed.first().folder, r.project);

    // Tarn's needs the switch; refused while Codex runs, nothing opens.
    EXPECT_TRUE(r.needsSwitch(2));
    r.rig.running->running = true;
    r.area().switchAndResume(r.conversation(2));
    r.rig.settle();
    EXPECT_EQ(r.rig.service->nodeArea().currentNodeId().text(), u"personal"_s);
    EXPECT_EQ(r.rig.terminal->resumed.size(), 1);
    r.rig.service->setError(std::nullopt);

    // With Codex closed: switched, the notice says why, and the terminal opens in the home
    // folder, since the conversation's folder does not exist here.
    r.rig.running->running = false;
    r.area().switchAndResume(r.conversation(2));
    ASSERT_TRUE(waitUntil([&] { return r.rig.terminal->resumed.size() == 2; }));
    r.rig.settle();
    EXPECT_EQ(r.rig.service->nodeArea().currentNodeId().text(), u"tarn"_s);
    EXPECT_EQ(r.rig.terminal->resumed.last().id, id(2));
    EXPECT_EQ(r.rig.terminal->resumed.last().folder, r.rig.home.path());
    EXPECT_EQ(r.rig.service->switchNotice(), u"已切換到 Tarn API，並在終端機繼續對話。"_s);
    EXPECT_FALSE(r.needsSwitch(2));
}

}  // namespace
}  // namespace vantor
