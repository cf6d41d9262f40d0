#include "support/event_loop.h"
#include "support/file_builders.h"
#include "window/nodes/add_node_view.h"
#include "window/nodes/personal_setup_sheet.h"
#include "window/nodes/tarn_key_view.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::waitUntil;
using test::WindowRig;

// Made up for the tests; never a real key.
const QString testKey = u"sk-window-test-4711"_s;

QLineEdit* field(QWidget* sheet, const QString& name) {
    return sheet->findChild<QLineEdit*>(name);
}

// No field of any window holds `text`, and no key field can bring it back by undo.
bool heldByAnyField(const QString& text) {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            const bool keyField = edit->echoMode() == QLineEdit::Password;
            if (edit->text().contains(text) || (keyField && edit->isUndoAvailable())) {
                return true;
            }
        }
    }
    return false;
}

struct AddNodeCase {
    const char* name;
    QString nodeName, url, model, key, website;
    bool enabled;
};

TEST(AddNodeSheet, SaveEnablingOnTheTextsAsTyped) {
    WindowRig rig;
    const QString ok = u"https://api.example.com/v1"_s;
    const AddNodeCase cases[] = {
        {"complete", u"Cloud"_s, ok, u"m"_s, testKey, QString(), true},
        {"plain HTTP base URL", u"Cloud"_s, u"http://api.example.com/v1"_s, u"m"_s, testKey,
         QString(), false},
        {"non-HTTPS website", u"Cloud"_s, ok, u"m"_s, testKey, u"ftp://example.com"_s, false},
        {"HTTPS website", u"Cloud"_s, ok, u"m"_s, testKey, u"https://example.com/usage"_s, true},
        {"name of one space (not trimmed)", u" "_s, ok, u"m"_s, testKey, QString(), true},
        {"empty name", QString(), ok, u"m"_s, testKey, QString(), false},
        {"empty model", u"Cloud"_s, ok, QString(), testKey, QString(), false},
        {"empty key", u"Cloud"_s, ok, u"m"_s, QString(), QString(), false},
        {"base URL with a leading space", u"Cloud"_s, u" "_s + ok, u"m"_s, testKey, QString(),
         false},
    };
    for (const AddNodeCase& c : cases) {
        rig.window->openAddNode();
        QWidget* sheet = rig.waitForDialog(u"addNodeSheet"_s);
        ASSERT_NE(sheet, nullptr);
        field(sheet, u"name"_s)->setText(c.nodeName);
        field(sheet, u"url"_s)->setText(c.url);
        field(sheet, u"model"_s)->setText(c.model);
        field(sheet, u"key"_s)->setText(c.key);
        field(sheet, u"website"_s)->setText(c.website);
        EXPECT_EQ(sheet->findChild<QPushButton*>(u"saveNode"_s)->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(field(sheet, u"key"_s)->echoMode(), QLineEdit::Password);
        QTest::keyClick(sheet, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(heldByAnyField(testKey)) << c.name;
    }
}

TEST(AddNodeSheet, SavesTheNodeAndForgetsTheKey) {
    WindowRig rig;
    rig.window->openAddNode();
    QWidget* sheet = rig.waitForDialog(u"addNodeSheet"_s);
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(field(sheet, u"name"_s), u"Example Cloud"_s);
    QTest::keyClicks(field(sheet, u"url"_s), u"https://api.example.com/v1"_s);
    QTest::keyClicks(field(sheet, u"model"_s), u"gpt-test"_s);
    QTest::keyClicks(field(sheet, u"key"_s), testKey);
    QTest::keyClick(sheet, Qt::Key_Return);  // Enter is "保存節點"
    EXPECT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
    EXPECT_FALSE(heldByAnyField(testKey));
    rig.controller.settle();
    ASSERT_EQ(rig.service().nodeArea().nodes().size(), 3);
    EXPECT_EQ(rig.service().nodeArea().nodes().constLast().name, u"Example Cloud");
    EXPECT_EQ(rig.service().nodeArea().currentNodeId(), u"unknown");  // added, not switched to
    EXPECT_FALSE(rig.service().error().has_value());

    // A new sheet starts empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rig.window->openAddNode();
    sheet = rig.waitForDialog(u"addNodeSheet"_s);
    ASSERT_NE(sheet, nullptr);
    for (QLineEdit* edit : sheet->findChildren<QLineEdit*>()) {
        EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
    }
    QTest::mouseClick(WindowRig::button(sheet, u"取消"_s), Qt::LeftButton);
}

TEST(TarnKeySheet, WhitespaceKeepsTheButtonDisabled) {
    WindowRig rig;
    const std::pair<QString, bool> cases[] = {
        {testKey, true},           {QString(), false},
        {testKey + u' ', false},   {testKey + u'\n', false},
        {u"sk\tkey"_s, false},     {u"sk\u00a0key"_s, false},  // no-break space
        {u"sk\u3000key"_s, false},                             // ideographic space
    };
    rig.window->openTarnKey();
    QWidget* sheet = rig.waitForDialog(u"tarnKeySheet"_s);
    ASSERT_NE(sheet, nullptr);
    for (const auto& [key, enabled] : cases) {
        field(sheet, u"key"_s)->setText(key);
        EXPECT_EQ(sheet->findChild<QPushButton*>(u"updateKey"_s)->isEnabled(), enabled)
            << key.toStdString();
    }
    QTest::mouseClick(WindowRig::button(sheet, u"取消"_s), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
    EXPECT_FALSE(heldByAnyField(testKey));
}

TEST(TarnKeySheet, SavesTheKeyAndForgetsIt) {
    WindowRig rig;
    rig.window->openTarnKey();
    QWidget* sheet = rig.waitForDialog(u"tarnKeySheet"_s);
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(field(sheet, u"key"_s), testKey);
    QTest::mouseClick(sheet->findChild<QPushButton*>(u"updateKey"_s), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
    EXPECT_FALSE(heldByAnyField(testKey));
    rig.controller.settle();
    EXPECT_TRUE(rig.service().nodeArea().ready().contains(u"tarn"_s));
    EXPECT_EQ(rig.service().serviceArea().keyStatus(), u"Key 已變更，請重新檢查");

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rig.window->openTarnKey();
    sheet = rig.waitForDialog(u"tarnKeySheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(field(sheet, u"key"_s)->text().isEmpty());
    QTest::keyClick(sheet, Qt::Key_Escape);
}

TEST(PersonalSetupSheet, PrepareAsksFirstAndSaveSaves) {
    WindowRig rig;
    test::writeFile(rig.controller.home / u".codex/auth.json"_s,
                    R"({"auth_mode":"chatgpt","tokens":{"access_token":"a","refresh_token":"r"}})");
    QTest::mouseClick(rig.find<QPushButton>(u"setUpPersonal"_s), Qt::LeftButton);
    QWidget* sheet = rig.waitForDialog(u"personalSetupSheet"_s);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QPushButton*>(u"preparePersonal"_s), Qt::LeftButton);
    QMessageBox* confirm = rig.waitForAlert(u"personalConfirmation"_s);
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->text().contains(u"<b>準備 Personal 登入？</b>"));
    QTest::mouseClick(WindowRig::button(confirm, u"取消"_s), Qt::LeftButton);
    rig.controller.settle();
    EXPECT_FALSE(rig.service().nodeArea().ready().contains(u"personal"_s));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(rig.find<QPushButton>(u"setUpPersonal"_s), Qt::LeftButton);
    sheet = rig.waitForDialog(u"personalSetupSheet"_s);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QPushButton*>(u"savePersonal"_s), Qt::LeftButton);
    EXPECT_TRUE(
        waitUntil([&] { return rig.service().nodeArea().ready().contains(u"personal"_s); }));
    rig.controller.settle();
    EXPECT_FALSE(rig.find(u"setUpPersonal"_s)->isVisible());
}

}  // namespace
}  // namespace vantor
