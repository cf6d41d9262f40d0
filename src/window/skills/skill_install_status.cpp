/*
 * Shows the installation state as a short text with either a progress bar or a symbol before it.
 * setState() is the single place that changes the display: it picks text, symbol and tone for the
 * state, then applies them to the child widgets. An empty symbol is the mark for work in progress,
 * and symbol() reports the same to callers. The constructor ends with setState(), so the line is
 * complete before anyone sets a state.
 */
#include "window/skills/skill_install_status.h"

#include "window/kit/symbol_label.h"
#include "window/kit/typography.h"
#include "window/window_texts.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace vantor::ui {

namespace texts = window_texts;

SkillInstallStatus::SkillInstallStatus(QWidget* parent)
    : QWidget(parent),
      progress_(new QProgressBar(this)),
      icon_(new SymbolLabel(QStringLiteral("circle.dashed"), Tone::secondary,
                            QFontInfo(ui::textFont(TextStyle::caption)).pixelSize() + 2, this)),
      text_(makeLabel(QString(), TextStyle::caption, Tone::secondary, this)) {
    setObjectName(QStringLiteral("tarnInstallStatus"));
    progress_->setObjectName(QStringLiteral("tarnInstallProgress"));
    // Equal minimum and maximum of 0 turn the bar into a busy indicator, as the progress of an
    // installation is not known here.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedSize(36, 8);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(progress_);
    row->addWidget(icon_);
    row->addWidget(text_);
    setState(SkillInstallState::idle, false);
}

// `installed` counts only in the idle state. A failed update of an installed skill, for example,
// shows the failure in orange and not the installed text.
void SkillInstallStatus::setState(SkillInstallState state, bool installed) {
    QString text;
    QString symbol;
    Tone tone = Tone::secondary;
    switch (state) {
        // The symbol stays empty on purpose: below, that is what brings up the progress bar. A new
        // state without a symbol would also look like running work.
        case SkillInstallState::installing:
            text = texts::installing;
            break;
        case SkillInstallState::succeeded:
            text = texts::installDone;
            symbol = QStringLiteral("checkmark.circle.fill");
            tone = Tone::green;
            break;
        case SkillInstallState::failed:
            text = texts::installFailed;
            symbol = QStringLiteral("exclamationmark.circle.fill");
            tone = Tone::orange;
            break;
        case SkillInstallState::idle:
            text = installed ? texts::installed : texts::notInstalled;
            symbol = installed ? QStringLiteral("checkmark.circle.fill")
                               : QStringLiteral("circle.dashed");
            tone = installed ? Tone::green : Tone::secondary;
            break;
    }
    progress_->setVisible(symbol.isEmpty());
    icon_->setVisible(!symbol.isEmpty());
    // During an installation the icon is hidden but keeps its previous symbol, which is why
    // symbol() has to check for visibility.
    if (!symbol.isEmpty()) {
        icon_->setSymbol(symbol, tone);
    }
    text_->setText(text);
    setTone(text_, tone);
    // The name on the container lets assistive tools read the line as one element.
    setAccessibleName(text);
}

QString SkillInstallStatus::text() const {
    return text_->text();
}

QString SkillInstallStatus::symbol() const {
    // isVisibleTo() ignores whether the parents are on screen. With isVisible() the result would
    // be empty whenever the tab is not showing, even with a symbol set.
    return icon_->isVisibleTo(this) ? icon_->symbol() : QString();
}

}  // namespace vantor::ui
