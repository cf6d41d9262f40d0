/*
 * Keeps the service settings, the quota reading and the key status current, and opens web pages.
 * Saving and the key check go through action(): its first callback does the work and its second
 * receives the outcome. The quota read uses the global thread pool instead and brings its result
 * back to this object. An unreadable settings file leaves serviceSettingsError_ set, which makes
 * both fetchQuota() and openQuotaWebsite() stop and show that text as the quota error.
 */
#include "base/switcher_failure.h"
#include "controller/assign.h"
#include "controller/controller_texts.h"
#include "controller/switcher_service.h"
#include "engine/switcher_core.h"
#include "service/helper_check.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

namespace vantor {

namespace texts = controller_texts;

void SwitcherService::saveServiceSettings(const TarnServiceSettings& settings, Done done) {
    // The work gets its own copies of the home and the settings, so it reads no members of this
    // object.
    action([home = home_, settings](const Notice& notice) { return settings.save(home, notice); },
           [this, done = std::move(done)](bool succeeded) {
               if (succeeded) {
                   // The last reading was taken under the previous settings, perhaps from another
                   // endpoint, so it and its error are dropped.
                   setQuota(std::nullopt);
                   assign(*this, quotaError_, std::optional<QString>(),
                          &SwitcherService::quotaErrorChanged);
                   // Reads back what was stored rather than keeping the argument. This comes
                   // before done, so the callback sees the reloaded settings.
                   reloadServiceSettings();
               }
               if (done) {
                   done(succeeded);
               }
           });
}

// Two results come out of one check: the outcome for done, and the key state for keyStatus_. They
// can differ: a check with key ready but passed false reports false to done and still shows
// keyReady.
void SwitcherService::checkTarnKey(Done done) {
    // Set by the check on the worker and read once the action has finished; a check that never
    // ran (another action was busy, no helper) has not passed.
    const auto key = std::make_shared<KeyState>(KeyState::notPassed);
    action(
        [home = home_, shipped = shippedSkill(), key](const Notice&) {
            // The key state is stored before the throw below, which would otherwise lose it.
            const HelperCheck check = runKeyCheck(shipped);
            *key = check.key;
            if (!check.passed) {
                // Throwing is how the work reports failure to action(); the helper's output
                // becomes the message.
                throw SwitcherFailure(check.output);
            }
            return check.output;
        },
        [this, key, done = std::move(done)](bool succeeded) {
            // Runs after failures too. Any state other than ready, including the untouched initial
            // value, shows as not passed.
            assign(*this, keyStatus_,
                   *key == KeyState::ready ? texts::keyReady : texts::keyNotPassed,
                   &SwitcherService::keyStatusChanged);
            if (done) {
                done(succeeded);
            }
        });
}

// Calls done on every path, but without an outcome; callers look at quota() and quotaError() for
// that.
void SwitcherService::fetchQuota(std::function<void()> done) {
    const auto finish = [done] {
        if (done) {
            done();
        }
    };
    // A second call does not wait for the running request: its done is called at once, while the
    // quota is still loading.
    if (loadingQuota_) {
        finish();
        return;
    }
    // Old results go first, so that no early return below leaves a stale reading on show.
    setQuota(std::nullopt);
    assign(*this, quotaError_, std::optional<QString>(), &SwitcherService::quotaErrorChanged);
    if (serviceSettingsError_) {
        assign(*this, quotaError_, serviceSettingsError_, &SwitcherService::quotaErrorChanged);
        finish();
        return;
    }
    if (serviceSettings_.quotaEndpoint.isEmpty()) {
        openQuotaWebsite();
        finish();
        return;
    }
    // Raised before the worker starts, so a further call made in the meantime takes the early
    // return above.
    assign(*this, loadingQuota_, true, &SwitcherService::loadingQuotaChanged);
    using Result = std::pair<std::optional<QuotaSnapshot>, QString>;
    // The worker uses only its copies of the request function and the home, and returns either a
    // reading or an error text.
    QtConcurrent::run(QThreadPool::globalInstance(),
                      [request = platform_.requestQuota, home = home_]() -> Result {
                          // An exception leaving the worker would skip the continuation, and
                          // loadingQuota_ would stay true.
                          try {
                              return {request(home), QString()};
                          } catch (const std::exception& failure) {
                              return {std::nullopt, describe(failure)};
                          }
                      })
        .then(this, [this, finish](const Result& result) {
            // Naming this object as context runs the continuation in its thread, where members may
            // be changed and signals emitted.
            setQuota(result.first);
            if (!result.first) {
                assign(*this, quotaError_, std::optional<QString>(result.second),
                       &SwitcherService::quotaErrorChanged);
            }
            // Lowered before finish(), so that a callback may start the next fetch straight away.
            assign(*this, loadingQuota_, false, &SwitcherService::loadingQuotaChanged);
            finish();
        });
}

bool SwitcherService::openURL(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    // The text has to pass both the engine's HTTPS rule and Qt's strict parsing, which does not
    // repair malformed addresses.
    if (!SwitcherCore::validHTTPS(text) || !url.isValid()) {
        setError(texts::httpsRequired);
        return false;
    }
    if (platform_.openWebPage(url)) {
        return true;
    }
    setError(texts::browserFailed + text);
    return false;
}

void SwitcherService::openQuotaWebsite() {
    assign(*this, quotaError_, std::optional<QString>(), &SwitcherService::quotaErrorChanged);
    if (serviceSettingsError_) {
        assign(*this, quotaError_, serviceSettingsError_, &SwitcherService::quotaErrorChanged);
        return;
    }
    const QString address = serviceSettings_.usageWebsite;
    // openURL() has already set the general error; quotaError_ stays empty and the log is left
    // alone.
    if (!openURL(address)) {
        return;
    }
    setLog(texts::quotaPage.arg(address));
}

bool SwitcherService::validURL(const QString& text) {
    return TarnServiceSettings::validURL(text);
}

TarnServiceSettings SwitcherService::defaultServiceSettings() {
    return TarnServiceSettings();
}

QString SwitcherService::officialHome() {
    return TarnServiceSettings::officialHome();
}

// Going from empty to empty emits nothing, so callers may clear the quota freely.
void SwitcherService::setQuota(std::optional<QuotaSnapshot> quota) {
    // Two readings are never the same moment, so every change is announced.
    if (quota_.has_value() || quota.has_value()) {
        quota_ = std::move(quota);
        Q_EMIT quotaChanged();
    }
}

void SwitcherService::reloadServiceSettings() {
    try {
        // load() is evaluated before the assignment, so when it throws, serviceSettings_ keeps its
        // last value.
        assign(*this, serviceSettings_, TarnServiceSettings::load(home_),
               &SwitcherService::serviceSettingsChanged);
        assign(*this, serviceSettingsError_, std::optional<QString>(),
               &SwitcherService::serviceSettingsErrorChanged);
    } catch (const std::exception&) {
        assign(*this, serviceSettingsError_, std::optional<QString>(texts::settingsUnreadable),
               &SwitcherService::serviceSettingsErrorChanged);
        // A reading is not kept beside settings that can no longer be read.
        setQuota(std::nullopt);
    }
}

}  // namespace vantor
