#pragma once

#include "window/kit/app_theme.h"

#include <QFont>
#include <QLabel>
#include <QString>

namespace vantor::ui {

/// Text roles of the window, sized in device-independent pixels.
enum class TextStyle { body, headline, subheadline, caption, title2, title3 };

/// Asks for the Traditional Chinese forms of the CJK fonts before the desktop's own family;
/// call once after the application object exists.
void applyApplicationFont();

/// The application font in the size and weight of `style`.
QFont textFont(TextStyle style);

/// A monospaced font (log, ids) of `pixelSize`, with the CJK family behind it.
QFont monospaceFont(int pixelSize);

/// A label in `style` and `tone`; its colour follows the palette. Rich text is never
/// interpreted: what the label shows is `text` as it stands.
QLabel* makeLabel(const QString& text, TextStyle style, Tone tone = Tone::primary,
                  QWidget* parent = nullptr);

/// `label`, now wrapping its text over several lines.
QLabel* wrapping(QLabel* label);

/// Gives `label` the colour of `tone`, kept in step with the palette.
void setTone(QLabel* label, Tone tone);

}  // namespace vantor::ui
