/*
 * Checks how a skill source becomes a folder to install from, for local paths, the shipped skill
 * and GitHub addresses. FakeGit puts a recording program in git's place; it logs its arguments,
 * environment and streams in the test home, and calls() reads and deletes that log, so each
 * reading shows only the runs since the one before. RealGit builds a repository and uses local
 * servers, reached by a wrapper script when the source has to be a GitHub address. When prepared()
 * returns a temporary folder, removing it is the caller's task, and the fixture fails a test that
 * leaves one behind.
 */
#include "base/file_system.h"
#include "engine/switcher_core.h"
#include "github_host.h"
#include "local_servers.h"
#include "skill_fixtures.h"
#include "support/file_builders.h"

#include <QElapsedTimer>
#include <QFile>

namespace vantor {
namespace {

using namespace std::chrono_literals;
using test::SkillTest;

// The three texts mark how far a source got: an address that is not accepted, an accepted host
// with a malformed path, subpath or version, and a git run that failed. The first two must appear
// before git is started.
const QString kAddress =
    QStringLiteral("請使用公開的 https://") + gitHubHost() + QStringLiteral("/擁有者/儲存庫 URL。");
const QString kFormat = QStringLiteral("GitHub repo、子路徑或版本格式不合法。");
const QString kGitFailed = QStringLiteral(
    "GitHub 下載失敗或逾時。請確認公開 repo、版本、網路與 Apple Command Line Tools。");

// Appends rest unchanged, so it can also be empty or begin with a port.
QString github(const QString& rest) {
    return QStringLiteral("https://") + gitHubHost() + rest;
}

SkillSource githubSource(const QString& location, const QString& subpath = {},
                         const QString& ref = {}) {
    return SkillSource{QStringLiteral("github"), location, subpath, ref};
}

// One run of the recording git.
struct GitCall {
    QStringList arguments;
    QMap<QString, QString> environment;
    QString input, output, errors;
};

class FakeGit : public SkillTest {
protected:
    // The base class is complete when this body runs, so git can be replaced here, and the next
    // core() uses the recorder.
    FakeGit() { git = GitSettings{QStringLiteral(FAKE_GIT_PATH), 20s, 2s}; }

    // The recording git finds this file through the home it is given. A mode stays in force until
    // the test writes another one.
    void mode(const QString& name) const {
        test::writeText(home / QStringLiteral("fake-git-mode"), name);
    }

    // Each run starts with a line "CALL", followed by one line per item with its kind in front.
    // The other branches use result.last(), so they rely on CALL coming first.
    QList<GitCall> calls() const {
        QList<GitCall> result;
        const QString log = home / QStringLiteral("git-calls.log");
        // No log means that git was not started since the last reading, which is how the tests
        // recognise a refusal made in time.
        if (!QFile::exists(log)) {
            return result;
        }
        for (const QString& line :
             QString::fromUtf8(test::readBytes(log)).split(u'\n', Qt::SkipEmptyParts)) {
            // Takes everything after the first space, so an argument that contains spaces stays
            // whole.
            const QString value = line.section(u' ', 1);
            if (line == u"CALL") {
                result.append(GitCall{});
            } else if (line.startsWith(u"ARG ")) {
                result.last().arguments.append(value);
            } else if (line.startsWith(u"ENV ")) {
                // Splits at the first equals sign only: "ENV GIT_CONFIG_COUNT=2" gives the key
                // GIT_CONFIG_COUNT and the value "2", and a value may itself contain equals signs.
                result.last().environment.insert(value.section(u'=', 0, 0), value.section(u'=', 1));
            } else if (line.startsWith(u"STDIN ")) {
                result.last().input = value;
            } else if (line.startsWith(u"STDOUT ")) {
                result.last().output = value;
            } else if (line.startsWith(u"STDERR ")) {
                result.last().errors = value;
            }
        }
        // Deleting the log lets a test call this once per table row without counting earlier runs.
        QFile::remove(log);
        return result;
    }

