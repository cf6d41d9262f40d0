/*
 * Runs the file functions on small trees built in a fresh scratch folder and compares results,
 * what is left on disk and the exact failure messages. Most tests wrap the call in failureOf,
 * which turns a thrown SwitcherFailure into its text and gives nullopt on success. System failures
 * are expected as the path, a colon and the English system text, so the tests depend on the
 * language of those messages. Links, pipes, devices and locked folders stand beside ordinary
 * files, because the rules differ there. Rows of a table share one check and name themselves
 * through SCOPED_TRACE.
 */
#include "base/file_system.h"
#include "base_fixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QSet>
#include <cstdlib>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::failureOf;
using test::Scratch;

// The scratch folder with every link on its way resolved, as resolvedPath() gives it.
QString realPathOf(const QString& path) {
    // With a null buffer realpath allocates the result, which is why it is freed below; freeing
    // the null of a failed call does nothing. A failure becomes an empty string, which the caller
    // has to check.
    char* real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    const QString result = real ? QFile::decodeName(real) : QString();
    ::free(real);
    return result;
}

TEST(FileSystem, KindsOfItemsWithAndWithoutFollowingLinks) {
    Scratch scratch;
    test::writeBytes(scratch / u"file"_s, "x");
    test::makeFolder(scratch / u"folder"_s);
    test::makeLink(scratch / u"folder"_s, scratch / u"folder-link"_s);
    test::makeLink(scratch / u"missing"_s, scratch / u"dangling"_s);
    // The columns separate two questions. exists and isDirectory look at what a link leads to,
    // present and isSymlink at the entry itself. The dangling link shows the difference: its
    // target is missing, so exists is false, yet the name is taken, so present is true.
    const struct {
        const char16_t* name;
        bool exists, present, isDirectory, isSymlink;
    } rows[] = {
        {u"file", true, true, false, false},
        {u"folder", true, true, true, false},
        {u"folder-link", true, true, true, true},
        {u"dangling", false, true, false, true},
        {u"missing", false, false, false, false},
        {u"file/below", false, false, false, false},  // ENOTDIR means absent too
    };
    for (const auto& row : rows) {
        const QString path = scratch / QString::fromUtf16(row.name);
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(fs::exists(path), row.exists);
        EXPECT_EQ(fs::statPath(path).has_value(), row.exists);
        EXPECT_EQ(fs::present(path), row.present);
        EXPECT_EQ(fs::lstatPath(path).has_value(), row.present);
        EXPECT_EQ(fs::isDirectory(path), row.isDirectory);
        EXPECT_EQ(fs::isSymlink(path), row.isSymlink);
    }
}

// A name of 300 characters is over the usual limit of 255 bytes. That error does not say that the
// item is absent, so present has to throw here; returning false would hide the problem.
TEST(FileSystem, PresentPassesOtherFailuresOn) {
    Scratch scratch;
    const QString tooLong = scratch / QString(300, u'n');
    EXPECT_EQ(failureOf([&] { fs::present(tooLong); }), tooLong + u": File name too long"_s);
}

TEST(FileSystem, RefusedAccessGivesTheSystemText) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root passes every permission check";
    }
    Scratch scratch;
    test::writeBytes(scratch / u"locked/file"_s, "x");
    test::writeBytes(scratch / u"secret"_s, "x");
    // Without search permission on the folder, nothing can be learned about the file in it, so
    // present cannot answer yes or no. The mode is given back at the end of the test so that the
    // scratch folder can be deleted.
    ASSERT_EQ(::chmod(QFile::encodeName(scratch / u"locked"_s).constData(), 0), 0);
    // This mode needs no undoing: deleting a file takes permission on its folder, not on the file.
    ASSERT_EQ(::chmod(QFile::encodeName(scratch / u"secret"_s).constData(), 0), 0);
    EXPECT_EQ(failureOf([&] { fs::present(scratch / u"locked/file"_s); }),
              scratch / u"locked/file: Permission denied"_s);
    EXPECT_EQ(failureOf([&] { fs::listNames(scratch / u"locked"_s); }),
              scratch / u"locked: Permission denied"_s);
    EXPECT_EQ(failureOf([&] { fs::readFile(scratch / u"secret"_s); }),
              scratch / u"secret: Permission denied"_s);
    ::chmod(QFile::encodeName(scratch / u"locked"_s).constData(), 0700);
}

