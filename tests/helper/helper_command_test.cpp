// The real tarn-api program, offline: dispatch, exit statuses, output path and reference image
// rules.
#include "helper_run.h"
#include "service_origin.h"
#include "support/file_builders.h"
#include "support/https_test_server.h"
#include "support/temp_home.h"
#include "tarn_texts.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <iostream>

namespace TarnAPI {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::helperEnvironment;
using testing::tarnApi;
using vantor::test::TempHome;

// Runs the helper as a child process and compares its exit code, standard output and standard
// error with the expected texts. Tables of rows drive the command and path tests, and a TempHome
// per test keeps key files and images away from the user's own. The path test runs without a key,
// so a row that ends in keyMissing has passed the earlier checks. The self-test cases point TMPDIR
// at a place of their own and look there for leftovers. errorLine builds a failure as the program
// prints it: prefix, message, line break.
QString errorLine(const QString& message) {
    return texts::errorPrefix + message + u'\n';
}

TEST(HelperCommands, DispatchOutputsAndExitStatuses) {
    TempHome home;
    const QString keyFile = home / u".vantor/profiles/tarn/auth.json"_s;
    struct Row {
        const char* name;
        QStringList arguments;
        QString key;  // TARN_API_KEY
        bool keyFileExists;
        int exitCode;
        QString out;
        QString err;
    };
    // A successful check prints this one line and nothing on standard error.
    const QString ready = texts::keyReady + u'\n';
    // The address is built from serviceOrigin(), so the expected text follows the origin the build
    // uses.
    const QString usage = errorLine(
        u"用量查詢已移至 "_s + vantor::serviceOrigin() +
        u"/mireloapi/me ，請在瀏覽器以學校 M365 登入。舊 /me/usage 已不適用；本次未連網、未傳送 Key。"_s);
    // Two rows fix less obvious rules. "Check" fails although a key is set, so command names are
    // case-sensitive. The malformed key "k k" fails although a good key file exists, so a bad
    // environment key does not fall back to the file.
    const QList<Row> rows{
        {"no arguments", {}, {}, false, 0, texts::help + u'\n', {}},
        {"help ignores further arguments",
         {u"help"_s, u"x"_s},
         {},
         false,
         0,
         texts::help + u'\n',
         {}},
        {"--help", {u"--help"_s}, {}, false, 0, texts::help + u'\n', {}},
        {"-h", {u"-h"_s}, {}, false, 0, texts::help + u'\n', {}},
        {"capitalised command",
         {u"Check"_s},
         u"k"_s,
         false,
         1,
         {},
         errorLine(texts::unknownCommand)},
        {"check with environment key", {u"check"_s}, u"k"_s, false, 0, ready, {}},
        {"check with file key", {u"check"_s}, {}, true, 0, ready, {}},
        {"check without key", {u"check"_s}, {}, false, 1, {}, errorLine(texts::keyMissing)},
        {"check with malformed key",
         {u"check"_s},
         u"k k"_s,
         true,
         1,
         {},
         errorLine(texts::keyMalformed)},
        {"usage fails even with a key", {u"usage"_s}, u"k"_s, true, 1, {}, usage},
        {"models without key", {u"models"_s}, {}, false, 1, {}, errorLine(texts::keyMissing)},
        {"generate with bad options",
         {u"generate"_s, u"--prompt"_s},
         u"k"_s,
         false,
         1,
         {},
         errorLine(texts::badArguments)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one home. Without this removal the file written for "check with file key"
        // would still be there for "check without key", which would then succeed.
        QFile::remove(keyFile);
        if (row.keyFileExists) {
            vantor::test::writeFile(keyFile, R"({"OPENAI_API_KEY":"file-key"})");
        }
        const auto result = tarnApi(row.arguments, helperEnvironment(home.path(), row.key));
        EXPECT_EQ(result.exitCode, row.exitCode);
        EXPECT_EQ(result.outText(), row.out);
        EXPECT_EQ(result.errText(), row.err);
    }
}

TEST(HelperCommands, CheckMakesNoNetworkRequest) {
    vantor::test::HttpsTestServer server;
    TempHome home;
    // The key is a made-up "k": check looks at the key's presence and form and does not ask the
    // service whether it is accepted.
    const auto result = tarnApi({u"check"_s}, helperEnvironment(home.path(), u"k"_s));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(server.requests().isEmpty());
}

// Every row fails before the key is read (no key exists) and before anything is sent.
TEST(HelperCommands, OutputPathAndReferenceImageRules) {
    TempHome home;
    const QString existing = home / u"existing.png"_s;
    // The content is compared at the end of the test, to show that refused runs left the file as
    // it was.
    vantor::test::writeFile(existing, "old");
    vantor::test::makeFolder(home / u"folder"_s);
    const QString png = home / u"ref.PNG"_s;
    vantor::test::writeFile(png, "png");
    vantor::test::writeFile(home / u"ref.gif"_s, "gif");
    vantor::test::writeFile(home / u"empty.png"_s, "");
    // One byte over the limit of 40,000,000; the next file has exactly the limit and must be
    // accepted, which pins the comparison to "greater than".
    vantor::test::writeFile(home / u"big.png"_s, QByteArray(40'000'001, 'x'));
    vantor::test::writeFile(home / u"limit.webp"_s, QByteArray(40'000'000, 'x'));
    // This path must stay free during the whole test: a file left there by one row would make the
    // following rows fail with outInvalid.
    const QString out = home / u"new.png"_s;

    struct Row {
        const char* name;
        QStringList arguments;
        QString message;
    };
    const auto generate = [&](const QString& target) {
        return QStringList{u"generate"_s, u"--prompt"_s, u"p"_s, u"--out"_s, target};
    };
    const auto edit = [&](const QString& image, const QString& target) {
        return QStringList{u"edit"_s, u"--prompt"_s, u"p"_s, u"--image"_s,
                           image,     u"--out"_s,    target};
    };
    // Several rows also fix the order of the checks. "prompt checked first" has a relative --out
    // as well, yet reports the prompt; "edit image equals existing out" reports the output path,
    // not the image. In the -qmljsdebugger row, a program that let Qt remove that value would be
    // left with --prompt, --out and a path, an odd count, and would report badArguments instead of
    // the missing folder.
    const QList<Row> rows{
        {"missing --out", {u"generate"_s, u"--prompt"_s, u"p"_s}, texts::outInvalid},
        {"relative --out", generate(u"new.png"_s), texts::outInvalid},
        {"existing file", generate(existing), texts::outInvalid},
        {"existing folder", generate(home / u"folder"_s), texts::outInvalid},
        {"missing folder", generate(home / u"nowhere/new.png"_s), texts::outFolderMissing},
        {"parent is a file", generate(existing + u"/new.png"_s), texts::outFolderMissing},
        {"prompt checked first", {u"generate"_s, u"--out"_s, u"new.png"_s}, texts::promptMissing},
        {"values that Qt would take for its own options stay arguments",
         {u"generate"_s, u"--prompt"_s, u"-qmljsdebugger=port:1"_s, u"--out"_s,
          home / u"nowhere/new.png"_s},
         texts::outFolderMissing},
        {"generate with --image", generate(out) + QStringList{u"--image"_s, png},
         texts::imageNeedsEdit},
        {"edit without --image",
         {u"edit"_s, u"--prompt"_s, u"p"_s, u"--out"_s, out},
         texts::editImageInvalid},
        {"edit with relative image", edit(u"ref.PNG"_s, out), texts::editImageInvalid},
        {"edit image equals missing out", edit(out, out), texts::editImageInvalid},
        {"edit image equals existing out", edit(existing, existing), texts::outInvalid},
        {"gif refused", edit(home / u"ref.gif"_s, out), texts::imageTypeRefused},
        {"no extension", edit(home / u"folder"_s, out), texts::imageTypeRefused},
        {"empty image", edit(home / u"empty.png"_s, out), texts::imageSizeRefused},
        {"image over 40 MB", edit(home / u"big.png"_s, out), texts::imageSizeRefused},
        {"image of 40 MB passes to the key", edit(home / u"limit.webp"_s, out), texts::keyMissing},
        {"upper-case extension passes to the key", edit(png, out), texts::keyMissing},
        {"generate passes to the key", generate(out), texts::keyMissing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // No key is given here, so keyMissing is the furthest point a row can reach.
        const auto result = tarnApi(row.arguments, helperEnvironment(home.path()));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.outText(), QString());
        EXPECT_EQ(result.errText(), errorLine(row.message));
        EXPECT_FALSE(vantor::test::exists(out));
    }
    EXPECT_EQ(vantor::test::readBytes(existing), "old");
}

// TMPDIR names an empty folder owned by the test, so whatever the self-test leaves behind shows up
// in its listing.
TEST(HelperSelfTest, PassesOfflineWithoutKeyAndLeavesNoProbeFile) {
    TempHome home;
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    QProcessEnvironment environment = helperEnvironment(home.path());
    environment.insert(u"TMPDIR"_s, temporary.path());
    const QString pass = texts::selfTestPassed + u'\n';

    // A key in the real environment does not change the key source test.
    for (const QString& key : {QString(), u"other-key"_s}) {
        // Each pass changes a copy, so that the extra key does not reach the second pass or the
        // isolated run below, which both start from the plain environment.
        QProcessEnvironment run = environment;
        if (!key.isEmpty()) {
            run.insert(u"TARN_API_KEY"_s, key);
        }
        const auto result = tarnApi({u"self-test"_s}, run);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.outText(), pass);
        EXPECT_EQ(result.errText(), QString());
    }
    // Hidden entries are listed too, since a probe file whose name starts with a dot would
    // otherwise go unnoticed.
    EXPECT_TRUE(QDir(temporary.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());

    // Without any network: in a fresh network namespace, where the machine allows one.
    const auto isolated = vantor::test::runProgram(u"unshare"_s,
                                                   {u"--user"_s, u"--map-root-user"_s, u"--net"_s,
                                                    QStringLiteral(TARN_API_PATH), u"self-test"_s},
                                                   environment);
    // A message with this prefix comes from unshare itself, meaning that the helper was never
    // started. That says nothing about the helper, so the run is skipped with a note instead of
    // failing the test.
    if (isolated.err.startsWith("unshare:")) {
        std::cerr << "no network namespace here; skipped the isolated run: "
                  << isolated.err.toStdString();
    } else {
        EXPECT_EQ(isolated.exitCode, 0);
        EXPECT_EQ(isolated.outText(), pass);
    }
    // The first listing was taken before the isolated run, so the folder is checked once more.
    EXPECT_TRUE(QDir(temporary.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
}

// TMPDIR naming a file: the probe cannot be created there, and nothing is left anywhere.
TEST(HelperSelfTest, FailingWriteLeavesNoProbeFile) {
    TempHome home;
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // A path below a regular file cannot be created by any user, root included, so the write fails
    // without depending on permissions.
    const QString notAFolder = temporary.filePath(u"file"_s);
    vantor::test::writeFile(notAFolder, "x");
    QProcessEnvironment environment = helperEnvironment(home.path());
    environment.insert(u"TMPDIR"_s, notAFolder);
    const auto result = tarnApi({u"self-test"_s}, environment);
    EXPECT_EQ(result.exitCode, 1);
    // Only the start is compared; the rest of the probe's name and the reason for the failure are
    // not fixed by this test.
    EXPECT_TRUE(
        result.errText().startsWith(texts::errorPrefix + notAFolder + u"/TarnHelperTest-"_s))
        << result.errText().toStdString();
    EXPECT_EQ(result.outText(), QString());
    // The blocking file itself must be the one entry left.
    EXPECT_EQ(vantor::test::entries(temporary.path()), QStringList{u"file"_s});
}

}  // namespace
}  // namespace TarnAPI
