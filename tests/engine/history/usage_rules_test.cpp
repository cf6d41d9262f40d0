// The history index's rules on hand-made rollout files: what counts as usage, on which day and
// for which node, the plan's limits and a conversation's title. Figures are worked out by hand.
#include "engine/history/rollout_log.h"
#include "engine/history/session_history.h"
#include "engine/history/usage_summary.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <time.h>
#include <QDateTime>
#include <QTimeZone>
#include <functional>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using history::TokenFigures;
using test::RolloutLog;
using test::Usage;
using test::utc;

// Taipei has no daylight saving time: local midnight is 16:00 UTC all year.
class LocalZone {
public:
    // The environment variable alone isn't enough: tzset() makes the C library take it over. This
    // changes the zone of the whole process, so an object of this class must exist before local
    // days are worked out.
    LocalZone() {
        saved_ = qgetenv("TZ");
        qputenv("TZ", "Asia/Taipei");
        ::tzset();
    }
    // Tests declare the zone as their first local, so it is destroyed last and holds for the whole
    // body. Later tests in the same process then get the earlier value back.
    ~LocalZone() {
        qputenv("TZ", saved_);
        ::tzset();
    }

private:
    QByteArray saved_;
};

// 2026-12-18 12:00 in Taipei.
const QDateTime kNow = utc("2026-12-18T04:00:00Z");

// Logs and cache both lie below the test's own home, so nothing from the machine's real history
// gets in.
history::HistorySnapshot readIndex(const test::TempHome& home) {
    return history::SessionHistory(Store(home.path()), home / u".cache/vantor"_s).read();
}

// The order is part of the rule under test. By default both tarn and node-b select custom, and the
// earlier one, tarn, gets its usage. Passing another provider for tarn leaves custom to node-b.
QList<history::ProviderOwner> owners(const QString& tarnProvider = u"custom"_s) {
    return {{u"personal"_s, u"Personal ChatGPT / Codex"_s, u"openai"_s},
            {u"tarn"_s, u"Tarn API"_s, tarnProvider},
            {u"node-a"_s, u"Lab A"_s, u"node-a"_s},
            {u"node-b"_s, u"Lab B"_s, u"custom"_s}};
}

// Nodes are looked up by node id and other services by provider, with the nodes first. The pointer
// leads into the report, so it is valid only as long as the report is.
const history::UsageRow* rowOf(const history::UsageReport& report, const QString& key) {
    for (const history::UsageRow& row : report.nodes) {
        if (row.node == key) {
            return &row;
        }
    }
    for (const history::UsageRow& row : report.others) {
        if (row.provider == key) {
            return &row;
        }
    }
    return nullptr;
}

// A case writes its logs and names the rows that should show usage. A row that isn't listed in
// `days` is expected to have none, so an empty map means that no usage appears at all.
struct UsageCase {
    const char* name;
    std::function<void(const QString& home)> write;
    QString tarnProvider = u"custom"_s;
    /// Row (node id or other provider) → total tokens per local day, 16 to 18 December.
    QMap<QString, QList<qint64>> days;
    /// Row → the 30 days' figures, where the case checks every field.
    QMap<QString, TokenFigures> period = {};
};

class UsageRules : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageRules, CountEachIncreaseOnceOnItsLocalDay) {
    // The zone has to be set before the report is made, because the report sorts usage into local
    // days.
    const LocalZone zone;
    const test::TempHome home;
    GetParam().write(home.path());
    const history::UsageReport report =
        history::usageReport(readIndex(home), owners(GetParam().tarnProvider), 30, kNow);

