/*
 * Runs fs::walkTree over a small real folder tree and checks which entries it reports, in what
 * order and with which modes and errors. walked() turns the callback-driven walk into a list;
 * described() reduces that list to a set, so the order of siblings does not matter, and
 * expectDepthFirst() checks the order that does. The TreeWalks fixture builds a new tree for each
 * test, and several tests compare a walk with its `everything` set, whole or with entries taken
 * out or added. Failure messages, whether thrown by the walk or by an entry's fail(), are caught
 * through failureOf().
 */
#include "base/tree_walk.h"
#include "base_fixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QSet>
#include <QStringList>
#include <vector>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using fs::TreeEntry;
using fs::TreeStep;
using Kind = TreeEntry::Kind;
using test::failureOf;
using test::Scratch;

// Records each entry before `step` decides about it, so a skipped folder is still in the result
// while its contents are not.
std::vector<TreeEntry> walked(const QString& root, const fs::TreeWalk& how = {},
                              const std::function<TreeStep(const TreeEntry&)>& step = {}) {
    std::vector<TreeEntry> entries;
    fs::walkTree(root, how, [&](const TreeEntry& entry) {
        entries.push_back(entry);
        // An empty std::function would throw when called, so without a step every folder is
        // entered.
        return step ? step(entry) : TreeStep::enter;
    });
    return entries;
}

// Each entry as "level kind path-below-root", for comparing walks as sets.
QSet<QString> described(const std::vector<TreeEntry>& entries, const QString& root) {
    // A set drops duplicates, so an entry met twice would not show here; callers that care also
    // compare the sizes.
    QSet<QString> result;
    for (const TreeEntry& entry : entries) {
        // The kind's numeric value is the index, so these names must stand in the order of the
        // Kind enumerators.
        const char* kinds[] = {"folder", "file", "link", "unreadable", "other"};
        result.insert(QString::number(entry.level) + u' ' +
                      QString::fromLatin1(kinds[int(entry.kind)]) + u' ' +
                      entry.path.mid(root.size()));
    }
    return result;
}

// A folder comes before its contents, and its contents follow it as one block.
void expectDepthFirst(const std::vector<TreeEntry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind != Kind::folder) {
            continue;
        }
        // The trailing slash keeps a sibling that merely shares the beginning of the name out:
        // "/sub2" does not start with "/sub/".
        const QString inside = entries[i].path + u'/';
        size_t end = i + 1;
        while (end < entries.size() && entries[end].path.startsWith(inside)) {
            EXPECT_GT(entries[end].level, entries[i].level);
            ++end;
        }
        // The block ended at the first path outside the folder; any later path inside it means the
        // contents were split.
        for (size_t j = end; j < entries.size(); ++j) {
            EXPECT_FALSE(entries[j].path.startsWith(inside))
                << entries[j].path << " is apart from the rest of " << entries[i].path;
        }
        for (size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(entries[j].path.startsWith(inside))
                << entries[j].path << " comes before its folder " << entries[i].path;
        }
    }
}

// The tree has one of each case the walk must tell apart: nested and empty folders, a pipe, and
// links that lead inside, outside and nowhere.
class TreeWalks : public testing::Test {
protected:
    void SetUp() override {
        test::writeBytes(root + u"/a.txt"_s, "a");
        test::writeBytes(root + u"/sub/b.txt"_s, "b");
        test::writeBytes(root + u"/sub/deeper/c.txt"_s, "c");
        test::makeLink(u"../a.txt"_s, root + u"/sub/link-in"_s);
        test::makeFolder(root + u"/empty"_s);
        test::makePipe(root + u"/pipe"_s);
        // Lies beside the root and is reachable only through the link to-outside, so secret.txt in
        // a result would mean that a link was followed.
        test::writeBytes(outside + u"/secret.txt"_s, "s");
        test::makeLink(outside, root + u"/to-outside"_s);
        test::makeLink(u"/nonexistent"_s, root + u"/dangling"_s);
        // Modes are set explicitly because those given at creation depend on the umask, and the
        // tests compare exact bits.
        ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0750), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(root + u"/a.txt"_s).constData(), 0640), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(root + u"/sub/b.txt"_s).constData(), 0755), 0);
    }

    // Must be declared before `root` and `outside`: members are initialised in declaration order,
    // and both paths are built from it.
    Scratch scratch;
    const QString root = scratch / u"root"_s;
    const QString outside = scratch / u"outside"_s;
    // Eleven entries in the form described() gives. The root's line ends in a space because its
    // path below itself is empty.
    const QSet<QString> everything{
        u"0 folder "_s,           u"1 file /a.txt"_s,        u"1 folder /sub"_s,
        u"2 file /sub/b.txt"_s,   u"2 folder /sub/deeper"_s, u"3 file /sub/deeper/c.txt"_s,
        u"2 link /sub/link-in"_s, u"1 folder /empty"_s,      u"1 other /pipe"_s,
        u"1 link /to-outside"_s,  u"1 link /dangling"_s,
    };
};

