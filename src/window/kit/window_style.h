#pragma once

class QStyle;

namespace vantor::ui {

/// Fusion, so that the window looks the same on every desktop, with roomier push buttons.
QStyle* makeWindowStyle();

}  // namespace vantor::ui