TEST(FileSystem, BirthTimeOfTheItemItself) {
    Scratch scratch;
    EXPECT_FALSE(fs::birthTime(scratch / u"missing"_s));
    test::makeLink(scratch / u"missing"_s, scratch / u"dangling"_s);
    // The target does not exist, so a time can only come from the link itself; following it would
    // give nothing, as for the missing path above.
    const auto born = fs::birthTime(scratch / u"dangling"_s);
    if (!born) {
        GTEST_SKIP() << "this file system records no creation time";
    }
    EXPECT_EQ(born->timeSpec(), Qt::UTC);
    // Five minutes in either direction leave room for a slow machine or a file system whose clock
    // differs a little, while a wrong epoch or a local time taken as UTC would usually fall
    // outside.
    EXPECT_LE(qAbs(born->secsTo(QDateTime::currentDateTimeUtc())), 300);
}

TEST(FileSystem, ReadFileReadsRegularFilesAndRefusesTheRest) {
    Scratch scratch;
    // The _ba literal keeps its length, so the zero byte in the middle is part of the 14 bytes.
    // Passed as a plain C string, the content would end after the first 7.
    test::writeBytes(scratch / u"file"_s, "line 1\n\0line 2"_ba);
    test::writeBytes(scratch / u"empty"_s, {});
    test::makeLink(scratch / u"file"_s, scratch / u"link"_s);
    test::makePipe(scratch / u"pipe"_s);
    test::makeFolder(scratch / u"folder"_s);
    // A link that is not to be followed fails with the text for too many links even though there
    // is no loop; this is what the system reports when an open refuses a link at the end of the
    // path.
    const struct {
        QString path;
        bool followLinks;
        QByteArray content;
        QString failure;  // empty when the read succeeds
    } rows[] = {
        {scratch / u"file"_s, true, "line 1\n\0line 2"_ba, {}},
        {scratch / u"empty"_s, true, {}, {}},
        {scratch / u"link"_s, true, "line 1\n\0line 2"_ba, {}},
        {scratch / u"file"_s, false, "line 1\n\0line 2"_ba, {}},
        {scratch / u"link"_s, false, {}, scratch / u"link: Too many levels of symbolic links"_s},
        {scratch / u"missing"_s, true, {}, scratch / u"missing: No such file or directory"_s},
        {scratch / u"folder"_s, true, {}, scratch / u"folder: Is a directory"_s},
        // Neither a pipe without a writer nor a device holds the caller.
        {scratch / u"pipe"_s, true, {}, u"不是一般檔案，未讀取："_s + scratch / u"pipe"_s},
        {u"/dev/zero"_s, true, {}, u"不是一般檔案，未讀取：/dev/zero"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString() + (row.followLinks ? "" : " (links not followed)"));
        QByteArray content;
        // When the read throws, the assignment does not take place and content stays empty, which
        // is why the failing rows expect empty content.
        EXPECT_EQ(failureOf([&] { content = fs::readFile(row.path, row.followLinks); }),
                  row.failure.isEmpty() ? std::nullopt : std::optional(row.failure));
        EXPECT_EQ(content, row.content);
    }
}

