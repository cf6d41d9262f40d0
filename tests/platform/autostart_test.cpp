/*
 * Exercises the login-start entry with real files under a temporary home: where it lies, how its
 * state is read, and how it is written and removed. The fixture points XDG_CONFIG_HOME at its own
 * folder and derives the entry's path from it, so the tests can plant a file there, call the
 * platform functions and look at the disk again. The functions take only the application's id and
 * find the folder through the environment, which therefore has to be set before any call. Refusals
 * and system errors are checked by their message text.
 */
#include "platform/autostart.h"
#include "platform/desktop_entry_group.h"
#include "support/failure_of.h"
#include "support/file_builders.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

namespace vantor::platform {
namespace {

using namespace Qt::Literals::StringLiterals;

// Serves both as the stem of the entry's file name and as its Icon value.
const QString kId = u"example.institution.vantor"_s;

// Builds the expected text from strerror at run time, so the comparisons hold whatever wording the
// system uses for an error.
QString systemText(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// A temporary home whose XDG_CONFIG_HOME is a folder of its own, away from ~/.config.
class AutostartTest : public testing::Test {
protected:
    // The body runs after the members are initialized, so configHome already has its value. Only
    // the variable is set; the folder itself is not created.
    AutostartTest() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome)); }

    // The order of these members matters: each path is built from one declared above it, and
    // members are initialized in the order of declaration.
    test::TempHome home;
    const QString configHome = home / u"config"_s;
    const QString folder = configHome + u"/autostart"_s;
    const QString entry = folder + u'/' + kId + u".desktop"_s;
};

TEST_F(AutostartTest, StateComesFromTheEntryFile) {
    struct Row {
        const char* what;
        QByteArray text;  // nothing: no file
        AutostartState state;
    };
    // The key X-Vantor-Autostart=true in the [Desktop Entry] group decides whose entry it is;
    // Hidden=true or X-GNOME-Autostart-enabled=false then turns Vantor's own entry off. Without
    // the key an entry stays foreign even when hidden. Spaces around keys and values do not
    // matter, and neither does Hidden=true in another group.
    const Row rows[] = {
        {"no entry", {}, AutostartState::off},
        {"Vantor's",
         "[Desktop Entry]\nType=Application\nExec=vantor --tray\nX-Vantor-Autostart=true\n",
         AutostartState::on},
        {"Vantor's, edited by hand",
         "# start Vantor\n[Other Group]\nHidden=true\n\n[Desktop Entry]\n  Name[zh_TW] = 萬特\n"
         "X-Vantor-Autostart = true  \n[Desktop Action Tray]\nHidden=true\n",
         AutostartState::on},
        {"Vantor's, hidden", "[Desktop Entry]\nX-Vantor-Autostart=true\nHidden=true\n",
         AutostartState::off},
        {"Vantor's, off in GNOME",
         "[Desktop Entry]\nX-Vantor-Autostart=true\nX-GNOME-Autostart-enabled=false\n",
         AutostartState::off},
        {"foreign", "[Desktop Entry]\nType=Application\nName=Other\nExec=other\n",
         AutostartState::foreign},
        {"foreign, hidden", "[Desktop Entry]\nHidden=true\n", AutostartState::foreign},
        {"foreign, key false", "[Desktop Entry]\nExec=vantor\nX-Vantor-Autostart=false\n",
         AutostartState::foreign},
        {"key in another group", "[Desktop Entry]\nExec=x\n[Other]\nX-Vantor-Autostart=true\n",
         AutostartState::foreign},
        {"key localized only", "[Desktop Entry]\nX-Vantor-Autostart[de]=true\n",
         AutostartState::foreign},
        {"key commented out", "[Desktop Entry]\n#X-Vantor-Autostart=true\n",
         AutostartState::foreign},
        {"empty file", "", AutostartState::foreign},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QFile::remove(entry);
        // Tests for null and not for empty: {} is a null array and leaves no file, while "" is
        // empty but not null and writes a file of no bytes, which counts as foreign.
        if (!row.text.isNull()) {
            test::writeFile(entry, row.text);
        }
        EXPECT_EQ(autostartState(kId), row.state);
    }
}

