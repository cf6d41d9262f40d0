/*
 * Opens the sheets for adding a node, for adding one from the live service, for the Tarn key and
 * for the Personal login, and takes them through saving, cancelling and refusal. The tests fill
 * fields found by object name, check when the save button is enabled, and after closing compare
 * the controller's nodes, readiness or error. Keys get special care: two helpers search the
 * application's widgets for a key that is still held or shown. Where a sheet is opened again under
 * the same name, pending deletions are run first, so that the next lookup finds the new sheet and
 * not the closed one.
 */
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/qt_printers.h"
#include "window/kit/disclosure_group.h"
#include "window/nodes/add_node_view.h"
#include "window/nodes/personal_setup_sheet.h"
#include "window/nodes/tarn_key_view.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::visibleText;
using test::waitUntil;
using test::WindowRig;

// Made up for the tests; never a real key.
const QString testKey = u"sk-window-test-4711"_s;

// Null when the sheet has no line edit of that name; callers use the result unchecked, so a
// renamed field ends the test with a crash.
QLineEdit* field(QWidget* sheet, const QString& name) {
    return sheet->findChild<QLineEdit*>(name);
}

// No field of any window holds `text`, and no key field can bring it back by undo.
bool heldByAnyField(const QString& text) {
    // The search takes in closed windows that aren't deleted yet, so it can be used right after a
    // sheet closes. True means that the text is still held, so callers expect false.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // What undo would bring back can't be read from outside, so a password field with any
            // undo step counts as holding the key, even when its text is empty.
            const bool keyField = edit->echoMode() == QLineEdit::Password;
            if (edit->text().contains(text) || (keyField && edit->isUndoAvailable())) {
                return true;
            }
        }
    }
    return false;
}

// Whether any widget of any window shows `text`: in its text, title, tooltip or accessible
// name or description.
bool shownAnywhere(const QString& text) {
    for (QWidget* widget : QApplication::allWidgets()) {
        // These four strings exist on every widget. The casts below add the main text of labels,
        // line edits, buttons and plain text editors; other kinds of widget are judged by the four
        // alone.
        QStringList shown{widget->windowTitle(), widget->toolTip(), widget->accessibleName(),
                          widget->accessibleDescription()};
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            shown.append(label->text());
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            shown.append(edit->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            shown.append(button->text());
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            shown.append(plain->toPlainText());
        }
        if (std::any_of(shown.begin(), shown.end(),
                        [&](const QString& s) { return s.contains(text); })) {
            return true;
        }
    }
    return false;
}

// One set of typed texts and whether they may be saved; the name just labels a failure.
struct AddNodeCase {
    const char* name;
    QString nodeName, url, model, key, website;
    bool enabled;
};

