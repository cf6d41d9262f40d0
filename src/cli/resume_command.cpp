// vantorctl resume: a conversation of Codex's continued on the node it belongs to.
#include "base/switcher_failure.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/engine.h"
#include "cli/options.h"
#include "cli/switching.h"
#include "cli/terminal_io.h"
#include "engine/history/conversation_list.h"
#include "engine/history/history_texts.h"
#include "engine/switcher_core.h"
#include "platform/codex_resume.h"

namespace vantor::cli {

using namespace Qt::Literals::StringLiterals;
namespace {

constexpr qsizetype kShortestPrefix = 8;

// The one listed conversation whose id is `id` or starts with it.
history::ListedConversation conversationFor(const SwitcherCore& core, const QString& id) {
    if (id.size() < kShortestPrefix) {
        throw UsageError{texts::conversationIdTooShort};
    }
    const QList<history::ListedConversation> listed =
        history::listedConversations(core.history().read(), core.providerOwners());
    QList<history::ListedConversation> matching;
    for (const history::ListedConversation& entry : listed) {
        if (entry.conversation.id.compare(id, Qt::CaseInsensitive) == 0) {
            return entry;
        }
        if (entry.conversation.id.startsWith(id, Qt::CaseInsensitive)) {
            matching.append(entry);
        }
    }
    if (matching.isEmpty()) {
        throw SwitcherFailure(texts::conversationNotFound(id));
    }
    if (matching.size() > 1) {
        QString message = texts::conversationAmbiguous(id);
        for (const history::ListedConversation& entry : matching) {
            message += u'\n' + entry.conversation.id;
        }
        throw UsageError{message};
    }
    return matching.first();
}

// Why the conversation cannot be resumed on its node; nothing when it can.
std::optional<QString> refusal(const SwitcherCore& core, const history::ListedConversation& c) {
    const auto ready = [&](const QString& node) { return core.complete(NodeId::fromText(node)); };
    switch (history::resumeBlock(c, ready)) {
        case history::ResumeBlock::none:
            return std::nullopt;
        case history::ResumeBlock::noNode:
            return history::texts::providerOfNoNode(c.conversation.provider);
        case history::ResumeBlock::archived:
            return history::texts::archivedCannotResume;
        case history::ResumeBlock::notReady:
            return NodeId::fromText(c.node) == NodeId::personal() ? texts::statePersonalMissing
                                                                  : texts::stateKeyMissing;
    }
    return std::nullopt;
}

QString resumeCommand(const CommandLine& line, const QString& id) {
    const SwitcherCore core = engine();
    const history::ListedConversation listed = conversationFor(core, id);
    const history::Conversation& conversation = listed.conversation;
    if (const std::optional<QString> reason = refusal(core, listed)) {
        throw SwitcherFailure(*reason);
    }
    const bool printOnly = line.has(options::print);
    const std::optional<QString> codex = platform::codexProgram();
    if (!printOnly && !codex) {
        throw SwitcherFailure(texts::codexProgramMissing);
    }

    // Codex resumes a conversation only with the provider it was started with.
    if (core.nodeParts().liveProvider() != conversation.provider) {
        printErr(confirmedSwitch(line, NodeId::fromText(listed.node)) + u'\n');
    }

    const QString workFolder = platform::resumeFolder(conversation.folder, core.home());
    const QStringList arguments = platform::codexResumeArguments(conversation.id);
    if (printOnly) {
        QString command = u"cd "_s + platform::shellWord(workFolder) + u" && codex"_s;
        for (const QString& argument : arguments) {
            command += u' ' + platform::shellWord(argument);
        }
        return command;
    }
    // The terminal is Codex's from here on (everything printed so far was written unbuffered).
    platform::replaceProcess(*codex, arguments, workFolder);
}

}  // namespace

QList<Command> resumeCommands() {
    return {
        {{u"resume"_s},
         1,
         {options::yes, options::print},
         [](const CommandLine& l, const QStringList& a) { return resumeCommand(l, a.first()); }},
    };
}

}  // namespace vantor::cli
