#include "window/nodes/node_tab.h"

#include "window/kit/primary_button.h"
#include "window/kit/rounded_panel.h"
#include "window/kit/symbol_icons.h"
#include "window/kit/symbol_label.h"
#include "window/kit/typography.h"
#include "window/nodes/live_service_panel.h"
#include "window/nodes/node_row.h"
#include "window/window_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

NodeTab::NodeTab(const NodeArea& nodes, const SwitcherService& controller, QWidget* parent)
    : QWidget(parent), nodes_(nodes), controller_(controller) {
    setObjectName(QStringLiteral("NodeTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(makeLabel(texts::savedNodes, TextStyle::headline, Tone::primary, this));
    header->addStretch(1);
    setUpPersonal_ = new QPushButton(texts::setUpPersonal, this);
    setUpPersonal_->setObjectName(QStringLiteral("setUpPersonal"));
    setUpPersonal_->setAccessibleName(texts::setUpPersonal);
    setUpPersonal_->setAutoDefault(false);
    connect(setUpPersonal_, &QPushButton::clicked, this, &NodeTab::personalSetupRequested);
    header->addWidget(setUpPersonal_);
    auto* setUpKey = new QPushButton(symbolIcon(QStringLiteral("key")), texts::setUpTarnKey, this);
    setUpKey->setObjectName(QStringLiteral("setUpTarnKey"));
    setUpKey->setAccessibleName(texts::setUpTarnKey);
    setUpKey->setAutoDefault(false);
    connect(setUpKey, &QPushButton::clicked, this, &NodeTab::keyRequested);
    header->addWidget(setUpKey);
    auto* add = new PrimaryButton(QStringLiteral("plus"), texts::addNode, this);
    add->setObjectName(QStringLiteral("addNode"));
    connect(add, &QPushButton::clicked, this, &NodeTab::addRequested);
    header->addWidget(add);
    column->addLayout(header);

    hint_ = makeLabel(texts::setUpHint, TextStyle::caption, Tone::secondary, this);
    hint_->setObjectName(QStringLiteral("setUpHint"));
    hint_->setWordWrap(true);
    column->addWidget(hint_);

    // The panel follows liveServiceChanged by itself, so update does not touch it.
    auto* live = new LiveServicePanel(nodes_, this);
    connect(live, &LiveServicePanel::addRequested, this, &NodeTab::addFromLiveRequested);
    column->addWidget(live);

    // The notice after a switch, read by accessibility tools as one element.
    notice_ = new RoundedPanel(Tone::green, 0.08, 10, this);
    notice_->setObjectName(QStringLiteral("switchNotice"));
    auto* noticeRow = new QHBoxLayout(notice_);
    noticeRow->setContentsMargins(10, 10, 10, 10);
    noticeRow->setSpacing(8);
    noticeRow->addWidget(
        new SymbolLabel(QStringLiteral("checkmark.circle.fill"), Tone::green, 16, notice_), 0,
        Qt::AlignTop);
    noticeText_ = new QLabel(notice_);
    noticeText_->setObjectName(QStringLiteral("switchNoticeText"));
    // Rich text lets one label hold a headline and a smaller line. Whatever goes into it must be
    // escaped, as update does.
    noticeText_->setTextFormat(Qt::RichText);
    noticeText_->setWordWrap(true);
    noticeRow->addWidget(noticeText_, 1);
    column->addWidget(notice_);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("nodeList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    rows_ = new QWidget(scroll);
    rows_->setAutoFillBackground(false);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(8);
    // The stretch keeps a short list at the top. It must stay the last item of the layout, because
    // rebuildRows clears down to one item and takes that one to be the stretch.
    rowsLayout_->addStretch(1);
    scroll->setWidget(rows_);
    rows_->setAutoFillBackground(false);  // setWidget turned it on; the tab shows through
    column->addWidget(scroll, 1);

    QLabel* note = makeLabel(texts::customNodesNote, TextStyle::caption, Tone::secondary, this);
    note->setWordWrap(true);
    column->addWidget(note);

    connect(&nodes_, &NodeArea::nodesChanged, this, &NodeTab::rebuildRows);
    connect(&nodes_, &NodeArea::readyChanged, this, &NodeTab::rebuildRows);
    connect(&nodes_, &NodeArea::currentNodeIdChanged, this, &NodeTab::rebuildRows);
    connect(&nodes_, &NodeArea::readyChanged, this, &NodeTab::update);
    connect(&controller_, &SwitcherService::switchNoticeChanged, this, &NodeTab::update);
    // The signals report later changes only, so the first state is read here. Both methods use
    // widgets created above and have to run after them.
    update();
    rebuildRows();
}

void NodeTab::update() {
    const QSet<NodeId>& ready = nodes_.ready();
    setUpPersonal_->setVisible(!ready.contains(NodeId::personal()));
    hint_->setVisible(!ready.contains(NodeId::personal()) || !ready.contains(NodeId::tarn()));
    const std::optional<QString>& notice = controller_.switchNotice();
    notice_->setVisible(notice.has_value());
    if (notice) {
        const QFont headline = textFont(TextStyle::headline);
        const QFont caption = textFont(TextStyle::caption);
        noticeText_->setText(QStringLiteral("<div style=\"font-size:%1px; font-weight:600\">")
                                 .arg(headline.pixelSize()) +
                             texts::switchDone.toHtmlEscaped() +
                             QStringLiteral("</div><div style=\"font-size:%1px; margin-top:3px\">")
                                 .arg(caption.pixelSize()) +
                             notice->toHtmlEscaped() + QStringLiteral("</div>"));
        const QString whole = texts::switchDone + u'\n' + *notice;
        noticeText_->setAccessibleName(whole);
        notice_->setAccessibleName(whole);
    }
}

// Clears the list from the front until the stretch is left, then inserts a new row for each node
// in the controller's order. With three rows the layout counts four items, so the loop runs three
// times.
void NodeTab::rebuildRows() {
    // The rows are few; each is rebuilt from the controller's latest reading.
    while (rowsLayout_->count() > 1) {
        // takeAt hands the item over to the caller, hence the delete below. Deleting the item does
        // not delete its widget, which is why the row is disposed of separately.
        QLayoutItem* item = rowsLayout_->takeAt(0);
        // A row may be inside its own button's signal; it leaves the view now, goes later.
        QWidget* row = item->widget();
        row->hide();
        // Takes the old row out of rows_ at once, so a search by object name there cannot find it
        // beside the new row for the same node.
        row->setParent(nullptr);
        row->deleteLater();
        delete item;
    }
    int position = 0;
    for (const Node& node : nodes_.nodes()) {
        auto* row = new NodeRow(node, nodes_.ready().contains(node.id),
                                node.id == nodes_.currentNodeId(), rows_);
        connect(row, &NodeRow::personalSetupRequested, this, &NodeTab::personalSetupRequested);
        connect(row, &NodeRow::keyRequested, this, &NodeTab::keyRequested);
        connect(row, &NodeRow::switchRequested, this, &NodeTab::switchRequested);
        // Inserting at 0, 1, 2 and so on keeps the rows above the stretch. With addWidget they
        // would land below it, and the next rebuild would take the stretch first, whose widget()
        // is null.
        rowsLayout_->insertWidget(position++, row);
    }
}

}  // namespace vantor::ui
