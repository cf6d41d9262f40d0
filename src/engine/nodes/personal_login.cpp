#include "base/file_system.h"
#include "base/json_codec.h"
#include "base/switcher_failure.h"
#include "base/text_lines.h"
#include "base/text_reading.h"
#include "engine/guard/change_journal.h"
#include "engine/nodes/node_texts.h"
#include "engine/nodes/nodes.h"
#include "engine/nodes/service_keys.h"

#include <QRegularExpression>

namespace vantor {

QString Nodes::personalLoginConfig(const QString& text) {
    // A line-based rewrite cannot tell where a multi-line string ends.
    if (text.contains(QStringLiteral("\"\"\"")) || text.contains(QStringLiteral("'''"))) {
        throw SwitcherFailure(nodes::texts::multiLineToml);
    }
    const auto forced = configString(text, QStringLiteral("forced_login_method"), QString());
    // A missing setting passes, as does "chatgpt"; another value would block the very login being
    // prepared, so the rewrite stops.
    if (forced && *forced != u"chatgpt") {
        throw SwitcherFailure(nodes::texts::forcedLoginMethod);
    }
    // One group for each spelling of a key: double-quoted, single-quoted or bare. Dotted keys such
    // as `a.b =` do not match, so their lines are kept.
    static const QRegularExpression keyPattern(
        QStringLiteral("^\\s*(?:\"([A-Za-z_]+)\"|'([A-Za-z_]+)'|([A-Za-z_]+))\\s*="));
    QStringList kept;
    bool topLevel = true;
    for (const QString& line : splitLines(text)) {
        if (trimSpacesAndTabs(line).startsWith(u'[')) {
            topLevel = false;
        } else if (topLevel) {
            const QRegularExpressionMatch match = keyPattern.match(line);
            if (match.hasMatch()) {
                QString key;
                for (int group = 1; group <= 3; ++group) {
                    // A group that took no part in the match starts at -1. For `'model' = "x"`
                    // group 1 is skipped and group 2 gives model.
                    if (match.capturedStart(group) >= 0) {
                        key = match.captured(group);
                        break;
                    }
                }
                // Only top-level lines are dropped; from the first table header on, everything is
                // kept, so a key of the same name inside a table survives.
                if (kServiceSettings.contains(key)) {
                    continue;
                }
            }
        }
        kept.append(line);
    }
    return nodes::texts::personalHeader + kept.join(u'\n');
}

QString Nodes::preparePersonalLogin(bool codexClosed) const {
    if (!codexClosed) {
        throw SwitcherFailure(nodes::texts::codexRunningForPrepare, FailureReason::codexRunning);
    }
    const QString configPath = store_.layout.liveConfig();
    const QString authPath = store_.layout.liveAuth();
    QString rewritten;
    bool usableLogin = false;
    // Read and decided under the lock: a login that Codex writes until then is the one kept.
    const auto decide = [&]() -> std::optional<QString> {
        if (complete(NodeId::personal())) {
            throw SwitcherFailure(nodes::texts::personalAlreadySaved);
        }
        store_.files.rejectLinks(configPath);
        store_.files.rejectLinks(authPath);
        rewritten =
            personalLoginConfig(fs::exists(configPath) ? readUtf8File(configPath) : QString());
        if (fs::exists(authPath)) {
            const QJsonDocument auth = json::parseDocument(fs::readFile(authPath), authPath);
            if (!auth.isObject()) {
                throw SwitcherFailure(nodes::texts::loginFileIncomplete);
            }
            if (auth.object().value(u"auth_mode") == QJsonValue(QStringLiteral("chatgpt")) &&
                !hasPersonalLogin()) {
                throw SwitcherFailure(nodes::texts::loginFileIncomplete);
            }
        }
        usableLogin = hasPersonalLogin();
        return std::nullopt;
    };
    return guard_.run(settingsInputsOf(store_.layout), decide, [&](ChangeJournal& journal) {
        journal.write(rewritten.toUtf8(), configPath);
        if (!usableLogin) {
            journal.remove(authPath);
        }
        journal.write(QString(NodeId::personal().text() + u'\n').toUtf8(),
                      store_.layout.activeNode());
        return nodes::texts::personalPrepared;
    });
}

QString Nodes::savePersonal(bool codexClosed) const {
    if (!codexClosed) {
        throw SwitcherFailure(nodes::texts::codexRunningForSave, FailureReason::codexRunning);
    }
    const auto decide = [&]() -> std::optional<QString> {
        if (current() != NodeId::personal() || !hasPersonalLogin()) {
            throw SwitcherFailure(nodes::texts::noPersonalLoginToSave);
        }
        if (complete(NodeId::personal())) {
            return nodes::texts::personalKept;
        }
        return std::nullopt;
    };
    return guard_.run(settingsInputsOf(store_.layout), decide, [&](ChangeJournal& journal) {
        capture(store_.layout.live(), store_.layout.node(NodeId::personal()), &journal);
        return nodes::texts::personalSaved;
    });
}

}  // namespace vantor