    // All four nodes have a row even when they have no usage, and the period has one date per day,
    // ending with the local day of kNow.
    ASSERT_EQ(report.nodes.size(), 4);
    ASSERT_EQ(report.dates.size(), 30);
    EXPECT_EQ(report.dates.last(), QDate(2026, 12, 18));
    QStringList used;
    // Both lists are searched, so usage that went to the wrong node, or to another service by
    // mistake, shows up as an extra name.
    for (const QList<history::UsageRow>* rows : {&report.nodes, &report.others}) {
        for (const history::UsageRow& row : *rows) {
            if (!row.period.isZero()) {
                used.append(row.node.isEmpty() ? row.provider : row.node);
            }
        }
    }
    // QMap returns its keys in ascending order, so the names found must be sorted before the two
    // lists can be compared.
    used.sort();
    EXPECT_EQ(used, QStringList(GetParam().days.keys())) << "rows with usage";
    for (auto it = GetParam().days.begin(); it != GetParam().days.end(); ++it) {
        const history::UsageRow* row = rowOf(report, it.key());
        ASSERT_NE(row, nullptr) << it.key().toStdString();
        // The 30 days end on 18 December, so indexes 27, 28 and 29 are the 16th, 17th and 18th. In
        // the case across midnight, the total is 100 at 23:50 and 250 at 00:10, which gives 0, 100
        // and 150.
        const QList<qint64> lastThree{row->days[27].total, row->days[28].total,
                                      row->days[29].total};
        EXPECT_EQ(lastThree, it.value()) << it.key().toStdString();
        // The figure for today must agree with the last day of the list.
        EXPECT_EQ(row->today.total, it.value().last());
        if (GetParam().period.contains(it.key())) {
            EXPECT_EQ(row->period, GetParam().period.value(it.key())) << it.key().toStdString();
        }
    }
}

// Five hours after kNow, so a window that ends here is still running. It is kept as text and
// turned into a number where a window is built.
const QString kResetLater = QString::number(utc("2026-12-18T09:00:00Z").toSecsSinceEpoch());

