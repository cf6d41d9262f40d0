#pragma once

#include "engine/skills/git_runner.h"
#include "engine/switcher_core.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

// Readable QString values in failure reports.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace vantor::test {

/// The head and the tail of the engine's report on a skill edited since its install.
inline const QString kLocalChangesHead =
    QStringLiteral("本機 Skill 與上次安裝紀錄不一致，已保留原檔。\n");
inline const QString kRepairHint =
    QStringLiteral("\n可在 Skills 的「使用說明與修復」選擇「修復 Skill…」。");

/// A fresh folder that serves as the platform's temporary folder (TMPDIR) while it lives, so
/// that a test can see every temporary folder the engine makes. It lies on /dev/shm when that
/// is available: staging thousands of files with durable writes is slow on a disk.
class ScratchTemp {
public:
    ScratchTemp();
    ~ScratchTemp();
    ScratchTemp(const ScratchTemp&) = delete;
    ScratchTemp& operator=(const ScratchTemp&) = delete;

    const QString& path() const { return path_; }
    QString operator/(const QString& relative) const { return path_ + u'/' + relative; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
    QByteArray savedTmp_;
    bool hadTmp_ = false;
};

/// The text of the failure that `action` throws, or nothing when it succeeds.
std::optional<QString> skillFailureOf(const std::function<void()>& action);

/// Writes a SKILL.md with this front matter into `folder`.
void writeSkill(const QString& folder, const QString& name,
                const QString& description = QStringLiteral("d"));

/// Every item below `root` with its type, mode and content digest, for "nothing changed" tests.
QMap<QString, QString> treeState(const QString& root);

/// Runs a program to its end and returns its standard output; fails the test on a non-zero
/// exit. Used to build repositories with the real git.
QString runTool(const QString& program, const QStringList& arguments, const QString& folder = {});

/// Runs the real git for a fixture, with an author and without any user configuration.
QString fixtureGit(const QStringList& arguments, const QString& folder = {});

/// Creates a git repository in `folder` from its current files and commits them.
void commitAll(const QString& folder, const QString& message);

/// An executable script at `path` that runs the real git with one more configuration entry
/// that sends GitHub addresses to `target` (for example "git://127.0.0.1:9418/"), so that a
/// test can serve a "GitHub" repository locally.
void writeGitRedirect(const QString& path, const QString& target);

/// A shipped skill folder for tests: SKILL.md, VERSION and an executable scripts/tarn-api.
void writeShippedSkill(const QString& folder, const QString& version,
                       const QString& name = QStringLiteral("tarn-llm-api"));

/// A home and a temporary folder per test; after each test no temporary folder of the skills
/// subsystem may remain in either.
class SkillTest : public ::testing::Test {
protected:
    void TearDown() override;

    /// The leftover SwitcherStage-, SwitcherSkill- and .incoming- folders.
    QStringList leftovers() const;
    /// The backup folders made so far.
    QStringList backupFolders() const;
    /// An engine over the test home with the given shipped skill folder.
    SwitcherCore core(const std::optional<QString>& bundled = std::nullopt) const;

    /// How core() runs git: the real one unless a test points it at a recorder or a wrapper.
    GitSettings git;

    ScratchTemp scratch;
    TempHome home;
};

}  // namespace vantor::test
