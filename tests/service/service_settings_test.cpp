/*
 * Checks the rules for the two stored service addresses, from the test of a single address to
 * loading and saving the settings file. The expected addresses are built from the service's own
 * origin and port, so the tables hold for a build with another port too. Tests that touch the disk
 * work in a TempHome of their own, and failureOf turns a refusal into text that can be compared.
 * Together they pin down that a refused load or save leaves the settings as they were, and that a
 * successful save first backs up the file it replaces.
 */
#include "base/switcher_failure.h"
#include "service/service_host.h"
#include "service/service_texts.h"
#include "service/tarn_service_settings.h"
#include "service_origin.h"
#include "support/file_builders.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QDir>
#include <functional>
#include <optional>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::TempHome;

// Gives nothing when the action completes and the failure's message when it throws
// SwitcherFailure. Another type of exception is not caught here, so it reaches GoogleTest and
// fails the test instead of passing for an expected refusal.
template <typename Action>
std::optional<QString> failureOf(Action action) {
    try {
        action();
        return std::nullopt;
    } catch (const SwitcherFailure& failure) {
        return failure.message();
    }
}

// The origin as a user would type it, with the host spelled out.
const QString kOrigin = serviceOrigin();
// Port 443 is the default of https and is left out; another port has to be part of the address.
// With port 8443 this is the host name followed by ":8443".
const QString kHostPort = servicePort() == 443
                              ? serviceHostName()
                              : serviceHostName() + u':' + QString::number(servicePort());

TEST(ServiceSettings, AddressRule) {
    struct Row {
        QString text;
        bool valid;
    };
    // Rows that should fail differ from a valid address in one respect, so a wrong result points
    // to one rule. A bare "?" or "#" counts as a query or fragment even with nothing after it, and
    // a password without a user name still counts as credentials. Spaces, including U+3000 and
    // U+00A0, must be refused rather than trimmed. The row with port 8443 is valid just when the
    // service itself uses that port.
    const QList<Row> rows{
        {kOrigin + u"/"_s, true},
        {kOrigin + u"/mireloapi/me"_s, true},
        {kOrigin + u"/any/path/at/all.json"_s, true},
        {kOrigin, false},                              // no path
        {u"http://"_s + kHostPort + u"/x"_s, false},   // not https
        {u"HTTPS://"_s + kHostPort + u"/x"_s, false},  // scheme as written
        {u"https://other.example/x"_s, false},
        {u"https://sub."_s + kHostPort + u"/x"_s, false},
        {u"https://"_s + serviceHostName() + u".evil.example/x"_s, false},
        {u"https://"_s + serviceHostName() + u":8443/x"_s, servicePort() == 8443},
        {u"https://user@"_s + kHostPort + u"/x"_s, false},
        {u"https://user:pw@"_s + kHostPort + u"/x"_s, false},
        {u"https://:pw@"_s + kHostPort + u"/x"_s, false},
        {kOrigin + u"/x?"_s, false},
        {kOrigin + u"/x?a=1"_s, false},
        {kOrigin + u"/x#"_s, false},
        {kOrigin + u"/x#top"_s, false},
        {u" "_s + kOrigin + u"/x"_s, false},
        {kOrigin + u"/x "_s, false},
        {kOrigin + u"/a b"_s, false},
        {kOrigin + u"/x\n"_s, false},
        {kOrigin + u"/x\u3000"_s, false},
        {kOrigin + u"/x\u00A0"_s, false},
        {u""_s, false},
        {u"not a url"_s, false},
        {u"https:/"_s + kHostPort + u"/x"_s, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TarnServiceSettings::validURL(row.text), row.valid) << row.text.toStdString();
    }
    // An explicit port equal to the service's own is accepted (443 in released builds).
    EXPECT_TRUE(TarnServiceSettings::validURL(u"https://"_s + serviceHostName() + u':' +
                                              QString::number(servicePort()) + u"/x"_s));
    // Leaving the port out means 443. A service on 443 therefore refuses ":444", while a service
    // on 8443, say, refuses both the bare host and an explicit ":443".
    if (servicePort() == 443) {
        EXPECT_FALSE(
            TarnServiceSettings::validURL(u"https://"_s + serviceHostName() + u":444/x"_s));
    } else {
        EXPECT_FALSE(TarnServiceSettings::validURL(u"https://"_s + serviceHostName() + u"/x"_s));
        EXPECT_FALSE(
            TarnServiceSettings::validURL(u"https://"_s + serviceHostName() + u":443/x"_s));
    }
}

