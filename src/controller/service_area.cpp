/*
 * Manages the Tarn service settings, the key check and the quota reading. Saving and checking run
 * through the controller's action runner, while the quota request runs off the thread under its
 * own loading flag. A settings error blocks both the quota request and the usage page until the
 * settings load again. Saved settings, a replaced key or unreadable settings drop the quota
 * reading, since it belongs to the earlier setup.
 */
#include "controller/service_area.h"

#include "base/switcher_failure.h"
#include "controller/assign.h"
#include "controller/controller_texts.h"
#include "controller/off_thread.h"
#include "engine/switcher_core.h"
#include "service/helper_check.h"

#include <memory>

namespace vantor {

namespace texts = controller_texts;

ServiceArea::ServiceArea(SwitcherService& controller, const SwitcherService::Platform& platform)
    : controller_(controller), platform_(platform), keyStatus_(texts::keyUnchecked) {}

void ServiceArea::saveServiceSettings(const TarnServiceSettings& settings,
                                      SwitcherService::Done done) {
    controller_.action([home = controller_.home_,
                        settings](const Notice& notice) { return settings.save(home, notice); },
                       [this, done = std::move(done)](bool succeeded) {
                           if (succeeded) {
                               // Done only after a successful save: a failed one leaves the
                               // settings, and so the reading, as they were.
                               setQuota(std::nullopt);
                               assign(*this, quotaError_, std::optional<QString>(),
                                      &ServiceArea::quotaErrorChanged);
                               // Reads the file back instead of taking over `settings`, so the
                               // fields show what was really stored. It must precede `done`, whose
                               // caller may look at them.
                               reloadServiceSettings();
                           }
                           if (done) {
                               done(succeeded);
                           }
                       });
}

void ServiceArea::checkTarnKey(SwitcherService::Done done) {
    // Set by the check on the worker and read once the action has finished; a check that never
    // ran (another action was busy, no helper) has not passed.
    const auto key = std::make_shared<KeyState>(KeyState::notPassed);
    controller_.action(
        [shipped = controller_.shippedSkill(), key](const Notice&) {
            const HelperCheck check = runKeyCheck(shipped);
            *key = check.key;
            // The key state is stored before this throw, so it survives a failed check. If the key
            // is ready but the check did not pass, the action fails with the helper's output and
            // the status still says ready.
            if (!check.passed) {
                throw SwitcherFailure(check.output);
            }
            return check.output;
        },
        [this, key, done = std::move(done)](bool succeeded) {
            assign(*this, keyStatus_,
                   *key == KeyState::ready ? texts::keyReady : texts::keyNotPassed,
                   &ServiceArea::keyStatusChanged);
            if (done) {
                done(succeeded);
            }
        });
}

void ServiceArea::fetchQuota(std::function<void()> done) {
    // Holds a copy of `done`, so the early exits and the later answer can share it.
    const auto finish = [done] {
        if (done) {
            done();
        }
    };
    // Only one request runs at a time. A second caller is answered at once, before the first
    // request has brought its result.
    if (loadingQuota_) {
        finish();
        return;
    }
    setQuota(std::nullopt);
    assign(*this, quotaError_, std::optional<QString>(), &ServiceArea::quotaErrorChanged);
    if (serviceSettingsError_) {
        assign(*this, quotaError_, serviceSettingsError_, &ServiceArea::quotaErrorChanged);
        finish();
        return;
    }
    // Without an endpoint there is nothing to request, so the usage page is opened in the browser
    // instead.
    if (serviceSettings_.quotaEndpoint.isEmpty()) {
        openQuotaWebsite();
        finish();
        return;
    }
    // Set after all early exits, because only the answer below clears it again.
    assign(*this, loadingQuota_, true, &ServiceArea::loadingQuotaChanged);
    using Result = std::pair<std::optional<QuotaSnapshot>, QString>;
    runOffThread(
        this,
        [request = platform_.requestQuota, home = controller_.home_]() -> Result {
            try {
                // Exceptions are turned into a text here, on the worker; one that escaped would
                // skip the answer and leave the loading flag set.
                return {request(home), QString()};
            } catch (const std::exception& failure) {
                return {std::nullopt, describe(failure)};
            }
        },
        [this, finish](const Result& result) {
            setQuota(result.first);
            if (!result.first) {
                // Only the failure case writes the error, since it was cleared before the request
                // started.
                assign(*this, quotaError_, std::optional<QString>(result.second),
                       &ServiceArea::quotaErrorChanged);
            }
            // Cleared after quota and error are in place and before `finish`, so a callback may
            // start the next request.
            assign(*this, loadingQuota_, false, &ServiceArea::loadingQuotaChanged);
            finish();
        });
}

bool ServiceArea::openURL(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    // The raw text is checked as well as the parsed address, so an https address that strict
    // parsing rejects is refused too.
    if (!SwitcherCore::validHTTPS(text) || !url.isValid()) {
        controller_.setError(texts::httpsRequired);
        return false;
    }
    if (platform_.openWebPage(url)) {
        return true;
    }
    controller_.setError(texts::browserFailed + text);
    return false;
}

void ServiceArea::openQuotaWebsite() {
    assign(*this, quotaError_, std::optional<QString>(), &ServiceArea::quotaErrorChanged);
    if (serviceSettingsError_) {
        assign(*this, quotaError_, serviceSettingsError_, &ServiceArea::quotaErrorChanged);
        return;
    }
    const QString address = serviceSettings_.usageWebsite;
    if (!openURL(address)) {
        return;
    }
    // Reached only when the browser took the address; otherwise openURL() has already set the
    // error.
    controller_.setLog(texts::quotaPage.arg(address));
}

bool ServiceArea::validURL(const QString& text) {
    return TarnServiceSettings::validURL(text);
}

TarnServiceSettings ServiceArea::defaultServiceSettings() {
    return TarnServiceSettings();
}

QString ServiceArea::officialHome() {
    return TarnServiceSettings::officialHome();
}

// Going from no reading to no reading stays silent; setting, replacing or dropping one is
// announced.
void ServiceArea::setQuota(std::optional<QuotaSnapshot> quota) {
    // Two readings are never the same moment, so every change is announced.
    if (quota_.has_value() || quota.has_value()) {
        quota_ = std::move(quota);
        Q_EMIT quotaChanged();
    }
}

// Called after every key update attempt, refused ones included, so a status of ready does not
// outlast it.
void ServiceArea::keyReplaced() {
    setQuota(std::nullopt);
    assign(*this, keyStatus_, texts::keyChanged, &ServiceArea::keyStatusChanged);
}

void ServiceArea::reloadServiceSettings() {
    try {
        // load() runs before anything is assigned. If it throws, the last settings stay in place
        // and the error set below keeps them from being used for the quota.
        assign(*this, serviceSettings_, TarnServiceSettings::load(controller_.home_),
               &ServiceArea::serviceSettingsChanged);
        // Clears an earlier error only once loading has worked, which opens the quota request and
        // the usage page again.
        assign(*this, serviceSettingsError_, std::optional<QString>(),
               &ServiceArea::serviceSettingsErrorChanged);
    } catch (const std::exception&) {
        assign(*this, serviceSettingsError_, std::optional<QString>(texts::settingsUnreadable),
               &ServiceArea::serviceSettingsErrorChanged);
        setQuota(std::nullopt);
    }
}

}  // namespace vantor
