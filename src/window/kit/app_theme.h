#pragma once

#include <QColor>
#include <QPalette>

namespace vantor::ui {

/// The colours a view asks for by meaning; each resolves against the current palette, so it
/// follows the light or dark appearance while the window is open.
enum class Tone { primary, secondary, green, orange, selection, accent, onAccent };

/// The window's brand colours and the Fusion palettes that carry them.
struct AppTheme {
    /// The tint of the window and the fill of primary buttons (11/118/111).
    static QColor accent();
    /// The current node's colour: 11/118/111 in the light appearance, 83/214/199 in the dark.
    static QColor selection(bool dark);
    /// Whether `palette` is a dark one (judged by the lightness of its window colour).
    static bool isDark(const QPalette& palette);
    /// A complete Fusion palette for the appearance, with `selection` as highlight.
    static QPalette palette(bool dark);
    /// The colour of `tone` in `palette`.
    static QColor color(Tone tone, const QPalette& palette);
    /// `color` at `opacity` (0…1), for tinted fills and outlines.
    static QColor withOpacity(QColor color, qreal opacity);
    /// Gives the application the palette of the appearance; every window redraws.
    static void apply(bool dark);
};

}  // namespace vantor::ui
