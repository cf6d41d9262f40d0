// vantorctl sessions on a prepared history: the order, the node of each conversation, what is
// left out, --node, --limit and --all, and the JSON document.
#include "cli/vantorctl_runner.h"
#include "engine/switcher_core.h"
#include "support/file_builders.h"
#include "support/rollout_builder.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

// Pads n with zeros to twelve decimal digits, so id(1) ends in 000000000001. The ids differ in
// nothing but this last group.
QString id(int n) {
    return u"01a2896f-0000-7000-8000-%1"_s.arg(n, 12, 10, QChar(u'0'));
}

// Personal, a node of the user's own and another service, one conversation Codex started for a
// sub-agent and one archived; conversation n was last active n hours ago.
struct SessionsHome {
    // The node has to be added first, because conversation 2 is written with the id that this
    // returns.
    SessionsHome() {
        lab = test::addKeyNode(home, u"Lab"_s);
        // Read once, so that the conversations lie exact hours apart: at(5) is 18000 seconds
        // before now. Separate readings would let the gaps drift.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto at = [&](int hours) { return now.addSecs(-3600 * hours); };
        // An empty provider stands for a file that names none; the list must then count the
        // conversation as personal. The text has two lines to show that the title takes the first.
        test::Rollout(id(1), at(1), QString())
            .said(at(1), u"第一行\n第二行"_s)
            .turn(at(1), 1234567)
            .write(home.path());
        test::Rollout(id(2), at(2), lab)
            .said(at(2), u"Lab work"_s)
            .turn(at(2), 10)
            .write(home.path());
        // Names a service that no node has and holds no text, so both its node and its title must
        // come out as null.
        test::Rollout(id(3), at(3), u"lab-proxy"_s).turn(at(3), 20).write(home.path());
        // The subagent entry in its source is what keeps this conversation out of the lists,
        // although it has activity like the others.
        test::Rollout(id(4), at(4))
            .meta(u"source"_s, QJsonObject{{u"subagent"_s, u"review"_s}})
            .turn(at(4), 30)
            .write(home.path());
        test::Rollout(id(5), at(5))
            .said(at(5), u"Old"_s)
            .turn(at(5), 40)
            .writeArchived(home.path());
    }

    // Adds --json and returns the ids in the order listed. A failed run is reported by the EXPECT,
    // and output that is not a JSON array gives an empty list.
    QStringList ids(const QStringList& arguments) const {
        const test::CliOutcome r = test::runVantorctl(home, arguments + QStringList{u"--json"_s});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QStringList listed;
        for (const QJsonValue& entry : QJsonDocument::fromJson(r.out.toUtf8()).array()) {
            listed.append(entry.toObject().value(u"id").toString());
        }
        return listed;
    }

    test::TempHome home;
    // The id of the node, not its name. JSON output and --node use the id, while the text table
    // shows "Lab".
    QString lab;
};