TEST_F(AutostartTest, TurnsOnAndOffAndReadsBack) {
    EXPECT_EQ(autostartState(kId), AutostartState::off);
    turnAutostartOn(kId);
    EXPECT_EQ(autostartState(kId), AutostartState::on);
    EXPECT_EQ(test::entries(folder), QStringList{kId + u".desktop"_s});  // no temporary file left
    EXPECT_EQ(test::modeOf(folder), 0700u);
    EXPECT_EQ(test::modeOf(entry), 0600u);
    // Reads the written file back through the same group parser the platform code offers, so the
    // order of the keys and the spacing are left open.
    const auto keys = desktopEntryGroup(test::readBytes(entry));
    EXPECT_EQ(keys.value(u"Type"_s), u"Application"_s);
    EXPECT_EQ(keys.value(u"Name"_s), u"Vantor"_s);
    EXPECT_EQ(keys.value(u"Exec"_s), u"vantor --tray"_s);
    EXPECT_EQ(keys.value(u"TryExec"_s), u"vantor"_s);
    EXPECT_EQ(keys.value(u"Icon"_s), kId);
    EXPECT_EQ(keys.value(u"Terminal"_s), u"false"_s);
    EXPECT_FALSE(keys.contains(u"Hidden"_s));

    turnAutostartOn(kId);  // again: the same entry
    EXPECT_EQ(autostartState(kId), AutostartState::on);

    turnAutostartOff(kId);
    EXPECT_EQ(autostartState(kId), AutostartState::off);
    EXPECT_FALSE(test::exists(entry));
    turnAutostartOff(kId);  // nothing left to remove
    EXPECT_EQ(autostartState(kId), AutostartState::off);

    // Vantor's entry turned off by the desktop is Vantor's to replace and to remove.
    test::writeFile(entry, "[Desktop Entry]\nX-Vantor-Autostart=true\nHidden=true\n");
    turnAutostartOn(kId);
    EXPECT_EQ(autostartState(kId), AutostartState::on);
    // Written again because turnAutostartOn has just replaced the hidden entry; removal has to be
    // tried from the hidden state too.
    test::writeFile(entry, "[Desktop Entry]\nX-Vantor-Autostart=true\nHidden=true\n");
    turnAutostartOff(kId);
    EXPECT_FALSE(test::exists(entry));
}

