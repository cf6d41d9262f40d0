#pragma once

#include "controller/skill_install_state.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace vantor::ui {

class SymbolLabel;

/// The status line of the shipped skill: what the last installation did, or whether the skill
/// is installed. Read by accessibility tools as one element named by its text.
class SkillInstallStatus : public QWidget {
    Q_OBJECT

public:
    explicit SkillInstallStatus(QWidget* parent = nullptr);

    void setState(SkillInstallState state, bool installed);
    QString text() const;
    /// The symbol shown, empty while installing.
    QString symbol() const;

private:
    QProgressBar* progress_;
    SymbolLabel* icon_;
    QLabel* text_;
};

}  // namespace vantor::ui
