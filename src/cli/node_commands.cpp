#include "base/switcher_failure.h"
#include "cli/cli_texts.h"
#include "cli/codex_closed.h"
#include "cli/commands.h"
#include "cli/engine.h"
#include "cli/options.h"
#include "cli/switching.h"
#include "cli/terminal_io.h"
#include "engine/switcher_core.h"

namespace vantor::cli {
namespace {

// Tests presence, not content: `--name=` passes with an empty string, which is left for the engine
// to judge.
QString requiredValue(const CommandLine& line, const QString& option) {
    const auto value = line.value(option);
    if (!value) {
        throw UsageError{texts::missingOption + option};
    }
    return *value;
}

QString prepareCommand(const CommandLine& line) {
    confirmOrRefuse(texts::prepareQuestion, line.has(options::yes));
    return withCodexClosed([](bool closed) { return engine().preparePersonalLogin(closed); });
}

QString saveCommand(const CommandLine& line) {
    confirmOrRefuse(texts::saveQuestion, line.has(options::yes));
    return withCodexClosed([](bool closed) { return engine().savePersonal(closed); });
}

QString tarnKeyCommand(const CommandLine& line) {
    confirmOrRefuse(texts::updateKeyQuestion, line.has(options::yes));
    // Read after the confirmation, so a declined update never asks for the key. A key piped
    // through standard input needs `--yes`, because the question can only be answered at a
    // terminal.
    const QString key = readSecretLine(texts::tarnKeyPrompt);
    return withCodexClosed([&](bool closed) { return engine().updateTarnKey(key, closed); });
}

// A node from the live setup: its address, model and key come from Codex's files, so nothing is
// read from standard input and the key stays inside the engine.
QString addNodeFromLiveCommand(const CommandLine& line) {
    // Presence alone is enough for the refusal, so an empty `--model=` is rejected too.
    if (line.value(options::baseURL) || line.value(options::model)) {
        throw UsageError{texts::fromLiveExcludes};
    }
    const QString name = requiredValue(line, options::name);
    const QString website = line.value(options::website).value_or(QString());
    confirmOrRefuse(texts::saveQuestion, line.has(options::yes));
    return engine().addNodeFromLive(name, website);
}

QString addNodeCommand(const CommandLine& line) {
    if (line.has(options::fromLive)) {
        return addNodeFromLiveCommand(line);
    }
    // The texts go to the engine untrimmed; it decides what it accepts.
    const QString name = requiredValue(line, options::name);
    const QString baseURL = requiredValue(line, options::baseURL);
    const QString model = requiredValue(line, options::model);
    const QString website = line.value(options::website).value_or(QString());
    // The required options are checked before this question, so an incomplete command fails
    // without asking the user anything.
    confirmOrRefuse(texts::saveQuestion, line.has(options::yes));
    const QString key = readSecretLine(texts::apiKeyPrompt);
    return engine().addNode(name, baseURL, model, key, website);
}

}  // namespace

QList<Command> nodeCommands() {
    return {
        {{QStringLiteral("switch")},
         1,
         {options::yes},
         [](const CommandLine& l, const QStringList& a) {
             return confirmedSwitch(l, NodeId::fromText(a.first()));
         }},
        {{QStringLiteral("personal"), QStringLiteral("prepare")},
         0,
         {options::yes},
         [](const CommandLine& l, const QStringList&) { return prepareCommand(l); }},
        {{QStringLiteral("personal"), QStringLiteral("save")},
         0,
         {options::yes},
         [](const CommandLine& l, const QStringList&) { return saveCommand(l); }},
        {{QStringLiteral("tarn-key")},
         0,
         {options::yes},
         [](const CommandLine& l, const QStringList&) { return tarnKeyCommand(l); }},
        {{QStringLiteral("add-node")},
         0,
         {options::yes, options::name, options::baseURL, options::model, options::website,
          options::fromLive},
         [](const CommandLine& l, const QStringList&) { return addNodeCommand(l); }},
    };
}

}  // namespace vantor::cli