// Each lambda writes its logs into the home it is given, and the case's name becomes the test's
// name. It may therefore hold only letters, digits and underscores, and must be unique in the
// table.
INSTANTIATE_TEST_SUITE_P(
    Table, UsageRules,
    ::testing::Values(
        UsageCase{"DuplicatedAndDecreasingTotalsAddOnlyTheirIncrease",
                  [](const QString& home) {
                      // The totals are 120, 120, 90 and 360. The first adds 120, the repeat and
                      // the fall add nothing, and the last adds 240 over the highest total so far,
                      // which makes 360. Measured from the 90 before it, the last would add 270
                      // and the sum would be 390.
                      RolloutLog(test::conversationId(1), utc("2026-12-18T01:00:00Z"), u"openai"_s)
                          .tokens(utc("2026-12-18T01:01:00Z"), {100, 10, 20, 5})
                          .tokens(utc("2026-12-18T01:01:00Z"), {100, 10, 20, 5})
                          .tokens(utc("2026-12-18T01:02:00Z"), {80, 10, 10, 5})
                          .tokens(utc("2026-12-18T01:03:00Z"), {300, 50, 60, 15})
                          .write(home);
                  },
                  u"custom"_s,
                  {{u"personal"_s, {0, 0, 360}}},
                  {{u"personal"_s, TokenFigures{300, 50, 60, 15, 360}}}},
        UsageCase{"ANullInfoAndTheRepeatedUsageRecordAddNothing",
                  [](const QString& home) {
                      // Only the token count brings usage, 100 + 50 = 150. Adding the two usage
                      // records as well would make 450. The null infos stand before and after the
                      // count, so they must neither add anything nor reset the total reached.
                      RolloutLog(test::conversationId(2), utc("2026-12-18T01:00:00Z"), u"openai"_s)
                          .nullInfo(utc("2026-12-18T01:00:30Z"))
                          .usageRecord(utc("2026-12-18T01:00:59Z"), {100, 0, 50, 0})
                          .tokens(utc("2026-12-18T01:01:00Z"), {100, 0, 50, 0})
                          .usageRecord(utc("2026-12-18T01:01:01Z"), {100, 0, 50, 0})
                          .nullInfo(utc("2026-12-18T01:02:00Z"))
                          .write(home);
                  },
                  u"custom"_s,
                  {{u"personal"_s, {0, 0, 150}}}},
        UsageCase{"AnOldFileWithoutAProviderIsPersonals",
                  [](const QString& home) {
                      // The empty provider makes the builder leave out the model_provider member,
                      // and such a log counts for the personal node.
                      RolloutLog(test::conversationId(3), utc("2026-12-18T01:00:00Z"), QString())
                          .tokens(utc("2026-12-18T01:01:00Z"), {100, 0, 50, 0})
                          .write(home);
                  },
                  u"custom"_s,
                  {{u"personal"_s, {0, 0, 150}}}},
        UsageCase{"UsageFallsOnTheLocalDayOfItsEventAcrossMidnight",
                  [](const QString& home) {
                      // 23:50 and 00:10 in Taipei.
                      RolloutLog(test::conversationId(4), utc("2026-12-17T15:40:00Z"), u"node-a"_s)
                          .tokens(utc("2026-12-17T15:50:00Z"), {80, 0, 20, 0})
                          .tokens(utc("2026-12-17T16:10:00Z"), {200, 0, 50, 0})
                          .write(home);
                  },
                  u"custom"_s,
                  {{u"node-a"_s, {0, 100, 150}}}},
        UsageCase{"AConversationSpanningDaysCountsEachDaysGrowth",
                  [](const QString& home) {
                      // The totals 100, 300 and 600 fall on the 15th, 16th and 18th. The growth is
                      // 200 on the 16th, nothing on the 17th and 300 on the 18th; the first 100
                      // lies before the three days compared here.
                      RolloutLog(test::conversationId(5), utc("2026-12-15T02:00:00Z"), u"custom"_s)
                          .tokens(utc("2026-12-15T02:01:00Z"), {100, 0, 0, 0})
                          .tokens(utc("2026-12-16T02:01:00Z"), {300, 0, 0, 0})
                          .tokens(utc("2026-12-18T02:01:00Z"), {600, 0, 0, 0})
                          .write(home);
                  },
                  u"custom"_s,
                  {{u"tarn"_s, {200, 0, 300}}}},
        UsageCase{
            "EachProviderBelongsToTheFirstNodeThatSelectsIt",
            [](const QString& home) {
                // The amounts 1, 20 and 300 differ in their digits, so any mixture of two rows can
                // be read off the wrong sum.
                RolloutLog(test::conversationId(6), utc("2026-12-18T01:00:00Z"), u"openai"_s)
                    .tokens(utc("2026-12-18T01:01:00Z"), {1, 0, 0, 0})
                    .write(home);
                // Both tarn and node-b select custom. The 20 must go to tarn, which comes first,
                // and node-b must stay without usage instead of getting a second copy.
                RolloutLog(test::conversationId(7), utc("2026-12-18T01:00:00Z"), u"custom"_s)
                    .tokens(utc("2026-12-18T01:01:00Z"), {20, 0, 0, 0})
                    .write(home);
                RolloutLog(test::conversationId(8), utc("2026-12-18T01:00:00Z"), u"node-a"_s)
                    .tokens(utc("2026-12-18T01:01:00Z"), {300, 0, 0, 0})
                    .write(home);
            },
            u"custom"_s,
            {{u"node-a"_s, {0, 0, 300}}, {u"personal"_s, {0, 0, 1}}, {u"tarn"_s, {0, 0, 20}}}},
        UsageCase{"ATarnNodeSelectingAnotherIdLeavesCustomToTheNextNode",
                  [](const QString& home) {
                      // With tarn on gateway, node-b is the first node left that selects custom,
                      // so these 20 are expected there.
                      RolloutLog(test::conversationId(9), utc("2026-12-18T01:00:00Z"), u"custom"_s)
                          .tokens(utc("2026-12-18T01:01:00Z"), {20, 0, 0, 0})
                          .write(home);
                      // The 7 tokens of gateway go to tarn, which shows that the owner follows the
                      // provider the node selects now and not a fixed name.
                      RolloutLog(test::conversationId(10), utc("2026-12-18T01:00:00Z"),
                                 u"gateway"_s)
                          .tokens(utc("2026-12-18T01:01:00Z"), {7, 0, 0, 0})
                          .write(home);
                  },
                  u"gateway"_s,
                  {{u"node-b"_s, {0, 0, 20}}, {u"tarn"_s, {0, 0, 7}}}},
        UsageCase{"AProviderOfNoNodeIsAnotherService",
                  [](const QString& home) {
                      // No node selects mystery, so its 40 + 2 = 42 tokens are expected in a row
                      // of their own, found by the provider's name.
                      RolloutLog(test::conversationId(11), utc("2026-12-18T01:00:00Z"),
                                 u"mystery"_s)
                          .tokens(utc("2026-12-18T01:01:00Z"), {40, 0, 2, 0})
                          .write(home);
                  },
                  u"custom"_s,
                  {{u"mystery"_s, {0, 0, 42}}}},
        UsageCase{"UsageBeforeThePeriodIsLeftOut",
                  [](const QString& home) {
                      // Thirty days that end on 18 December begin on 19 November, so usage on 1
                      // November lies outside and no row may show any.
                      RolloutLog(test::conversationId(12), utc("2026-11-01T01:00:00Z"), u"openai"_s)
                          .tokens(utc("2026-11-01T01:01:00Z"), {40, 0, 2, 0})
                          .write(home);
                  },
                  u"custom"_s,
                  {}}),
    [](const ::testing::TestParamInfo<UsageCase>& row) { return std::string(row.param.name); });