TEST_F(TreeWalks, MeetsEveryEntryOnceFolderFirstAndNeverThroughALink) {
    const std::vector<TreeEntry> entries = walked(root);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().path, root);
    EXPECT_EQ(described(entries, root), everything);
    // Equal sets with equal sizes prove that no entry came twice.
    EXPECT_EQ(entries.size(), size_t(everything.size()));
    expectDepthFirst(entries);
    for (const TreeEntry& entry : entries) {
        SCOPED_TRACE(entry.path.toStdString());
        EXPECT_EQ(entry.error, 0);
        switch (entry.kind) {
            case Kind::file:
                EXPECT_EQ(entry.mode, mode_t(S_IFREG));  // the type only
                break;
            case Kind::link:
                EXPECT_EQ(entry.mode, mode_t(S_IFLNK));
                break;
            case Kind::folder:
                // The root comes with all its bits.
                EXPECT_EQ(entry.mode, entry.level == 0 ? mode_t(S_IFDIR | 0750) : mode_t(S_IFDIR));
                break;
            // Only the pipe gets here, and its mode is left unchecked.
            default:
                break;
        }
    }
}

TEST_F(TreeWalks, FilesComeWithTheirPermissionBitsWhenAsked) {
    fs::TreeWalk how;
    how.fileModes = true;
    const std::vector<TreeEntry> entries = walked(root, how);
    EXPECT_EQ(described(entries, root), everything);
    for (const TreeEntry& entry : entries) {
        if (entry.path == root + u"/a.txt"_s) {
            EXPECT_EQ(entry.mode, mode_t(S_IFREG | 0640));
        } else if (entry.path == root + u"/sub/b.txt"_s) {
            EXPECT_EQ(entry.mode, mode_t(S_IFREG | 0755));
        }
    }
}

TEST_F(TreeWalks, SkippedFoldersAreNotEntered) {
    const std::vector<TreeEntry> entries = walked(root, {}, [&](const TreeEntry& entry) {
        return entry.path == root + u"/sub"_s ? TreeStep::skip : TreeStep::enter;
    });
    QSet<QString> expected = everything;
    for (const char16_t* inside : {u"2 file /sub/b.txt", u"2 folder /sub/deeper",
                                   u"3 file /sub/deeper/c.txt", u"2 link /sub/link-in"}) {
        expected.remove(QString::fromUtf16(inside));
    }
    EXPECT_EQ(described(entries, root), expected);

    // Skipping at level 0 ends the walk after the root itself.
    const std::vector<TreeEntry> rootOnly =
        walked(root, {}, [](const TreeEntry&) { return TreeStep::skip; });
    EXPECT_EQ(described(rootOnly, root), QSet<QString>{u"0 folder "_s});
}

TEST_F(TreeWalks, ARootLinkIsFollowedOnlyWhenAsked) {
    const QString link = scratch / u"root-link"_s;
    test::makeLink(root, link);
    const std::vector<TreeEntry> asLink = walked(link);
    ASSERT_EQ(asLink.size(), 1u);
    EXPECT_EQ(asLink[0].kind, Kind::link);
    EXPECT_EQ(asLink[0].path, link);
    EXPECT_TRUE(S_ISLNK(asLink[0].mode));

    fs::TreeWalk follow;
    follow.followRoot = true;
    // Paths go on from the root as given; links below it are still only met.
    EXPECT_EQ(described(walked(link, follow), link), everything);

    // With followRoot the link's target is what counts, so a missing target gives an unreadable
    // root with ENOENT instead of a link.
    const QString danglingRoot = root + u"/dangling"_s;
    const std::vector<TreeEntry> dangling = walked(danglingRoot, follow);
    ASSERT_EQ(dangling.size(), 1u);
    EXPECT_EQ(dangling[0].kind, Kind::unreadable);
    EXPECT_EQ(dangling[0].error, ENOENT);
}

