// vantorctl settings, settings set and check-key, run as the real program with a temporary home.
#include "cli/vantorctl_runner.h"
#include "service/service_texts.h"
#include "service/tarn_service_settings.h"
#include "service_origin.h"
#include "support/file_builders.h"
#include "support/program_run.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::TempHome;

// The helper's whole ready line. The rows below compare complete output, so a changed word or an
// additional line fails them.
const QString kReady =
    u"Tarn Key 已就緒。僅本機檢查，未連線，尚未驗證服務權限。圖片操作會使用 Tarn 美元額度。"_s;

// A default-constructed QProcessEnvironment is empty, so nothing comes in from the shell that runs
// the tests; a TARN_API_KEY set there could otherwise turn the result. Used where a test starts
// QProcess itself.
QProcessEnvironment environmentFor(const TempHome& home, const QString& key = {}) {
    QProcessEnvironment environment;
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
    // An empty key leaves the variable unset, which is not the same as setting it to an empty
    // value.
    if (!key.isEmpty()) {
        environment.insert(u"TARN_API_KEY"_s, key);
    }
    return environment;
}

// vantorctl with only HOME and PATH (and TARN_API_KEY when given), as a desktop session starts
// it; `program` is another copy of it.
test::VantorctlRun bare(const QString& key = {}, const QString& program = {}) {
    // The counterpart of environmentFor for runs through runVantorctl. An empty program is what
    // the tests pass when they need no copy of their own.
    test::VantorctlRun run{.path = u"/usr/bin:/bin"_s, .program = program, .bareEnvironment = true};
    if (!key.isEmpty()) {
        run.variables.insert(u"TARN_API_KEY"_s, key);
    }
    return run;
}

TEST(CheckKeyCommand, ReportsTheHelpersVerdict) {
    TempHome home;
    struct Row {
        const char* name;
        QString environmentKey;
        QByteArray keyFile;
        int exitCode;
        QString out;
        QString err;
    };
    // The first two rows give a key from one source each, the environment and then the file. In
    // the last row the space inside "sk file" is what makes the key malformed. A verdict goes to
    // standard output with 0, an error to standard error with 1, and the other stream stays empty.
    const QList<Row> rows{
        {"key in the environment is inherited", u"sk-env"_s, {}, 0, kReady + u'\n', {}},
        {"key file", {}, R"({"OPENAI_API_KEY":"sk-file"})", 0, kReady + u'\n', {}},
        {"no key", {}, {}, 1, {}, u"Error: 找不到 Tarn Key，請先在Vantor設定 Tarn Key。\n"_s},
        {"malformed key",
         {},
         R"({"OPENAI_API_KEY":"sk file"})",
         1,
         {},
         u"Error: Tarn Key 格式不正確。\n"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString keyPath = home / u".vantor/profiles/tarn/auth.json"_s;
        // The rows share one home. Without this the file from "key file" would still be there for
        // "no key", which would then report ready instead of the error.
        QFile::remove(keyPath);
        if (!row.keyFile.isEmpty()) {
            test::writeFile(keyPath, row.keyFile);
        }
        const test::CliOutcome result =
            test::runVantorctl(home, {u"check-key"_s}, bare(row.environmentKey));
        EXPECT_EQ(result.exitCode, row.exitCode);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, row.err);
        // The keys sk-env and sk-file both start with this prefix, so a message that repeated
        // either of them would be caught.
        EXPECT_FALSE(result.out.contains(u"sk-"_s) || result.err.contains(u"sk-"_s));
    }
}

