// vantorctl status over a home with backups: one summary line, and not one backup opened (the
// injector logs every opening below the backups folder); checking the copies is the work of
// vantorctl backups.
#include "fault/fault_run.h"
#include "fault/scenarios.h"
#include "support/file_builders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vantor::test {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(StatusCommand, SummarisesTheBackupsWithoutOpeningOne) {
    Workbench bench(scenarioNamed(u"SwitchToTarn"_s));
    ASSERT_TRUE(bench.ready());
    const RunPlace place = bench.copy();
    const qsizetype backups = QDir(place.home + u"/.vantor/backups"_s)
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                  .size();
    ASSERT_GT(backups, 0);

    FaultPlan log;
    log.mode = u"log"_s;
    log.calls = u"open"_s;
    log.pathFragment = u"/.vantor/backups/"_s;
    const RunResult status = runFaulted(place, {u"status"_s}, {}, log);
    ASSERT_EQ(status.exitCode, 0) << status.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(place.report)) << readBytes(place.report).constData();
    const QRegularExpression line(
        u"\\n備份：共 (\\d+) 份，最新 \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}"
        u"（vantorctl backups 會逐一驗證）(\\n|$)"_s);
    const QRegularExpressionMatch found = line.match(status.out);
    ASSERT_TRUE(found.hasMatch()) << status.out.toStdString();
    EXPECT_EQ(found.captured(1).toLongLong(), backups);

    // The injector logs what it is asked to: the backups command opens every copy.
    const RunResult listed = runFaulted(place, {u"backups"_s}, {}, log);
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_TRUE(readBytes(place.report).contains("call open "));
    discard(place);
}

}  // namespace
}  // namespace vantor::test
