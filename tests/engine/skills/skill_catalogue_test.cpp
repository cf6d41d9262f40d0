/*
 * Checks how the engine lists the skills found below .agents/skills and .codex/skills, and how
 * receipts are written and read back. Tests lay out skill folders and receipt files in a temporary
 * home, then ask a new engine for the list, so the outcome depends on the disk alone. A skill
 * counts as managed when it sits in the .agents root and has a receipt that decodes; otherwise it
 * is still listed, with a fixed label as its source. The last test covers the JSON form of a
 * receipt by itself.
 */
#include "engine/switcher_core.h"
#include "skill_fixtures.h"
#include "support/file_builders.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vantor {
namespace {

using test::SkillTest;

class SkillCatalogue : public SkillTest {
protected:
    QString agents(const QString& name) const {
        return home / (QStringLiteral(".agents/skills/") + name);
    }
    QString codex(const QString& name) const {
        return home / (QStringLiteral(".codex/skills/") + name);
    }
    // Takes a JSON object rather than a receipt, so that tests can store receipts with missing or
    // mistyped fields.
    void writeReceipt(const QString& name, const QJsonObject& object) const {
        test::writeFile(
            home / (QStringLiteral(".vantor/skill-receipts/") + name + QStringLiteral(".json")),
            QJsonDocument(object).toJson());
    }
    // The hash is not computed from any skill folder. Tests that expect a managed skill with this
    // receipt therefore also show that listing does not compare file contents.
    static QJsonObject receiptJson(const QString& name, const QString& location) {
        return SkillReceipt{name,
                            SkillSource{QStringLiteral("local"), location, {}, {}},
                            QStringLiteral("本機來源"),
                            {{QStringLiteral("SKILL.md"), QString(64, u'0')}},
                            QDateTime::currentDateTimeUtc()}
            .toJson();
    }
    QStringList names() const {
        QStringList result;
        for (const SkillItem& item : core().skills()) {
            result.append(item.name);
        }
        return result;
    }
};

TEST_F(SkillCatalogue, NoRootsGiveAnEmptyList) {
    EXPECT_TRUE(core().skills().isEmpty());
}

TEST_F(SkillCatalogue, ListsByCodePointSkippingHiddenAndFoldersWithoutSkillMd) {
    for (const QString& name : {QStringLiteral("beta"), QStringLiteral("Gamma"),
                                QStringLiteral("delta"), QStringLiteral(".hidden-skill")}) {
        // Each SKILL.md declares the name "x", yet the list below holds the folder names, so an
        // item is named after its folder. The hidden folder has a valid SKILL.md and is left out
        // for its leading dot alone.
        test::writeSkill(agents(name), QStringLiteral("x"));
    }
    test::makeFolder(agents(QStringLiteral("alpha")));
    test::writeText(agents(QStringLiteral("plain-file")), QStringLiteral("SKILL.md"));
    // By code point "G" (0x47) comes before "b" (0x62) and "d" (0x64). An order that ignores case
    // would put Gamma last.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Gamma"), QStringLiteral("beta"),
                                    QStringLiteral("delta")}));
}

TEST_F(SkillCatalogue, BothRootsManagedOnlyInAgentsRoot) {
    test::writeSkill(agents(QStringLiteral("pdf")), QStringLiteral("pdf"));
    test::writeSkill(codex(QStringLiteral("pdf")), QStringLiteral("pdf"));
    // The receipt file is found by skill name alone, and both roots hold a "pdf". Only the copy in
    // .agents may claim it.
    writeReceipt(QStringLiteral("pdf"),
                 receiptJson(QStringLiteral("pdf"), QStringLiteral("/src/pdf")));

    const QList<SkillItem> items = core().skills();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].path, agents(QStringLiteral("pdf")));
    EXPECT_TRUE(items[0].managed);
    EXPECT_EQ(items[0].source, u"/src/pdf");
    // The id is the full path, which keeps two skills of the same name apart.
    EXPECT_EQ(items[0].id(), agents(QStringLiteral("pdf")));
    EXPECT_EQ(items[1].path, codex(QStringLiteral("pdf")));
    EXPECT_FALSE(items[1].managed);
    EXPECT_EQ(items[1].source, u"既有 Skill（非本 App 管理）");
}