TEST(CheckKeyCommand, MissingHelperFolder) {
    TempHome home;
    // A copy of the program in a folder with no shipped skill beside it.
    QTemporaryDir install;
    ASSERT_TRUE(install.isValid());
    // QFile::copy does not create folders, so bin has to exist first. The copy sits in bin because
    // the skill is looked for in share next to it.
    QDir().mkpath(install.filePath(u"bin"_s));
    const QString copy = install.filePath(u"bin/vantorctl"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTORCTL_PATH), copy));
    // A key is given, so its absence cannot be the reason for the failure.
    const test::CliOutcome result = test::runVantorctl(home, {u"check-key"_s}, bare(u"k"_s, copy));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, service::texts::helperMissing + u'\n');

    // A skill folder without a runnable helper: the system's own error text.
    QDir().mkpath(install.filePath(u"share/vantor/tarn-llm-api/scripts"_s));
    // The scripts folder now exists but holds no tarn-api, so the failure moves from finding the
    // folder to starting the program.
    const test::CliOutcome noProgram =
        test::runVantorctl(home, {u"check-key"_s}, bare(u"k"_s, copy));
    EXPECT_EQ(noProgram.exitCode, 1);
    // The message names the resolved path. Where the temporary folder is reached through a
    // symbolic link, install.path() alone would not match.
    EXPECT_EQ(noProgram.err,
              QFileInfo(install.path()).canonicalFilePath() +
                  u"/share/vantor/tarn-llm-api/scripts/tarn-api: No such file or directory\n"_s);
}

// Stand-in helpers show how the helper is run: its arguments, environment, joined output, standard
// input and exit status, and that a large output is read before waiting.
TEST(CheckKeyCommand, RunsTheHelperAsTheWindowDoes) {
    // One install folder serves all rows; each row replaces the helper script, then starts the
    // copied vantorctl and compares both of its streams in full.
    TempHome home;
    QTemporaryDir install;
    ASSERT_TRUE(install.isValid());
    QDir().mkpath(install.filePath(u"bin"_s));
    const QString copy = install.filePath(u"bin/vantorctl"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTORCTL_PATH), copy));
    const QString helper = install.filePath(u"share/vantor/tarn-llm-api/scripts/tarn-api"_s);
    QDir().mkpath(QFileInfo(helper).absolutePath());

    struct Row {
        const char* name;
        QByteArray script;
        int exitCode;
        QString out;
        QString err;
    };
    // Success needs both exit status 0 and the ready text. Status 0 with other text gives 1, and
    // the helper's status 3 also becomes 1 instead of being passed on; in both cases the helper's
    // output moves to standard error. The last row writes 300000 bytes, more than the 65536 a
    // Linux pipe holds by default: a parent that waited for the exit before reading would wait
    // forever, with the helper stuck in its write.
    const QList<Row> rows{
        {"arguments, environment, joined streams and null input",
         "echo \"args=$# $1\"; echo \"probe=$VANTOR_PROBE\" >&2; cat; echo 'Tarn Key 已就緒'", 0,
         u"args=1 check\nprobe=inherited\nTarn Key 已就緒\n"_s, {}},
        {"exit status 0 without the ready text", "echo 'something else'", 1, {},
         u"something else\n"_s},
        {"failing helper", "echo 'Error: broken' >&2; exit 3", 1, {}, u"Error: broken\n"_s},
        {"invalid UTF-8 is replaced", "printf 'Tarn Key 已就緒 \\377\\n'", 0,
         u"Tarn Key 已就緒 \uFFFD\n"_s, {}},
        {"output larger than a pipe holds",
         "head -c 300000 /dev/zero | tr '\\0' x; echo; echo 'Tarn Key 已就緒'", 0,
         QString(300000, u'x') + u"\nTarn Key 已就緒\n"_s, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::writeFile(helper, "#!/bin/sh\n" + row.script + "\n");
        // The script is started as a program through its #! line, so its owner needs the execute
        // permission; this has to come before the start.
        QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = environmentFor(home);
        // Set on vantorctl alone. The first row's script prints it, which shows that the helper
        // inherits the environment of vantorctl.
        environment.insert(u"VANTOR_PROBE"_s, u"inherited"_s);
        // Standard input stays open: a helper that read it instead of the null device would hang.
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(copy, {u"check-key"_s});
        ASSERT_TRUE(process.waitForStarted());
        // Turns a hang into a failed check after 60 seconds; the default limit of waitForFinished
        // is 30.
        ASSERT_TRUE(process.waitForFinished(60'000));
        EXPECT_EQ(process.exitCode(), row.exitCode);
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), row.out);
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()), row.err);
    }
}

