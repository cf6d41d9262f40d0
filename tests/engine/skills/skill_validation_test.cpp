/*
 * Checks two steps on a skill folder: reading SKILL.md, which yields the skill's name or a
 * failure, and copying the folder into a stage. SkillValidation writes one SKILL.md per table row
 * and compares the outcome as text. SkillStaging makes a valid candidate and an empty stage before
 * each test, lets the test alter the candidate and then copies it. Limits are tried at the last
 * accepted value and one step past it.
 */
#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "engine/skills/skills.h"
#include "engine/switcher_core.h"
#include "skill_fixtures.h"
#include "support/file_builders.h"

#include <sys/stat.h>
#include <QFile>

namespace vantor {
namespace {

using test::SkillTest;

const QString kNoFrontMatter = QStringLiteral("SKILL.md 需要 YAML 前置資料（name、description）。");
// Expected when both markers were found but the name or description between them is not
// acceptable; the constant above stands for text without a proper pair of markers.
const QString kBadFields =
    QStringLiteral("SKILL.md 的 name 必須是英數、連字號或底線，並填寫 description。");

class SkillValidation : public SkillTest {
protected:
    // The name, or the failure's text.
    QString validate(const QByteArray& skillMd) const {
        const QString folder = scratch / QStringLiteral("candidate");
        test::writeFile(folder + QStringLiteral("/SKILL.md"), skillMd);
        try {
            // The prefix keeps a returned name apart from a failure's text, so one expected string
            // per row can stand for either outcome.
            return QStringLiteral("name=") + SwitcherCore::validateSkill(folder);
        } catch (const std::exception& error) {
            return describe(error);
        }
    }
};

// The rows pin a line-by-line reader, not a full YAML parser. Markers may have blanks around them,
// but a key must start its line, match in case and touch its colon. Quotes around a value are
// dropped. A description needs only some text on its own line: ">" and "|" count as text, while
// "description:" followed by an indented line is empty and fails.
TEST_F(SkillValidation, FrontMatterTable) {
    // The longest accepted name; the "65 characters" row appends one more n to it and must fail.
    const QString name64 = QString(64, u'n');
    const struct {
        const char* row;
        QByteArray text;
        QString expected;
    } rows[] = {
        {"plain", "---\nname: my_skill-2\ndescription: x\n---\nbody",
         QStringLiteral("name=my_skill-2")},
        {"markers with spaces and tabs", " \t---  \nname: a\ndescription: b\n\t--- \n",
         QStringLiteral("name=a")},
        {"CR LF lines", "---\r\nname: a\r\ndescription: b\r\n---\r\n", QStringLiteral("name=a")},
        {"other break characters", "---\vname: a\fdescription: b\xe2\x80\xa8---",
         QStringLiteral("name=a")},
        {"double quotes", "---\nname: \"pdf-tools\"\ndescription: 'x'\n---",
         QStringLiteral("name=pdf-tools")},
        {"single quotes", "---\nname: 'pdf'\ndescription: x\n---", QStringLiteral("name=pdf")},
        {"mixed quotes", "---\nname: \"'pdf'\"\ndescription: x\n---", QStringLiteral("name=pdf")},
        {"no space after colon", "---\nname:pdf\ndescription:x\n---", QStringLiteral("name=pdf")},
        {"first name line counts", "---\nname: one\nname: two\ndescription: x\n---",
         QStringLiteral("name=one")},
        {"description '>'", "---\nname: a\ndescription: >\n  folded\n---",
         QStringLiteral("name=a")},
        {"64 characters", "---\nname: " + name64.toUtf8() + "\ndescription: x\n---",
         QStringLiteral("name=") + name64},
        {"empty file", "", kNoFrontMatter},
        {"blank line first", "\n---\nname: a\ndescription: b\n---", kNoFrontMatter},
        {"no closing marker", "---\nname: a\ndescription: b\n", kNoFrontMatter},
        {"four dashes", "----\nname: a\ndescription: b\n----", kNoFrontMatter},
        {"no name", "---\ndescription: b\n---", kBadFields},
        {"65 characters", "---\nname: " + name64.toUtf8() + "n\ndescription: x\n---", kBadFields},
        {"leading hyphen", "---\nname: -a\ndescription: x\n---", kBadFields},
        {"leading underscore", "---\nname: _a\ndescription: x\n---", kBadFields},
        {"inner space", "---\nname: a b\ndescription: x\n---", kBadFields},
        {"indented key", "---\n name: a\ndescription: x\n---", kBadFields},
        {"space before colon", "---\nname : a\ndescription: x\n---", kBadFields},
        {"key is case-sensitive", "---\nName: a\ndescription: x\n---", kBadFields},
        {"name after front matter", "---\ndescription: x\n---\nname: a", kBadFields},
        {"no description", "---\nname: a\n---", kBadFields},
        {"empty description", "---\nname: a\ndescription:   \n---", kBadFields},
        {"quotes-only description", "---\nname: a\ndescription: \"\"\n---", kBadFields},
        {"block scalar description", "---\nname: a\ndescription: |\n---", QStringLiteral("name=a")},
        {"block scalar with nothing", "---\nname: a\ndescription:\n  text below\n---", kBadFields},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(validate(row.text), row.expected) << row.row;
    }
}

TEST_F(SkillValidation, UnreadableOrNonTextSkillMdFailsWithTheSystemText) {
    // The bytes FF and FE occur in no UTF-8 text. The front matter is otherwise well formed, so
    // the decoding is what has to fail.
    const QString message = validate("---\nname: a\ndescription: \xff\xfe\n---");
    EXPECT_TRUE(message.startsWith(u"檔案不是有效的 UTF-8 文字：")) << message.toStdString();

    const auto missing = test::skillFailureOf(
        [&] { SwitcherCore::validateSkill(scratch / QStringLiteral("none")); });
    // The optional is dereferenced next, so the test has to stop here if nothing was thrown.
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->endsWith(u"No such file or directory")) << missing->toStdString();

