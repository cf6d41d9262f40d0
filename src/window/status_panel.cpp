/*
 * Builds the panel's widgets once in the constructor, then keeps them current through update(),
 * which rereads the controller and rewrites the icon, texts and interrupted-change caption. Three
 * controller signals lead to that one method, so the panel stores no node state of its own. The
 * folder warning is the exception: it is read at construction only and stays as it was for the
 * panel's life.
 */
#include "window/status_panel.h"

#include "controller/node_area.h"
#include "controller/switcher_service.h"
#include "window/kit/primary_button.h"
#include "window/kit/rounded_panel.h"
#include "window/kit/symbol_label.h"
#include "window/kit/typography.h"
#include "window/window_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

// Keeps a reference to `service`, which must therefore outlive the panel's use of it.
StatusPanel::StatusPanel(SwitcherService& service, QWidget* parent)
    : QWidget(parent), service_(service) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new RoundedPanel(Tone::primary, 0.05, 12, this);
    panel->setObjectName(QStringLiteral("statusPanel"));
    outer->addWidget(panel);
    // When CODEX_HOME sends Codex to another folder, switching here does not reach it.
    if (const std::optional<QString>& warning = service_.codexHomeWarning()) {
        QLabel* caption = makeLabel(*warning, TextStyle::caption, Tone::orange, this);
        caption->setObjectName(QStringLiteral("codexHomeWarning"));
        caption->setAccessibleName(*warning);
        caption->setWordWrap(true);
        outer->addWidget(caption);
    }
    // A change that was interrupted waits for the next change, which settles it first.
    interrupted_ = makeLabel(QString(), TextStyle::caption, Tone::orange, this);
    interrupted_->setObjectName(QStringLiteral("interruptedChange"));
    interrupted_->setWordWrap(true);
    outer->addWidget(interrupted_);

    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    icon_ = new SymbolLabel(QStringLiteral("questionmark.circle.fill"), Tone::secondary, 20, panel);
    icon_->setObjectName(QStringLiteral("statusIcon"));
    row->addWidget(icon_, 0, Qt::AlignVCenter);

    // Has no parent until addLayout() below hands it to the row.
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    current_ = makeLabel(QString(), TextStyle::headline, Tone::primary, panel);
    current_->setObjectName(QStringLiteral("currentNode"));
    hint_ = makeLabel(QString(), TextStyle::caption, Tone::secondary, panel);
    hint_->setObjectName(QStringLiteral("statusHint"));
    column->addWidget(current_);
    column->addWidget(hint_);
    // Stretch 1 gives the texts all spare width, which keeps the button at the far edge.
    row->addLayout(column, 1);

    auto* open = new PrimaryButton(texts::openCodex, panel);
    open->setObjectName(QStringLiteral("openCodex"));
    connect(open, &QPushButton::clicked, &service_, [this] { service_.openCodex(); });
    row->addWidget(open, 0, Qt::AlignVCenter);

    const NodeArea& nodes = service_.nodeArea();
    connect(&nodes, &NodeArea::currentNodeIdChanged, this, &StatusPanel::update);
    // The current node's name can change while its id stays the same, so the list is followed too.
    connect(&nodes, &NodeArea::nodesChanged, this, &StatusPanel::update);
    connect(&service_, &SwitcherService::interruptedChangeChanged, this, &StatusPanel::update);
    // Last, because it writes to labels and an icon that must exist by now; until this call the
    // labels are empty.
    update();
}

// Hides QWidget::update(): inside this class the name means rereading the controller, not asking
// for a repaint.
void StatusPanel::update() {
    const NodeArea& nodes = service_.nodeArea();
    const bool unknown = nodes.currentNodeId().isUnknown();
    icon_->setSymbol(unknown ? QStringLiteral("questionmark.circle.fill")
                             : QStringLiteral("checkmark.circle.fill"),
                     unknown ? Tone::secondary : Tone::green);
    current_->setText(texts::currentNode.arg(nodes.currentName()));
    hint_->setText(unknown ? texts::chooseNodeHint : texts::reopenCodexHint);
    const std::optional<QString>& interrupted = service_.interruptedChange();
    interrupted_->setText(interrupted.value_or(QString()));
    interrupted_->setAccessibleName(interrupted.value_or(QString()));
    // Hidden without an interrupted change, so that the layout reserves no empty line for it.
    interrupted_->setVisible(interrupted.has_value());
}

}  // namespace vantor::ui
