/*
 * Checks what SwitcherCore derives from a home folder: the node folder for an id, the layout of
 * the other folders, and the refusal of symbolic links below home. Each of these tests makes a
 * temporary home, builds the core on it and compares full paths or messages. The hash, JSON and
 * stamp helpers are static and are checked without a home.
 */
#include "base/switcher_failure.h"
#include "engine/switcher_core.h"
#include "support/file_builders.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace vantor {
namespace {

using test::TempHome;

TEST(NodePath, AcceptsValidIdsAndRejectsOthers) {
    TempHome home;
    const SwitcherCore core(home.path());
    for (const QString& id : {QStringLiteral("personal"), QStringLiteral("tarn"), QString(64, u'a'),
                              QStringLiteral("node-1f2e"), QStringLiteral("A_b-9")}) {
        EXPECT_EQ(core.path(NodeId::fromText(id)),
                  home / (QStringLiteral(".vantor/profiles/") + id))
            << id.toStdString();
    }
    // The less obvious entries are near misses: a trailing newline can slip past a regular
    // expression that ends in "$", and the full-width letter and the Arabic digit would pass a
    // Unicode-aware letter or digit test.
    const QStringList bad{QString(),
                          QStringLiteral("-x"),
                          QStringLiteral("_x"),
                          QStringLiteral("a.b"),
                          QStringLiteral("a/b"),
                          QStringLiteral("a b"),
                          QString(65, u'a'),
                          QStringLiteral("a\n"),
                          QStringLiteral("é"),
                          QStringLiteral("Ａb"),
                          QStringLiteral("a٣"),
                          QStringLiteral("a:b")};
    for (const QString& id : bad) {
        try {
            core.path(NodeId::fromText(id));
            ADD_FAILURE() << "accepted " << id.toStdString();
        } catch (const SwitcherFailure& failure) {
            EXPECT_EQ(failure.message(), u"節點 ID 不合法。");
        }
        // The static check has to agree with path() on every rejected id.
        EXPECT_FALSE(SwitcherCore::safeName(id));
    }
}

TEST(CorePaths, HomeGivenThroughLinkIsStoredResolved) {
    TempHome home;
    test::makeFolder(home / QStringLiteral("real"));
    test::makeSymlink(home / QStringLiteral("real"), home / QStringLiteral("alias"));
    // The link, the "." and the trailing slash must all be gone from the stored home, since every
    // path below is expected to start with the real folder.
    const SwitcherCore core(home / QStringLiteral("alias/./"));
    EXPECT_EQ(core.home(), home / QStringLiteral("real"));
    EXPECT_EQ(core.state(), home / QStringLiteral("real/.vantor"));
    EXPECT_EQ(core.live(), home / QStringLiteral("real/.codex"));
    EXPECT_EQ(core.profiles(), home / QStringLiteral("real/.vantor/profiles"));
    EXPECT_EQ(core.skillsRoot(), home / QStringLiteral("real/.agents/skills"));
    EXPECT_EQ(core.receipts(), home / QStringLiteral("real/.vantor/skill-receipts"));
}

TEST(CoreHelpers, HashEncodeAndStamp) {
    EXPECT_EQ(SwitcherCore::hash(QByteArray()),
              u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(SwitcherCore::hash(QByteArrayLiteral("abc")),
              u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    // The keys go in as b, a and d, c and must come out sorted at both levels, so the order of
    // insertion does not show in the bytes.
    const QByteArray encoded = SwitcherCore::encode(QJsonObject{
        {QStringLiteral("b"), 1},
        {QStringLiteral("a"), QJsonObject{{QStringLiteral("d"), 2}, {QStringLiteral("c"), 3}}}});
    EXPECT_LT(encoded.indexOf("\"a\""), encoded.indexOf("\"b\""));
    EXPECT_LT(encoded.indexOf("\"c\""), encoded.indexOf("\"d\""));
    EXPECT_TRUE(encoded.contains("\n    \"a\""));  // pretty-printed

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}-\\d{6}$"))
                    .match(SwitcherCore::stamp())
                    .hasMatch());
}

TEST(LinkCheck, RefusesLinksBelowHomeOnly) {
    TempHome home;
    const SwitcherCore core(home.path());
    test::makeFolder(home / QStringLiteral("elsewhere"));
    test::makeFolder(home / QStringLiteral(".vantor"));
    test::makeSymlink(home / QStringLiteral("elsewhere"),
                      home / QStringLiteral(".vantor/profiles"));

    // Gives the refusal's message, or an empty string when the path is accepted.
    const auto refusal = [&](const QString& path) -> QString {
        try {
            core.rejectLinks(path);
            return {};
        } catch (const SwitcherFailure& failure) {
            return failure.message();
        }
    };
    // The link sits in the middle of the path, and the message names the link, not the last part.
    EXPECT_EQ(refusal(home / QStringLiteral(".vantor/profiles/personal/auth.json")),
              u"此操作不接受符號連結：profiles");
    EXPECT_EQ(refusal(home / QStringLiteral(".vantor/profiles")),
              u"此操作不接受符號連結：profiles");
    // A path that does not exist yet, below real folders, is fine.
    EXPECT_EQ(refusal(home / QStringLiteral(".vantor/new/deeper/file")), QString());
    // The home folder and anything outside it are never examined.
    EXPECT_EQ(refusal(home.path()), QString());
    // This link lies beside home, yet its path begins with the same characters, so a plain prefix
    // comparison would take it for a path below home.
    test::makeSymlink(home / QStringLiteral("elsewhere"),
                      home.path() + QStringLiteral("-outside-link"));
    EXPECT_EQ(refusal(home.path() + QStringLiteral("-outside-link/x")), QString());
    // The link is outside the temporary home, so the test removes it itself.
    QFile::remove(home.path() + QStringLiteral("-outside-link"));
    // A link at the first level below home and at the last level of a deep path.
    test::makeSymlink(home / QStringLiteral("elsewhere"), home / QStringLiteral(".codex"));
    EXPECT_EQ(refusal(home / QStringLiteral(".codex/auth.json")), u"此操作不接受符號連結：.codex");
    test::makeFolder(home / QStringLiteral("a/b"));
    // The target elsewhere/x does not exist: a dangling link has to be refused too.
    test::makeSymlink(home / QStringLiteral("elsewhere/x"), home / QStringLiteral("a/b/c"));
    EXPECT_EQ(refusal(home / QStringLiteral("a/b/c")), u"此操作不接受符號連結：c");
    // This spelling leads to the same link as a/b/c; the ".." must not hide it.
    EXPECT_EQ(refusal(home / QStringLiteral("a/b/../b/c")), u"此操作不接受符號連結：c");
}

}  // namespace
}  // namespace vantor