TEST(AddNodeSheet, SaveEnablingOnTheTextsAsTyped) {
    WindowRig rig;
    const QString ok = u"https://api.example.com/v1"_s;
    // Saving needs a name, a model and a key that aren't empty, an HTTPS base URL, and a website
    // that is either empty or HTTPS. Most rows break one of these rules and leave the rest
    // complete, so a failure points to a single rule. Texts are judged untrimmed: a space is
    // enough as a name, but a space before the base URL spoils it.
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
    // A fresh sheet is opened for each row, so no text carries over from the row before.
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
        // Escape must drop the key as well, also in the rows that could have been saved.
        QTest::keyClick(sheet, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
        // A closed sheet is only marked for deletion. Without this step it could still be found
        // under the name addNodeSheet in the next round.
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
    // The key is typed, not set. Typing leaves undo steps that setText() would wipe, so this is
    // the case in which forgetting the key also means clearing the undo history.
    QTest::keyClicks(field(sheet, u"key"_s), testKey);
    QTest::keyClick(sheet, Qt::Key_Return);  // Enter is "保存節點"
    EXPECT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
    // Checked before the pending deletions are forced, so the sheet can't count on its own
    // destruction to get rid of the key.
    EXPECT_FALSE(heldByAnyField(testKey));
    rig.controller.settle();
    // Personal and Tarn are listed from the start, so the new node is the third and comes last.
    ASSERT_EQ(rig.service().nodeArea().nodes().size(), 3);
    EXPECT_EQ(rig.service().nodeArea().nodes().constLast().name, u"Example Cloud");
    EXPECT_EQ(rig.service().nodeArea().currentNodeId().text(),
              u"unknown");  // added, not switched to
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

TEST(AddNodeFromLiveSheet, OfferedOnlyForALiveServiceOfItsOwn) {
    {
        // The inner block destroys this window before the next rig is built, so the two homes and
        // their widgets don't mix.
        WindowRig rig([](const QString& home) { test::setUpOwnService(home); });
        EXPECT_TRUE(rig.find(u"liveService"_s)->isVisible());
        EXPECT_TRUE(rig.find(u"addNodeFromLive"_s)->isVisible());
        EXPECT_EQ(rig.find<QLabel>(u"liveServiceDetail"_s)->accessibleName(),
                  test::ownServiceURL + u" · "_s + test::ownServiceModel);
        // The details show address and model; the key must not turn up even in a tooltip or an
        // accessible text.
        EXPECT_FALSE(shownAnywhere(test::ownServiceKey));
    }
    WindowRig rig(test::setUpPersonalAndTarn);
    EXPECT_FALSE(rig.find(u"liveService"_s)->isVisible());
    EXPECT_FALSE(rig.find(u"addNodeFromLive"_s)->isVisible());
}

TEST(AddNodeFromLiveSheet, ShowsTheServiceAsksNoKeyAndAddsTheNode) {
    WindowRig rig([](const QString& home) { test::setUpOwnService(home); });
    QTest::mouseClick(rig.find<QPushButton>(u"addNodeFromLive"_s), Qt::LeftButton);
    QWidget* sheet = rig.waitForDialog(u"addNodeFromLiveSheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(u"url"_s)->accessibleName(), test::ownServiceURL);
    EXPECT_EQ(sheet->findChild<QLabel*>(u"model"_s)->accessibleName(), test::ownServiceModel);
    EXPECT_TRUE(visibleText(sheet).contains(test::ownServiceURL));
    // Only the name and the website can be typed; nothing takes or shows the key.
    QStringList editable;
    for (QLineEdit* edit : sheet->findChildren<QLineEdit*>()) {
        editable.append(edit->objectName());
        EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
    }
    // Comparing the whole list also rules out an extra field that the test doesn't know about. The
    // order is that in which findChildren() meets the fields.
    EXPECT_EQ(editable, (QStringList{u"name"_s, u"website"_s}));
    EXPECT_FALSE(shownAnywhere(test::ownServiceKey));

    auto* save = sheet->findChild<QPushButton*>(u"saveNode"_s);
    // The last row must stay a valid one: its texts remain in the fields, and Enter below saves
    // exactly them. That is where the website compared at the end comes from.
    const std::tuple<QString, QString, bool> cases[] = {
        {QString(), QString(), false},
        {u"Gateway"_s, QString(), true},
        {u"Gateway"_s, u"http://gateway.example.org/usage"_s, false},
        {u"Gateway"_s, u"https://gateway.example.org/usage"_s, true},
    };
    for (const auto& [name, website, enabled] : cases) {
        field(sheet, u"name"_s)->setText(name);
        field(sheet, u"website"_s)->setText(website);
        EXPECT_EQ(save->isEnabled(), enabled) << name.toStdString() << website.toStdString();
    }
    QTest::keyClick(sheet, Qt::Key_Return);  // Enter is "保存節點"
    EXPECT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
    rig.controller.settle();
    // The message reads the error without a check, which is fine because GoogleTest evaluates it
    // only when the expectation fails, that is, when there is an error.
    EXPECT_FALSE(rig.service().error().has_value()) << rig.service().error()->toStdString();
    ASSERT_EQ(rig.service().nodeArea().nodes().size(), 3);
    const Node added = rig.service().nodeArea().nodes().constLast();
    EXPECT_EQ(added.name, u"Gateway");
    // Address and model were not typed anywhere; they come from the live settings.
    EXPECT_EQ(added.baseURL, test::ownServiceURL);
    EXPECT_EQ(added.model, test::ownServiceModel);
    EXPECT_EQ(added.website, u"https://gateway.example.org/usage");
    EXPECT_TRUE(rig.find(u"nodeRow-"_s + added.id.text())->isVisible());
    // The log widget doesn't exist until its group is opened. Opening it here also puts its text
    // within reach of the last search for the key.
    rig.find<ui::DisclosureGroup>(u"logGroup"_s)->setExpanded(true);
    EXPECT_TRUE(rig.find<QPlainTextEdit>(u"log"_s)->toPlainText().startsWith(
        u"已新增 Gateway，尚未切換。目前設定不變。\n"_s));
    EXPECT_FALSE(shownAnywhere(test::ownServiceKey));
}

TEST(AddNodeFromLiveSheet, ARefusalIsTheFailureAlert) {
    WindowRig rig([](const QString& home) {
        test::setUpOwnService(home);
        // The login file is overwritten after the set-up, so the live service is still offered but
        // has no key. The refusal therefore comes on saving, not earlier.
        test::writeFile(home + u"/.codex/auth.json"_s, "{}");  // no key to take
    });
    QTest::mouseClick(rig.find<QPushButton>(u"addNodeFromLive"_s), Qt::LeftButton);
    QWidget* sheet = rig.waitForDialog(u"addNodeFromLiveSheet"_s);
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(field(sheet, u"name"_s), u"Gateway"_s);
    // A name is all this sheet needs, so the button is enabled and the missing key is found by the
    // controller.
    QTest::mouseClick(sheet->findChild<QPushButton*>(u"saveNode"_s), Qt::LeftButton);
    QMessageBox* alert = rig.waitForAlert(u"failureAlert"_s);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->accessibleDescription(), u"目前設定沒有 API Key。");
    // Still just the two built-in nodes: a refused save leaves no half-made node behind.
    EXPECT_EQ(rig.service().nodeArea().nodes().size(), 2);
    QTest::keyClick(alert, Qt::Key_Escape);
}

TEST(TarnKeySheet, WhitespaceKeepsTheButtonDisabled) {
    WindowRig rig;
    // Whitespace anywhere makes a key unusable: at the end, as with the added space or line break,
    // or in the middle, as with the tab. The last two rows show that wider Unicode spaces count
    // too, not just the ASCII ones.
    const std::pair<QString, bool> cases[] = {
        {testKey, true},           {QString(), false},
        {testKey + u' ', false},   {testKey + u'\n', false},
        {u"sk\tkey"_s, false},     {u"sk\u00a0key"_s, false},  // no-break space
        {u"sk\u3000key"_s, false},                             // ideographic space
    };
    rig.window->openTarnKey();
    QWidget* sheet = rig.waitForDialog(u"tarnKeySheet"_s);
    ASSERT_NE(sheet, nullptr);
    // One sheet serves for every row, since setText() replaces the whole text and the button has
    // to follow in both directions.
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
    // The typed key has to be gone from text and undo history as soon as the sheet is hidden.
    EXPECT_FALSE(heldByAnyField(testKey));
    rig.controller.settle();
    // Saving the key is enough to make Tarn ready; nothing is reloaded by the test.
    EXPECT_TRUE(rig.service().nodeArea().ready().contains(NodeId::tarn()));
    // An earlier check says nothing about the new key, so the status asks for another one.
    EXPECT_EQ(rig.service().serviceArea().keyStatus(), u"Key 已變更，請重新檢查");

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rig.window->openTarnKey();
    sheet = rig.waitForDialog(u"tarnKeySheet"_s);
    ASSERT_NE(sheet, nullptr);
    // The saved key isn't offered for reading again: the field starts empty although Tarn has a
    // key.
    EXPECT_TRUE(field(sheet, u"key"_s)->text().isEmpty());
    QTest::keyClick(sheet, Qt::Key_Escape);
}

TEST(PersonalSetupSheet, PrepareAsksFirstAndSaveSaves) {
    WindowRig rig;
    // The login appears only after the window is built, so the save further down can't rest on
    // what was read at the start.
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
    // The live login alone doesn't make Personal ready, and cancelling the preparation hasn't
    // saved it either.
    EXPECT_FALSE(rig.service().nodeArea().ready().contains(NodeId::personal()));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(rig.find<QPushButton>(u"setUpPersonal"_s), Qt::LeftButton);
    sheet = rig.waitForDialog(u"personalSetupSheet"_s);
    ASSERT_NE(sheet, nullptr);
    // Saving takes over the login that is there and, unlike preparing, is expected to go through
    // without a confirmation.
    QTest::mouseClick(sheet->findChild<QPushButton*>(u"savePersonal"_s), Qt::LeftButton);
    EXPECT_TRUE(
        waitUntil([&] { return rig.service().nodeArea().ready().contains(NodeId::personal()); }));
    rig.controller.settle();
    // With a login saved, the main window no longer offers the set-up.
    EXPECT_FALSE(rig.find(u"setUpPersonal"_s)->isVisible());
}

}  // namespace
}  // namespace vantor
