/*
 * Moves folders to the Trash in the freedesktop.org layout and checks what ends up on disk. An
 * item goes under files/, and a .trashinfo of the same name under info/ holds its old path and the
 * time of deletion. The tests cover the Trash in the home, one placed by XDG_DATA_HOME and one at
 * the top of another file system. They also check that a move that fails leaves the item where it
 * was.
 */
#include "engine/backups/freedesktop_trash.h"
#include "base/switcher_failure.h"
#include "support/file_builders.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::TempHome;

TEST(Trash, HomeWithoutLocalShareGetsAFreshTrash) {
    TempHome home;
    const QString item = home / u".vantor/backups/v2-20261201-120000-ABC"_s;
    test::writeFile(item + u"/live/auth.json"_s, "{}");
    // The working folder is listed before and after the move, so a Trash path wrongly taken as
    // relative would show up as a new entry.
    const QString workingFolder = QDir::currentPath();
    const QStringList beforeCwd = test::entries(workingFolder);

    FreedesktopTrash(home.path()).moveToTrash(item);

    EXPECT_FALSE(test::exists(item));
    const QString trash = home / u".local/share/Trash"_s;
    EXPECT_EQ(test::readBytes(trash + u"/files/v2-20261201-120000-ABC/live/auth.json"_s),
              QByteArrayLiteral("{}"));
    // The Trash and both its folders are for the owner alone, since a trashed backup can hold
    // login files.
    EXPECT_EQ(test::modeOf(trash), 0700u);
    EXPECT_EQ(test::modeOf(trash + u"/files"_s), 0700u);
    EXPECT_EQ(test::modeOf(trash + u"/info"_s), 0700u);
    const QString info =
        QString::fromUtf8(test::readBytes(trash + u"/info/v2-20261201-120000-ABC.trashinfo"_s));
    // The pattern covers the file from its first line to its last. A dot does not match a line
    // break, so the capture ends with the Path line.
    const QRegularExpression format(
        u"^\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$"_s);
    const auto match = format.match(info);
    ASSERT_TRUE(match.hasMatch()) << info.toStdString();
    EXPECT_EQ(QUrl::fromPercentEncoding(match.captured(1).toUtf8()), item);
    // Nothing was put anywhere else.
    EXPECT_EQ(test::entries(workingFolder), beforeCwd);
}

TEST(Trash, SameNameTwiceGetsAUniqueName) {
    TempHome home;
    const FreedesktopTrash trash(home.path());
    for (int i = 0; i < 3; ++i) {
        // The previous round moved the whole folder away, so it is made again, with the round's
        // number as content to tell the three apart.
        test::writeFile(home / u"x/folder/file"_s, QByteArray::number(i));
        trash.moveToTrash(home / u"x/folder"_s);
    }
    const QString files = home / u".local/share/Trash/files"_s;
    EXPECT_EQ(test::entries(files), (QStringList{u"folder"_s, u"folder.2"_s, u"folder.3"_s}));
    // The number goes before .trashinfo, so each info file still matches its entry in files/. In
    // this sorted list folder.2 precedes folder.trashinfo because digits sort before letters.
    EXPECT_EQ(
        test::entries(home / u".local/share/Trash/info"_s),
        (QStringList{u"folder.2.trashinfo"_s, u"folder.3.trashinfo"_s, u"folder.trashinfo"_s}));
    // Rounds 0, 1 and 2 became folder, folder.2 and folder.3, so the last one holds "2": no
    // earlier item was overwritten.
    EXPECT_EQ(test::readBytes(files + u"/folder.3/file"_s), QByteArrayLiteral("2"));
}

TEST(Trash, PathIsPercentEncoded) {
    TempHome home;
    const QString item = home / u"a b/備份%"_s;
    test::writeFile(item + u"/f"_s, "x");
    FreedesktopTrash(home.path()).moveToTrash(item);
    const QString info =
        QString::fromUtf8(test::readBytes(home / u".local/share/Trash/info/備份%.trashinfo"_s));
    // Slashes stay as they are; the space, the percent sign and the non-ASCII characters are
    // encoded. The name of the info file itself is not encoded.
    EXPECT_TRUE(info.contains(u"Path="_s + QString::fromLatin1(QUrl::toPercentEncoding(item, "/")) +
                              u'\n'));
    // Written out by hand as well: each of the two Chinese characters becomes its three UTF-8
    // bytes, and the percent sign becomes %25.
    EXPECT_TRUE(info.contains(u"/a%20b/%E5%82%99%E4%BB%BD%25\n"_s)) << info.toStdString();
}