    test::makeFolder(scratch / QStringLiteral("folder/SKILL.md"));
    const auto folder = test::skillFailureOf(
        [&] { SwitcherCore::validateSkill(scratch / QStringLiteral("folder")); });
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->endsWith(u"Is a directory")) << folder->toStdString();
}

TEST_F(SkillValidation, SkillMdLinkedToASpecialFileIsRefusedWithoutBlocking) {
    // A downloaded repository can link SKILL.md anywhere; a pipe or a device must not hang or
    // exhaust the reader.
    const QString folder = scratch / QStringLiteral("candidate");
    test::makeFolder(folder);
    // Nothing opens the pipe for writing, so a plain blocking open for reading would hang here
    // instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(scratch / QStringLiteral("pipe")).constData(), 0600), 0);
    test::makeSymlink(scratch / QStringLiteral("pipe"), folder + QStringLiteral("/SKILL.md"));
    EXPECT_EQ(test::skillFailureOf([&] { SwitcherCore::validateSkill(folder); }),
              QStringLiteral("Skill 包含不支援的檔案類型。"));
    // Removes the link and not the pipe; a new link cannot be made while the name is taken.
    QFile::remove(folder + QStringLiteral("/SKILL.md"));
    test::makeSymlink(QStringLiteral("/dev/zero"), folder + QStringLiteral("/SKILL.md"));
    EXPECT_EQ(test::skillFailureOf([&] { SwitcherCore::validateSkill(folder); }),
              QStringLiteral("Skill 包含不支援的檔案類型。"));
}

class SkillStaging : public SkillTest {
protected:
    QString candidate = scratch / QStringLiteral("candidate");
    QString stage = scratch / QStringLiteral("stage");

    void SetUp() override {
        test::writeSkill(candidate, QStringLiteral("pdf"));
        test::makeFolder(stage);
    }
    // Runs one copy and returns nullopt on success or the failure's text. engine is declared
    // before skills, so it is destroyed after the object built from its parts.
    std::optional<QString> stageFailure() const {
        const SwitcherCore engine = core();
        const Skills skills(engine.storeParts(), engine.guardParts(), std::nullopt, GitRunner());
        return test::skillFailureOf([&] { skills.stageSkill(candidate, stage); });
    }
    // A sparse file: cheap to make whatever its size.
    static void sizedFile(const QString& path, qint64 size) {
        test::writeFile(path, {});
        QFile file(path);
        // The file must exist before it can be extended by name. A failed ASSERT leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(file.resize(size));
    }
};

