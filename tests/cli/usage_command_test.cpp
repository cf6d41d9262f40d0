// vantorctl usage on a prepared history: the period's days, the JSON document, the table and
// the plan's lines, and the --days rule.
#include "cli/vantorctl_runner.h"
#include "support/file_builders.h"
#include "support/rollout_builder.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

// The values sit just outside both ends (0 and 91) or are not plain whole numbers; " 7" shows that
// a leading space is refused, not trimmed.
TEST(UsageCommand, DaysMustBeAWholeNumberFromOneToNinety) {
    const test::TempHome home;
    for (const QString& days : {u"0"_s, u"91"_s, u"-3"_s, u"7.5"_s, u"seven"_s, u" 7"_s}) {
        const test::CliOutcome r = test::runVantorctl(home, {u"usage"_s, u"--days"_s, days});
        EXPECT_EQ(r.exitCode, 2) << days.toStdString();
        EXPECT_TRUE(r.err.startsWith(u"--days 需為 1 到 90 的整數。"_s)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // The upper end itself is accepted, here in the attached --days=90 form. The home has no
    // history yet, and that is no error.
    EXPECT_EQ(test::runVantorctl(home, {u"usage"_s, u"--days=90"_s, u"--json"_s}).exitCode, 0);
}

TEST(UsageCommand, PrintsEveryNodeAndOtherServicesWithThePlansLimits) {
    const test::TempHome home;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // This session names no provider and is counted for the personal node. Its two windows, 300
    // and 10080 minutes, are the five hours and the week of the table below.
    test::Rollout(u"01a2896f-0000-7000-8000-000000000001"_s, now.addSecs(-600))
        .turn(now.addSecs(-300), 1000, test::RateWindow{42.7, 300, now.addSecs(3600)},
              test::RateWindow{100, 10080, now.addDays(2)})
        .write(home.path());
    // A provider that belongs to no node, so its 250 must appear under others and not in a node's
    // total. It carries no windows, so the plan's limits come from the first session.
    test::Rollout(u"01a2896f-0000-7000-8000-000000000002"_s, now.addSecs(-600), u"lab-proxy"_s)
        .turn(now.addSecs(-300), 250)
        .write(home.path());

    const test::CliOutcome json =
        test::runVantorctl(home, {u"usage"_s, u"--json"_s, u"--days"_s, u"3"_s});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(json.out.toUtf8()).object();
    const QJsonArray nodes = doc.value(u"nodes").toArray();
    ASSERT_EQ(nodes.size(), 2);
    const QJsonObject personal = nodes.at(0).toObject();
    EXPECT_EQ(personal.value(u"id").toString(), u"personal"_s);
    EXPECT_EQ(personal.value(u"days").toArray().size(), 3);
    // Days run from oldest to newest: with --days 3, index 2 is today, by the local date and not
    // the UTC one.
    EXPECT_EQ(personal.value(u"days").toArray().at(2).toObject().value(u"date").toString(),
              now.toLocalTime().date().toString(u"yyyy-MM-dd"_s));
    const QJsonObject period = personal.value(u"period").toObject();
    EXPECT_EQ(period.value(u"total").toInteger(), 1000);
    EXPECT_EQ(period.value(u"input").toInteger() + period.value(u"output").toInteger(), 1000);
    // The week equals the three-day period because the whole 1000 was used minutes ago; the
    // comparison covers every member of the two objects.
    EXPECT_EQ(personal.value(u"week").toObject(), period);
    // A node without usage is still listed, with a total of zero.
    EXPECT_EQ(nodes.at(1).toObject().value(u"period").toObject().value(u"total").toInteger(), 0);
    const QJsonArray others = doc.value(u"others").toArray();
    ASSERT_EQ(others.size(), 1);
    EXPECT_EQ(others.at(0).toObject().value(u"provider").toString(), u"lab-proxy"_s);
    EXPECT_FALSE(others.at(0).toObject().contains(u"id"));
    EXPECT_EQ(doc.value(u"skippedLines").toInteger(), 0);

    const QJsonArray windows = doc.value(u"planLimits").toObject().value(u"windows").toArray();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows.at(0).toObject().value(u"minutes").toInteger(), 300);
    EXPECT_DOUBLE_EQ(windows.at(0).toObject().value(u"usedPercent").toDouble(), 42.7);
    EXPECT_FALSE(windows.at(0).toObject().value(u"reached").toBool());
    // Exactly 100 percent already counts as reached.
    EXPECT_TRUE(windows.at(1).toObject().value(u"reached").toBool());
    EXPECT_TRUE(windows.at(1).toObject().value(u"resetsAt").toString().endsWith(u'Z'));

    // Without --days the table covers 30 days, as its heading says.
    const test::CliOutcome text = test::runVantorctl(home, {u"usage"_s});
    ASSERT_EQ(text.exitCode, 0);
    const QStringList lines = text.out.split(u'\n');
    EXPECT_TRUE(lines.at(0).startsWith(u"節點"_s) && lines.at(0).endsWith(u"近 30 天"_s));
    EXPECT_TRUE(lines.at(1).startsWith(u"Personal ChatGPT / Codex"_s));
    EXPECT_TRUE(lines.at(1).endsWith(u"1,000"_s));
    EXPECT_TRUE(text.out.contains(u"其他服務（lab-proxy）"_s));
    // The table cuts the fraction off, so 42.7 becomes 42 and not 43, while the JSON above keeps
    // 42.7.
    EXPECT_TRUE(text.out.contains(u"\nChatGPT 方案額度\n5 小時：已用 42%，"_s));
    EXPECT_TRUE(text.out.contains(u"\n每週：已達上限，"_s));
    EXPECT_TRUE(text.out.contains(u"\n紀錄時間："_s));
}

}  // namespace
}  // namespace vantor
