#include "engine/nodes/nodes.h"
#include "engine/store/text_lines.h"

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
    QString table;
    for (const QString& line : splitLines(text)) {
        const QString trimmed = trimSpacesAndTabs(line);
        if (trimmed.startsWith(u'[')) {
            const qsizetype hash = trimmed.indexOf(u'#');
            table = trimSpacesAndTabs(hash < 0 ? QStringView(trimmed)
                                               : QStringView(trimmed).left(hash));
            continue;
        }
        if (table != section) {
            continue;
        }
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch()) {
            if (match.capturedStart(1) >= 0) {
                return match.captured(1);
            }
            return match.captured(2);
        }
    }
    return std::nullopt;
}

}  // namespace vantor
