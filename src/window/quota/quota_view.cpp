#include "window/quota/quota_view.h"

#include "controller/node_area.h"
#include "controller/service_area.h"
#include "window/kit/button.h"
#include "window/kit/primary_button.h"
#include "window/kit/rounded_panel.h"
#include "window/kit/symbol_label.h"
#include "window/kit/typography.h"
#include "window/quota/tarn_service_settings_view.h"
#include "window/quota/usage_section.h"
#include "window/window_texts.h"

#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

namespace {

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

QuotaView::QuotaView(ServiceArea& service, const NodeArea& nodes, const UsageArea& usage,
                     QWidget* parent)
    : QScrollArea(parent),
      service_(service),
      nodes_(nodes),
      settingsError_(new QWidget),
      settingsErrorText_(makeLabel(QString(), TextStyle::caption, Tone::orange)),
      nodeSites_(new QWidget),
      nodeSiteRows_(new QVBoxLayout(nodeSites_)) {
    setObjectName(QStringLiteral("quotaView"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("quotaPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->addWidget(makeLabel(texts::quotaHeading, TextStyle::headline, Tone::primary, page));
    header->addStretch(1);
    QPushButton* settings = button(texts::addressSettings, QStringLiteral("addressSettings"), page);
    connect(settings, &QPushButton::clicked, this, &QuotaView::showServiceSettings);
    header->addWidget(settings);
    column->addLayout(header);

    auto* card = new RoundedPanel(Tone::primary, 0.035, 12, page);
    card->setObjectName(QStringLiteral("usageCard"));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 16, 16, 16);
    cardColumn->setSpacing(12);
    cardColumn->addWidget(
        wrapping(makeLabel(texts::quotaIntro, TextStyle::body, Tone::primary, card)));
    cardColumn->addWidget(
        wrapping(makeLabel(texts::quotaLoginHint, TextStyle::caption, Tone::secondary, card)));
    auto* open = new PrimaryButton(texts::openUsagePage, card);
    open->setObjectName(QStringLiteral("openUsagePage"));
    open->setAccessibleName(texts::openUsagePage);
    connect(open, &QPushButton::clicked, this, [this] { service_.openQuotaWebsite(); });
    cardColumn->addWidget(open, 0, Qt::AlignLeft);
    column->addWidget(card);

    settingsError_->setParent(page);
    settingsError_->setObjectName(QStringLiteral("serviceSettingsError"));
    auto* errorRow = new QHBoxLayout(settingsError_);
    errorRow->setContentsMargins(0, 0, 0, 0);
    errorRow->setSpacing(6);
    errorRow->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle"), Tone::orange,
                                        QFontInfo(ui::textFont(TextStyle::caption)).pixelSize() + 2,
                                        settingsError_),
                        0, Qt::AlignTop);
    settingsErrorText_->setParent(settingsError_);
    settingsErrorText_->setWordWrap(true);
    errorRow->addWidget(settingsErrorText_, 1);
    column->addWidget(settingsError_);

    auto* official = new QHBoxLayout;
    official->addWidget(makeLabel(texts::serviceNote, TextStyle::caption, Tone::secondary, page));
    official->addStretch(1);
    QPushButton* home = button(texts::officialSite, QStringLiteral("officialSite"), page);
    connect(home, &QPushButton::clicked, this,
            [this] { service_.openURL(ServiceArea::officialHome()); });
    official->addWidget(home);
    column->addLayout(official);

    column->addWidget(divider(page));

    column->addWidget(makeLabel(texts::otherNodes, TextStyle::headline, Tone::primary, page));
    column->addWidget(
        wrapping(makeLabel(texts::otherNodesHint, TextStyle::caption, Tone::secondary, page)));
    nodeSites_->setParent(page);
    nodeSites_->setObjectName(QStringLiteral("nodeUsageSites"));
    nodeSiteRows_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(nodeSites_);

    column->addWidget(divider(page));
    column->addWidget(new UsageSection(usage, page));
    column->addStretch(1);
    setWidget(page);

    connect(&service_, &ServiceArea::serviceSettingsErrorChanged, this,
            &QuotaView::followSettingsError);
    connect(&nodes_, &NodeArea::nodesChanged, this, &QuotaView::listNodeSites);
    followSettingsError();
    listNodeSites();
}

// A new sheet is made for each call and no pointer to it is kept. Its parent is the top-level
// window, so it belongs to the window and not to this scroll area. open() does not wait for the
// user's answer.
void QuotaView::showServiceSettings() {
    (new TarnServiceSettingsView(service_, window()))->open();
}

// Without an error both the text and the accessible name become empty, so an old message does not
// linger in the hidden row.
void QuotaView::followSettingsError() {
    const std::optional<QString>& error = service_.serviceSettingsError();
    settingsErrorText_->setText(error.value_or(QString()));
    settingsError_->setAccessibleName(error.value_or(QString()));
    settingsError_->setVisible(error.has_value());
}

void QuotaView::listNodeSites() {
    while (QLayoutItem* item = nodeSiteRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Node& node : nodes_.nodes()) {
        if (NodeArea::builtin(node) || node.website.isEmpty()) {
            continue;
        }
        QPushButton* site = button(texts::usageSite.arg(node.name),
                                   QStringLiteral("usageSite-") + node.id.text(), nodeSites_);
        connect(site, &QPushButton::clicked, this,
                [this, website = node.website] { service_.openURL(website); });
        nodeSiteRows_->addWidget(site, 0, Qt::AlignLeft);
    }
    nodeSites_->setVisible(nodeSiteRows_->count() > 0);
}

}  // namespace vantor::ui
