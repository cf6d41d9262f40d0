/*
 * Stands empty until its first show event, then runs the stored builder and keeps the widget it
 * returns.
 */
#include "window/kit/lazy_page.h"

#include <QVBoxLayout>

namespace vantor::ui {

LazyPage::LazyPage(Build build, QWidget* parent) : QWidget(parent), build_(std::move(build)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void LazyPage::showEvent(QShowEvent* event) {
    if (content_ == nullptr) {
        content_ = build_(this);
        // Frees whatever the builder captured. It must have returned a widget, since only a
        // non-null content_ stops a second build.
        build_ = nullptr;
        layout()->addWidget(content_);
    }
    QWidget::showEvent(event);
}

}  // namespace vantor::ui
