/*
 * Checks that SwitcherCore::write replaces a file completely or leaves the old state alone. The
 * tests write through a core rooted at a TempHome, then look at content, modes and folder entries,
 * since a leftover temporary file would show up only in the entries. Failures arrive as
 * SwitcherFailure, for links as well as for system errors.
 */
#include "base/switcher_failure.h"
#include "engine/switcher_core.h"
#include "support/file_builders.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QJsonObject>

namespace vantor {
namespace {

using test::TempHome;

TEST(FileWriter, CreatesOwnerOnlyFoldersAndFile) {
    TempHome home;
    const SwitcherCore core(home.path());
    // None of .vantor, a and b exists yet, so write has to create three folders, each with mode
    // 0700.
    const QString target = home / QStringLiteral(".vantor/a/b/file.json");
    core.write(QByteArrayLiteral("content"), target);
    EXPECT_EQ(test::readBytes(target), QByteArrayLiteral("content"));
    EXPECT_EQ(test::modeOf(target), 0600u);
    EXPECT_EQ(test::modeOf(home / QStringLiteral(".vantor")), 0700u);
    EXPECT_EQ(test::modeOf(home / QStringLiteral(".vantor/a")), 0700u);
    EXPECT_EQ(test::modeOf(home / QStringLiteral(".vantor/a/b")), 0700u);
    // Only the target is left: no temporary file beside it.
    EXPECT_EQ(test::entries(home / QStringLiteral(".vantor/a/b")),
              QStringList{QStringLiteral("file.json")});
}

TEST(FileWriter, ReplacesContentAndTightensMode) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QString target = home / QStringLiteral("plain.txt");
    test::writeFile(target, QByteArrayLiteral("old old old"));
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Confirms the loose starting mode; without it the 0600 check below could pass although write
    // changed nothing.
    ASSERT_EQ(test::modeOf(target), 0644u);
    core.write(QByteArrayLiteral("new"), target);
    EXPECT_EQ(test::readBytes(target), QByteArrayLiteral("new"));
    EXPECT_EQ(test::modeOf(target), 0600u);
}

TEST(FileWriter, NeverWritesThroughALink) {
    TempHome home;
    const SwitcherCore core(home.path());
    test::writeFile(home / QStringLiteral("secret"), QByteArrayLiteral("keep"));
    test::makeSymlink(home / QStringLiteral("secret"), home / QStringLiteral(".codex/auth.json"));
    try {
        core.write(QByteArrayLiteral("x"), home / QStringLiteral(".codex/auth.json"));
        // Reached only when write returned without throwing.
        FAIL() << "wrote through a link";
    } catch (const SwitcherFailure& failure) {
        // The text names just the last path component, not the whole path.
        EXPECT_EQ(failure.message(), u"此操作不接受符號連結：auth.json");
    }
    EXPECT_EQ(test::readBytes(home / QStringLiteral("secret")), QByteArrayLiteral("keep"));

    // A link as a parent folder is refused before anything is created below it.
    test::makeFolder(home / QStringLiteral("elsewhere"));
    test::makeSymlink(home / QStringLiteral("elsewhere"), home / QStringLiteral(".vantor"));
    // Had write followed the link, profiles/tarn would now exist inside elsewhere, which the last
    // check would find.
    EXPECT_THROW(core.write(QByteArrayLiteral("x"),
                            home / QStringLiteral(".vantor/profiles/tarn/auth.json")),
                 SwitcherFailure);
    EXPECT_TRUE(test::entries(home / QStringLiteral("elsewhere")).isEmpty());
}

TEST(FileWriter, FailureLeavesOldContentAndNoTemporary) {
    TempHome home;
    const SwitcherCore core(home.path());
    // The final rename fails when the target is a folder; the temporary file goes again.
    const QString folder = home / QStringLiteral("data");
    test::writeFile(folder + QStringLiteral("/file"), QByteArrayLiteral("old"));
    test::makeFolder(folder + QStringLiteral("/sub"));
    EXPECT_THROW(core.write(QByteArrayLiteral("new"), folder + QStringLiteral("/sub")),
                 SwitcherFailure);
    // Both names and nothing else: a temporary file that stayed behind would be a third entry.
    EXPECT_EQ(test::entries(folder), (QStringList{QStringLiteral("file"), QStringLiteral("sub")}));

    // A parent that is a file stops the write before anything is created.
    try {
        // A regular file is used as a folder here, so the system error has to come through at the
        // end of the message.
        core.write(QByteArrayLiteral("new"), folder + QStringLiteral("/file/inner"));
        FAIL() << "wrote below a file";
    } catch (const SwitcherFailure& failure) {
        EXPECT_TRUE(failure.message().endsWith(QStringLiteral("Not a directory")))
            << failure.what();
    }
    // The failed write below it must not have touched the file itself.
    EXPECT_EQ(test::readBytes(folder + QStringLiteral("/file")), QByteArrayLiteral("old"));
}

}  // namespace
}  // namespace vantor
