/*
 * Takes a new key from a masked field and hands it to the node controller. Each edit runs through
 * keyEnterable(), which switches the save button, and save() relies on that button state as its
 * own check. Both ways out, save() and reject(), empty the field before the dialog closes, so the
 * typed key does not stay in the widget.
 */
#include "window/nodes/tarn_key_view.h"

#include "controller/node_area.h"
#include "window/kit/primary_button.h"
#include "window/kit/typography.h"
#include "window/window_texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace vantor::ui {

namespace texts = window_texts;

TarnKeyView::TarnKeyView(NodeArea& nodes, QWidget* parent)
    : Sheet(QStringLiteral("tarnKeySheet"), 460, 26, 18, parent), nodes_(nodes) {
    setWindowTitle(texts::tarnKeyTitle);
    column()->addWidget(makeLabel(texts::tarnKeyTitle, TextStyle::title2, Tone::primary, this));
    QLabel* intro = makeLabel(texts::tarnKeyIntro, TextStyle::body, Tone::secondary, this);
    intro->setWordWrap(true);
    column()->addWidget(intro);

    key_ = new QLineEdit(this);
    key_->setObjectName(QStringLiteral("key"));
    key_->setEchoMode(QLineEdit::Password);
    key_->setPlaceholderText(texts::newTarnKey);
    key_->setAccessibleName(texts::newTarnKey);
    column()->addWidget(key_);

    save_ = new PrimaryButton(texts::backUpAndUpdate, this);
    save_->setObjectName(QStringLiteral("updateKey"));
    addButtons(texts::cancel, save_);

    connect(key_, &QLineEdit::textChanged, this,
            [this](const QString& key) { save_->setEnabled(keyEnterable(key)); });
    connect(save_, &QPushButton::clicked, this, &TarnKeyView::save);
    // An untouched field emits no textChanged, so the first disabled state is set by hand.
    save_->setEnabled(false);
}

// The empty check is needed because none_of is true for an empty range. Working on UCS-4 values
// tests a surrogate pair as one character. For example "ab1" passes, while "ab 1" and "ab1 " fail:
// nothing is trimmed.
bool TarnKeyView::keyEnterable(const QString& key) {
    if (key.isEmpty()) {
        return false;
    }
    const QList<uint> scalars = key.toUcs4();
    return std::none_of(scalars.begin(), scalars.end(), [](uint c) { return QChar::isSpace(c); });
}

void TarnKeyView::save() {
    if (!save_->isEnabled()) {
        return;
    }
    // The copy must come before the field is cleared. Clearing also fires textChanged, which
    // disables the button again.
    const QString key = key_->text();
    key_->setText(QString());  // setText also drops the field's undo history
    // The controller reference is taken before accept(), so the call after closing does not read a
    // member of the sheet.
    NodeArea& nodes = nodes_;
    accept();
    nodes.updateKey(key);
}

// QDialog sends Escape and closing the window through reject() too, so these paths clear the key
// as Cancel does.
void TarnKeyView::reject() {
    key_->setText(QString());
    Sheet::reject();
}

}  // namespace vantor::ui