TEST(SessionsCommand, ListsEachConversationWithItsNodeNewestFirst) {
    const SessionsHome h;
    const test::CliOutcome json = test::runVantorctl(h.home, {u"sessions"_s, u"--json"_s});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray listed = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(listed.size(), 4);  // the sub-agent's conversation is left out
    const QJsonObject first = listed.at(0).toObject();
    EXPECT_EQ(first.value(u"id").toString(), id(1));
    EXPECT_EQ(first.value(u"title").toString(), u"第一行"_s);
    EXPECT_EQ(first.value(u"node").toString(), u"personal"_s);
    EXPECT_EQ(first.value(u"provider").toString(), u"openai"_s);  // the file names none
    EXPECT_EQ(first.value(u"folder").toString(), u"/home/user/src/project"_s);
    EXPECT_EQ(first.value(u"tokens").toInteger(), 1234567);
    EXPECT_FALSE(first.value(u"archived").toBool());
    EXPECT_TRUE(first.value(u"activity").toString().endsWith(u'Z'));
    EXPECT_TRUE(first.value(u"started").toString().endsWith(u'Z'));
    EXPECT_EQ(listed.at(1).toObject().value(u"node").toString(), h.lab);
    const QJsonObject other = listed.at(2).toObject();
    // Asks for an explicit null: a key that is absent gives an undefined value, for which isNull()
    // is false.
    EXPECT_TRUE(other.value(u"node").isNull());
    EXPECT_TRUE(other.value(u"title").isNull());
    EXPECT_EQ(other.value(u"provider").toString(), u"lab-proxy"_s);
    // Archived conversations are listed without asking for them; this one comes last because it is
    // the oldest, active five hours ago.
    EXPECT_TRUE(listed.at(3).toObject().value(u"archived").toBool());

    const test::CliOutcome text = test::runVantorctl(h.home, {u"sessions"_s});
    ASSERT_EQ(text.exitCode, 0);
    // Trimming drops the final line break, which would otherwise add an empty sixth element to the
    // split.
    const QStringList lines = text.out.trimmed().split(u'\n');
    // The header and four conversations. It must be an ASSERT, since at() on a shorter list is out
    // of bounds.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines.at(0).startsWith(u"ID"_s));
    EXPECT_TRUE(lines.at(1).startsWith(id(1)));
    EXPECT_TRUE(lines.at(1).contains(u"Personal ChatGPT / Codex"_s));
    EXPECT_TRUE(lines.at(1).contains(u"1,234,567"_s));
    EXPECT_TRUE(lines.at(1).endsWith(u"第一行"_s));
    // The spaces on both sides make this match a table cell holding the name alone.
    EXPECT_TRUE(lines.at(2).contains(u"  Lab  "_s));
    EXPECT_TRUE(lines.at(3).contains(u"其他服務（lab-proxy）"_s));
    // The null title of the JSON document becomes a placeholder here, so the column is not left
    // blank.
    EXPECT_TRUE(lines.at(3).endsWith(u"（沒有文字的對話）"_s));
    EXPECT_TRUE(lines.at(4).endsWith(u"已封存　Old"_s));
}

TEST(SessionsCommand, NodeLimitAndAllChooseWhatIsListed) {
    const SessionsHome h;
    struct Case {
        QStringList arguments;
        QStringList ids;
    };
    // A known node without conversations, tarn, gives an empty list and still exit code 0. A limit
    // of 2 keeps the two newest. 10000 is the highest limit allowed and is passed in the form with
    // an equals sign. --all does not bring back conversation 4, which is written without a
    // provider just like 5 and so would count as personal.
    for (const Case& c : {
             Case{{u"sessions"_s, u"--node"_s, u"personal"_s}, {id(1), id(5)}},
             Case{{u"sessions"_s, u"--node"_s, h.lab}, {id(2)}},
             Case{{u"sessions"_s, u"--node"_s, u"tarn"_s}, {}},
             Case{{u"sessions"_s, u"--limit"_s, u"2"_s}, {id(1), id(2)}},
             Case{{u"sessions"_s, u"--limit=10000"_s}, {id(1), id(2), id(3), id(5)}},
             Case{{u"sessions"_s, u"--all"_s, u"--node"_s, u"personal"_s}, {id(1), id(5)}},
         }) {
        EXPECT_EQ(h.ids(c.arguments), c.ids) << c.arguments.join(u' ').toStdString();
    }

    struct Refusal {
        QStringList arguments;
        QString message;
    };
    // 0 and 10001 lie just outside the range on either side. +5 would be within it as a number,
    // but the sign is refused. --limit with --all is refused even though the 5 is valid by itself.
    for (const Refusal& r : {
             Refusal{{u"sessions"_s, u"--node"_s, u"node-none"_s}, u"找不到節點。"_s},
             Refusal{{u"sessions"_s, u"--limit"_s, u"0"_s}, u"--limit 需為 1 到 10000 的整數。"_s},
             Refusal{{u"sessions"_s, u"--limit"_s, u"10001"_s},
                     u"--limit 需為 1 到 10000 的整數。"_s},
             Refusal{{u"sessions"_s, u"--limit"_s, u"+5"_s}, u"--limit 需為 1 到 10000 的整數。"_s},
             Refusal{{u"sessions"_s, u"--limit"_s, u"5"_s, u"--all"_s},
                     u"--limit 與 --all 只能擇一。"_s},
         }) {
        const test::CliOutcome outcome = test::runVantorctl(h.home, r.arguments);
        // An unknown node ends with 2 like a malformed option, unlike the known but empty node
        // above.
        EXPECT_EQ(outcome.exitCode, 2) << r.arguments.join(u' ').toStdString();
        EXPECT_TRUE(outcome.err.startsWith(r.message)) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.isEmpty());
    }
}

}  // namespace
}  // namespace vantor
