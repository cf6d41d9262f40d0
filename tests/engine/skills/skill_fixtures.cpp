/*
 * Builds what the skill tests need on disk and checks what the engine leaves behind. ScratchTemp
 * points TMPDIR at a fresh folder, so whatever asks the platform for a temporary folder lands
 * where SkillTest::leftovers can list it. The write helpers produce skill folders, a repository
 * and a git wrapper script, and the real programs started here go through runTool, which turns a
 * bad exit into a test failure. SkillTest::core builds an engine with the git settings of that
 * moment, so a test sets them first.
 */
#include "skill_fixtures.h"

#include "base/switcher_failure.h"
#include "github_host.h"
#include "support/file_builders.h"

#include <sys/stat.h>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>

namespace vantor::test {

ScratchTemp::ScratchTemp() {
    // The largest test stages 50 MB while another test may run beside it.
    const QString shm = QStringLiteral("/dev/shm");
    // The limit is 1 GiB (2 to the power 30 bytes). Where /dev/shm does not exist, isWritable() is
    // false and the platform's own temporary folder is used.
    const bool roomy =
        QFileInfo(shm).isWritable() && QStorageInfo(shm).bytesAvailable() > qint64(1) << 30;
    const QString base = roomy ? shm : QDir::tempPath();
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/vantor-skill-XXXXXX"));
    // Tests compare paths as plain strings, so a temporary folder that is reached through a link
    // has to be resolved first.
    path_ = QFileInfo(dir_->path()).canonicalFilePath();
    // qgetenv gives an empty array for an unset variable as well as for an empty one, so the
    // destructor needs this flag to restore the right state.
    hadTmp_ = qEnvironmentVariableIsSet("TMPDIR");
    savedTmp_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(path_));
    if (QDir::tempPath() != path_) {
        ADD_FAILURE() << "the temporary folder does not follow TMPDIR";
    }
}

// This body runs before dir_ is destroyed, so TMPDIR stops naming the folder before the folder is
// deleted.
ScratchTemp::~ScratchTemp() {
    if (hadTmp_) {
        qputenv("TMPDIR", savedTmp_);
    } else {
        qunsetenv("TMPDIR");
    }
}

std::optional<QString> skillFailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return describe(error);
    }
    return std::nullopt;
}

void writeSkill(const QString& folder, const QString& name, const QString& description) {
    writeText(folder + QStringLiteral("/SKILL.md"),
              QStringLiteral("---\nname: ") + name + QStringLiteral("\ndescription: ") +
                  description + QStringLiteral("\n---\n# ") + name + u'\n');
}

QMap<QString, QString> treeState(const QString& root) {
    QMap<QString, QString> state;
    // Hidden is needed to see .vantor and .agents, and System to see broken links. Links are
    // listed but not entered.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // lstat describes a link itself, not its target. A private file becomes "100600 " plus its
        // digest, a private folder just "40700". Times are left out, so only type, mode and
        // content count.
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        QString description = QString::number(st.st_mode, 8);
        if (S_ISREG(st.st_mode)) {
            description +=
                u' ' +
                QString::fromLatin1(
                    QCryptographicHash::hash(readBytes(path), QCryptographicHash::Sha256).toHex());
        }
        state.insert(path.mid(root.size()), description);
    }
    return state;
}

QString runTool(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!folder.isEmpty()) {
        process.setWorkingDirectory(folder);
    }
    // Starts from the inherited environment, then shuts out system and user git configuration. The
    // identity has to come from here, because git refuses to commit without one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
    environment.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("Test"));
    environment.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("test@example.invalid"));
    environment.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("Test"));
    environment.insert(QStringLiteral("GIT_COMMITTER_EMAIL"),
                       QStringLiteral("test@example.invalid"));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // waitForFinished also returns false when the program could not start. The failure is recorded
    // without ending the test, and the caller still gets whatever was printed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ' ' << arguments.join(u' ').toStdString() << ": "
                      << process.readAllStandardError().toStdString();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString fixtureGit(const QStringList& arguments, const QString& folder) {
    return runTool(QStringLiteral("/usr/bin/git"), arguments, folder);
}

void commitAll(const QString& folder, const QString& message) {
    // The first call creates the repository and later calls add commits to it. Naming the branch
    // keeps it independent of git's built-in default.
    if (!QFileInfo::exists(folder + QStringLiteral("/.git"))) {
        fixtureGit({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
                    QStringLiteral("main")},
                   folder);
    }
    fixtureGit({QStringLiteral("add"), QStringLiteral("-A")}, folder);
    fixtureGit({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message},
               folder);
}

void writeGitRedirect(const QString& path, const QString& target) {
    writeText(path,
              QStringLiteral("#!/bin/sh\n"
                             "GIT_CONFIG_COUNT=4 GIT_CONFIG_KEY_2='url.") +
                  target + QStringLiteral(".insteadOf' GIT_CONFIG_VALUE_2='https://") +
                  gitHubHost() +
                  // Should the rewrite ever fail, nothing goes out over https either.
                  QStringLiteral("/' GIT_CONFIG_KEY_3=protocol.https.allow GIT_CONFIG_VALUE_3=never"
                                 " exec /usr/bin/git \"$@\"\n"));
    ::chmod(QFile::encodeName(path).constData(), 0700);
}

void writeShippedSkill(const QString& folder, const QString& version, const QString& name) {
    writeSkill(folder, name, QStringLiteral("Tarn API 的操作指引"));
    writeText(folder + QStringLiteral("/VERSION"), version + u'\n');
    const QString script = folder + QStringLiteral("/scripts/tarn-api");
    writeText(script, QStringLiteral("#!/bin/sh\necho \"Tarn Key 已就緒。\"\n"));
    ::chmod(QFile::encodeName(script).constData(), 0755);
}

// Runs while scratch and home still exist, and also after a test body that stopped at a failed
// ASSERT.
void SkillTest::TearDown() {
    EXPECT_EQ(leftovers(), QStringList());
}

QStringList SkillTest::leftovers() const {
    QStringList found;
    for (const QString& name : entries(scratch.path())) {
        if (name.startsWith(u"SwitcherStage-") || name.startsWith(u"SwitcherSkill-")) {
            found.append(name);
        }
    }
    for (const QString& name : entries(home / QStringLiteral(".agents/skills"))) {
        if (name.startsWith(u".incoming-")) {
            found.append(name);
        }
    }
    return found;
}

QStringList SkillTest::backupFolders() const {
    return entries(home / QStringLiteral(".vantor/backups"));
}

SwitcherCore SkillTest::core(const std::optional<QString>& bundled) const {
    // The default path is one that this fixture never creates, so an engine made without an
    // argument has no shipped skill.
    return SwitcherCore(home.path(), bundled.value_or(scratch / QStringLiteral("no-shipped-skill")),
                        {}, git);
}

}  // namespace vantor::test