TEST(UsageReport, WeekAndPeriodAndOtherProvidersName) {
    const LocalZone zone;
    const test::TempHome home;
    // The growth is 10 on the 1st, 100 on the 11th and 1000 on the 13th. The three amounts can be
    // told apart in any sum, so a limit that is off by some days is easy to recognise.
    RolloutLog(test::conversationId(1), utc("2026-12-01T01:00:00Z"), u"mystery"_s)
        .tokens(utc("2026-12-01T01:01:00Z"), {10, 0, 0, 0})
        .tokens(utc("2026-12-11T01:01:00Z"), {110, 0, 0, 0})  // before the week
        .tokens(utc("2026-12-13T01:01:00Z"), {1110, 0, 0, 0})
        .write(home.path());
    // A period of three days is shorter than the week, which shows that the week's figure doesn't
    // depend on the length asked for.
    const history::UsageReport report = history::usageReport(readIndex(home), owners(), 3, kNow);
    ASSERT_EQ(report.others.size(), 1);
    const history::UsageRow& row = report.others.first();
    // The label contains the provider's own id, which tells several unknown services apart.
    EXPECT_EQ(row.name, u"其他服務（mystery）"_s);
    EXPECT_EQ(row.days.size(), 3);
    // The row is there although its three days are empty, because the service has usage in the
    // week.
    EXPECT_EQ(row.period.total, 0);
    EXPECT_EQ(row.week.total, 1000);  // 12 to 18 December: the growth on the 13th
    // The period counts today, so three days up to the 18th begin on the 16th.
    EXPECT_EQ(report.dates.first(), QDate(2026, 12, 16));
}

// ---- the plan's limits --------------------------------------------------------------------

struct LimitCase {
    const char* name;
    std::function<void(const QString& home)> write;
    /// Expected windows as (minutes, used percent, reached, reset); empty for no reading.
    QList<std::tuple<qint64, double, bool, bool>> windows;
    // Stays null in a case that expects no reading. The test returns before it would pass this to
    // utc().
    const char* readAt = nullptr;
};

class PlanLimitRules : public ::testing::TestWithParam<LimitCase> {};

// No zone is set here: the reading times and the resets are compared as instants, not as local
// days.
TEST_P(PlanLimitRules, TakeTheNewestReadingOfThePlansOwnLimit) {
    const test::TempHome home;
    GetParam().write(home.path());
    const std::optional<history::PlanLimits> limits = history::planLimits(readIndex(home), kNow);
    // An empty list means that no reading may be found at all, which is different from a reading
    // without windows.
    if (GetParam().windows.isEmpty()) {
        EXPECT_FALSE(limits.has_value());
        return;
    }
    // The lines after this look into the optional, so the test must stop here when it is empty.
    // The same goes for the number of windows, which has to match before the loop uses one index
    // for both lists.
    ASSERT_TRUE(limits.has_value());
    EXPECT_EQ(limits->readAt, utc(GetParam().readAt));
    ASSERT_EQ(limits->windows.size(), GetParam().windows.size());
    for (qsizetype i = 0; i < limits->windows.size(); ++i) {
        // Windows are compared by position, so their order counts as well: the primary one comes
        // before the secondary one.
        const auto& [minutes, used, reached, reset] = GetParam().windows[i];
        EXPECT_EQ(limits->windows[i].minutes, minutes);
        EXPECT_DOUBLE_EQ(limits->windows[i].usedPercent, used);
        EXPECT_EQ(limits->windows[i].reached, reached);
        EXPECT_EQ(limits->windows[i].reset, reset);
    }
}

// `n` makes the conversation id, and with it the file, so readings with different numbers stand
// side by side in one home. The small usage only completes the event; the limits are what these
// cases check.
void writeReading(const QString& home, int n, const QString& provider, const char* at,
                  const QString& limits) {
    RolloutLog(test::conversationId(n), utc("2026-12-18T01:00:00Z"), provider)
        .tokens(utc(at), {10, 0, 1, 0}, limits)
        .write(home);
}

// One hour before kNow but one hour after the reading at 02:00. The window was still running when
// it was read and has been reset since.
const QString kEarlier = QString::number(utc("2026-12-18T03:00:00Z").toSecsSinceEpoch());

