#pragma once

#include "window/kit/app_theme.h"

#include <QIcon>
#include <QString>
#include <QStringList>

namespace vantor::ui {

/// The symbol names the views use, each drawn from an SVG icon among the window's resources.
QStringList symbolNames();

/// Whether `name` is a known symbol.
bool hasSymbol(const QString& name);

/// The symbol `name` drawn in the colour of `tone`. The colour is taken from the application's
/// palette each time the icon is drawn, so it follows the appearance; rendered from the SVG at
/// the requested size and scale factor. An unknown name gives a null icon.
QIcon symbolIcon(const QString& name, Tone tone = Tone::primary);

}  // namespace vantor::ui
