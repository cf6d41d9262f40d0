/*
 * Edits one address, the usage page, and passes it to the service as a complete settings value.
 * The field is filled on the first show event, and each text change then decides through
 * ServiceArea::validURL() whether saving is possible. trimmed() feeds both that check and save(),
 * so the text that was judged is the text that gets saved. save() closes the sheet first and then
 * calls the service.
 */
#include "window/quota/tarn_service_settings_view.h"

#include "controller/service_area.h"
#include "window/kit/primary_button.h"
#include "window/kit/typography.h"
#include "window/window_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

TarnServiceSettingsView::TarnServiceSettingsView(ServiceArea& service, QWidget* parent)
    : Sheet(QStringLiteral("serviceSettingsSheet"), 520, 26, 16, parent),
      service_(service),
      website_(new QLineEdit(this)),
      save_(new PrimaryButton(texts::backupAndSave, this)) {
    setWindowTitle(texts::usagePageTitle);
    QLabel* title = makeLabel(texts::usagePageTitle, TextStyle::title2, Tone::primary, this);
    // font() gives read-only access, so the weight is changed on a copy that is set back.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column()->addWidget(title);

    const QString defaultAddress = ServiceArea::defaultServiceSettings().usageWebsite;
    website_->setObjectName(QStringLiteral("usageWebsite"));
    website_->setAccessibleName(texts::usagePageField);
    // The default is only shown as a hint here: save() reads the field's text, and a placeholder
    // is not part of it.
    website_->setPlaceholderText(defaultAddress);
    column()->addWidget(website_);
    QLabel* hint = makeLabel(texts::usagePageHint, TextStyle::caption, Tone::secondary, this);
    hint->setWordWrap(true);
    column()->addWidget(hint);

    QPushButton* restore =
        plainButton(texts::restoreDefault, QStringLiteral("restoreDefault"), this);
    // The default is captured by value because the local ends with the constructor. Restoring only
    // fills the field, which reruns the validity check; nothing is stored until the user saves.
    connect(restore, &QPushButton::clicked, this,
            [this, defaultAddress] { website_->setText(defaultAddress); });
    save_->setObjectName(QStringLiteral("backupAndSave"));
    save_->setAccessibleName(texts::backupAndSave);
    connect(save_, &QPushButton::clicked, this, &TarnServiceSettingsView::save);
    // Index 0 puts the restore button in front of the buttons that addButtons() has already
    // placed.
    addButtons(texts::cancel, save_)->insertWidget(0, restore);

    const auto follow = [this] { save_->setEnabled(ServiceArea::validURL(trimmed())); };
    connect(website_, &QLineEdit::textChanged, this, follow);
    follow();
}

void TarnServiceSettingsView::showEvent(QShowEvent* event) {
    // The last loaded address, taken when the sheet appears rather than when it was built.
    if (!filled_) {
        filled_ = true;
        website_->setText(service_.serviceSettings().usageWebsite);
    }
    Sheet::showEvent(event);
}

QString TarnServiceSettingsView::trimmed() const {
    return website_->text().trimmed();
}

void TarnServiceSettingsView::save() {
    if (!ServiceArea::validURL(trimmed())) {
        return;
    }
    // This starts from the defaults, not from the loaded settings, so a field not set below is
    // saved with its default value.
    TarnServiceSettings settings = ServiceArea::defaultServiceSettings();
    settings.usageWebsite = trimmed();
    settings.quotaEndpoint = QString();  // the quota endpoint is always saved empty
    // The reference is taken before accept(), so the save does not read a member of the closed
    // sheet.
    ServiceArea& service = service_;
    accept();
    service.saveServiceSettings(settings);
}

}  // namespace vantor::ui