TEST(FileSystem, ReadRegularFileKeepsToTheLimitAndReportsTheFile) {
    Scratch scratch;
    const QString path = scratch / u"ten"_s;
    test::writeBytes(path, "0123456789");
    // Set explicitly because the mode of a new file depends on the umask of the process running
    // the tests.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    using Refusal = fs::RegularFile::Refusal;
    // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9. A refusal
    // comes back as a value with empty data, never as a cut-off beginning.
    const struct {
        qint64 limit;
        Refusal refusal;
        QByteArray data;
    } rows[] = {
        {10, Refusal::none, "0123456789"},
        {11, Refusal::none, "0123456789"},
        {9, Refusal::tooLarge, {}},
        {0, Refusal::tooLarge, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.limit);
        const fs::RegularFile file = fs::readRegularFile(path, row.limit, false);
        EXPECT_EQ(file.refusal, row.refusal);
        EXPECT_EQ(file.data, row.data);
        // Mode, type and owner are expected in the refused rows too, so a caller can still say
        // what kind of file it turned down.
        EXPECT_EQ(file.mode, mode_t(0640));
        EXPECT_EQ(file.type, mode_t(S_IFREG));
        EXPECT_EQ(file.owner, ::geteuid());
    }

    test::writeBytes(scratch / u"empty"_s, {});
    // Zero bytes fit into a limit of zero, so an empty file is not too large.
    EXPECT_EQ(fs::readRegularFile(scratch / u"empty"_s, 0, true).refusal, Refusal::none);

    test::makePipe(scratch / u"pipe"_s);
    const fs::RegularFile pipe = fs::readRegularFile(scratch / u"pipe"_s, 100, true);
    EXPECT_EQ(pipe.refusal, Refusal::notRegular);
    EXPECT_EQ(pipe.type, mode_t(S_IFIFO));
    EXPECT_EQ(pipe.mode, mode_t(0600));
    // The device would deliver bytes without end, so the type has to be settled before any content
    // is read.
    const fs::RegularFile device = fs::readRegularFile(u"/dev/zero"_s, 100, true);
    EXPECT_EQ(device.refusal, Refusal::notRegular);
    EXPECT_EQ(device.type, mode_t(S_IFCHR));
    EXPECT_TRUE(device.data.isEmpty());

    test::makeLink(path, scratch / u"link"_s);
    EXPECT_EQ(fs::readRegularFile(scratch / u"link"_s, 100, true).data, "0123456789");
    // A path that cannot be opened throws, whereas an opened file that is unsuitable is reported
    // through refusal; callers have to handle both.
    EXPECT_EQ(failureOf([&] { fs::readRegularFile(scratch / u"link"_s, 100, false); }),
              scratch / u"link: Too many levels of symbolic links"_s);
}

// The kernel's status files declare a size of 0 and hold more: the content is read to its
// end all the same, and the limit holds against what arrives rather than what was declared.
TEST(FileSystem, ReadRegularFileOfMoreBytesThanDeclared) {
    const QString status = u"/proc/self/status"_s;
    const auto declared = fs::statPath(status);
    ASSERT_TRUE(declared);
    // The test rests on this: with a real size declared, it would not show that reading goes
    // beyond the declared one.
    ASSERT_EQ(declared->st_size, 0);

    const fs::RegularFile whole = fs::readRegularFile(status, 1 << 20, true);
    EXPECT_EQ(whole.refusal, fs::RegularFile::Refusal::none);
    EXPECT_TRUE(whole.data.startsWith("Name:\t")) << whole.data.left(40).toStdString();
    EXPECT_TRUE(whole.data.contains("\nPid:\t")) << whole.data.toStdString();
    // Also secures the loop below, whose largest limit is 200: the file has to be longer than that
    // for each limit to be exceeded.
    EXPECT_GT(whole.data.size(), 300);

    // With a limit of 0 a check of the declared size alone would let the file through, since 0 is
    // not more than 0. The refusal can come only from counting the bytes that arrive.
    for (const qint64 limit : {qint64(0), qint64(1), qint64(7), qint64(200)}) {
        SCOPED_TRACE(limit);
        const fs::RegularFile cut = fs::readRegularFile(status, limit, true);
        EXPECT_EQ(cut.refusal, fs::RegularFile::Refusal::tooLarge);
        EXPECT_TRUE(cut.data.isEmpty());
    }
}

