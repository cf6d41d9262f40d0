#pragma once

#include "window/kit/app_theme.h"

#include <QWidget>
#include <optional>

namespace vantor::ui {

/// A background of the views: a rounded rectangle filled with a tone at some opacity, with
/// an optional one-pixel inner outline. Colours are taken from the palette at each paint.
class RoundedPanel : public QWidget {
    Q_OBJECT
public:
    /// A radius below zero draws a capsule (half the height).
    RoundedPanel(Tone fill, qreal fillOpacity, qreal radius, QWidget* parent = nullptr);

    /// Fills with the palette's text background (Base) instead of a tone.
    void setBaseFill();
    void setFill(Tone fill, qreal opacity);
    void setOutline(std::optional<Tone> outline, qreal opacity = 1.0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tone fill_;
    qreal fillOpacity_;
    qreal radius_;
    bool baseFill_ = false;
    std::optional<Tone> outline_;
    qreal outlineOpacity_ = 1.0;
};

}  // namespace vantor::ui