TEST(ServiceSettings, DefaultsAndConstants) {
    const TarnServiceSettings defaults;
    EXPECT_EQ(defaults.usageWebsite, kOrigin + u"/mireloapi/me"_s);
    EXPECT_EQ(defaults.quotaEndpoint, QString());
    EXPECT_EQ(TarnServiceSettings::officialHome(), kOrigin + u"/"_s);
    EXPECT_EQ(TarnServiceSettings::officialGuide(), kOrigin + u"/mireloapi/"_s);
    EXPECT_TRUE(TarnServiceSettings::validURL(defaults.usageWebsite));
    // For a valid value, validated() returns an equal one; for an invalid one it throws, as the
    // rows below show.
    EXPECT_EQ(defaults.validated(), defaults);

    struct Row {
        const char* name;
        TarnServiceSettings value;
        bool valid;
    };
    // The two members differ on empty text: the quota endpoint may be empty, the usage page may
    // not. A single space is not empty, so it has to pass the address rule and fails.
    const QList<Row> rows{
        {"empty endpoint", {kOrigin + u"/me"_s, QString()}, true},
        {"valid endpoint", {kOrigin + u"/me"_s, kOrigin + u"/quota"_s}, true},
        {"empty usage page", {QString(), QString()}, false},
        {"foreign endpoint", {kOrigin + u"/me"_s, u"https://other.example/q"_s}, false},
        {"endpoint of spaces", {kOrigin + u"/me"_s, u" "_s}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failureOf([&] { row.value.validated(); }),
                  row.valid ? std::nullopt
                            : std::optional<QString>(service::texts::serviceAddressInvalid));
    }
}

TEST(ServiceSettings, LoadWithoutFileGivesDefaultsAndWritesNothing) {
    TempHome home;
    EXPECT_EQ(TarnServiceSettings::load(home.path()), TarnServiceSettings());
    EXPECT_EQ(TarnServiceSettings::file(home.path()), home / u".vantor/service-settings.json"_s);
    // Loading must not even create the data folder, so asking for settings leaves a fresh home
    // untouched.
    EXPECT_FALSE(test::exists(home / u".vantor"_s));
}

TEST(ServiceSettings, LoadFailuresLeaveTheFileAlone) {
    TempHome home;
    const QString file = TarnServiceSettings::file(home.path());
    // Separates two kinds of failure: content that cannot be read as settings, and content that
    // reads well but holds a refused address.
    struct Row {
        const char* name;
        QByteArray content;
        std::optional<QString> message;  // nothing: the reader's own failure
    };
    // A complete file in compact form, kept for the last check, which cuts off its closing brace
    // to add one more member.
    const QByteArray valid =
        (u"{\"quotaEndpoint\":\"\",\"usageWebsite\":\""_s + kOrigin + u"/me\"}"_s).toUtf8();
    const QList<Row> rows{
        {"only usageWebsite", (u"{\"usageWebsite\":\""_s + kOrigin + u"/me\"}"_s).toUtf8(),
         std::nullopt},
        {"non-string member",
         (u"{\"quotaEndpoint\":1,\"usageWebsite\":\""_s + kOrigin + u"/me\"}"_s).toUtf8(),
         std::nullopt},
        {"not JSON", "usageWebsite=x", std::nullopt},
        {"empty usage page", R"({"quotaEndpoint":"","usageWebsite":""})",
         service::texts::serviceAddressInvalid},
        {"foreign usage page", R"({"quotaEndpoint":"","usageWebsite":"https://evil.example/me"})",
         service::texts::serviceAddressInvalid},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::writeFile(file, row.content);
        const std::optional<QString> failure =
            failureOf([&] { TarnServiceSettings::load(home.path()); });
        ASSERT_TRUE(failure.has_value());
        // An address failure has one fixed text. A reader failure is recognised by its start, the
        // path of the file, and must not be mistaken for the address text.
        if (row.message) {
            EXPECT_EQ(*failure, *row.message);
        } else {
            EXPECT_NE(*failure, service::texts::serviceAddressInvalid);
            EXPECT_TRUE(failure->startsWith(file)) << failure->toStdString();
        }
        // A file that fails to load keeps its bytes: it is neither repaired nor replaced by
        // defaults.
        EXPECT_EQ(test::readBytes(file), row.content);
    }
    // Extra members are ignored; an empty endpoint is valid.
    test::writeFile(file, valid.chopped(1) + ",\"extra\":[1]}");
    EXPECT_EQ(TarnServiceSettings::load(home.path()),
              (TarnServiceSettings{kOrigin + u"/me"_s, QString()}));
}

