/*
 * Checks colours, symbols, the appearance monitor, the primary button and Qt's translated texts,
 * reading both palettes and the pixels of grabbed widgets. The application palette and the
 * appearance variable belong to the whole process. A test that changes them therefore declares a
 * LightAfterwards before its other locals: it is destroyed last, when the window or monitor is
 * already gone.
 */
#include "support/event_loop.h"
#include "window/kit/app_theme.h"
#include "window/kit/appearance_monitor.h"
#include "window/kit/primary_button.h"
#include "window/kit/qt_translations.h"
#include "window/kit/symbol_icons.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

// Restores the light palette and the appearance variable after a test.
struct LightAfterwards {
    // A destructor also runs when a failed ASSERT leaves the test early, so later tests still
    // start light.
    ~LightAfterwards() {
        ui::AppTheme::apply(false);
        qunsetenv("VANTOR_APPEARANCE");
    }
};

// True as soon as one fully opaque pixel has exactly this colour. Half-transparent pixels, such as
// smoothed edges, do not count, and an empty image gives false.
bool holdsColour(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255 && pixel.rgb() == colour.rgb()) {
                return true;
            }
        }
    }
    return false;
}

TEST(Theme, EverySymbolIsDrawnInItsTone) {
    const QStringList used{u"arrow.triangle.swap"_s,
                           u"arrow.clockwise"_s,
                           u"questionmark.circle.fill"_s,
                           u"checkmark.circle.fill"_s,
                           u"network"_s,
                           u"square.stack.3d.up"_s,
                           u"chart.bar"_s,
                           u"externaldrive"_s,
                           u"info.circle"_s,
                           u"key"_s,
                           u"plus"_s,
                           u"person.crop.circle"_s,
                           u"sparkles"_s,
                           u"exclamationmark.circle.fill"_s,
                           u"exclamationmark.triangle"_s,
                           u"circle.dashed"_s};
    const QColor green = ui::AppTheme::color(ui::Tone::green, QApplication::palette());
    for (const QString& name : used) {
        const QIcon icon = ui::symbolIcon(name, ui::Tone::green);
        ASSERT_FALSE(icon.isNull()) << name.toStdString();
        // Sharp at a scale factor of 2: drawn at twice the pixels, not scaled up.
        const QPixmap pixmap = icon.pixmap(QSize(24, 24), 2.0);
        // 24 logical pixels at a ratio of 2.0 make 48 real ones on each side.
        EXPECT_EQ(pixmap.size(), QSize(48, 48)) << name.toStdString();
        EXPECT_TRUE(holdsColour(pixmap.toImage(), green)) << name.toStdString();
    }
    EXPECT_TRUE(ui::symbolIcon(u"no.such.symbol"_s).isNull());
}

TEST(Theme, DarkAppearanceChangesTheSelectionColour) {
    LightAfterwards restore;
    test::WindowRig rig(test::setUpPersonalAndTarn);
    QWidget* badge = rig.find(u"inUseBadge"_s);
    ASSERT_NE(badge, nullptr);
    QLabel* text = badge->findChild<QLabel*>();
    // The light values are checked first, so that the dark ones below prove a change.
    EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(11, 118, 111));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(11, 118, 111));

    ui::AppTheme::apply(true);
    // Runs what the new palette has queued before the existing label is read again.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(83, 214, 199));
    EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(83, 214, 199));
    EXPECT_TRUE(ui::AppTheme::isDark(rig.window->palette()));
    // The current row's tint follows: its pixels now hold the dark selection colour.
    EXPECT_TRUE(holdsColour(badge->grab().toImage(), QColor(83, 214, 199)));
}

TEST(Theme, AppearanceMonitorFollowsAndCanBeForced) {
    LightAfterwards restore;
    {
        // The block ends this monitor's life before the variable is set for the next one.
        ui::AppearanceMonitor monitor(ui::AppTheme::palette(true));
        EXPECT_TRUE(monitor.dark());  // no portal on the test bus: the palette decides
        QSignalSpy changed(&monitor, &ui::AppearanceMonitor::changed);
        monitor.setDark(false);
        // The repeated value must stay silent: dark to light signals once, light to light not at
        // all, so the count is 1.
        monitor.setDark(false);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_FALSE(monitor.dark());
    }
    qputenv("VANTOR_APPEARANCE", "dark");
    // The light palette contradicts the variable, so a dark result can only come from the
    // variable. A later setDark(false) must not override it either.
    ui::AppearanceMonitor forced(ui::AppTheme::palette(false));
    EXPECT_TRUE(forced.forced());
    EXPECT_TRUE(forced.dark());
    forced.setDark(false);
    EXPECT_TRUE(forced.dark());
}

TEST(Theme, PrimaryButtonFillsWithTheAccent) {
    ui::PrimaryButton button(u"新增節點"_s);
    button.resize(button.sizeHint());
    EXPECT_GE(button.sizeHint().width(),
              button.fontMetrics().horizontalAdvance(u"新增節點"_s) + 20);
    // The button is at least 20 pixels wider than its text, which leaves room for a sample point
    // near the left edge that meets the fill and not a character.
    const QPoint inside(4, button.height() / 2);
    EXPECT_EQ(button.grab().toImage().pixelColor(inside).rgb(), ui::AppTheme::accent().rgb());
    button.setEnabled(false);
    EXPECT_NE(button.grab().toImage().pixelColor(inside).rgb(), ui::AppTheme::accent().rgb());
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

TEST(Theme, QtOwnTextsInTraditionalChinese) {
    ui::loadQtTranslations(*QCoreApplication::instance());
    // The context menu of every text field.
    const QString undo = QCoreApplication::translate("QLineEdit", "&Undo");
    // translate() returns the source text when it finds no translation, so a difference shows that
    // one was loaded. The next check uses contains() because the translation may also carry a
    // shortcut mark.
    EXPECT_NE(undo, u"&Undo"_s);
    EXPECT_TRUE(undo.contains(u"復原"_s)) << undo.toStdString();
}

}  // namespace
}  // namespace vantor