    // Prepares the source; the clone folder is removed again, as the caller would.
    std::optional<QString> prepareFailure(const SkillSource& source) const {
        // Only a successful preparation has a folder to remove here. After a failure the engine
        // must have removed it already, or the check after the test finds it.
        return test::skillFailureOf([&] {
            const PreparedSource prepared = core().prepared(source);
            if (prepared.temporary) {
                fs::removeTree(*prepared.temporary);
            }
        });
    }
};

TEST_F(FakeGit, AddressRules) {
    // Accepted are a trailing slash, ".git", doubled slashes and the default port. The scheme and
    // host must match in lower case, and a user, a query or a fragment is refused, even a lone
    // "?". The rows with kFormat have the right host, but their path is not exactly an owner and a
    // repo made of permitted characters.
    const struct {
        QString location;
        std::optional<QString> failure;
    } rows[] = {
        {github(QStringLiteral("/owner/repo")), std::nullopt},
        {github(QStringLiteral("/owner/repo/")), std::nullopt},
        {github(QStringLiteral("/owner/repo.git")), std::nullopt},
        {github(QStringLiteral("//owner//repo")), std::nullopt},
        {github(QStringLiteral(":443/o_w-n.er/re.po")), std::nullopt},
        {QStringLiteral("http://") + gitHubHost() + QStringLiteral("/owner/repo"), kAddress},
        {QStringLiteral("HTTPS://") + gitHubHost() + QStringLiteral("/owner/repo"), kAddress},
        {QStringLiteral("https://") + gitHubHost().toUpper() + QStringLiteral("/owner/repo"),
         kAddress},
        {QStringLiteral("https://gitlab.example/owner/repo"), kAddress},
        {QStringLiteral("https://") + gitHubHost() + QStringLiteral(".evil.example/owner/repo"),
         kAddress},
        {QStringLiteral("https://user@") + gitHubHost() + QStringLiteral("/owner/repo"), kAddress},
        {QStringLiteral("https://user:secret@") + gitHubHost() + QStringLiteral("/owner/repo"),
         kAddress},
        {github(QStringLiteral("/owner/repo?tab=readme")), kAddress},
        {github(QStringLiteral("/owner/repo?")), kAddress},
        {github(QStringLiteral("/owner/repo#readme")), kAddress},
        {gitHubHost() + QStringLiteral("/owner/repo"), kAddress},
        {QStringLiteral("ssh://git@") + gitHubHost() + QStringLiteral("/owner/repo"), kAddress},
        {QStringLiteral("file:///tmp/repo"), kAddress},
        {QStringLiteral("https://[::1/owner/repo"), kAddress},
        {QString(), kAddress},
        {github(QStringLiteral("/owner")), kFormat},
        {github(QString()), kFormat},
        {github(QStringLiteral("/owner/repo/tree/main/skills")), kFormat},
        {github(QStringLiteral("/owner/..")), kFormat},
        {github(QStringLiteral("/./repo")), kFormat},
        {github(QStringLiteral("/owner/re%20po")), kFormat},
        {github(QStringLiteral("/ow~ner/repo")), kFormat},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(prepareFailure(githubSource(row.location)), row.failure)
            << row.location.toStdString();
        const QList<GitCall> made = calls();
        // A refused address must not reach git at all. An accepted one leads to two runs, the
        // clone and the question for its revision.
        if (row.failure) {
            EXPECT_TRUE(made.isEmpty()) << "git ran for " << row.location.toStdString();
        } else {
            ASSERT_EQ(made.size(), 2) << row.location.toStdString();
            // The clone's last argument is the target folder and the one before it the address. It
            // is passed on as typed, so "//owner//repo" keeps its doubled slashes.
            EXPECT_EQ(made[0].arguments[made[0].arguments.size() - 2], row.location);
        }
    }
}

TEST_F(FakeGit, RefAndSubpathRules) {
    const QString repo = github(QStringLiteral("/owner/repo"));
    // A ref that starts with a hyphen could be read by git as an option. "v1\n" is listed because
    // a pattern that ends in "$" can match before a final line break, and U+3000 because it is a
    // space outside ASCII. In a subpath the parts ".", ".." and ".git" are refused at any
    // position, while empty parts as in "a//b/" and hidden folders such as ".curated" are fine.
    const struct {
        QString subpath;
        QString ref;
        std::optional<QString> failure;
    } rows[] = {
        {QStringLiteral("skills/.curated/pdf"), QStringLiteral("main"), std::nullopt},
        {QStringLiteral("a//b/"), QStringLiteral("feature/x-1.2"), std::nullopt},
        {QString(), QStringLiteral("v1.0"), std::nullopt},
        {QString(), QStringLiteral("-x"), kFormat},
        {QString(), QStringLiteral("--upload-pack=touch"), kFormat},
        {QString(), QStringLiteral("a b"), kFormat},
        {QString(), QStringLiteral("v1\n"), kFormat},
        {QString(), QStringLiteral("v\t1"), kFormat},
        {QString(), QStringLiteral("v\u30001"), kFormat},
        {QStringLiteral("../x"), QString(), kFormat},
        {QStringLiteral("a/./b"), QString(), kFormat},
        {QStringLiteral("a/.git/b"), QString(), kFormat},
        {QStringLiteral(".git"), QString(), kFormat},
        {QStringLiteral("a/.."), QString(), kFormat},
        {QStringLiteral("/abs"), QString(), kFormat},
        {QStringLiteral("a\\b"), QString(), kFormat},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(prepareFailure(githubSource(repo, row.subpath, row.ref)), row.failure)
            << row.subpath.toStdString() << " / " << row.ref.toStdString();
        // Ties the two results together: git ran exactly when no failure was expected.
        EXPECT_EQ(calls().isEmpty(), row.failure.has_value()) << row.subpath.toStdString();
    }
}

TEST_F(FakeGit, ExactArgumentsEnvironmentAndStreams) {
    const QString repo = github(QStringLiteral("/owner/repo.git"));
    const PreparedSource prepared = core().prepared(
        githubSource(repo, QStringLiteral("skills/.curated/pdf"), QStringLiteral("v2")));
    // The optional is dereferenced next, so the test has to stop here if it is empty.
    ASSERT_TRUE(prepared.temporary);
    const QString clone = *prepared.temporary;
    // Dropping the last part leaves the parent, which must be the scratch folder. This shows that
    // the engine follows TMPDIR.
    EXPECT_EQ(clone.section(u'/', 0, -2), scratch.path());
    // The suffix is an upper-case UUID in groups of 8, 4, 4, 4 and 12 digits, so two clones do not
    // share a folder.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^SwitcherSkill-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(fs::lastComponent(clone))
                    .hasMatch())
        << clone.toStdString();
    // The repository goes into "repo" below the temporary folder, so removing the temporary folder
    // takes the clone with it.
    EXPECT_EQ(prepared.folder, clone + QStringLiteral("/repo/skills/.curated/pdf"));
    EXPECT_EQ(prepared.revision, u"0123456789abcdef0123456789abcdef01234567");

