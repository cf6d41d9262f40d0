/*
 * Draws a conversation row entirely by hand from the texts ConversationListModel has ready, and
 * gives the list one fixed row height. The first line is laid out from the right edge inwards: the
 * tokens, then the badge of an archived conversation, and the title gets the width that is left.
 * Painting and size hint share the same paddings and text styles, so a change to the vertical
 * layout of one has to be made in the other.
 */
#include "window/conversations/conversation_delegate.h"

#include "controller/conversation_area.h"
#include "window/conversations/conversation_list_model.h"
#include "window/kit/app_theme.h"
#include "window/kit/typography.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace vantor::ui {

namespace {

constexpr int kPadding = 8;
constexpr int kLineGap = 2;
constexpr int kColumnGap = 12;
constexpr int kBadgePadding = 6;

}  // namespace

void ConversationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // The view paints its other rows with this painter too, so the font, pen, brush and render
    // hint set below must be undone by the restore() at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = option.palette;
    const QRect row = option.rect.adjusted(2, 1, -2, -1);
    const bool selected = option.state & QStyle::State_Selected;
    if (selected || (option.state & QStyle::State_MouseOver)) {
        QPainterPath card;
        card.addRoundedRect(QRectF(row), 6, 6);
        const QColor fill =
            selected ? AppTheme::withOpacity(AppTheme::color(Tone::selection, palette), 0.18)
                     : AppTheme::withOpacity(AppTheme::color(Tone::primary, palette), 0.05);
        painter->fillPath(card, fill);
    }
    const QRect inner = row.adjusted(kPadding + 2, kPadding, -kPadding - 2, -kPadding);

    const QFont body = textFont(TextStyle::body);
    const QFont caption = textFont(TextStyle::caption);
    const QFontMetrics bodyMetrics(body);
    const QFontMetrics captionMetrics(caption);

    // Right: the tokens, and the archived badge before them.
    const QString tokens = index.data(ConversationListModel::TokensRole).toString();
    const int tokensWidth = captionMetrics.horizontalAdvance(tokens);
    // From here `right` is the left edge of what already stands on the first line; the badge moves
    // it further left.
    int right = inner.right() - tokensWidth;
    painter->setFont(caption);
    painter->setPen(AppTheme::color(Tone::secondary, palette));
    painter->drawText(QRect(right, inner.top(), tokensWidth, bodyMetrics.height()),
                      Qt::AlignRight | Qt::AlignVCenter, tokens);
    if (index.data(ConversationListModel::ArchivedRole).toBool()) {
        const QString archived = history::texts::archived;
        // With `inner` from x 12 to 387, tokens 60 wide and a 36 wide text, `right` is 327, the
        // badge 48 wide from 267, and the title gets 267 - 12 - 12 = 243.
        const int width = captionMetrics.horizontalAdvance(archived) + 2 * kBadgePadding;
        const QRect badge(right - kColumnGap - width, inner.top() + 1, width,
                          bodyMetrics.height() - 2);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(badge), 4, 4);
        painter->fillPath(outline,
                          AppTheme::withOpacity(AppTheme::color(Tone::secondary, palette), 0.16));
        painter->drawText(badge, Qt::AlignCenter, archived);
        right = badge.left();
    }

    // Left: the title over the line of node, folder and activity.
    const int textWidth = std::max(0, right - kColumnGap - inner.left());
    painter->setFont(body);
    painter->setPen(AppTheme::color(Tone::primary, palette));
    const QString title =
        bodyMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth);
    painter->drawText(QRect(inner.left(), inner.top(), textWidth, bodyMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, title);
    painter->setFont(caption);
    painter->setPen(AppTheme::color(Tone::secondary, palette));
    const int secondTop = inner.top() + bodyMetrics.height() + kLineGap;
    // Tokens and badge take up the first line only, so the second may use the full width.
    const int secondWidth = inner.width();
    const QString secondary = captionMetrics.elidedText(
        index.data(ConversationListModel::SecondaryRole).toString(), Qt::ElideMiddle, secondWidth);
    painter->drawText(QRect(inner.left(), secondTop, secondWidth, captionMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, secondary);

    // Half the pen's width is 0.75, so this inset keeps the whole stroke inside the row.
    if (option.state & QStyle::State_HasFocus) {
        QPen focus(AppTheme::withOpacity(AppTheme::color(Tone::selection, palette), 0.7));
        focus.setWidthF(1.5);
        painter->setPen(focus);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(row).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    }
    painter->restore();
}

// Ignores its arguments, which makes the height equal for all rows, as the list's uniform item
// sizes require. The last 2 are the pixels paint() trims off the top and bottom.
QSize ConversationDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    const int height = QFontMetrics(textFont(TextStyle::body)).height() + kLineGap +
                       QFontMetrics(textFont(TextStyle::caption)).height() + 2 * kPadding + 2;
    // No width of its own: the list gives every row the viewport's width.
    return {1, height};
}

}  // namespace vantor::ui
