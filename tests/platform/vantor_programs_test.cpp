/*
 * Checks whether another Vantor program of the same user is found in a process tree, leaving out
 * the caller's own pid. The first tests write small trees with addProcess and pass root, uid and
 * own pid explicitly; the last one uses the defaults with a real process.
 */
#include "platform/vantor_programs.h"
#include "support/file_builders.h"
#include "support/sleeping_program.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <system_error>

namespace vantor::platform {
namespace {

using namespace Qt::Literals::StringLiterals;

// Writes just the status file and the exe link. The default name "x" makes sure that a process
// given without a name can be recognised by its link alone.
void addProcess(const QString& root, int pid, uid_t uid, const QString& exe,
                const QByteArray& name = "x", const QByteArray& state = "S (sleeping)") {
    const QString folder = root + u'/' + QString::number(pid);
    test::writeFile(folder + u"/status"_s, "Name:\t" + name + "\nState:\t" + state + "\nUid:\t" +
                                               QByteArray::number(uid) + "\t0\t0\t0\n");
    if (!exe.isEmpty()) {
        test::makeSymlink(exe, folder + u"/exe"_s);
    }
}

TEST(VantorPrograms, FindsTheWindowOrAnotherVantorctlOfTheUserOnly) {
    struct Row {
        const char* what;
        uid_t uid;
        QString exe;
        QByteArray name;
        QByteArray state;
        bool runs;
    };
    // Rows with an empty exe have no link and fall back to the process name; the zombie among them
    // must still not count. tarn-api lies in a folder called vantor, so only the file name of the
    // program may be compared.
    const QList<Row> rows = {
        {"the window", 1000, u"/usr/bin/vantor"_s, "vantor", "S (sleeping)", true},
        {"another vantorctl", 1000, u"/opt/vantor/bin/vantorctl"_s, "vantorctl", "R (running)",
         true},
        {"a replaced program", 1000, u"/usr/bin/vantor (deleted)"_s, "vantor", "S (sleeping)",
         true},
        {"a hidden exe link, known by name", 1000, {}, "vantorctl", "S (sleeping)", true},
        {"another user's window", 1001, u"/usr/bin/vantor"_s, "vantor", "S (sleeping)", false},
        {"a name that only starts alike", 1000, u"/usr/bin/vantor-helper"_s, "vantor-helper",
         "S (sleeping)", false},
        {"an ended process", 1000, {}, "vantor", "Z (zombie)", false},
        {"tarn-api", 1000, u"/usr/share/vantor/tarn-api"_s, "tarn-api", "S (sleeping)", false},
    };
    for (const Row& row : rows) {
        QTemporaryDir proc;
        addProcess(proc.path(), 40, 1000, u"/usr/bin/bash"_s, "bash");
        addProcess(proc.path(), 41, row.uid, row.exe, row.name, row.state);
        // No process in the tree has pid 99, so nothing is left out as the caller itself.
        EXPECT_EQ(otherVantorProgramRuns(proc.path(), 1000, 99), row.runs) << row.what;
    }
}

TEST(VantorPrograms, NeverCountsItself) {
    QTemporaryDir proc;
    addProcess(proc.path(), 77, 1000, u"/usr/bin/vantorctl"_s);
    test::makeFolder(proc.path() + u"/self"_s);
    // One tree, two callers: as pid 77 the caller is the only vantorctl, while for pid 78 the same
    // entry is another program.
    EXPECT_FALSE(otherVantorProgramRuns(proc.path(), 1000, 77));
    EXPECT_TRUE(otherVantorProgramRuns(proc.path(), 1000, 78));
    EXPECT_THROW(otherVantorProgramRuns(proc.path() + u"/missing"_s, 1000, 1), std::system_error);
}

TEST(VantorPrograms, SeesARealProcessNamedVantor) {
    // Has to stay in scope until the check, which searches the real process list.
    test::SleepingProgram window(u"vantor"_s);
    EXPECT_TRUE(otherVantorProgramRuns());
}

}  // namespace
}  // namespace vantor::platform