INSTANTIATE_TEST_SUITE_P(
    Table, PlanLimitRules,
    ::testing::Values(
        LimitCase{"BothWindows",
                  [](const QString& home) {
                      // The windows last 300 minutes, which is five hours, and 10080 minutes,
                      // which is seven days. The used share may have a fraction, as in 12.5.
                      writeReading(
                          home, 1, u"openai"_s, "2026-12-18T02:00:00Z",
                          test::rateLimits(u"\"codex\""_s,
                                           test::window(12.5, 300, kResetLater.toLongLong()),
                                           test::window(40, 10080, kResetLater.toLongLong())));
                  },
                  {{300, 12.5, false, false}, {10080, 40, false, false}},
                  "2026-12-18T02:00:00Z"},
        LimitCase{"OnlyAWeeklyWindowAndNoLimitId",
                  [](const QString& home) {
                      // A null limit id still counts as the plan's own limit, and a null primary
                      // window is passed over, so the weekly window moves up to the first place.
                      writeReading(
                          home, 1, u"openai"_s, "2026-12-18T02:00:00Z",
                          test::rateLimits(u"null"_s, u"null"_s,
                                           test::window(40, 10080, kResetLater.toLongLong())));
                  },
                  {{10080, 40, false, false}},
                  "2026-12-18T02:00:00Z"},
        LimitCase{"AnotherLimitIdIsNotThePlans",
                  [](const QString& home) {
                      // The provider is right and the reading is recent, but the limit id is a
                      // different one. No limits are better than those of something else, so the
                      // result is empty.
                      writeReading(home, 1, u"openai"_s, "2026-12-18T02:00:00Z",
                                   test::rateLimits(u"\"codex_other\""_s,
                                                    test::window(5, 300, kResetLater.toLongLong()),
                                                    u"null"_s));
                  },
                  {}},
        LimitCase{"APassedResetAndAReachedLimit",
                  [](const QString& home) {
                      // The two flags are independent. Both windows are full and count as reached,
                      // but only the first has a reset that lies before kNow. Its old share of 100
                      // is kept and marked as reset, not set to zero.
                      writeReading(
                          home, 1, u"openai"_s, "2026-12-18T02:00:00Z",
                          test::rateLimits(u"\"codex\""_s,
                                           test::window(100, 300, kEarlier.toLongLong()),
                                           test::window(100, 10080, kResetLater.toLongLong())));
                  },
                  {{300, 100, true, true}, {10080, 100, true, false}},
                  "2026-12-18T02:00:00Z"},
        LimitCase{"TheNewestReadingWinsAcrossConversationsAndOtherProvidersNeverCount",
                  [](const QString& home) {
                      // The expected reading is written first and has the lowest id, so taking
                      // simply the last file or the highest id would give a wrong answer.
                      writeReading(home, 1, u"openai"_s, "2026-12-18T02:30:00Z",
                                   test::rateLimits(u"\"codex\""_s,
                                                    test::window(30, 300, kResetLater.toLongLong()),
                                                    u"null"_s));
                      // Half an hour older than the first reading, so its 20 percent must lose.
                      writeReading(home, 2, u"openai"_s, "2026-12-18T02:00:00Z",
                                   test::rateLimits(u"\"codex\""_s,
                                                    test::window(20, 300, kResetLater.toLongLong()),
                                                    u"null"_s));
                      // The newest reading of the three, even with the plan's limit id, but from
                      // another provider. Without a check of the provider, the result would be 90
                      // percent at 03:00.
                      writeReading(home, 3, u"custom"_s, "2026-12-18T03:00:00Z",
                                   test::rateLimits(u"\"codex\""_s,
                                                    test::window(90, 300, kResetLater.toLongLong()),
                                                    u"null"_s));
                  },
                  {{300, 30, false, false}},
                  "2026-12-18T02:30:00Z"}),
    [](const ::testing::TestParamInfo<LimitCase>& row) { return std::string(row.param.name); });

// ---- a conversation's own facts --------------------------------------------------------------

