#include "base/text_lines.h"
#include "engine/nodes/nodes.h"

#include <QHash>
#include <QRegularExpression>
#include <mutex>

namespace vantor {
namespace {

// Compiling a pattern costs far more than matching a config file with it, and callers ask for
// the same few keys again and again.
QRegularExpression assignmentOf(const QString& key) {
    static std::mutex lock;
    static QHash<QString, QRegularExpression> compiled;
    const std::lock_guard guard(lock);
    auto found = compiled.constFind(key);
    if (found == compiled.constEnd()) {
        if (compiled.size() >= 64) {
            compiled.clear();
        }
        found = compiled.insert(
            key,
            QRegularExpression(QStringLiteral("^\\s*") + QRegularExpression::escape(key) +
                               QStringLiteral("\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')\\s*(?:#.*)?$")));
    }
    return *found;
}

}  // namespace

std::optional<QString> Nodes::configString(const QString& text, const QString& key,
                                           const QString& section) {
    const QRegularExpression pattern = assignmentOf(key);
    // Views into `text`: the config is read for a few keys, and copying each line cost more
    // than the search.
    QStringView table;
    std::optional<QString> found;
    forEachLine(text, [&](QStringView line) {
        const QStringView trimmed = trimSpacesAndTabsView(line);
        if (trimmed.startsWith(u'[')) {
            const qsizetype hash = trimmed.indexOf(u'#');
            table = trimSpacesAndTabsView(hash < 0 ? trimmed : trimmed.left(hash));
            return true;
        }
        // Line breaks end lines, so the only white space before the key is spaces and tabs.
        if (table != section || !trimmed.startsWith(key)) {
            return true;
        }
        const QRegularExpressionMatch match = pattern.match(line);
        if (!match.hasMatch()) {
            return true;
        }
        found = match.capturedStart(1) >= 0 ? match.captured(1) : match.captured(2);
        return false;
    });
    return found;
}

}  // namespace vantor
