#pragma once

#include "window/kit/sheet.h"

class QLineEdit;
class QPushButton;

namespace vantor {
class SkillArea;
}

namespace vantor::ui {

/// The sheet that installs a skill from a public GitHub repository: repository address
/// (proposing the public skills catalogue), subpath and branch or tag, taken as typed.
class GitHubSkillView : public Sheet {
    Q_OBJECT

public:
    explicit GitHubSkillView(SkillArea& skills, QWidget* parent = nullptr);

    /// The repository the sheet proposes (set at build time).
    static QString proposedRepository();

private:
    void install();

    SkillArea& skills_;
    QLineEdit* repo_;
    QLineEdit* subpath_;
    QLineEdit* ref_;
    QPushButton* download_;
};

}  // namespace vantor::ui