TEST(FileSystem, ListNamesGivesEveryEntryButDotAndDotDot) {
    Scratch scratch;
    const QString folder = scratch / u"folder"_s;
    test::writeBytes(folder + u"/a"_s, "a");
    test::writeBytes(folder + u"/.hidden"_s, "h");
    // Only the folder 子 may appear in the list, not the file inside it, and its name has to
    // survive the conversion from the bytes on disk.
    test::writeBytes(folder + u"/子/deeper"_s, "d");
    test::makeLink(u"/nonexistent"_s, folder + u"/dangling"_s);
    const QStringList names = fs::listNames(folder);
    // Compared as a set because the system gives folder entries in no fixed order. The size check
    // that follows catches a name listed twice, which a set would swallow.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
              (QSet<QString>{u"a"_s, u".hidden"_s, u"子"_s, u"dangling"_s}));
    EXPECT_EQ(names.size(), 4);

    test::makeFolder(scratch / u"empty"_s);
    EXPECT_TRUE(fs::listNames(scratch / u"empty"_s).isEmpty());
    EXPECT_EQ(failureOf([&] { fs::listNames(scratch / u"missing"_s); }),
              scratch / u"missing: No such file or directory"_s);
    EXPECT_EQ(failureOf([&] { fs::listNames(folder + u"/a"_s); }),
              folder + u"/a: Not a directory"_s);
}

TEST(FileSystem, RemovingFilesAndTreesNeverFollowsLinks) {
    Scratch scratch;
    const QString outside = scratch / u"outside"_s;
    // The witness for the whole test: links lead here from several places, and the file has to be
    // intact at the end.
    test::writeBytes(outside + u"/kept"_s, "kept");

    // A single file; a missing one is no error; a folder is refused.
    test::writeBytes(scratch / u"file"_s, "x");
    fs::removeFileIfPresent(scratch / u"file"_s);
    EXPECT_FALSE(fs::present(scratch / u"file"_s));
    EXPECT_EQ(failureOf([&] { fs::removeFileIfPresent(scratch / u"file"_s); }), std::nullopt);
    // The link leads to a folder, yet it is removed like a file, while the folder itself is
    // refused just below. What counts is the entry, not its target.
    test::makeLink(outside, scratch / u"link"_s);
    fs::removeFileIfPresent(scratch / u"link"_s);
    EXPECT_FALSE(fs::present(scratch / u"link"_s));
    EXPECT_EQ(failureOf([&] { fs::removeFileIfPresent(outside); }),
              outside + u": Is a directory"_s);

    // A tree with links to the outside, nested and empty folders, a pipe and read-only parts.
    const QString tree = scratch / u"tree"_s;
    test::writeBytes(tree + u"/a/b/c/file"_s, "f");
    test::makeFolder(tree + u"/empty"_s);
    test::makeLink(outside, tree + u"/a/to-outside"_s);
    test::makeLink(outside + u"/kept"_s, tree + u"/a/b/to-kept"_s);
    test::makePipe(tree + u"/a/pipe"_s);
    // The read-only file is no obstacle in itself. The next line is the one that blocks removal,
    // by taking write permission from the folder that holds it.
    ASSERT_EQ(::chmod(QFile::encodeName(tree + u"/a/b/c/file"_s).constData(), 0400), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(tree + u"/a/b/c"_s).constData(), 0500), 0);
    // Root would get through and delete the tree here, so the check is left out for it. The
    // expected message names the tree that was passed in, not the file deep inside that caused the
    // failure.
    if (::geteuid() != 0) {
        // Without write permission on c, its file cannot go: the failure is reported.
        EXPECT_EQ(failureOf([&] { fs::removeTree(tree); }), tree + u": Permission denied"_s);
        ASSERT_EQ(::chmod(QFile::encodeName(tree + u"/a/b/c"_s).constData(), 0700), 0);
    }
    // After a failed attempt part of the tree may already be gone, so this call also shows that
    // removal can be taken up again.
    fs::removeTree(tree);
    EXPECT_FALSE(fs::present(tree));
    EXPECT_EQ(failureOf([&] { fs::removeTree(tree); }), std::nullopt);

    // A root that is a link goes as a link.
    test::makeLink(outside, scratch / u"root-link"_s);
    fs::removeTree(scratch / u"root-link"_s);
    EXPECT_FALSE(fs::present(scratch / u"root-link"_s));
    EXPECT_EQ(fs::readFile(outside + u"/kept"_s), "kept");
    EXPECT_EQ(fs::listNames(outside), QStringList{u"kept"_s});
}

