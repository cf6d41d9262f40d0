#include "window/nodes/add_node_from_live_view.h"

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

namespace {

// Where a line edit's text starts inside its frame (Fusion: frame and text margin), so that a
// value lines up with the typed texts above and below it.
constexpr int lineEditTextInset = 4;

// A value the sheet shows but does not let edit: selectable, on one line, shortened in the
// middle when it is wider than its column (the whole value is its tooltip then).
class ValueLabel : public QLabel {
public:
    ValueLabel(const QString& value, const QString& objectName, QWidget* parent)
        : QLabel(parent), value_(value.isEmpty() ? texts::liveValueMissing : value) {
        setObjectName(objectName);
        setAccessibleName(value_);
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setContentsMargins(lineEditTextInset, 0, 0, 0);
        if (value.isEmpty()) {
            setTone(this, Tone::secondary);
        }
        setText(value_);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        const QString shown =
            fontMetrics().elidedText(value_, Qt::ElideMiddle, contentsRect().width());
        setText(shown);
        setToolTip(shown != value_ ? value_ : QString());
    }

private:
    QString value_;
};

}  // namespace

AddNodeFromLiveView::AddNodeFromLiveView(NodeArea& nodes, QWidget* parent)
    : Sheet(QStringLiteral("addNodeFromLiveSheet"), 520, 26, 16, parent), nodes_(nodes) {
    setWindowTitle(texts::addNodeFromLiveTitle);
    column()->addWidget(
        makeLabel(texts::addNodeFromLiveTitle, TextStyle::title2, Tone::primary, this));
    QLabel* intro = makeLabel(texts::addNodeFromLiveIntro, TextStyle::body, Tone::secondary, this);
    intro->setWordWrap(true);
    column()->addWidget(intro);

    // As the controller read them when the sheet opened; the engine reads them again.
    const LiveService live = nodes_.liveService().value_or(LiveService{});
    QFormLayout* form = sheetForm();
    name_ = formField(texts::nodeNameField, QStringLiteral("name"), form, this);
    form->addRow(texts::baseURLField, new ValueLabel(live.baseURL, QStringLiteral("url"), this));
    form->addRow(texts::modelField, new ValueLabel(live.model, QStringLiteral("model"), this));
    website_ = formField(texts::websiteField, QStringLiteral("website"), form, this);
    column()->addLayout(form);

    column()->addWidget(makeLabel(texts::addNodeNote, TextStyle::caption, Tone::secondary, this));

    save_ = new PrimaryButton(texts::saveNode, this);
    save_->setObjectName(QStringLiteral("saveNode"));
    addButtons(texts::cancel, save_);

    for (QLineEdit* edit : {name_, website_}) {
        connect(edit, &QLineEdit::textChanged, this, &AddNodeFromLiveView::updateSave);
    }
    connect(save_, &QPushButton::clicked, this, &AddNodeFromLiveView::save);
    updateSave();
}

void AddNodeFromLiveView::updateSave() {
    // The texts as typed: no trimming; the engine has the last word.
    const QString website = website_->text();
    save_->setEnabled(!name_->text().isEmpty() &&
                      (website.isEmpty() || NodeArea::validHTTPS(website)));
}

void AddNodeFromLiveView::save() {
    if (!save_->isEnabled()) {
        return;
    }
    const QString name = name_->text();
    const QString website = website_->text();
    NodeArea& nodes = nodes_;
    accept();
    nodes.addNodeFromLive(name, website);
}

}  // namespace vantor::ui
