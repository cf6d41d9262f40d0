/*
 * Shows and saves the service addresses and runs the shipped helper's key check. The handlers
 * return text for run() to print and signal trouble by throwing: UsageError for a wrong call,
 * SwitcherFailure for a key that is not ready. Saving keeps a fixed order: the option is present,
 * the address is valid, the user agrees, then the settings are written.
 */
#include "base/switcher_failure.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/engine.h"
#include "cli/json_output.h"
#include "cli/options.h"
#include "cli/terminal_io.h"
#include "cli/text_table.h"
#include "engine/switcher_core.h"
#include "service/helper_check.h"
#include "service/tarn_service_settings.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vantor::cli {
namespace {

using namespace Qt::Literals::StringLiterals;

QString settingsCommand(const CommandLine& line) {
    const TarnServiceSettings settings = TarnServiceSettings::load();
    if (line.has(options::json)) {
        return jsonText(QJsonDocument(QJsonObject{{u"usageWebsite"_s, settings.usageWebsite},
                                                  {u"quotaEndpoint"_s, settings.quotaEndpoint}}));
    }
    TextTable table({texts::columnSetting, texts::columnAddress});
    table.addRow({texts::settingUsageWebsite, settings.usageWebsite});
    // Only the table replaces an empty endpoint with words; the JSON above keeps the empty string.
    table.addRow({texts::settingQuotaEndpoint, settings.quotaEndpoint.isEmpty()
                                                   ? texts::settingNotSet
                                                   : settings.quotaEndpoint});
    return table.render();
}

QString settingsSetCommand(const CommandLine& line) {
    const std::optional<QString> website = line.value(options::usageWebsite);
    // Only an absent option stops here; one given with an empty value goes on to validated().
    if (!website) {
        throw UsageError{texts::missingOption + options::usageWebsite};
    }
    const TarnServiceSettings settings{website->trimmed(), QString()};
    settings.validated();  // refuse a bad address before asking
    confirmOrRefuse(texts::saveQuestion, line.has(options::yes));
    return settings.save(SwitcherCore::defaultHome(), printNotice);
}

// The shipped helper's own text is the result either way, without its final line break.
QString checkKeyCommand() {
    const HelperCheck check = runKeyCheck(engine().shippedSkill());
    QString text = check.output;
    // run() adds its own line break, so the helper's would leave a blank line. Just one is
    // removed.
    if (text.endsWith(u'\n')) {
        text.chop(1);
    }
    // Thrown rather than returned, because a returned text would make run() exit with status 0.
    if (check.key != KeyState::ready) {
        throw SwitcherFailure(text);
    }
    return text;
}

}  // namespace

QList<Command> serviceCommands() {
    return {
        {{u"settings"_s},
         0,
         {options::json},
         [](const CommandLine& l, const QStringList&) { return settingsCommand(l); }},
        {{u"settings"_s, u"set"_s},
         0,
         {options::usageWebsite, options::yes},
         [](const CommandLine& l, const QStringList&) { return settingsSetCommand(l); }},
        {{u"check-key"_s},
         0,
         {},
         [](const CommandLine&, const QStringList&) { return checkKeyCommand(); }},
    };
}

}  // namespace vantor::cli