TEST_F(TreeWalks, RootsThatAreNotFolders) {
    const std::vector<TreeEntry> file = walked(root + u"/a.txt"_s);
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].kind, Kind::file);
    // A root brings its permission bits even without fileModes, unlike the files below it.
    EXPECT_EQ(file[0].mode, mode_t(S_IFREG | 0640));

    const std::vector<TreeEntry> pipe = walked(root + u"/pipe"_s);
    ASSERT_EQ(pipe.size(), 1u);
    EXPECT_EQ(pipe[0].kind, Kind::other);

    const QString missing = scratch / u"missing"_s;
    const std::vector<TreeEntry> absent = walked(missing);
    ASSERT_EQ(absent.size(), 1u);
    EXPECT_EQ(absent[0].kind, Kind::unreadable);
    EXPECT_EQ(absent[0].level, 0);
    EXPECT_EQ(absent[0].path, missing);
    EXPECT_EQ(absent[0].error, ENOENT);
    // fail() throws the path followed by the system's text for the stored error.
    EXPECT_EQ(failureOf([&] { absent[0].fail(); }), missing + u": No such file or directory"_s);

    // A path below a regular file fails with "Not a directory", not with the error of a missing
    // name.
    const std::vector<TreeEntry> belowFile = walked(root + u"/a.txt/x"_s);
    ASSERT_EQ(belowFile.size(), 1u);
    EXPECT_EQ(failureOf([&] { belowFile[0].fail(); }), root + u"/a.txt/x: Not a directory"_s);
}

TEST_F(TreeWalks, AnEmptyRootCannotStart) {
    bool visited = false;
    const auto visit = [&](const TreeEntry&) {
        visited = true;
        return TreeStep::enter;
    };
    fs::TreeWalk how;
    // Unlike a missing root, an empty one throws at once and no entry is visited. The message
    // begins with a colon because the path before it is empty.
    EXPECT_EQ(failureOf([&] { fs::walkTree({}, how, visit); }), u": No such file or directory"_s);
    // A cannotStart text replaces the whole message, path and system text included.
    how.cannotStart = u"無法讀取資料夾。"_s;
    EXPECT_EQ(failureOf([&] { fs::walkTree({}, how, visit); }), u"無法讀取資料夾。"_s);
    EXPECT_FALSE(visited);
}

TEST_F(TreeWalks, AnUnreadableFolderIsMetThenReportedUnreadable) {
    // Permission bits do not stop root from reading, so the walk would succeed and the
    // expectations would fail.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every folder";
    }
    const QString locked = root + u"/sub/deeper"_s;
    // The mode is put back right after the walk, ahead of the checks, so that the scratch folder
    // can be cleaned up whatever they find.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    const std::vector<TreeEntry> entries = walked(root);
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    QSet<QString> expected = everything;
    expected.remove(u"3 file /sub/deeper/c.txt"_s);
    // Added without removing "2 folder /sub/deeper": the folder is reported first as met, then a
    // second time when opening it fails.
    expected.insert(u"2 unreadable /sub/deeper"_s);
    EXPECT_EQ(described(entries, root), expected);
    for (const TreeEntry& entry : entries) {
        if (entry.kind == Kind::unreadable) {
            EXPECT_EQ(entry.error, EACCES);
            EXPECT_EQ(failureOf([&] { entry.fail(); }), locked + u": Permission denied"_s);
        }
    }
}

// A visit that throws deep inside leaves no folder open behind it.
TEST_F(TreeWalks, AFailureInsideTheWalkLeavesNoFolderOpen) {
    // The listing may count its own descriptor and the dot entries, but equally before and after,
    // so only the difference matters.
    const auto openDescriptors = [] { return QDir(u"/proc/self/fd"_s).entryList().size(); };
    const qsizetype before = openDescriptors();
    EXPECT_EQ(failureOf([&] {
                  walked(root, {}, [](const TreeEntry& entry) {
                      // Only /sub/deeper/c.txt is at level 3, so the exception leaves the walk
                      // from within three nested folders.
                      if (entry.level == 3) {
                          throw SwitcherFailure(u"stop"_s);
                      }
                      return TreeStep::enter;
                  });
              }),
              u"stop"_s);
    EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
}  // namespace vantor
