/*
 * Builds a sheet of five line edits and hands their texts to NodeArea::addNode. Each edit reports
 * its changes to updateSave, which sets whether the save button is enabled, and save goes by that
 * button state instead of judging the texts again. Both save and reject empty the key field before
 * the sheet goes.
 */
#include "window/nodes/add_node_view.h"

#include "controller/node_area.h"
#include "window/kit/form_fields.h"
#include "window/kit/primary_button.h"
#include "window/kit/typography.h"
#include "window/window_texts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

AddNodeView::AddNodeView(NodeArea& nodes, QWidget* parent)
    : Sheet(QStringLiteral("addNodeSheet"), 520, 26, 16, parent), nodes_(nodes) {
    setWindowTitle(texts::addNodeTitle);
    column()->addWidget(makeLabel(texts::addNodeTitle, TextStyle::title2, Tone::primary, this));
    QLabel* intro = makeLabel(texts::addNodeIntro, TextStyle::body, Tone::secondary, this);
    intro->setWordWrap(true);
    column()->addWidget(intro);

    QFormLayout* form = sheetForm();
    name_ = formField(texts::nodeNameField, QStringLiteral("name"), form, this);
    url_ = formField(texts::baseURLField, QStringLiteral("url"), form, this);
    model_ = formField(texts::modelField, QStringLiteral("model"), form, this);
    key_ = formField(texts::apiKeyField, QStringLiteral("key"), form, this);
    key_->setEchoMode(QLineEdit::Password);
    website_ = formField(texts::websiteField, QStringLiteral("website"), form, this);
    column()->addLayout(form);

    column()->addWidget(makeLabel(texts::addNodeNote, TextStyle::caption, Tone::secondary, this));

    save_ = new PrimaryButton(texts::saveNode, this);
    save_->setObjectName(QStringLiteral("saveNode"));
    addButtons(texts::cancel, save_);

    for (QLineEdit* edit : {name_, url_, model_, key_, website_}) {
        connect(edit, &QLineEdit::textChanged, this, &AddNodeView::updateSave);
    }
    connect(save_, &QPushButton::clicked, this, &AddNodeView::save);
    // The connections report later edits only; this call sets the button for the form as it opens.
    updateSave();
}

void AddNodeView::updateSave() {
    // The texts as typed: no trimming; the engine has the last word.
    const QString website = website_->text();
    save_->setEnabled(!name_->text().isEmpty() && !model_->text().isEmpty() &&
                      !key_->text().isEmpty() && NodeArea::validHTTPS(url_->text()) &&
                      (website.isEmpty() || NodeArea::validHTTPS(website)));
}

void AddNodeView::save() {
    if (!save_->isEnabled()) {
        return;
    }
    // Copied before the field is emptied. Emptying it fires textChanged, so updateSave disables
    // the save button at once; the check above therefore has to come first.
    const QString key = key_->text();
    key_->setText(QString());  // setText also drops the field's undo history
    const QString name = name_->text();
    const QString url = url_->text();
    const QString model = model_->text();
    const QString website = website_->text();
    // Taken before accept() together with the texts, so that nothing after that call reads a
    // member; addNode still has its arguments if closing leads to the sheet's deletion.
    NodeArea& nodes = nodes_;
    accept();
    nodes.addNode(name, url, model, key, website);
}

void AddNodeView::reject() {
    key_->setText(QString());
    Sheet::reject();
}

}  // namespace vantor::ui
