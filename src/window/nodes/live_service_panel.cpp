#include "window/nodes/live_service_panel.h"

#include "controller/node_area.h"
#include "window/kit/button.h"
#include "window/kit/symbol_label.h"
#include "window/kit/typography.h"
#include "window/window_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

namespace {

// The address line stays on one line; a longer one is shortened in the middle.
constexpr int detailWidth = 400;

}  // namespace

LiveServicePanel::LiveServicePanel(const NodeArea& nodes, QWidget* parent)
    : RoundedPanel(Tone::selection, 0.06, 10, parent), nodes_(nodes) {
    // In the colour of the node in use: this service is the one Codex uses now.
    setObjectName(QStringLiteral("liveService"));
    setOutline(Tone::selection, 0.35);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(new SymbolLabel(QStringLiteral("info.circle"), Tone::selection, 16, this), 0,
                   Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    QLabel* title = makeLabel(texts::liveServiceTitle, TextStyle::subheadline, Tone::primary, this);
    title->setObjectName(QStringLiteral("liveServiceTitle"));
    lines->addWidget(title);
    detail_ = makeLabel(QString(), TextStyle::caption, Tone::secondary, this);
    detail_->setObjectName(QStringLiteral("liveServiceDetail"));
    lines->addWidget(detail_);
    row->addLayout(lines, 1);

    QPushButton* add = button(texts::addNodeFromLive, QStringLiteral("addNodeFromLive"), this);
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &LiveServicePanel::addRequested);
    row->addWidget(add, 0, Qt::AlignVCenter);

    connect(&nodes_, &NodeArea::liveServiceChanged, this, &LiveServicePanel::update);
    update();
}

void LiveServicePanel::update() {
    const std::optional<LiveService>& live = nodes_.liveService();
    setVisible(live.has_value());
    if (!live) {
        return;
    }
    // The provider's own name stands in for an address its table lacks.
    QString text = live->baseURL.isEmpty() ? live->provider : live->baseURL;
    if (!live->model.isEmpty()) {
        text += texts::liveServiceSeparator + live->model;
    }
    detail_->setText(QFontMetrics(detail_->font()).elidedText(text, Qt::ElideMiddle, detailWidth));
    detail_->setToolTip(detail_->text() != text ? text : QString());
    detail_->setAccessibleName(text);
    setAccessibleName(texts::liveServiceTitle + u'\n' + text);
}

}  // namespace vantor::ui