    const QList<GitCall> made = calls();
    ASSERT_EQ(made.size(), 2);
    // The "--" ends the options, so neither the address nor the folder after it can be read as
    // one. Submodules stay out, and depth 1 fetches just the newest commit of v2.
    EXPECT_EQ(made[0].arguments,
              (QStringList{QStringLiteral("clone"), QStringLiteral("--depth"), QStringLiteral("1"),
                           QStringLiteral("--no-recurse-submodules"), QStringLiteral("--branch"),
                           QStringLiteral("v2"), QStringLiteral("--"), repo,
                           clone + QStringLiteral("/repo")}));
    EXPECT_EQ(made[1].arguments,
              (QStringList{QStringLiteral("-C"), clone + QStringLiteral("/repo"),
                           QStringLiteral("rev-parse"), QStringLiteral("HEAD")}));
    // The whole environment is compared, so a variable inherited from the test's own process would
    // fail here. A count of 2 makes git read the entries 0 and 1, which disable hooks and the
    // local-file transport. The prompt setting makes git fail instead of asking for a password.
    const QMap<QString, QString> expected{
        {QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin")},
        {QStringLiteral("HOME"), home.path()},
        {QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")},
        {QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1")},
        {QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null")},
        {QStringLiteral("GIT_CONFIG_COUNT"), QStringLiteral("2")},
        {QStringLiteral("GIT_CONFIG_KEY_0"), QStringLiteral("core.hooksPath")},
        {QStringLiteral("GIT_CONFIG_VALUE_0"), QStringLiteral("/dev/null")},
        {QStringLiteral("GIT_CONFIG_KEY_1"), QStringLiteral("protocol.file.allow")},
        {QStringLiteral("GIT_CONFIG_VALUE_1"), QStringLiteral("never")},
    };
    // The second run needs the same shielding, since it works inside a repository that came from
    // elsewhere.
    for (const GitCall& call : made) {
        EXPECT_EQ(call.environment, expected);
        EXPECT_EQ(call.input, u"/dev/null");
        EXPECT_TRUE(call.output.startsWith(u"pipe:")) << call.output.toStdString();
        // The same pipe name for both streams means that they are one pipe, which keeps output and
        // error text in the order they were written.
        EXPECT_EQ(call.output, call.errors);
    }
    fs::removeTree(clone);

    // Without a ref the default branch is fetched: no "--branch".
    const PreparedSource plain = core().prepared(githubSource(repo));
    EXPECT_EQ(plain.folder, *plain.temporary + QStringLiteral("/repo"));
    // The log was emptied by the reading above, so first() is the clone of this second
    // preparation.
    EXPECT_FALSE(calls().first().arguments.contains(u"--branch"));
    fs::removeTree(*plain.temporary);
}

TEST_F(FakeGit, OutputIsMergedAndTrimmedAndFailuresAreWordedOnce) {
    // In this mode the recorder writes to both streams. The result joins them with a line break
    // between and none at the end.
    mode(QStringLiteral("say"));
    EXPECT_EQ(core().git({QStringLiteral("anything")}), u"out\nerr");

    // git's own words (which could name a host or a user) are never shown.
    mode(QStringLiteral("fail"));
    EXPECT_EQ(test::skillFailureOf([&] { core().git({QStringLiteral("anything")}); }), kGitFailed);
    // The same wording must come out when the failing run is part of a preparation.
    EXPECT_EQ(prepareFailure(githubSource(github(QStringLiteral("/owner/repo")))), kGitFailed);

    // A program that cannot be started must be told apart from a failed download, since advice
    // about the network would not help there.
    git = GitSettings{scratch / QStringLiteral("no-git-here"), 20s, 2s};
    const auto launch = test::skillFailureOf([&] { core().git({QStringLiteral("anything")}); });
    ASSERT_TRUE(launch);
    EXPECT_NE(launch, kGitFailed);
}

TEST_F(FakeGit, TimeLimitEndsEveryRun) {
    // Both durations are cut from seconds to 300 ms, so that runs which never end by themselves
    // are over quickly.
    git = GitSettings{QStringLiteral(FAKE_GIT_PATH), 300ms, 300ms};
    mode(QStringLiteral("hang"));
    EXPECT_EQ(test::skillFailureOf([&] { core().git({QStringLiteral("anything")}); }), kGitFailed);
    // A run that ignores the request to end is killed.
    mode(QStringLiteral("stubborn"));
    EXPECT_EQ(test::skillFailureOf([&] { core().git({QStringLiteral("anything")}); }), kGitFailed);
    // The clone folder goes with the failed run (checked after the test).
    EXPECT_EQ(prepareFailure(githubSource(github(QStringLiteral("/owner/repo")))), kGitFailed);
}

TEST_F(FakeGit, LocalAndShippedSourcesAndOtherKinds) {
    // The path is tidied as text: "a/../skills/./pdf/" becomes "skills/pdf", although none of
    // these folders exists. Subpath and ref have no meaning for a local source and are ignored.
    const PreparedSource local = core().prepared(
        SkillSource{QStringLiteral("local"), scratch / QStringLiteral("a/../skills/./pdf/"),
                    QStringLiteral("x"), QStringLiteral("y")});
    EXPECT_EQ(local.folder, scratch / QStringLiteral("skills/pdf"));
    // No temporary folder is reported, so a caller cannot delete the user's own folder by mistake.
    EXPECT_EQ(local.temporary, std::nullopt);
    EXPECT_EQ(local.revision, u"本機來源");

    const QString shipped = scratch / QStringLiteral("shipped");
    // The file holds blanks around the number and two line breaks after it. The revision must be
    // the bare "2.5.0".
    test::writeShippedSkill(shipped, QStringLiteral("  2.5.0 \n"));
    const PreparedSource bundled = core(shipped).prepared(SkillSource::shipped());
    EXPECT_EQ(bundled.folder, shipped);
    EXPECT_EQ(bundled.temporary, std::nullopt);
    EXPECT_EQ(bundled.revision, u"2.5.0");

    SkillSource renamed = SkillSource::shipped();
    // One added space is enough for a refusal: the location of the shipped source has to match
    // exactly.
    renamed.location += u' ';
    EXPECT_EQ(test::skillFailureOf([&] { core(shipped).prepared(renamed); }),
              QStringLiteral("找不到 App 內建的 Tarn Skill。"));
    // No VERSION in the shipped folder: the file system's own text.
    const auto noVersion = test::skillFailureOf([&] { core().prepared(SkillSource::shipped()); });
    ASSERT_TRUE(noVersion);
    EXPECT_TRUE(noVersion->endsWith(u"No such file or directory"));

    // An unknown kind gets the text for a bad address. The kind is compared with its case, so
    // "GitHub" is as unknown as "svn", even with a valid address.
    EXPECT_EQ(test::skillFailureOf([&] {
                  core().prepared(SkillSource{QStringLiteral("svn"), QStringLiteral("x"), {}, {}});
              }),
              kAddress);
    EXPECT_EQ(test::skillFailureOf([&] {
                  core().prepared(SkillSource{
                      QStringLiteral("GitHub"), github(QStringLiteral("/o/r")), {}, {}});
              }),
              kAddress);
    EXPECT_TRUE(calls().isEmpty());
}

// The real git program, against repositories that the test serves itself on 127.0.0.1.
class RealGit : public SkillTest {
protected:
    // The servers' root is one level above the owner, so the repository's path below it,
    // team/skills, equals its path on GitHub.
    QString served = scratch / QStringLiteral("served");
    QString work = served + QStringLiteral("/team/skills");

    // Both skills are in the one commit that v1 names. Tests can then change the branch and still
    // know what the tag must deliver.
    void SetUp() override {
        test::writeSkill(work + QStringLiteral("/pdf"), QStringLiteral("pdf"));
        test::writeText(work + QStringLiteral("/pdf/scripts/tool.sh"),
                        QStringLiteral("#!/bin/sh\n"));
        ::chmod(QFile::encodeName(work + QStringLiteral("/pdf/scripts/tool.sh")).constData(), 0755);
        test::writeSkill(work + QStringLiteral("/docs"), QStringLiteral("docs"),
                         QStringLiteral("first"));
        test::commitAll(work, QStringLiteral("first"));
        test::fixtureGit({QStringLiteral("tag"), QStringLiteral("v1")}, work);
    }
    // Asks the served repository itself, which gives the revision that the engine has to report.
    QString head() const {
        return test::fixtureGit({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, work);
    }
};

TEST_F(RealGit, ShallowCloneOverTheNetworkAndNoLocalTransport) {
    // Serves for as long as the object lives, so it has to outlast the clone.
    const test::GitDaemon daemon(served);
    const QString clone = scratch / QStringLiteral("clone");
    // Calls git directly, because prepared() accepts only GitHub addresses and would refuse the
    // daemon's.
    core().git({QStringLiteral("clone"), QStringLiteral("--depth"), QStringLiteral("1"),
                QStringLiteral("--no-recurse-submodules"), QStringLiteral("--"),
                daemon.base() + QStringLiteral("team/skills"), clone});
    EXPECT_EQ(core().git({QStringLiteral("-C"), clone, QStringLiteral("rev-parse"),
                          QStringLiteral("HEAD")}),
              head());
    EXPECT_TRUE(QFile::exists(clone + QStringLiteral("/pdf/SKILL.md")));

    // The local-file transport is switched off, by path and by address.
    for (const QString& local : QStringList{work, QStringLiteral("file://") + work}) {
        // Both forms use git's file transport, which the engine's configuration sets to never. The
        // repository is the one that was just cloned over the network, so the transport is the
        // only reason to fail.
        EXPECT_EQ(test::skillFailureOf([&] {
                      core().git({QStringLiteral("clone"), QStringLiteral("--"), local,
                                  scratch / QStringLiteral("local-clone")});
                  }),
                  kGitFailed)
            << local.toStdString();
    }
}

TEST_F(RealGit, InstallAndUpdateFromAServedGitHubRepository) {
    const test::GitDaemon daemon(served);
    // The script contains the daemon's address, so the daemon has to be running first. The
    // settings must in turn be in place before core() builds the engine.
    test::writeGitRedirect(scratch / QStringLiteral("git"), daemon.base());
    git = GitSettings{scratch / QStringLiteral("git"), 30s, 2s};
    const QString repo = github(QStringLiteral("/team/skills"));
    const SwitcherCore engine = core();

    // Kept now because head() moves on with the second commit, while the tag check at the end
    // still needs this revision.
    const QString first = head();
    const QString installed =
        engine.installSkill(githubSource(repo, QStringLiteral("pdf")), std::nullopt, false);
    EXPECT_TRUE(
        installed.startsWith(QStringLiteral("已安裝 Skill：pdf\n來源版本：") + first + u'\n'))
        << installed.toStdString();
    const QString dest = home / QStringLiteral(".agents/skills/pdf");
    EXPECT_EQ(test::entries(dest),
              (QStringList{QStringLiteral("SKILL.md"), QStringLiteral("scripts")}));
    EXPECT_EQ(test::modeOf(dest + QStringLiteral("/scripts/tool.sh")), 0700u);

    // Changes both skills in one commit: pdf gains a file for the update to find, and docs gets a
    // description that differs from the one under v1.
    test::writeText(work + QStringLiteral("/pdf/extra.md"), QStringLiteral("more"));
    test::writeSkill(work + QStringLiteral("/docs"), QStringLiteral("docs"),
                     QStringLiteral("second"));
    test::commitAll(work, QStringLiteral("second"));
    const QString second = head();
    // The item carries the address alone. The update still finds the skill in the folder pdf,
    // because the subpath comes from the receipt.
    SkillItem item{QStringLiteral("pdf"), dest, true, repo};
    EXPECT_TRUE(engine.updateSkill(item).startsWith(
        QStringLiteral("已更新 Skill：pdf\n來源版本：") + second));
    const SkillReceipt receipt =
        SkillReceipt::read(home / QStringLiteral(".vantor/skill-receipts/pdf.json"));
    EXPECT_EQ(receipt.revision, second);
    EXPECT_TRUE(receipt.hashes.contains(QStringLiteral("extra.md")));
    EXPECT_EQ(receipt.source, githubSource(repo, QStringLiteral("pdf")));
    // No commit was added since the last update, so fetching again must end without a new backup.
    EXPECT_EQ(engine.updateSkill(item), u"Skill：pdf 已是相同版本，未改寫檔案，也未產生備份。");

    // A tag fetches what it names, not the branch's newest commit.
    engine.installSkill(githubSource(repo, QStringLiteral("docs"), QStringLiteral("v1")),
                        std::nullopt, false);
    EXPECT_TRUE(test::readBytes(home / QStringLiteral(".agents/skills/docs/SKILL.md"))
                    .contains("description: first"));
    // The receipt records the commit behind the tag, not the tag's name.
    EXPECT_EQ(
        SkillReceipt::read(home / QStringLiteral(".vantor/skill-receipts/docs.json")).revision,
        first);
}

TEST_F(RealGit, SubpathThroughALinkOfTheRepositoryIsRefused) {
    // The link's target exists and holds a valid skill, so following the link would work. That
    // leaves the link as the only ground for the refusal.
    test::writeSkill(scratch / QStringLiteral("private/inner"), QStringLiteral("inner"));
    test::makeSymlink(scratch / QStringLiteral("private"), work + QStringLiteral("/escape"));
    test::commitAll(work, QStringLiteral("link"));
    const test::GitDaemon daemon(served);
    test::writeGitRedirect(scratch / QStringLiteral("git"), daemon.base());
    git = GitSettings{scratch / QStringLiteral("git"), 30s, 2s};
    const auto before = test::treeState(home.path());

    // The link stands once in the middle of the subpath and once at its end. Checking only the
    // last folder would miss the first case.
    for (const QString& subpath : {QStringLiteral("escape/inner"), QStringLiteral("escape")}) {
        EXPECT_EQ(test::skillFailureOf([&] {
                      core().installSkill(
                          githubSource(github(QStringLiteral("/team/skills")), subpath),
                          std::nullopt, false);
                  }),
                  QStringLiteral("請選擇實際的 Skill 資料夾。"));
    }
    // A subpath the repository lacks is no link: it fails on reading its SKILL.md.
    const auto missing = test::skillFailureOf([&] {
        core().installSkill(
            githubSource(github(QStringLiteral("/team/skills")), QStringLiteral("nowhere/pdf")),
            std::nullopt, false);
    });
    ASSERT_TRUE(missing);
    // The text starts with the clone's random folder name, so just its end can be compared.
    EXPECT_TRUE(missing->endsWith(u"nowhere/pdf/SKILL.md: No such file or directory"))
        << missing->toStdString();
    EXPECT_EQ(test::treeState(home.path()), before);
}

TEST_F(RealGit, RepositoryThatWantsCredentialsOrNeverAnswers) {
    const auto before = test::treeState(home.path());
    const SkillSource source = githubSource(github(QStringLiteral("/private/skills")));
    {
        // The stub lives in its own block, so it is gone before the next one starts and writes its
        // own address into the script.
        const test::HttpStub stub(test::HttpStub::Mode::askForCredentials);
        test::writeGitRedirect(scratch / QStringLiteral("git"), stub.base());
        git = GitSettings{scratch / QStringLiteral("git"), 30s, 2s};
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(test::skillFailureOf([&] { core().installSkill(source, std::nullopt, false); }),
                  kGitFailed);
        // git gave up by itself: no prompt kept it waiting for the time limit.
        EXPECT_LT(clock.elapsed(), 30000);
        // Shows that git really reached the stub; a wrong redirect would give the same failure
        // text without a connection.
        EXPECT_GT(stub.connections(), 0);
    }
    {
        // Here the server accepts the connection and stays silent, so nothing but the time limit
        // of 1500 ms ends the run.
        const test::HttpStub stub(test::HttpStub::Mode::neverAnswer);
        test::writeGitRedirect(scratch / QStringLiteral("git"), stub.base());
        git = GitSettings{scratch / QStringLiteral("git"), 1500ms, 1s};
        EXPECT_EQ(test::skillFailureOf([&] { core().installSkill(source, std::nullopt, false); }),
                  kGitFailed);
        EXPECT_GT(stub.connections(), 0);
    }
    // Neither failure may leave a backup, a receipt or a skill in the home. The clone folders are
    // in the scratch folder and are checked after the test.
    EXPECT_EQ(test::treeState(home.path()), before);
}

}  // namespace
}  // namespace vantor
