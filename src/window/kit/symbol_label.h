#pragma once

#include "window/kit/app_theme.h"

#include <QWidget>

namespace vantor::ui {

/// A symbol shown on its own, `size` pixels square, redrawn in its tone's current colour.
class SymbolLabel : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(const QString& symbol, Tone tone, int size, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol, Tone tone);
    const QString& symbol() const { return symbol_; }
    Tone tone() const { return tone_; }
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    Tone tone_;
    int size_;
};

}  // namespace vantor::ui
