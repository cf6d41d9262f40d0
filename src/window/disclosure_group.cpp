/*
 * Implements a collapsible group: a title button with an arrow and a content area shown only while
 * the group is open. The button's checked state is the single record of whether it is open, and
 * its toggled signal updates the arrow, the content and outside listeners together. The title
 * colour is reapplied when the palette changes.
 */
#include "window/disclosure_group.h"

#include "window/app_theme.h"
#include "window/typography.h"

#include <QApplication>
#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantor::ui {

DisclosureGroup::DisclosureGroup(const QString& title, QWidget* parent)
    : QWidget(parent), title_(new QToolButton(this)), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    title_->setText(title);
    title_->setAccessibleName(title);
    title_->setCheckable(true);
    title_->setAutoRaise(true);
    title_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    title_->setArrowType(Qt::RightArrow);
    title_->setFont(textFont(TextStyle::caption));
    title_->setIconSize(QSize(9, 9));
    title_->setFocusPolicy(Qt::StrongFocus);
    recolourTitle();
    layout_->addWidget(title_, 0, Qt::AlignLeft);
    connect(title_, &QToolButton::toggled, this, [this](bool expanded) {
        title_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        // The group may be toggled before setContent has been called, and then only the arrow and
        // the signal follow.
        if (content_ != nullptr) {
            content_->setVisible(expanded);
        }
        Q_EMIT expandedChanged(expanded);
    });
}

// Wraps the widget in a holder, which is what the toggle shows and hides. Call it once: a second
// holder would be added below the first, and only the newer one would follow the toggle.
void DisclosureGroup::setContent(QWidget* content, int spacing) {
    // The space above belongs to the content, so a closed group takes only its title's height.
    content_ = new QWidget(this);
    auto* holder = new QVBoxLayout(content_);
    holder->setContentsMargins(0, spacing, 0, 0);
    holder->addWidget(content);
    layout_->addWidget(content_);
    // Takes over the current state, so a group opened earlier shows its content at once.
    content_->setVisible(isExpanded());
}

void DisclosureGroup::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        recolourTitle();
    }
}

void DisclosureGroup::recolourTitle() {
    const QColor colour = AppTheme::color(Tone::secondary, QApplication::palette());
    QPalette palette = title_->palette();
    // If the colour is already right, setPalette is skipped, which spares the title a needless
    // palette change.
    if (palette.color(QPalette::Active, QPalette::ButtonText) == colour) {
        return;
    }
    // The disabled colours are left as they are.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText, colour);
        palette.setColor(group, QPalette::WindowText, colour);
    }
    title_->setPalette(palette);
}

bool DisclosureGroup::isExpanded() const {
    return title_->isChecked();
}

// Goes through the button, so a real change also updates arrow and content and emits
// expandedChanged; setting the state it already has does nothing.
void DisclosureGroup::setExpanded(bool expanded) {
    title_->setChecked(expanded);
}

}  // namespace vantor::ui