TEST(FileSystem, CreateDirectoryExclusiveMakesAPrivateFolderOrFails) {
    Scratch scratch;
    fs::createDirectoryExclusive(scratch / u"new"_s);
    const auto made = fs::lstatPath(scratch / u"new"_s);
    ASSERT_TRUE(made);
    EXPECT_TRUE(S_ISDIR(made->st_mode));
    // The mask covers the special bits as well as the permissions, so the folder must have exactly
    // 0700: nothing for group or others, and no sticky or set-id bit.
    EXPECT_EQ(made->st_mode & 07777, 0700u);

    test::makeLink(u"/nonexistent"_s, scratch / u"dangling"_s);
    test::writeBytes(scratch / u"file"_s, "x");
    // A dangling link counts as a taken name, so no folder is made at the place it points to. The
    // row missing/new shows that parent folders are not created on the way.
    const struct {
        const char16_t* name;
        const char16_t* error;
    } rows[] = {
        {u"new", u"File exists"},          {u"dangling", u"File exists"},
        {u"file", u"File exists"},         {u"missing/new", u"No such file or directory"},
        {u"file/new", u"Not a directory"},
    };
    for (const auto& row : rows) {
        const QString path = scratch / QString::fromUtf16(row.name);
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(failureOf([&] { fs::createDirectoryExclusive(path); }),
                  path + u": "_s + QString::fromUtf16(row.error));
    }
    EXPECT_EQ(fs::readFile(scratch / u"file"_s), "x");
}

TEST(FileSystem, RenameNoReplaceMovesOnlyToAFreeName) {
    Scratch scratch;
    test::writeBytes(scratch / u"from/inner"_s, "inner");
    fs::renameNoReplace(scratch / u"from"_s, scratch / u"to"_s);
    EXPECT_FALSE(fs::present(scratch / u"from"_s));
    EXPECT_EQ(fs::readFile(scratch / u"to/inner"_s), "inner");

    test::writeBytes(scratch / u"source"_s, "source");
    test::writeBytes(scratch / u"taken"_s, "taken");
    test::makeLink(u"/nonexistent"_s, scratch / u"dangling"_s);
    // An ordinary rename would silently replace the file or the dangling link. All three kinds of
    // taken name have to give the same error, and the checks after the loop confirm that source
    // and targets are untouched.
    for (const QString& target :
         {scratch / u"taken"_s, scratch / u"dangling"_s, scratch / u"to"_s}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_EQ(failureOf([&] { fs::renameNoReplace(scratch / u"source"_s, target); }),
                  target + u": File exists"_s);
    }
    EXPECT_EQ(fs::readFile(scratch / u"source"_s), "source");
    EXPECT_EQ(fs::readFile(scratch / u"taken"_s), "taken");
    EXPECT_TRUE(fs::isSymlink(scratch / u"dangling"_s));

    // The message carries the target path although it is the source that is missing; callers that
    // show it should expect that.
    EXPECT_EQ(failureOf([&] { fs::renameNoReplace(scratch / u"missing"_s, scratch / u"free"_s); }),
              scratch / u"free: No such file or directory"_s);
}

// Whether data has reached the disk cannot be observed from here, so the test is limited to
// success on a folder and the failures for a missing path and a file.
TEST(FileSystem, SyncFolderFailsOnlyWhereThereIsNoFolder) {
    Scratch scratch;
    test::writeBytes(scratch / u"file"_s, "x");
    EXPECT_EQ(failureOf([&] { fs::syncFolder(scratch.path()); }), std::nullopt);
    EXPECT_EQ(failureOf([&] { fs::syncFolder(scratch / u"missing"_s); }),
              scratch / u"missing: No such file or directory"_s);
    EXPECT_EQ(failureOf([&] { fs::syncFolder(scratch / u"file"_s); }),
              scratch / u"file: Not a directory"_s);
}

