/*
 * Draws one installed skill as a panel with its name above its source and one trailing element.
 * The constructor reads the item once, and `managed` decides whether that element is an update
 * button or a plain note. The row does not update anything itself: a click emits the item and
 * leaves the rest to the receiver. A changed skill needs a new row, as there is no way to refresh
 * this one.
 */
#include "window/skills/other_skill_row.h"

#include "window/kit/typography.h"
#include "window/window_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

OtherSkillRow::OtherSkillRow(const SkillItem& item, QWidget* parent)
    : RoundedPanel(Tone::primary, 0.035, 9, parent) {
    setObjectName(QStringLiteral("skillRow"));
    setAccessibleName(item.name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    auto* names = new QVBoxLayout;
    names->setSpacing(3);
    names->addWidget(makeLabel(item.name, TextStyle::headline, Tone::primary, this));
    QLabel* source = makeLabel(item.source, TextStyle::caption, Tone::secondary, this);
    source->setObjectName(QStringLiteral("skillSource"));
    // One line: a long path is cut at the label's width instead of widening the row.
    source->setMinimumWidth(1);
    // Ignored drops the text's own width from the layout's calculation, so the label gets whatever
    // width is left after the trailing element. The stretch of 1 on the names column hands it that
    // space.
    source->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(source);
    row->addLayout(names, 1);
    if (item.managed) {
        auto* update = new QPushButton(texts::updateSkill, this);
        update->setObjectName(QStringLiteral("updateSkill"));
        // Adding the name tells the buttons of several rows apart: for a skill named "notes" the
        // name is the update text, a space and "notes".
        update->setAccessibleName(texts::updateSkill + u' ' + item.name);
        // The lambda keeps its own copy of the item, because the constructor's reference may be
        // gone by the time of the click.
        connect(update, &QPushButton::clicked, this,
                [this, item] { Q_EMIT updateRequested(item); });
        row->addWidget(update);
    } else {
        QLabel* manual =
            makeLabel(texts::manuallyInstalled, TextStyle::caption, Tone::secondary, this);
        manual->setObjectName(QStringLiteral("manuallyInstalled"));
        row->addWidget(manual);
    }
}

}  // namespace vantor::ui