// Each broken receipt differs from the good one in a single field, so a failure points to the
// check that let it through.
TEST_F(SkillCatalogue, UndecodableReceiptsMeanUnmanaged) {
    const QJsonObject good = receiptJson(QStringLiteral("a"), QStringLiteral("/src/a"));
    QJsonObject isoDate = good;
    // The date has to be a number in the JSON, so an ISO text makes the whole receipt undecodable.
    isoDate.insert(QStringLiteral("updatedAt"), QStringLiteral("2024-01-01T00:00:00Z"));
    QJsonObject noRevision = good;
    noRevision.remove(QStringLiteral("revision"));
    QJsonObject badSource = good;
    badSource.insert(QStringLiteral("source"),
                     QJsonObject{{QStringLiteral("kind"), QStringLiteral("local")}});
    // A hash must be a string; here it is the number 1.
    QJsonObject badHash = good;
    badHash.insert(QStringLiteral("hashes"), QJsonObject{{QStringLiteral("SKILL.md"), 1}});
    const QList<std::pair<QString, QJsonObject>> receipts{{QStringLiteral("a-good"), good},
                                                          {QStringLiteral("b-iso"), isoDate},
                                                          {QStringLiteral("c-norev"), noRevision},
                                                          {QStringLiteral("d-source"), badSource},
                                                          {QStringLiteral("e-hash"), badHash}};
    // The prefixes a to f fix the sort order, so index 0 is the good receipt and 1 to 5 are the
    // broken ones. The good receipt names "a" inside while its folder is "a-good", and it still
    // counts as managed.
    for (const auto& [name, object] : receipts) {
        test::writeSkill(agents(name), name);
        writeReceipt(name, object);
    }
    test::writeSkill(agents(QStringLiteral("f-text")), QStringLiteral("f"));
    test::writeText(home / QStringLiteral(".vantor/skill-receipts/f-text.json"),
                    QStringLiteral("not json"));

    const QList<SkillItem> items = core().skills();
    ASSERT_EQ(items.size(), 6);
    EXPECT_TRUE(items[0].managed);
    for (qsizetype i = 1; i < items.size(); ++i) {
        EXPECT_FALSE(items[i].managed) << items[i].name.toStdString();
        EXPECT_EQ(items[i].source, u"既有 Skill（非本 App 管理）");
    }
}

TEST_F(SkillCatalogue, LinkedSkillFolderIsListedAndUnlistableRootFails) {
    test::writeSkill(scratch / QStringLiteral("elsewhere/real"), QStringLiteral("real"));
    test::makeSymlink(scratch / QStringLiteral("elsewhere/real"), agents(QStringLiteral("linked")));
    // The item takes the name of the link, not that of the folder it leads to.
    EXPECT_EQ(names(), QStringList{QStringLiteral("linked")});

    // A root that does not exist is simply empty, as the first test shows, but one that exists and
    // cannot be listed fails the whole call, even though the other root is readable.
    test::writeText(home / QStringLiteral(".codex/skills"), QStringLiteral("a file, not a folder"));
    EXPECT_TRUE(test::skillFailureOf([&] { core().skills(); }).has_value());
}

TEST_F(SkillCatalogue, ReceiptRoundTripsWithSortedKeysAndReferenceDate) {
    // The first number is the start of 2001 in UTC, in milliseconds since 1970. The receipt stores
    // seconds from that date, so the added 1500 ms must appear as 1.5 in the JSON.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(978307200000 + 1500, Qt::UTC);
    const SkillReceipt receipt{
        QStringLiteral("pdf"),
        SkillSource{QStringLiteral("github"), QStringLiteral("https://x/o/r"),
                    QStringLiteral("skills/pdf"), QStringLiteral("v1")},
        QStringLiteral("abc"),
        {{QStringLiteral("SKILL.md"), QString(64, u'a')}},
        date};
    const QByteArray bytes = SwitcherCore::encode(receipt.toJson());
    QList<qsizetype> positions;
    for (const char* key :
         {"\"hashes\"", "\"name\"", "\"revision\"", "\"source\"", "\"updatedAt\""}) {
        positions.append(bytes.indexOf(key));
    }
    // Positions that rise in the alphabetical order of the keys show that the encoder sorts them.
    // The two comparisons after the date check do the same for pairs of keys inside the source
    // object.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\"updatedAt\": 1.5")) << bytes.toStdString();
    EXPECT_LT(bytes.indexOf("\"kind\""), bytes.indexOf("\"location\""));
    EXPECT_LT(bytes.indexOf("\"ref\""), bytes.indexOf("\"subpath\""));

    test::writeFile(scratch / QStringLiteral("r.json"), bytes);
    const SkillReceipt back = SkillReceipt::read(scratch / QStringLiteral("r.json"));
    EXPECT_EQ(back.name, receipt.name);
    EXPECT_EQ(back.source, receipt.source);
    EXPECT_EQ(back.revision, receipt.revision);
    EXPECT_EQ(back.hashes, receipt.hashes);
    // Equality here shows that the fraction of a second survives the trip through the JSON number.
    EXPECT_EQ(back.updatedAt, date);
    // Pins the exact value of the built-in source, because installs compare it with the source
    // stored in a receipt.
    EXPECT_EQ(SkillSource::shipped(),
              (SkillSource{
                  QStringLiteral("bundled"), QStringLiteral("Tarn LLM API（App 內建）"), {}, {}}));
}

}  // namespace
}  // namespace vantor
