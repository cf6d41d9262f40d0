#include "engine/nodes/nodes.h"
#include "engine/store/text_lines.h"

#include <QRegularExpression>

namespace vantor {

std::optional<QString> Nodes::configString(const QString& text, const QString& key,
                                           const QString& section) {
    const QRegularExpression pattern(
        QStringLiteral("^\\s*") + QRegularExpression::escape(key) +
        QStringLiteral("\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')\\s*(?:#.*)?$"));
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