TEST(SettingsCommands, ShowAndSave) {
    // The steps build on one home. Up to the explicit save further down no .vantor folder may
    // appear, which is how the test sees that showing and refused commands write nothing.
    TempHome home;
    const QString origin = serviceOrigin();

    const test::CliOutcome shown = test::runVantorctl(home, {u"settings"_s, u"--json"_s}, bare());
    EXPECT_EQ(shown.exitCode, 0);
    // Comparing objects ignores spacing and the order of the keys but allows no additional key.
    EXPECT_EQ(QJsonDocument::fromJson(shown.out.toUtf8()).object(),
              (QJsonObject{{u"usageWebsite"_s, QString(origin + u"/mireloapi/me"_s)},
                           {u"quotaEndpoint"_s, u""_s}}));
    EXPECT_TRUE(shown.out.endsWith(u"}\n"_s));
    EXPECT_FALSE(test::exists(home / u".vantor"_s));

    const test::CliOutcome table = test::runVantorctl(home, {u"settings"_s}, bare());
    EXPECT_EQ(table.exitCode, 0);
    EXPECT_TRUE(table.out.contains(origin + u"/mireloapi/me"_s));

    // Without --yes and without a terminal: refused, nothing written.
    const test::CliOutcome refused = test::runVantorctl(
        home, {u"settings"_s, u"set"_s, u"--usage-website"_s, origin + u"/x"_s}, bare());
    // 2 stands for a command that was not confirmed or is incomplete, 1 for an address that was
    // confirmed but not accepted, as the next run shows.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_FALSE(test::exists(home / u".vantor"_s));

    // Confirmed with --yes, so the foreign host is the sole reason left for the refusal.
    const test::CliOutcome invalid = test::runVantorctl(
        home,
        {u"settings"_s, u"set"_s, u"--usage-website"_s, u"https://evil.example/me"_s, u"--yes"_s},
        bare());
    EXPECT_EQ(invalid.exitCode, 1);
    EXPECT_EQ(invalid.err, service::texts::serviceAddressInvalid + u'\n');
    EXPECT_FALSE(test::exists(home / u".vantor"_s));

    const test::CliOutcome missing =
        test::runVantorctl(home, {u"settings"_s, u"set"_s, u"-y"_s}, bare());
    EXPECT_EQ(missing.exitCode, 2);

    // The typed address is trimmed; the quota endpoint is emptied.
    TarnServiceSettings{origin + u"/old"_s, origin + u"/quota"_s}.save(home.path());
    // Both addresses were saved just before, so there are settings to back up and a quota endpoint
    // to lose: the command names the website alone, and the endpoint it leaves out ends up empty
    // instead of keeping /quota.
    const test::CliOutcome saved =
        test::runVantorctl(home,
                           {u"settings"_s, u"set"_s, u"-y"_s, u"--usage-website"_s,
                            u"  "_s + origin + u"/mireloapi/new \n"_s},
                           bare());
    EXPECT_EQ(saved.exitCode, 0);
    // Checks the start alone, since what follows the backup label is different in each run.
    EXPECT_TRUE(saved.out.startsWith(service::texts::serviceSettingsSaved + u"\n已驗證備份："_s))
        << saved.out.toStdString();
    // Loads the settings from disk again, so the test does not rest on what the command printed.
    EXPECT_EQ(TarnServiceSettings::load(home.path()),
              (TarnServiceSettings{origin + u"/mireloapi/new"_s, QString()}));
}

}  // namespace
}  // namespace vantor