// Staged modes are not the source's: folders and files with an execute bit become 0700, other
// files 0600, so group and others lose all access.
TEST_F(SkillStaging, CopiesFilesFoldersAndModesAndSkipsGit) {
    test::writeText(candidate + QStringLiteral("/scripts/run.sh"), QStringLiteral("#!/bin/sh\n"));
    ::chmod(QFile::encodeName(candidate + QStringLiteral("/scripts/run.sh")).constData(), 0755);
    // Mode 0641 lets only others execute the file. It still becomes 0700, so the owner's bit alone
    // does not decide.
    test::writeText(candidate + QStringLiteral("/other-exec"), QStringLiteral("x"));
    ::chmod(QFile::encodeName(candidate + QStringLiteral("/other-exec")).constData(), 0641);
    test::writeText(candidate + QStringLiteral("/notes.txt"), QStringLiteral("n"));
    ::chmod(QFile::encodeName(candidate + QStringLiteral("/notes.txt")).constData(), 0644);
    test::writeFile(candidate + QStringLiteral("/empty"), {});
    test::makeFolder(candidate + QStringLiteral("/empty-folder/inner-empty"));
    test::writeText(candidate + QStringLiteral("/.hidden"), QStringLiteral("h"));
    // Repository metadata: a .git folder with more files than a skill may hold, and a .git file.
    for (int i = 0; i < 5001; ++i) {
        // These files alone would break the 5000-file limit, so the success below shows that .git
        // is left out of the count as well as the copy.
        test::writeFile(candidate + QStringLiteral("/.git/objects/") + QString::number(i), "o");
    }
    // Here .git is a file in a sub-folder. It is the only entry of sub, which is why the staged
    // sub is expected to exist and be empty.
    test::writeText(candidate + QStringLiteral("/sub/.git"), QStringLiteral("gitdir: elsewhere"));

    ASSERT_EQ(stageFailure(), std::nullopt);
    EXPECT_EQ(test::entries(stage),
              (QStringList{QStringLiteral(".hidden"), QStringLiteral("SKILL.md"),
                           QStringLiteral("empty"), QStringLiteral("empty-folder"),
                           QStringLiteral("notes.txt"), QStringLiteral("other-exec"),
                           QStringLiteral("scripts"), QStringLiteral("sub")}));
    EXPECT_EQ(test::entries(stage + QStringLiteral("/sub")), QStringList());
    EXPECT_EQ(test::entries(stage + QStringLiteral("/empty-folder")),
              QStringList{QStringLiteral("inner-empty")});
    EXPECT_EQ(test::modeOf(stage + QStringLiteral("/scripts/run.sh")), 0700u);
    EXPECT_EQ(test::modeOf(stage + QStringLiteral("/other-exec")), 0700u);
    EXPECT_EQ(test::modeOf(stage + QStringLiteral("/notes.txt")), 0600u);
    EXPECT_EQ(test::modeOf(stage + QStringLiteral("/SKILL.md")), 0600u);
    EXPECT_EQ(test::modeOf(stage + QStringLiteral("/empty-folder/inner-empty")), 0700u);
    EXPECT_EQ(test::modeOf(stage + QStringLiteral("/scripts")), 0700u);
    EXPECT_EQ(test::readBytes(stage + QStringLiteral("/notes.txt")), "n");
}

TEST_F(SkillStaging, RefusesLinksAnywhereAndSpecialFiles) {
    // The target resolves to deep/SKILL.md inside the candidate, so a link that stays within the
    // skill is refused as well.
    test::makeSymlink(QStringLiteral("../SKILL.md"),
                      candidate + QStringLiteral("/deep/er/inside-link"));
    EXPECT_EQ(stageFailure(), QStringLiteral("Skill 含符號連結，安裝已停止。"));

    // Each offender is removed before the next is added, so that every refusal has one possible
    // cause.
    QFile::remove(candidate + QStringLiteral("/deep/er/inside-link"));
    test::makeSymlink(scratch / QStringLiteral("nowhere"), candidate + QStringLiteral("/dangling"));
    EXPECT_EQ(stageFailure(), QStringLiteral("Skill 含符號連結，安裝已停止。"));

    QFile::remove(candidate + QStringLiteral("/dangling"));
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(candidate + QStringLiteral("/deep/pipe")).constData(), 0600), 0);
    EXPECT_EQ(stageFailure(), QStringLiteral("Skill 包含不支援的檔案類型。"));
}

TEST_F(SkillStaging, FileCountLimit) {
    // SKILL.md plus 4999 files spread over sub-folders makes exactly 5000.
    for (int i = 0; i < 4999; ++i) {
        // The number i keeps the names distinct; i % 7 only picks one of the folders d0 to d6.
        // One-byte files stay far below the byte limit, which shares its message with the count
        // limit.
        test::writeFile(
            candidate + QStringLiteral("/d") + QString::number(i % 7) + u'/' + QString::number(i),
            "x");
    }
    EXPECT_EQ(stageFailure(), std::nullopt);

    fs::removeTree(stage);
    test::makeFolder(stage);
    test::writeFile(candidate + QStringLiteral("/one-more"), "x");
    EXPECT_EQ(stageFailure(), QStringLiteral("Skill 超過 50 MB 或 5000 個檔案。"));
}

TEST_F(SkillStaging, ByteLimit) {
    // SKILL.md counts towards the total, so its size is taken off: with 100 bytes there, big.bin
    // gets 49,999,900 and the sum is exactly 50,000,000. The limit is in decimal megabytes.
    const qint64 skillMd = QFile(candidate + QStringLiteral("/SKILL.md")).size();
    sizedFile(candidate + QStringLiteral("/data/big.bin"), 50'000'000 - skillMd);
    EXPECT_EQ(stageFailure(), std::nullopt);
    EXPECT_EQ(QFile(stage + QStringLiteral("/data/big.bin")).size(), 50'000'000 - skillMd);

    fs::removeTree(stage);
    test::makeFolder(stage);
    // Brings the total to 50,000,001 bytes with only three files, so the byte limit alone can
    // refuse it.
    test::writeFile(candidate + QStringLiteral("/data/one-byte"), "x");
    EXPECT_EQ(stageFailure(), QStringLiteral("Skill 超過 50 MB 或 5000 個檔案。"));
}

}  // namespace
}  // namespace vantor