TEST(ServiceSettings, SaveWritesSortedOwnerOnlyJsonThroughAGuardedOperation) {
    TempHome home;
    const TarnServiceSettings value{kOrigin + u"/mireloapi/me"_s, kOrigin + u"/quota/v1"_s};
    const QString message = value.save(home.path());
    // The message has the saved text on its first line and the backup folder after the marker on
    // the second. The second save below relies on this layout to find its backup.
    EXPECT_TRUE(message.startsWith(service::texts::serviceSettingsSaved + u"\n已驗證備份："_s))
        << message.toStdString();
    const QString file = TarnServiceSettings::file(home.path());
    // Compares whole bytes, so member order, the indent of four spaces and the final newline are
    // all part of the format.
    EXPECT_EQ(test::readBytes(file),
              (u"{\n    \"quotaEndpoint\": \""_s + value.quotaEndpoint +
               u"\",\n    \"usageWebsite\": \""_s + value.usageWebsite + u"\"\n}\n"_s)
                  .toUtf8());
    EXPECT_EQ(test::modeOf(file), 0600u);
    EXPECT_EQ(TarnServiceSettings::load(home.path()), value);
    // The lock must be gone after a successful save, or the next save in this home would be
    // refused.
    EXPECT_FALSE(test::exists(home / u".vantor/gui.lock"_s));

    // A second save backs up the first file.
    const QByteArray firstBytes = test::readBytes(file);
    const TarnServiceSettings second{kOrigin + u"/other"_s, QString()};
    const QString again = second.save(home.path());
    // Takes what follows the marker, then cuts it at the first line break. From
    // "saved\n已驗證備份：/a/b\nmore" this leaves "/a/b".
    const QString backup = again.section(u"已驗證備份："_s, 1).section(u'\n', 0, 0);
    // The backup must hold the bytes from before the second save, not the newly written ones.
    EXPECT_EQ(test::readBytes(backup + u"/service-settings/service-settings.json"_s), firstBytes);
    EXPECT_EQ(TarnServiceSettings::load(home.path()), second);
}

TEST(ServiceSettings, InvalidValueIsRefusedBeforeAnythingIsTouched) {
    TempHome home;
    const TarnServiceSettings bad{u"https://evil.example/me"_s, QString()};
    EXPECT_EQ(failureOf([&] { bad.save(home.path()); }), service::texts::serviceAddressInvalid);
    // The missing folder shows that the address is checked before the save creates anything in it.
    EXPECT_FALSE(test::exists(home / u".vantor"_s));  // no lock, no backup, no status record
}

TEST(ServiceSettings, SaveWithTheLockHeldChangesNothing) {
    TempHome home;
    const TarnServiceSettings first{kOrigin + u"/first"_s, QString()};
    // Saves once without a lock, so that there is a file whose bytes can be compared after the
    // refused save.
    first.save(home.path());
    const QByteArray before = test::readBytes(TarnServiceSettings::file(home.path()));
    // The lock is a folder of this name, so creating it by hand looks to save() like another
    // operation in progress.
    test::makeFolder(home / u".vantor/gui.lock"_s);
    const std::optional<QString> failure = failureOf([&] {
        TarnServiceSettings{kOrigin + u"/second"_s, QString()}.save(home.path());
    });
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->startsWith(u"另一項操作正在執行"_s));
    EXPECT_EQ(test::readBytes(TarnServiceSettings::file(home.path())), before);
}

TEST(ServiceSettings, LinkedDataHomeIsRefused) {
    TempHome home;
    test::makeFolder(home / u"elsewhere"_s);
    test::makeSymlink(home / u"elsewhere"_s, home / u".vantor"_s);
    // The default value is valid, so a refusal below comes from the link and not from an address.
    const TarnServiceSettings value;
    // The two lambdas have different types; wrapping both in std::function gives the list one
    // element type.
    for (const auto& attempt :
         {std::function<void()>([&] { TarnServiceSettings::load(home.path()); }),
          std::function<void()>([&] { value.save(home.path()); })}) {
        const std::optional<QString> failure = failureOf(attempt);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(*failure, u"此操作不接受符號連結：.vantor"_s);
    }
    // Looks at the folder behind the link, where a load or save that followed it would have left
    // its files.
    EXPECT_TRUE(QDir(home / u"elsewhere"_s).isEmpty());
}

}  // namespace
}  // namespace vantor
