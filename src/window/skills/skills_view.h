#pragma once

#include "controller/service_area.h"
#include "controller/skill_area.h"
#include "window/kit/folder_chooser.h"

#include <QScrollArea>
#include <optional>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace vantor::ui {

/// The Skills tab: the shipped skill's card, the other installed skills with their update
/// buttons, and installation from a folder or from GitHub. Every change is confirmed first.
class SkillsView : public QScrollArea {
    Q_OBJECT

public:
    /// Shows `skills`, with the key check of `service` on the shipped skill's card.
    SkillsView(SkillArea& skills, ServiceArea& service, QWidget* parent = nullptr);

    /// Asks for a skill folder and, when one is chosen, proposes installing it.
    void chooseFolder();
    /// Opens the GitHub sheet.
    void showGitHub();

    /// The folder chooser; tests answer it themselves.
    FolderChooser folderChooser = chooseFolderWithDialog;

    /// The source awaiting the install confirmation, if any.
    const std::optional<SkillSource>& confirmSource() const { return confirmSource_; }
    /// The skill awaiting the update confirmation, if any.
    const std::optional<SkillItem>& pendingUpdate() const { return pendingUpdate_; }

private:
    void confirmTarn(bool repair);
    void confirmInstall();
    void confirmUpdate(const SkillItem& item);
    void listOtherSkills();

    SkillArea& skills_;
    ServiceArea& service_;
    QToolButton* installMenu_;
    QLabel* otherHeading_;
    QWidget* otherList_;
    QVBoxLayout* otherRows_;
    std::optional<SkillSource> confirmSource_;
    std::optional<SkillItem> pendingUpdate_;
};

}  // namespace vantor::ui
