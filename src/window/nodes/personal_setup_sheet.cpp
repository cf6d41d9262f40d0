/*
 * Builds a dialog that explains how to save or prepare the Personal login and turns the user's
 * choice into a signal. The constructor does all the work: it stacks texts and buttons in the
 * sheet's column, then wires the clicks. Save and prepare both accept the dialog and emit their
 * own signal, while close only rejects it and emits nothing. No login data passes through here, so
 * whoever builds the sheet has to connect to the signals for a choice to have an effect.
 */
#include "window/nodes/personal_setup_sheet.h"

#include "window/kit/primary_button.h"
#include "window/kit/typography.h"
#include "window/window_texts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

PersonalSetupSheet::PersonalSetupSheet(QWidget* parent)
    : Sheet(QStringLiteral("personalSetupSheet"), 540, 24, 16, parent) {
    setWindowTitle(texts::personalSetupTitle);
    // Each call appends to the column at once, so the order of the calls below is the reading
    // order on the sheet.
    auto wrapped = [this](const QString& text, TextStyle style, Tone tone) {
        QLabel* label = makeLabel(text, style, tone, this);
        label->setWordWrap(true);
        column()->addWidget(label);
        return label;
    };
    wrapped(texts::personalSetupTitle, TextStyle::title2, Tone::primary);
    wrapped(texts::personalSetupStep1, TextStyle::body, Tone::primary);
    wrapped(texts::personalSetupStep2, TextStyle::body, Tone::primary);
    QPushButton* save = plainButton(texts::savePersonal, QStringLiteral("savePersonal"), this);
    column()->addWidget(save, 0, Qt::AlignLeft);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column()->addWidget(divider);
    wrapped(texts::personalPrepareLead, TextStyle::body, Tone::primary);
    wrapped(texts::personalPrepareSteps, TextStyle::body, Tone::primary);
    wrapped(texts::personalPrepareNote, TextStyle::caption, Tone::secondary);

    auto* buttons = new QHBoxLayout;
    QPushButton* close = plainButton(texts::close, QStringLiteral("close"), this);
    buttons->addWidget(close);
    // The stretch takes the spare width, which keeps close at the left edge and the prepare button
    // at the right.
    buttons->addStretch(1);
    auto* prepare = new PrimaryButton(texts::preparePersonal, this);
    prepare->setObjectName(QStringLiteral("preparePersonal"));
    setPrimary(prepare);
    buttons->addWidget(prepare);
    column()->addLayout(buttons);

    // accept() comes before the signal so that a slot which opens another dialog does not stack it
    // on this one. The prepare button keeps the same order.
    connect(save, &QPushButton::clicked, this, [this] {
        accept();
        Q_EMIT saveRequested();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(prepare, &QPushButton::clicked, this, [this] {
        accept();
        Q_EMIT prepareRequested();
    });
}

}  // namespace vantor::ui
