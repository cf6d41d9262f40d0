/*
 * Checks how SwitcherCore lists and hashes a folder tree. The files method gives sorted paths of
 * regular files, hashes maps paths relative to the root to digests, and relative turns a path into
 * one below a root or throws. Links are refused with the same text by files and hashes, while a
 * missing root gives an empty result. Each test builds its own tree inside a TempHome and hands
 * that home to the core.
 */
#include "base/switcher_failure.h"
#include "engine/switcher_core.h"
#include "support/failure_of.h"
#include "support/file_builders.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vantor {
namespace {

using test::failureOf;
using test::TempHome;

// Digest expected for a file with no bytes.
const QString kEmptyDigest =
    QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

TEST(Files, RegularFilesSortedByCodePoint) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QString root = home / QStringLiteral("tree");
    test::writeFile(root + QStringLiteral("/b.txt"), "b");
    // The expected order is '.' (0x2E), 'A' (0x41), 'b' (0x62), 's' (0x73); the files are created
    // in another order, so it cannot come from creation.
    test::writeFile(root + QStringLiteral("/A.txt"), "a");
    test::writeFile(root + QStringLiteral("/sub/c.txt"), "c");
    test::writeFile(root + QStringLiteral("/.hidden/d"), "d");
    test::makeFolder(root + QStringLiteral("/empty"));
    // A pipe and an empty folder are left out of the list without a failure.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe")).constData(), 0600), 0);

    EXPECT_EQ(core.files(root),
              (QStringList{root + QStringLiteral("/.hidden/d"), root + QStringLiteral("/A.txt"),
                           root + QStringLiteral("/b.txt"), root + QStringLiteral("/sub/c.txt")}));
    EXPECT_EQ(core.files(root + QStringLiteral("/b.txt")),
              QStringList{root + QStringLiteral("/b.txt")});
    EXPECT_TRUE(core.files(home / QStringLiteral("missing")).isEmpty());
    EXPECT_TRUE(core.hashes(home / QStringLiteral("missing")).isEmpty());
}

TEST(Files, AnyLinkInsideStopsTheWalk) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QString root = home / QStringLiteral("tree");
    test::writeFile(root + QStringLiteral("/deep/er/file"), "x");
    test::makeSymlink(root + QStringLiteral("/deep/er/file"),
                      root + QStringLiteral("/deep/er/inside-link"));
    EXPECT_EQ(failureOf([&] { core.files(root); }), u"資料夾含符號連結，已停止操作。");
    EXPECT_EQ(failureOf([&] { core.hashes(root); }), u"資料夾含符號連結，已停止操作。");
    // Dangling links count too.
    QFile::remove(root + QStringLiteral("/deep/er/inside-link"));
    test::makeSymlink(QStringLiteral("/nonexistent"), root + QStringLiteral("/dangling"));
    EXPECT_EQ(failureOf([&] { core.files(root); }), u"資料夾含符號連結，已停止操作。");
}

TEST(Files, UnreadableFolderFailsWithSystemError) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every folder";
    }
    TempHome home;
    const SwitcherCore core(home.path());
    const QString root = home / QStringLiteral("tree");
    test::writeFile(root + QStringLiteral("/closed/file"), "x");
    // Mode 0200 leaves out read permission, so listing closed fails; the error must surface
    // instead of a list that silently lacks its files.
    QFile::setPermissions(root + QStringLiteral("/closed"), QFileDevice::WriteOwner);
    EXPECT_TRUE(failureOf([&] { core.files(root); }).endsWith(QStringLiteral("Permission denied")));
}

TEST(Hashes, ManifestOfRelativePaths) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QString root = home / QStringLiteral("tree");
    test::writeFile(root + QStringLiteral("/x"), QByteArray());
    test::writeFile(root + QStringLiteral("/sub/y"), "abc");
    const QMap<QString, QString> manifest = core.hashes(root);
    // The size check rules out extra entries, which looking up the two expected keys would not
    // show.
    ASSERT_EQ(manifest.size(), 2);
    EXPECT_EQ(manifest.value(QStringLiteral("x")), kEmptyDigest);
    EXPECT_EQ(manifest.value(QStringLiteral("sub/y")),
              u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A regular file as root lies outside itself.
    EXPECT_EQ(failureOf([&] { core.hashes(root + QStringLiteral("/x")); }),
              u"檔案不在預期的來源資料夾內。");
}

TEST(Hashes, ManyFilesGiveTheSameManifestAsOneByOne) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QString root = home / QStringLiteral("tree");
    // Sizes run from 0 to 39,000 bytes. Letters repeat after 26 files, but the lengths differ: f1
    // is 1,000 b's and f27 is 27,000 b's. So there are 40 different contents, and a digest stored
    // under the wrong path shows up.
    for (int i = 0; i < 40; ++i) {
        test::writeFile(root + QStringLiteral("/f") + QString::number(i),
                        QByteArray(i * 1000, char('a' + i % 26)));
    }
    const QMap<QString, QString> manifest = core.hashes(root);
    ASSERT_EQ(manifest.size(), 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(manifest.value(QStringLiteral("f") + QString::number(i)),
                  SwitcherCore::hash(QByteArray(i * 1000, char('a' + i % 26))));
    }
}

TEST(Relative, InsideOutsideAndRoot) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QString root = home / QStringLiteral("tree");
    test::writeFile(root + QStringLiteral("/sub/f"), "x");
    EXPECT_EQ(core.relative(root + QStringLiteral("/sub/f"), root), u"sub/f");
    // Both paths are normalised before comparing: sub/../sub/f becomes sub/f, and the slash at the
    // end of root makes no difference.
    EXPECT_EQ(core.relative(root + QStringLiteral("/sub/../sub/f"), root + QStringLiteral("/")),
              u"sub/f");
    EXPECT_EQ(failureOf([&] { core.relative(root, root); }), u"檔案不在預期的來源資料夾內。");
    // tree is a plain text prefix of treeX, so the comparison has to stop at a folder boundary.
    EXPECT_EQ(failureOf([&] { core.relative(home / QStringLiteral("treeX/f"), root); }),
              u"檔案不在預期的來源資料夾內。");
}

}  // namespace
}  // namespace vantor