TEST(Conversations, TitleFromWhatTheUserTypedNotFromTheContextBlock) {
    const test::TempHome home;
    const QDateTime start = utc("2026-12-18T01:00:00Z");
    // One hundred visible characters make 200 UTF-16 units here. A title of eighty characters is
    // therefore 160 units long, and a cut at 80 units would leave only forty of them.
    const QString combining = QString(100, u'e').replace(u"e"_s, u"e\u0301"_s);  // é as two
    struct Case {
        const char* name;
        RolloutLog rollout;
        QString title;
    };
    // What the user typed wins over messages to the model, even when those come earlier in the
    // log. The first one counts, without its leading blanks and only up to the line break. Without
    // a typed message, the first user message that isn't the context block is taken, and with the
    // context block alone the title stays empty.
    const QList<Case> cases{
        {"typed message wins",
         RolloutLog(test::conversationId(1), start, u"openai"_s)
             .userItem(start, u"<environment_context>\n  <cwd>/x</cwd>"_s)
             .userItem(start, u"Fix the build"_s)
             .userMessage(start, u"  Fix the build\nsecond line"_s)
             .userMessage(start, u"later"_s),
         u"Fix the build"_s},
        {"message to the model when nothing was typed",
         RolloutLog(test::conversationId(2), start, u"openai"_s)
             .userItem(start, u"<environment_context>\n  <cwd>/x</cwd>"_s)
             .userItem(start, u"Explain main.cpp\nplease"_s),
         u"Explain main.cpp"_s},
        {"eighty user-perceived characters",
         RolloutLog(test::conversationId(3), start, u"openai"_s).userMessage(start, combining),
         combining.left(160)},
        {"nothing typed yet",
         RolloutLog(test::conversationId(4), start, u"openai"_s)
             .userItem(start, u"<environment_context/>"_s),
         QString()},
    };
    // All logs go into one home and are read together, so a title that slipped from one
    // conversation to another would be noticed.
    for (const Case& c : cases) {
        c.rollout.write(home.path());
    }
    const history::HistorySnapshot snapshot = readIndex(home);
    // The conversation without a title must be listed too.
    ASSERT_EQ(snapshot.conversations.size(), cases.size());
    for (const Case& c : cases) {
        // The conversations are found by id, as the test makes no assumption about the order of
        // the snapshot.
        const auto it = std::find_if(snapshot.conversations.begin(), snapshot.conversations.end(),
                                     [&](const history::Conversation& conversation) {
                                         return conversation.id == c.rollout.id();
                                     });
        // The iterator is used in the next line, so a conversation that wasn't found must end the
        // test here.
        ASSERT_NE(it, snapshot.conversations.end()) << c.name;
        EXPECT_EQ(it->title, c.title) << c.name;
    }
}

TEST(Conversations, KeepTheirStartFolderModelsActivityTotalAndSource) {
    const test::TempHome home;
    // The source is a JSON object here instead of the usual string, and it is what makes
    // subagent() true below.
    RolloutLog(test::conversationId(1), utc("2026-12-17T01:00:00Z"), u"node-a"_s, u"/srv/lab"_s,
               u"{\"subagent\":\"review\"}"_s)
        .context(utc("2026-12-17T01:00:01Z"), u"gpt-a"_s)
        .tokens(utc("2026-12-17T01:00:02Z"), {100, 0, 20, 0})
        .context(utc("2026-12-17T01:05:00Z"), u"gpt-b"_s)
        .context(utc("2026-12-17T01:06:00Z"), u"gpt-a"_s)
        .tokens(utc("2026-12-17T01:06:30Z"), {300, 0, 40, 0})
        .toolOutput(utc("2026-12-17T01:07:00Z"), 3000)
        .write(home.path());
    const history::HistorySnapshot snapshot = readIndex(home);
    ASSERT_EQ(snapshot.conversations.size(), 1);
    const history::Conversation& c = snapshot.conversations.first();
    EXPECT_EQ(c.id, test::conversationId(1));
    EXPECT_EQ(c.provider, u"node-a"_s);
    EXPECT_EQ(c.folder, u"/srv/lab"_s);
    // gpt-a is named by the first and third context but listed once, in the order of first use.
    EXPECT_EQ(c.models, (QStringList{u"gpt-a"_s, u"gpt-b"_s}));
    EXPECT_EQ(c.startedMs, utc("2026-12-17T01:00:00Z").toMSecsSinceEpoch());
    // The tool output at 01:07 is the last line and sets the time of last activity, although it
    // adds no tokens. The last token count was half a minute earlier.
    EXPECT_EQ(c.activityMs, utc("2026-12-17T01:07:00Z").toMSecsSinceEpoch());
    // The latest total, 300 + 40, and not the sum of both counts, which would be 460.
    EXPECT_EQ(c.tokens, 340);
    EXPECT_TRUE(c.subagent());
    EXPECT_FALSE(c.archived);
    // Passing over a line that holds nothing of interest, such as the long tool output, must not
    // be counted as a skipped line.
    EXPECT_EQ(snapshot.skippedLines, 0);
}

}  // namespace
}  // namespace vantor
