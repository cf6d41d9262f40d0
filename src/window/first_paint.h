#pragma once

#include <functional>

class QWidget;

namespace vantor::ui {

/// Calls `then` from the event loop once `widget` has painted for the first time: work that the
/// first frame does not need waits until the window is on screen.
void afterFirstPaint(QWidget* widget, std::function<void()> then);

}  // namespace vantor::ui
