#pragma once

#include <QPushButton>

namespace vantor::ui {

/// The look of every primary button (BrandPrimaryButtonStyle): a white label with 10 × 4
/// pixels of padding on a rounded rectangle (radius 6) filled with the accent colour, drawn at
/// 0.82 opacity while pressed and 0.4 while disabled. The whole rectangle takes clicks.
class PrimaryButton : public QPushButton {
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& text, QWidget* parent = nullptr);
    /// With a symbol before the text (drawn white).
    PrimaryButton(const QString& symbol, const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vantor::ui
