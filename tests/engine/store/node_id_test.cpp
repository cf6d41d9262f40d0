/*
 * Checks NodeId as a value that keeps its text unchanged and answers separately whether that text
 * is unknown, built in or valid. The tests go from the unknown state and the built-in ids to the
 * naming rule, newly created ids and use in a hash set.
 */
#include "engine/store/node_id.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QSet>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(NodeId, UnknownIsAStateThatReadsAndWritesAsItsText) {
    EXPECT_TRUE(NodeId().isUnknown());
    EXPECT_EQ(NodeId(), NodeId::unknown());
    EXPECT_EQ(NodeId::unknown().text(), u"unknown"_s);
    EXPECT_EQ(NodeId::fromText(u"unknown"_s), NodeId::unknown());
    // Only the exact text: no other spelling, and no empty id, is taken for it.
    for (const QString& text : {QString(), u""_s, u"Unknown"_s, u"unknown "_s}) {
        // An empty text stays an empty id; it does not turn into the unknown state that NodeId()
        // gives.
        EXPECT_FALSE(NodeId::fromText(text).isUnknown()) << text.toStdString();
        EXPECT_NE(NodeId::fromText(text), NodeId::unknown()) << text.toStdString();
        EXPECT_EQ(NodeId::fromText(text).text(), text);
    }
    EXPECT_FALSE(NodeId::unknown().builtin());
}

TEST(NodeId, BuiltInIdsAreTheirTexts) {
    EXPECT_EQ(NodeId::personal().text(), u"personal"_s);
    EXPECT_EQ(NodeId::tarn().text(), u"tarn"_s);
    EXPECT_EQ(NodeId::fromText(u"personal"_s), NodeId::personal());
    EXPECT_EQ(NodeId::fromText(u"tarn"_s), NodeId::tarn());
    EXPECT_TRUE(NodeId::personal().builtin());
    EXPECT_TRUE(NodeId::tarn().builtin());
    // Built-in ids match by their whole text and case, so neither a capital letter nor a "node-"
    // prefix is overlooked.
    EXPECT_FALSE(NodeId::fromText(u"Tarn"_s).builtin());
    EXPECT_FALSE(NodeId::fromText(u"node-tarn"_s).builtin());
}

// The rule of the node folders. "unknown" passes it as its text always has: no node is called
// so, but a folder could be.
TEST(NodeId, AnyTextIsKeptAndOnlyTheRuleDecidesValidity) {
    const struct {
        QString text;
        bool valid;
    } cases[] = {
        {u"personal"_s, true},      {u"node-1f2e"_s, true}, {QString(64, u'a'), true},
        {u"A_b-9"_s, true},         {u"unknown"_s, true},   {QString(), false},
        {u"-x"_s, false},           {u"a b"_s, false},      {u"../x"_s, false},
        {QString(65, u'a'), false}, {u"node-é"_s, false},
    };
    for (const auto& c : cases) {
        // fromText takes bad text such as "../x" without failing and keeps it as given; whether it
        // may name a folder is a separate question for valid().
        const NodeId id = NodeId::fromText(c.text);
        EXPECT_EQ(id.valid(), c.valid) << c.text.toStdString();
        EXPECT_EQ(id.text(), c.text);
    }
}

TEST(NodeId, CreatedIdsAreNewLowerCaseUuidsThatPassTheRule) {
    const NodeId first = NodeId::created();
    const NodeId second = NodeId::created();
    EXPECT_NE(first, second);
    for (const NodeId& id : {first, second}) {
        EXPECT_TRUE(QRegularExpression(
                        u"^node-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"_s)
                        .match(id.text())
                        .hasMatch())
            << id.text().toStdString();
        // "node-" and a 36-character UUID make 41 characters, within the limit of 64.
        EXPECT_TRUE(id.valid());
        EXPECT_FALSE(id.builtin());
    }
}

TEST(NodeId, EqualIdsAreOneEntryOfASet) {
    const QSet<NodeId> ids{NodeId::personal(), NodeId::fromText(u"personal"_s), NodeId::unknown(),
                           NodeId::fromText(u"unknown"_s), NodeId::fromText(QString())};
    // Five ids go in and three remain: personal, unknown and the empty id. This needs equality and
    // hashing to agree.
    EXPECT_EQ(ids.size(), 3);
    EXPECT_TRUE(ids.contains(NodeId::unknown()));
    EXPECT_FALSE(ids.contains(NodeId::tarn()));
}

}  // namespace
}  // namespace vantor
