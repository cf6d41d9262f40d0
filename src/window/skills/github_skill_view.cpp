/*
 * Collects a repository, a subpath and a ref, and asks the skill controller to install from them.
 * The constructor fills in the proposed repository and ties the download button to that field; the
 * other two may stay empty. install() packs the three texts into a SkillSource, closes the sheet
 * and then starts the installation. No confirmation follows here, unlike the local folder path in
 * SkillsView.
 */
#include "window/skills/github_skill_view.h"

#include "controller/skill_area.h"
#include "window/kit/form_fields.h"
#include "window/kit/primary_button.h"
#include "window/kit/typography.h"
#include "window/skills/skills_catalogue.h"
#include "window/window_texts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

namespace {

// The label text is stored as the accessible name, and the constructor reads it back from there
// for the visible label, so the two cannot differ.
QLineEdit* field(const QString& label, const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    return edit;
}

}  // namespace

// QStringLiteral needs a string literal, so the build has to define the macro with its quotes.
QString GitHubSkillView::proposedRepository() {
    return QStringLiteral(VANTOR_SKILLS_REPOSITORY);
}

GitHubSkillView::GitHubSkillView(SkillArea& skills, QWidget* parent)
    : Sheet(QStringLiteral("githubSkillSheet"), 540, 26, 16, parent),
      skills_(skills),
      repo_(field(texts::repoField, QStringLiteral("githubRepo"), this)),
      subpath_(field(texts::subpathField, QStringLiteral("githubSubpath"), this)),
      ref_(field(texts::refField, QStringLiteral("githubRef"), this)),
      download_(new PrimaryButton(texts::downloadAndInstall, this)) {
    setWindowTitle(texts::githubTitle);
    QLabel* title = makeLabel(texts::githubTitle, TextStyle::title2, Tone::primary, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column()->addWidget(title);
    QLabel* intro = makeLabel(texts::githubIntro, TextStyle::body, Tone::secondary, this);
    intro->setWordWrap(true);
    column()->addWidget(intro);

    QFormLayout* form = sheetForm();
    repo_->setText(proposedRepository());
    // The order of this list is the order of the form rows. The buddy link lets a mnemonic in the
    // label move the focus to its field.
    for (QLineEdit* edit : {repo_, subpath_, ref_}) {
        QLabel* label = makeLabel(edit->accessibleName(), TextStyle::body, Tone::primary, this);
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
    column()->addLayout(form);
    column()->addWidget(makeLabel(texts::gitNeeded, TextStyle::caption, Tone::secondary, this));

    download_->setObjectName(QStringLiteral("downloadAndInstall"));
    download_->setAccessibleName(texts::downloadAndInstall);
    connect(download_, &QPushButton::clicked, this, &GitHubSkillView::install);
    addButtons(texts::cancel, download_);

    // Only an empty field disables the button; checking the address is the engine's work.
    const auto follow = [this] { download_->setEnabled(!repo_->text().isEmpty()); };
    // The text is not trimmed, so a single space counts as filled and enables the button. The
    // proposal was set before this connection, hence the direct call that follows.
    connect(repo_, &QLineEdit::textChanged, this, follow);
    follow();
}

void GitHubSkillView::install() {
    if (repo_->text().isEmpty()) {
        return;
    }
    // The values are matched by position: kind, repository, subpath, ref. They are all strings, so
    // swapping two would still compile. The fields are read while the sheet is still open.
    const SkillSource source{QStringLiteral("github"), repo_->text(), subpath_->text(),
                             ref_->text()};
    // The controller is taken out of the member before closing, so the installation does not go
    // through the sheet.
    SkillArea& skills = skills_;
    accept();
    skills.install(source);
}

}  // namespace vantor::ui