TEST_F(AutostartTest, LeavesAForeignEntryAsItIs) {
    // This text would read as on in a plain file. Behind a link it must count as foreign, which
    // shows that the link itself is judged and not its target.
    const QByteArray vantors = "[Desktop Entry]\nX-Vantor-Autostart=true\n";
    const QString target = home / u"elsewhere.desktop"_s;
    const QString refusal = u"登入時啟動的設定檔不是 Vantor 建立的，未變更："_s + entry;
    struct Row {
        const char* what;
        std::function<void()> make;
        std::function<void()> unchanged;
    };
    // The CRLF line ends, the trailing remark and Hidden=true would not survive a parse and
    // rewrite unnoticed, so comparing the bytes shows that the file was not touched.
    const QByteArray foreign =
        "[Desktop Entry]\r\nName=Other # mine\r\nExec=other\r\nHidden=true\r\n";
    // Each row plants something at the entry's path and brings its own check, which runs after
    // both refusals. In the last row, creating "inside" makes the entry's path itself a folder
    // that is not empty.
    const Row rows[] = {
        {"another program's file", [&] { test::writeFile(entry, foreign); },
         [&] { EXPECT_EQ(test::readBytes(entry), foreign); }},
        {"a link to Vantor's entry",
         [&] {
             test::writeFile(target, vantors);
             test::makeSymlink(target, entry);
         },
         [&] {
             EXPECT_EQ(QFile::symLinkTarget(entry), target);
             EXPECT_EQ(test::readBytes(target), vantors);
         }},
        {"a folder", [&] { test::makeFolder(entry + u"/inside"_s); },
         [&] { EXPECT_TRUE(test::exists(entry + u"/inside"_s)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.make();
        EXPECT_EQ(autostartState(kId), AutostartState::foreign);
        EXPECT_EQ(test::failureOf([] { turnAutostartOn(kId); }), refusal);
        row.unchanged();
        EXPECT_EQ(test::failureOf([] { turnAutostartOff(kId); }), refusal);
        row.unchanged();
        EXPECT_EQ(test::entries(folder), QStringList{kId + u".desktop"_s});
        // One of these two calls clears the place for the next row: the first removes a file or
        // the link without its target, the second a folder, which QFile::remove cannot delete.
        QFile::remove(entry);
        QDir(entry).removeRecursively();
    }
}

TEST_F(AutostartTest, FollowsXdgConfigHome) {
    const QString underHome = home / u".config/autostart/"_s + kId + u".desktop"_s;
    struct Row {
        const char* what;
        // std::nullopt unsets the variable, while an empty array sets it to an empty value. Both
        // lead to ~/.config, as does a relative path.
        std::optional<QByteArray> value;
        QString path;
    };
    const Row rows[] = {
        {"set", QFile::encodeName(configHome), entry},
        {"with a trailing slash", QFile::encodeName(configHome) + "/", entry},
        {"unset", std::nullopt, underHome},
        {"empty", QByteArray(""), underHome},
        {"relative", QByteArray("config"), underHome},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.value) {
            qputenv("XDG_CONFIG_HOME", *row.value);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
        EXPECT_EQ(autostartPath(kId), row.path);
    }
    // Unset: the entry and its missing folders are made under the home folder.
    qunsetenv("XDG_CONFIG_HOME");
    turnAutostartOn(kId);
    EXPECT_EQ(autostartState(kId), AutostartState::on);
    EXPECT_TRUE(test::exists(underHome));
    // Only the fixture's old value named this folder, so its absence shows that the path is worked
    // out anew from the environment at each call.
    EXPECT_FALSE(test::exists(configHome));
}

TEST_F(AutostartTest, AFileInPlaceOfTheFolderFailsWithTheSystemText) {
    test::writeFile(folder, "not a folder");
    // Nothing can exist below a plain file, so the state is off and not an error. Turning on has
    // to create something there and fails with ENOTDIR, naming the folder and not the entry.
    EXPECT_EQ(autostartState(kId), AutostartState::off);
    EXPECT_EQ(test::failureOf([] { turnAutostartOn(kId); }),
              folder + u": "_s + systemText(ENOTDIR));
    EXPECT_EQ(test::readBytes(folder), "not a folder");
    turnAutostartOff(kId);  // there is no entry to remove
}

TEST_F(AutostartTest, AReadOnlyFolderFailsWithTheSystemText) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not hold back root";
    }
    test::makeFolder(folder);
    // Read and execute without write: the folder can be listed and entered, but no name can be
    // added to it or removed from it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString onFailure = test::failureOf([] { turnAutostartOn(kId); });
    // Only the start and the end of the message are fixed, so the text between the path and the
    // system's reason is left open.
    EXPECT_TRUE(onFailure.startsWith(entry + u": "_s)) << onFailure.toStdString();
    EXPECT_TRUE(onFailure.endsWith(systemText(EACCES))) << onFailure.toStdString();
    EXPECT_EQ(test::entries(folder), QStringList{});

    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The entry can only be made while the folder is writable. The write permission is then taken
    // away again, because deleting a file depends on its folder's permissions and not on its own.
    turnAutostartOn(kId);
    const QByteArray written = test::readBytes(entry);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(test::failureOf([] { turnAutostartOff(kId); }), entry + u": "_s + systemText(EACCES));
    EXPECT_EQ(test::readBytes(entry), written);
    EXPECT_EQ(autostartState(kId), AutostartState::on);
}

}  // namespace
}  // namespace vantor::platform
