#pragma once

#include "controller/switcher_service.h"
#include "service/quota_types.h"
#include "service/tarn_service_settings.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace vantor {

/// The Tarn service: its settings, the quota, and the local check of the Tarn Key, with the
/// quota tab's browser operations. Saving the settings and the key check run through the
/// controller's runner.
class ServiceArea : public QObject {
    Q_OBJECT
    Q_PROPERTY(vantor::TarnServiceSettings serviceSettings READ serviceSettings NOTIFY
                   serviceSettingsChanged)
    Q_PROPERTY(std::optional<QString> serviceSettingsError READ serviceSettingsError NOTIFY
                   serviceSettingsErrorChanged)
    Q_PROPERTY(std::optional<vantor::QuotaSnapshot> quota READ quota NOTIFY quotaChanged)
    Q_PROPERTY(std::optional<QString> quotaError READ quotaError NOTIFY quotaErrorChanged)
    Q_PROPERTY(bool loadingQuota READ loadingQuota NOTIFY loadingQuotaChanged)
    Q_PROPERTY(QString keyStatus READ keyStatus NOTIFY keyStatusChanged)

public:
    ServiceArea(SwitcherService& controller, const SwitcherService::Platform& platform);

    const TarnServiceSettings& serviceSettings() const { return serviceSettings_; }
    const std::optional<QString>& serviceSettingsError() const { return serviceSettingsError_; }
    const std::optional<QuotaSnapshot>& quota() const { return quota_; }
    const std::optional<QString>& quotaError() const { return quotaError_; }
    bool loadingQuota() const { return loadingQuota_; }
    /// The one-line result of the last key check.
    const QString& keyStatus() const { return keyStatus_; }

    /// The usage-page address rule of the service settings.
    static bool validURL(const QString& text);
    /// The service settings as they are before anything was saved.
    static TarnServiceSettings defaultServiceSettings();
    /// The service's public site root.
    static QString officialHome();

    /// Reads the service settings again; an unreadable file keeps the last ones.
    void reloadServiceSettings();
    void saveServiceSettings(const TarnServiceSettings& settings, SwitcherService::Done done = {});
    /// Runs the shipped helper's local key check.
    void checkTarnKey(SwitcherService::Done done = {});
    /// Reads the quota, or opens the usage page when the settings name no quota endpoint.
    void fetchQuota(std::function<void()> done = {});
    void openQuotaWebsite();
    /// Opens an HTTPS address in the browser; false, with the failure alert, otherwise.
    bool openURL(const QString& text);

Q_SIGNALS:
    void serviceSettingsChanged();
    void serviceSettingsErrorChanged();
    void quotaChanged();
    void quotaErrorChanged();
    void loadingQuotaChanged();
    void keyStatusChanged();

private:
    // NodeArea::updateKey() replaces the key.
    friend class NodeArea;

    void setQuota(std::optional<QuotaSnapshot> quota);
    /// The key was replaced: the last quota reading and key check no longer hold.
    void keyReplaced();

    SwitcherService& controller_;
    const SwitcherService::Platform& platform_;
    TarnServiceSettings serviceSettings_;
    std::optional<QString> serviceSettingsError_;
    std::optional<QuotaSnapshot> quota_;
    std::optional<QString> quotaError_;
    bool loadingQuota_ = false;
    QString keyStatus_;
};

}  // namespace vantor
