/*
 * Presents the shipped skill with its install button, status line, prompt button and a folding
 * help section. Data flows one way: three change signals from the two controllers lead to
 * follow(), which reads the current state and pushes it into the widgets. Install and repair leave
 * the card as signals, since they need a confirmation that its owner shows, while copying the
 * prompt and checking the key call the controllers directly. Both controllers are held by
 * reference and must outlive the card.
 */
#include "window/skills/shipped_skill_card.h"

#include "controller/service_area.h"
#include "controller/skill_area.h"
#include "window/kit/button.h"
#include "window/kit/disclosure_group.h"
#include "window/kit/primary_button.h"
#include "window/kit/symbol_label.h"
#include "window/kit/typography.h"
#include "window/skills/skill_install_status.h"
#include "window/window_texts.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

// The widgets created here are the ones needed again after construction: follow() writes to the
// status line, the prompt button and the key label. Other children are locals owned by their Qt
// parents.
ShippedSkillCard::ShippedSkillCard(SkillArea& skills, ServiceArea& service, QWidget* parent)
    : RoundedPanel(Tone::primary, 0.035, 12, parent),
      skills_(skills),
      service_(service),
      status_(new SkillInstallStatus(this)),
      copyPrompt_(button(texts::copyPrompt, QStringLiteral("copyTarnPrompt"), this)),
      details_(new DisclosureGroup(texts::helpAndRepair, this)),
      keyStatus_(makeLabel(QString(), TextStyle::caption, Tone::secondary, this)) {
    setObjectName(QStringLiteral("shippedSkillCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    auto* title = new QHBoxLayout;
    title->setSpacing(12);
    // The symbol is sized from the title font, so a 17 pixel font gives a 21 pixel symbol.
    title->addWidget(new SymbolLabel(QStringLiteral("sparkles"), Tone::selection,
                                     QFontInfo(ui::textFont(TextStyle::title2)).pixelSize() + 4,
                                     this));
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    names->addWidget(makeLabel(texts::tarnSkillTitle, TextStyle::headline, Tone::primary, this));
    names->addWidget(makeLabel(texts::tarnSkillSummary, TextStyle::caption, Tone::secondary, this));
    title->addLayout(names);
    title->addStretch(1);
    auto* install = new PrimaryButton(texts::installOrUpdate, this);
    install->setObjectName(QStringLiteral("installTarnSkill"));
    install->setAccessibleName(texts::installOrUpdate);
    // The click is passed on as a signal of the card, so nothing is installed until the receiver
    // acts on it.
    connect(install, &QPushButton::clicked, this, &ShippedSkillCard::installRequested);
    title->addWidget(install);
    column->addLayout(title);

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(status_);
    statusRow->addStretch(1);
    connect(copyPrompt_, &QPushButton::clicked, this, [this] { skills_.copyTarnPrompt(); });
    statusRow->addWidget(copyPrompt_);
    column->addLayout(statusRow);

    column->addWidget(makeLabel(texts::featuresNote, TextStyle::caption, Tone::secondary, this));

    details_->setObjectName(QStringLiteral("skillDetails"));
    details_->titleButton()->setObjectName(QStringLiteral("skillDetailsToggle"));
    details_->titleButton()->setAccessibleName(texts::helpAndRepair);
    // Everything inside the folding section has `content` as its parent, so it is shown and hidden
    // together with it.
    auto* content = new QWidget(details_);
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(10);
    inner->addWidget(
        wrapping(makeLabel(texts::usageHint, TextStyle::caption, Tone::secondary, content)));
    auto* keyRow = new QHBoxLayout;
    keyStatus_->setObjectName(QStringLiteral("keyStatus"));
    keyRow->addWidget(keyStatus_);
    keyRow->addStretch(1);
    auto* check = button(texts::checkTarnKey, QStringLiteral("checkTarnKey"), content);
    // The result is not read here. The label changes when keyStatusChanged brings follow() into
    // play.
    connect(check, &QPushButton::clicked, this, [this] { service_.checkTarnKey(); });
    keyRow->addWidget(check);
    inner->addLayout(keyRow);
    inner->addWidget(
        wrapping(makeLabel(texts::repairHint, TextStyle::caption, Tone::secondary, content)));
    auto* repair = button(texts::repairSkill, QStringLiteral("repairTarnSkill"), content);
    connect(repair, &QPushButton::clicked, this, &ShippedSkillCard::repairRequested);
    inner->addWidget(repair, 0, Qt::AlignLeft);
    details_->setContent(content, 8);
    column->addWidget(details_);

    // One slot serves all three signals because it refreshes everything. The direct call at the
    // end shows the state that existed before the connections were made.
    connect(&skills_, &SkillArea::skillsChanged, this, &ShippedSkillCard::follow);
    connect(&skills_, &SkillArea::tarnInstallStateChanged, this, &ShippedSkillCard::follow);
    connect(&service_, &ServiceArea::keyStatusChanged, this, &ShippedSkillCard::follow);
    follow();
}

// Rereads all values, so it may be called at any time and in any order of signals. `installed` is
// read once, which keeps the status line and the prompt button in agreement.
void ShippedSkillCard::follow() {
    const bool installed = skills_.tarnInstalled();
    status_->setState(skills_.tarnInstallState(), installed);
    // This depends on the skill being installed and not on the installation state: while an
    // installed skill is being updated, the status line shows progress and the prompt can still be
    // copied.
    copyPrompt_->setEnabled(installed);
    keyStatus_->setText(service_.keyStatus());
}

}  // namespace vantor::ui
