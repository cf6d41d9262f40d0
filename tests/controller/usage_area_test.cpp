// The usage figures follow Codex as it writes: a turn appended to a conversation of an old day,
// a new day's folder with a new conversation, an archived one; the texts follow the figures.
#include "controller/usage_area.h"

#include "controller/controller_fixtures.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/rollout_builder.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::ControllerRig;
using test::waitUntil;

qint64 personalToday(const UsageArea& area) {
    if (!area.usage()) {
        return -1;
    }
    for (const history::UsageRow& row : area.usage()->nodes) {
        if (row.node == u"personal") {
            return row.period.total;
        }
    }
    return -1;
}

TEST(UsageArea, FollowsCodexAsItWrites) {
    ControllerRig rig;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString old = test::Rollout(u"01a2896f-0000-7000-8000-000000000001"_s, now.addDays(-3))
                            .turn(now.addDays(-3), 1000)
                            .write(rig.home.path());
    UsageArea& area = rig.service->usageArea();
    EXPECT_FALSE(area.loaded());
    area.start();
    ASSERT_TRUE(waitUntil([&] { return area.loaded(); }));
    EXPECT_EQ(personalToday(area), 1000);

    // A resumed conversation appends to its file in an old day's folder.
    const QString whole = test::Rollout(u"01a2896f-0000-7000-8000-000000000001"_s, now.addDays(-3))
                              .turn(now.addDays(-3), 1000)
                              .turn(now, 500)
                              .write(rig.home / u"scratch"_s);
    const QList<QByteArray> lines = test::readBytes(whole).split('\n');
    const QByteArray appended = lines.at(lines.size() - 2) + '\n';
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(appended);
    }
    EXPECT_TRUE(waitUntil([&] { return personalToday(area) == 1500; }, 10000));

    // A new day: a folder that did not exist, made with the file already in it.
    test::Rollout(u"01a2896f-0000-7000-8000-000000000002"_s, now.addDays(1))
        .turn(now, 250, test::RateWindow{42, 300, now.addSecs(3600)})
        .write(rig.home.path());
    EXPECT_TRUE(waitUntil([&] { return personalToday(area) == 1750; }, 10000));
    ASSERT_EQ(area.planLines().size(), 1);
    EXPECT_TRUE(area.planLines().first().text.startsWith(u"5 小時：已用 42%，"_s));
    EXPECT_EQ(area.trayPlanLine(), u"ChatGPT 方案：5 小時 42%"_s);
}

}  // namespace
}  // namespace vantor
