/*
 * Loads, checks and stores the two service addresses. Both directions go through validated(), so a
 * hand-edited file has to meet the same rule as a value about to be saved. Reading touches nothing
 * on disk, while writing runs inside a guarded operation that records the change in a journal.
 */
#include "service/tarn_service_settings.h"

#include "base/file_system.h"
#include "base/json_codec.h"
#include "base/switcher_failure.h"
#include "base/web_address.h"
#include "engine/guard/change_journal.h"
#include "engine/store/store.h"
#include "service/service_host.h"
#include "service/service_texts.h"
#include "service_origin.h"

namespace vantor {

using namespace Qt::Literals::StringLiterals;

QString TarnServiceSettings::defaultUsageWebsite() {
    return serviceUsagePage();
}
QString TarnServiceSettings::officialHome() {
    return serviceOrigin() + u'/';
}
QString TarnServiceSettings::officialGuide() {
    return serviceGuidePage();
}

// Host and port come from the build's service origin, so an address on another host fails even if
// it is otherwise well formed.
bool TarnServiceSettings::validURL(const QString& text) {
    web::HttpsRule rule;
    rule.host = serviceHostName();
    rule.port = servicePort();
    rule.needsPath = true;
    rule.refuseWhitespace = true;
    return web::httpsAddress(text, rule).has_value();
}

TarnServiceSettings TarnServiceSettings::validated() const {
    // Only the endpoint may be empty, meaning that no quota API is configured; an empty usage page
    // is refused.
    if (!validURL(usageWebsite) || !(quotaEndpoint.isEmpty() || validURL(quotaEndpoint))) {
        throw SwitcherFailure(service::texts::serviceAddressInvalid);
    }
    return *this;
}

QString TarnServiceSettings::file(const QString& home) {
    return HomeLayout(home).serviceSettings();
}

TarnServiceSettings TarnServiceSettings::load(const QString& home) {
    const QString path = file(home);
    // Links are rejected before the existence test and the read, so that the settings are not
    // taken from wherever a link points.
    Store(home).files.rejectLinks(path);
    if (!fs::lstatPath(path)) {
        // A missing file is a normal first run: the result has the default usage page and an empty
        // endpoint.
        return {};
    }
    const QJsonObject object = json::parseObject(fs::readFile(path), path);
    TarnServiceSettings settings;
    settings.quotaEndpoint = json::requireString(object, u"quotaEndpoint"_s, path);
    settings.usageWebsite = json::requireString(object, u"usageWebsite"_s, path);
    return settings.validated();
}

QString TarnServiceSettings::save(const QString& home, Notice notice) const {
    // Validation comes before the guarded operation starts, so an invalid address throws with the
    // file untouched.
    const TarnServiceSettings value = validated();
    const QString path = file(home);
    return GuardedOperation(Store(home), {}, std::move(notice))
        .mutate({{u"service-settings"_s, path}}, [&](ChangeJournal& journal) {
            journal.write(json::encode(QJsonObject{{u"quotaEndpoint"_s, value.quotaEndpoint},
                                                   {u"usageWebsite"_s, value.usageWebsite}}),
                          path);
            return service::texts::serviceSettingsSaved;
        });
}

}  // namespace vantor
