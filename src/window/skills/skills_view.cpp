/*
 * Shows the shipped skill's card and a list of the other installed skills, and puts a confirmation
 * before the actions started from them. Folder, update and shipped-skill actions each open an
 * alert, and the controller is called only from its accept button; the GitHub path goes through
 * its own sheet instead. Alerts are answered later, so a chosen folder or skill waits in
 * confirmSource_ or pendingUpdate_ until one of the buttons uses or clears it. When the controller
 * reports changed skills, listOtherSkills() rebuilds the rows.
 */
#include "window/skills/skills_view.h"

#include "window/kit/alerts.h"
#include "window/kit/symbol_icons.h"
#include "window/kit/typography.h"
#include "window/skills/github_skill_view.h"
#include "window/skills/other_skill_row.h"
#include "window/skills/shipped_skill_card.h"
#include "window/window_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

namespace {

// The default empty function is for a cancel that has nothing to clear, as in confirmTarn().
AlertButton cancelButton(std::function<void()> chosen = {}) {
    return {texts::cancel, QMessageBox::RejectRole, std::move(chosen)};
}

}  // namespace

// otherRows_ is built on otherList_, so otherList_ has to be declared before it in the class.
SkillsView::SkillsView(SkillArea& skills, ServiceArea& service, QWidget* parent)
    : QScrollArea(parent),
      skills_(skills),
      service_(service),
      installMenu_(new QToolButton),
      otherHeading_(makeLabel(texts::otherSkills, TextStyle::subheadline, Tone::secondary)),
      otherList_(new QWidget),
      otherRows_(new QVBoxLayout(otherList_)) {
    setObjectName(QStringLiteral("skillsView"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("skillsPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->addWidget(makeLabel(texts::skillsHeading, TextStyle::headline, Tone::primary, page));
    header->addStretch(1);
    installMenu_->setObjectName(QStringLiteral("installOtherSkill"));
    installMenu_->setText(texts::installOtherSkill);
    installMenu_->setAccessibleName(texts::installOtherSkill);
    installMenu_->setIcon(symbolIcon(QStringLiteral("plus")));
    installMenu_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Pressing the button opens the menu at once; the button has no action of its own.
    installMenu_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(installMenu_);
    menu->setObjectName(QStringLiteral("installOtherSkillMenu"));
    QAction* fromFolder = menu->addAction(texts::installFromFolder);
    fromFolder->setObjectName(QStringLiteral("installFromFolder"));
    connect(fromFolder, &QAction::triggered, this, &SkillsView::chooseFolder);
    QAction* fromGitHub = menu->addAction(texts::installFromGitHub);
    fromGitHub->setObjectName(QStringLiteral("installFromGitHub"));
    connect(fromGitHub, &QAction::triggered, this, &SkillsView::showGitHub);
    installMenu_->setMenu(menu);
    header->addWidget(installMenu_);
    column->addLayout(header);

    auto* card = new ShippedSkillCard(skills_, service_, page);
    // The flag selects between a first install or update (false) and a repair (true), in both the
    // alert texts and the controller call.
    connect(card, &ShippedSkillCard::installRequested, this, [this] { confirmTarn(false); });
    connect(card, &ShippedSkillCard::repairRequested, this, [this] { confirmTarn(true); });
    column->addWidget(card);

    otherHeading_->setParent(page);
    otherHeading_->setObjectName(QStringLiteral("otherSkillsHeading"));
    column->addWidget(otherHeading_);
    otherList_->setParent(page);
    otherList_->setObjectName(QStringLiteral("otherSkills"));
    otherRows_->setContentsMargins(0, 0, 0, 0);
    otherRows_->setSpacing(8);
    column->addWidget(otherList_);
    column->addStretch(1);
    setWidget(page);

    connect(&skills_, &SkillArea::skillsChanged, this, &SkillsView::listOtherSkills);
    // The signal covers later changes only, so the skills already present are listed here.
    listOtherSkills();
}

void SkillsView::listOtherSkills() {
    // Taking an item from the layout does not delete its row, so both are deleted. Rows are
    // destroyed at once, and a pointer or reference to one must not be kept across a rebuild.
    while (QLayoutItem* item = otherRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int shown = 0;
    for (const SkillItem& item : skills_.skills()) {
        // The shipped skill has its own card above. With it and two others installed, two rows
        // appear; with it alone, `shown` stays 0 and both heading and list are hidden.
        if (item.name == kShippedSkillName) {
            continue;
        }
        auto* row = new OtherSkillRow(item, otherList_);
        connect(row, &OtherSkillRow::updateRequested, this, &SkillsView::confirmUpdate);
        otherRows_->addWidget(row);
        ++shown;
    }
    otherHeading_->setVisible(shown > 0);
    otherList_->setVisible(shown > 0);
}

void SkillsView::chooseFolder() {
    // folderChooser may be unset, in which case the menu entry does nothing.
    if (!folderChooser) {
        return;
    }
    folderChooser(this, texts::chooseSkillFolder,
                  [view = QPointer(this)](std::optional<QString> folder) {
                      if (!view || !folder) {
                          return;
                      }
                      view->confirmSource_ =
                          SkillSource{QStringLiteral("local"), *folder, QString(), QString()};
                      view->confirmInstall();
                  });
}

void SkillsView::showGitHub() {
    (new GitHubSkillView(skills_, window()))->open();
}

// Needs no pending member: the accept action captures the controller pointer and the flag by
// value, so it does not touch the view.
void SkillsView::confirmTarn(bool repair) {
    SkillArea* skills = &skills_;
    openAlert(this,
              repair ? QStringLiteral("confirmTarnRepair") : QStringLiteral("confirmTarnInstall"),
              repair ? texts::confirmRepairTitle : texts::confirmTarnTitle,
              repair ? texts::confirmRepairMessage : texts::confirmTarnMessage,
              {cancelButton(),
               {repair ? texts::backupAndRepair : texts::backupAndInstall, QMessageBox::AcceptRole,
                [skills, repair] { skills->installTarnSkill(repair); }}});
}

// Expects confirmSource_ to be set. If it is empty, the message has an empty location and
// accepting installs nothing.
void SkillsView::confirmInstall() {
    const QString location = confirmSource_ ? confirmSource_->location : QString();
    openAlert(this, QStringLiteral("confirmInstall"), texts::confirmInstallTitle,
              texts::confirmInstall.arg(location),
              {cancelButton([this] { confirmSource_.reset(); }),
               {texts::install, QMessageBox::AcceptRole, [this] {
                    if (confirmSource_) {
                        skills_.install(*confirmSource_);
                    }
                    confirmSource_.reset();
                }}});
}

void SkillsView::confirmUpdate(const SkillItem& item) {
    // `item` refers to data owned by the clicked row, and a rebuild of the list can delete that
    // row while the alert is open. The copy keeps the skill available until the answer.
    pendingUpdate_ = item;
    openAlert(this, QStringLiteral("confirmUpdate"), texts::confirmUpdateTitle,
              texts::confirmUpdate.arg(pendingUpdate_ ? pendingUpdate_->name
                                                      : texts::confirmUpdateNoName),
              {cancelButton([this] { pendingUpdate_.reset(); }),
               {texts::updateSkill, QMessageBox::AcceptRole, [this] {
                    // The pending skill is used once and then cleared, so the same confirmation
                    // cannot start a second update.
                    if (pendingUpdate_) {
                        skills_.updateSkill(*pendingUpdate_);
                    }
                    pendingUpdate_.reset();
                }}});
}

}  // namespace vantor::ui