TEST(Trash, DataHomeFromEnvironment) {
    TempHome home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home / u"data"_s));
    test::writeFile(home / u"item/f"_s, "x");
    FreedesktopTrash(home.path()).moveToTrash(home / u"item"_s);
    // The variable belongs to the whole process, so it is cleared before the checks; later tests
    // expect the Trash under .local/share.
    qunsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(test::exists(home / u"data/Trash/files/item/f"_s));
    EXPECT_FALSE(test::exists(home / u".local"_s));
}

TEST(Trash, FailureLeavesTheItemAndNoInfo) {
    TempHome home;
    // A plain file where the Trash folder should be: no Trash can be used.
    test::writeFile(home / u".local/share/Trash"_s, "not a folder");
    test::writeFile(home / u"item/f"_s, "x");
    EXPECT_THROW(FreedesktopTrash(home.path()).moveToTrash(home / u"item"_s), SwitcherFailure);
    EXPECT_TRUE(test::exists(home / u"item/f"_s));

    // A Trash folder that is a link is not used either.
    QFile::remove(home / u".local/share/Trash"_s);
    test::makeFolder(home / u"elsewhere"_s);
    test::makeSymlink(home / u"elsewhere"_s, home / u".local/share/Trash"_s);
    EXPECT_THROW(FreedesktopTrash(home.path()).moveToTrash(home / u"item"_s), SwitcherFailure);
    EXPECT_TRUE(test::exists(home / u"item/f"_s));
    // Nothing was written through the link, neither the item nor a files or info folder.
    EXPECT_TRUE(test::entries(home / u"elsewhere"_s).isEmpty());
}

TEST(Trash, OtherFileSystemUsesItsTopFolderTrash) {
    // /dev/shm is a tmpfs on Debian, a file system other than the one holding the temporary home.
    struct stat shm {};
    struct stat tmp {};
    TempHome home;
    // A differing st_dev proves that the two folders are on separate file systems; without that,
    // the item would simply go to the Trash in the home.
    if (::stat("/dev/shm", &shm) != 0 ||
        ::stat(QFile::encodeName(home.path()).constData(), &tmp) != 0 || shm.st_dev == tmp.st_dev ||
        ::access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "no second writable file system here";
    }
    QTemporaryDir other(u"/dev/shm/vantor-trash-test-XXXXXX"_s);
    ASSERT_TRUE(other.isValid());
    const QString item = other.path() + u"/backup"_s;
    test::writeFile(item + u"/f"_s, "x");
    const QString topTrash = u"/dev/shm/.Trash-"_s + QString::number(::getuid());
    // Remembered so that the clean-up does not delete a Trash that was there before the test.
    const bool existed = test::exists(topTrash);

    FreedesktopTrash(home.path()).moveToTrash(item);

    EXPECT_FALSE(test::exists(item));
    EXPECT_FALSE(test::exists(home / u".local/share/Trash/files/backup"_s));
    const QString name = QFileInfo(other.path()).fileName();
    // The item was renamed, never copied: its name in the Trash is unique, its Path relative.
    QString moved;
    // The entry may be called backup or, if that name was taken, backup.2 and so on. It is found
    // by its Path instead, which contains the unique name of the temporary folder.
    for (const QString& entry : test::entries(topTrash + u"/info"_s)) {
        const QString info = QString::fromUtf8(test::readBytes(topTrash + u"/info/"_s + entry));
        if (info.contains(u"Path="_s + name + u"/backup\n"_s)) {
            // Cuts the 10 characters of ".trashinfo", so backup.2.trashinfo gives backup.2.
            moved = entry.chopped(10);
        }
    }
    // Must stop the test here: with an empty name the removal below would be aimed at the whole
    // files folder.
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_TRUE(test::exists(topTrash + u"/files/"_s + moved + u"/f"_s));
    QDir(topTrash + u"/files/"_s + moved).removeRecursively();
    QFile::remove(topTrash + u"/info/"_s + moved + u".trashinfo"_s);
    if (!existed) {
        QDir(topTrash).removeRecursively();
    }
}

}  // namespace
}  // namespace vantor
