#include "window/nodes/node_row.h"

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

// In pixels. The width is fixed because the text is shortened in the constructor, before a layout
// has given the label its size.
constexpr int detailWidth = 330;

// The capsule of the current node: a check mark and "目前使用" in the selection colour.
QWidget* inUseBadge(QWidget* parent) {
    auto* badge = new RoundedPanel(Tone::selection, 0.12, -1, parent);
    badge->setObjectName(QStringLiteral("inUseBadge"));
    badge->setAccessibleName(texts::inUseBadge);
    auto* row = new QHBoxLayout(badge);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(4);
    row->addWidget(
        new SymbolLabel(QStringLiteral("checkmark.circle.fill"), Tone::selection, 12, badge));
    QLabel* text = makeLabel(texts::inUseBadge, TextStyle::caption, Tone::selection, badge);
    QFont bold = text->font();
    bold.setWeight(QFont::Bold);
    text->setFont(bold);
    row->addWidget(text);
    return badge;
}

}  // namespace

NodeRow::NodeRow(const Node& node, bool ready, bool current, QWidget* parent)
    : RoundedPanel(Tone::primary, 0.035, 10, parent), node_(node) {
    setObjectName(QStringLiteral("nodeRow-") + node.id.text());
    setAccessibleName(node.name);
    if (current) {
        setFill(Tone::selection, 0.06);
        setOutline(Tone::selection, 0.45);
    }
    const bool personal = node.id == NodeId::personal();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto* icon =
        new SymbolLabel(personal ? QStringLiteral("person.crop.circle") : QStringLiteral("network"),
                        Tone::primary, 20, this);
    auto* iconBox = new QWidget(this);
    iconBox->setFixedWidth(28);
    auto* iconLayout = new QHBoxLayout(iconBox);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->addWidget(icon, 0, Qt::AlignCenter);
    row->addWidget(iconBox);

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    QLabel* name = makeLabel(node.name, TextStyle::headline, Tone::primary, this);
    name->setObjectName(QStringLiteral("nodeName"));
    const QString detailText = personal ? texts::personalDetail : node.baseURL;
    QLabel* detail = makeLabel(QString(), TextStyle::caption, Tone::secondary, this);
    detail->setObjectName(QStringLiteral("nodeDetail"));
    // One line: a long address is shortened in the middle and shown whole as a tooltip.
    detail->setText(
        QFontMetrics(detail->font()).elidedText(detailText, Qt::ElideMiddle, detailWidth));
    if (detail->text() != detailText) {
        detail->setToolTip(detailText);
    }
    detail->setAccessibleName(detailText);
    names->addWidget(name);
    names->addWidget(detail);
    row->addLayout(names, 1);

    row->addWidget(status(ready, current), 0, Qt::AlignVCenter);
    row->addWidget(action(ready, current), 0, Qt::AlignVCenter);
}

QString NodeRow::stateText(const Node& node, bool ready) {
    if (ready) {
        return texts::saved;
    }
    return node.id == NodeId::personal() ? texts::personalNotSaved : texts::keyNotSet;
}

QWidget* NodeRow::status(bool ready, bool current) {
    if (ready && current) {
        return inUseBadge(this);
    }
    QLabel* label = makeLabel(stateText(node_, ready), TextStyle::caption, Tone::secondary, this);
    label->setObjectName(QStringLiteral("nodeStatus"));
    return label;
}

QWidget* NodeRow::action(bool ready, bool current) {
    auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QStringLiteral("nodeAction"));
        b->setAccessibleName(text + u' ' + node_.name);
        b->setAutoDefault(false);
        return b;
    };
    if (node_.id == NodeId::personal() && !ready) {
        QPushButton* b = button(texts::setUp);
        connect(b, &QPushButton::clicked, this, &NodeRow::personalSetupRequested);
        return b;
    }
    if (node_.id == NodeId::tarn() && !ready) {
        QPushButton* b = button(texts::setUpKey);
        connect(b, &QPushButton::clicked, this, &NodeRow::keyRequested);
        return b;
    }
    if (!current) {
        QPushButton* b = button(texts::switchTo);
        b->setEnabled(ready);
        connect(b, &QPushButton::clicked, this, [this] { Q_EMIT switchRequested(node_); });
        return b;
    }
    QLabel* chosen = makeLabel(texts::selected, TextStyle::caption, Tone::secondary, this);
    chosen->setObjectName(QStringLiteral("nodeAction"));
    chosen->setFixedWidth(54);
    chosen->setAlignment(Qt::AlignCenter);
    return chosen;
}

}  // namespace vantor::ui