TEST(FileSystem, ResolvedPathResolvesWhatExistsAndKeepsTheRest) {
    Scratch scratch;
    // The temporary folder may itself lie behind a link, so the expected paths start from its
    // resolved form; with scratch.path() the rows could fail on such a system.
    const QString real = realPathOf(scratch.path());
    ASSERT_FALSE(real.isEmpty());
    test::makeFolder(scratch / u"real/sub"_s);
    test::makeLink(scratch / u"real"_s, scratch / u"link"_s);
    // The target of this link is relative and counts from the folder holding the link, not from
    // the working directory of the test.
    test::makeLink(u"real/sub"_s, scratch / u"relative-link"_s);
    // A missing tail is kept after the resolved part: link/new/deeper becomes real/new/deeper. In
    // new/../link/x the missing new is cancelled by the two dots, and link is still resolved
    // afterwards, giving real/x.
    const struct {
        QString path;
        QString resolved;
    } rows[] = {
        {scratch / u"real"_s, real + u"/real"_s},
        {scratch / u"./real/sub/../sub/"_s, real + u"/real/sub"_s},
        {scratch / u"link/sub"_s, real + u"/real/sub"_s},
        {scratch / u"relative-link"_s, real + u"/real/sub"_s},
        {scratch / u"link/new/deeper"_s, real + u"/real/new/deeper"_s},
        {scratch / u"new/../link/x"_s, real + u"/real/x"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        EXPECT_EQ(fs::resolvedPath(row.path), row.resolved);
    }
}

TEST(FileSystem, PathComponentsAndJoining) {
    // The path is tidied before its last part is taken: in /a/./b/.. the dots cancel b and leave
    // a. The root has no last part and gives an empty string.
    const struct {
        const char16_t* path;
        const char16_t* last;
    } lastRows[] = {
        {u"/a/b/c", u"c"}, {u"/a/b/c/", u"c"}, {u"c", u"c"}, {u"/a/./b/..", u"a"}, {u"/", u""},
    };
    for (const auto& row : lastRows) {
        EXPECT_EQ(fs::lastComponent(QString::fromUtf16(row.path)), QString::fromUtf16(row.last))
            << QString::fromUtf16(row.path);
    }
    EXPECT_EQ(fs::join(u"/a"_s, u"b/c"_s), u"/a/b/c"_s);
    EXPECT_EQ(fs::join(u"/a/"_s, u"b"_s), u"/a/b"_s);
    // The root already ends in a slash, so joining must not add a second one.
    EXPECT_EQ(fs::join(u"/"_s, u"b"_s), u"/b"_s);
}

// UTF-16 puts a character above U+FFFF (a surrogate pair, from U+D800) before U+E000..U+FFFF;
// code point order puts it after them.
TEST(FileSystem, SortByCodePointIsNotUtf16Order) {
    // The emoji is U+1F600, stored as a pair beginning with U+D83D. Compared unit by unit it would
    // come before U+E000; by code point it comes after U+FFFD. The other entries show that
    // capitals precede small letters, that ä follows b whatever the language, and that a prefix
    // precedes its longer forms: a, a/, a/z.
    QStringList paths{u"b"_s, u"😀"_s, u"\uFFFD"_s, u"B"_s,  u"a/z"_s,
                      u"a"_s, u"ä"_s, u"\uE000"_s, u"a/"_s, u"😀a"_s};
    fs::sortByCodePoint(paths);
    EXPECT_EQ(paths, (QStringList{u"B"_s, u"a"_s, u"a/"_s, u"a/z"_s, u"b"_s, u"ä"_s, u"\uE000"_s,
                                  u"\uFFFD"_s, u"😀"_s, u"😀a"_s}));
}

}  // namespace
}  // namespace vantor
