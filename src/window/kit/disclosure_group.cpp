/*
 * Shows a title button and, below it, content that is hidden while the group is closed. Clicks and
 * callers both go through setExpanded(), which turns the arrow, builds lazy content when it is
 * first needed, sets the visibility and then signals. Content arrives ready-made through
 * setContent() or as a builder through setLazyContent(), which ends in setContent() too.
 */
#include "window/kit/disclosure_group.h"

#include <utility>

#include "window/kit/app_theme.h"
#include "window/kit/typography.h"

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
    // Not checkable: a checked tool button would look pressed; the arrow shows the state.
    title_->setAutoRaise(true);
    title_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    title_->setArrowType(Qt::RightArrow);
    title_->setFont(textFont(TextStyle::caption));
    title_->setIconSize(QSize(9, 9));
    title_->setFocusPolicy(Qt::StrongFocus);
    recolourTitle();
    layout_->addWidget(title_, 0, Qt::AlignLeft);
    connect(title_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
}

// Call once per group: `content_` tracks a single holder, and a further call would add another
// below it.
void DisclosureGroup::setContent(QWidget* content, int spacing) {
    // The space above belongs to the content, so a closed group takes only its title's height.
    content_ = new QWidget(this);
    auto* holder = new QVBoxLayout(content_);
    holder->setContentsMargins(0, spacing, 0, 0);
    holder->addWidget(content);
    layout_->addWidget(content_);
    content_->setVisible(isExpanded());
}

void DisclosureGroup::setLazyContent(std::function<QWidget*(QWidget* parent)> build, int spacing) {
    build_ = std::move(build);
    spacing_ = spacing;
    // A group that is already open goes through closing and opening so that the builder runs now;
    // listeners receive expandedChanged twice, false and then true.
    if (expanded_) {
        setExpanded(false);
        setExpanded(true);
    }
}

void DisclosureGroup::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        recolourTitle();
    }
}

void DisclosureGroup::recolourTitle() {
    // Read from the application's palette, because the title's own one carries the override set
    // below.
    const QColor colour = AppTheme::color(Tone::secondary, QApplication::palette());
    QPalette palette = title_->palette();
    // Avoids a needless setPalette() when the colour is already right.
    if (palette.color(QPalette::Active, QPalette::ButtonText) == colour) {
        return;
    }
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText, colour);
        palette.setColor(group, QPalette::WindowText, colour);
    }
    title_->setPalette(palette);
}

bool DisclosureGroup::isExpanded() const {
    return expanded_;
}

void DisclosureGroup::setExpanded(bool expanded) {
    if (expanded == expanded_) {
        return;
    }
    // Set before the builder runs, since setContent() reads it to decide whether the content
    // shows.
    expanded_ = expanded;
    title_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    if (expanded && content_ == nullptr && build_) {
        // Emptying `build_` before the call means the builder runs only once, even if it leads
        // back here.
        const auto build = std::exchange(build_, nullptr);
        setContent(build(this), spacing_);
    }
    if (content_ != nullptr) {
        content_->setVisible(expanded);
    }
    // Sent last, so listeners find the content built and its visibility settled.
    Q_EMIT expandedChanged(expanded);
}

}  // namespace vantor::ui
