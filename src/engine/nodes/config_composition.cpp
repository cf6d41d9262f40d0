#include "engine/nodes/config_composition.h"

#include "engine/nodes/config_document.h"
#include "engine/nodes/service_keys.h"

namespace vantor::config {
namespace {

constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

struct Input {
    QByteArrayView text;  // without a byte order mark
    bool byteOrderMark = false;
    std::optional<ConfigDocument> document;

    explicit Input(const std::optional<QByteArray>& file) {
        if (file) {
            text = *file;
        }
        byteOrderMark = text.startsWith(kByteOrderMark);
        if (byteOrderMark) {
            text = text.sliced(kByteOrderMark.size());
        }
        document = ConfigDocument::parse(text);
    }

    QByteArrayView piece(const ConfigPiece& piece) const {
        return text.sliced(piece.begin, piece.end - piece.begin);
    }
    QByteArrayView head() const { return text.first(document->headEnd()); }
    QByteArrayView tail() const { return text.sliced(document->tailBegin()); }

    bool hasComment(QByteArrayView lines) const {
        bool lineStart = true;
        for (const char c : lines) {
            if (lineStart && c == '#') {
                return true;
            }
            lineStart = c == '\n' || (lineStart && (c == ' ' || c == '\t'));
        }
        return false;
    }

    bool ownPart() const {
        for (const ConfigPiece& piece : document->pieces()) {
            if (!servicePart(piece.root)) {
                return true;
            }
        }
        return hasComment(head()) || hasComment(tail());
    }
};

QByteArray lineBreakOf(QByteArrayView text) {
    const qsizetype newline = text.indexOf('\n');
    return newline > 0 && text[newline - 1] == '\r' ? QByteArrayLiteral("\r\n")
                                                    : QByteArrayLiteral("\n");
}

QByteArray withLineBreaks(QByteArrayView text, const QByteArray& lineBreak) {
    QByteArray result = text.toByteArray();
    result.replace("\r\n", "\n");
    if (lineBreak != "\n") {
        result.replace("\n", lineBreak);
    }
    return result;
}

// Every value the composed text holds must be the one its owner holds, and nothing either
// owner has may be missing.
bool readsBack(const ConfigDocument& composed, const ConfigDocument& live,
               const ConfigDocument& node) {
    for (const QString& root : composed.rootKeys()) {
        if (!composed.sameValue(root, servicePart(root) ? node : live)) {
            return false;
        }
    }
    for (const QString& root : live.rootKeys()) {
        if (!servicePart(root) && !composed.contains({root})) {
            return false;
        }
    }
    for (const QString& root : node.rootKeys()) {
        if (servicePart(root) && !composed.contains({root})) {
            return false;
        }
    }
    return true;
}

KeptSettings keptIn(const Input& live) {
    KeptSettings kept;
    kept.mcpServers = live.document->tableSize(QStringLiteral("mcp_servers"));
    kept.projects = live.document->tableSize(QStringLiteral("projects"));
    for (const ConfigPiece& piece : live.document->pieces()) {
        if (!servicePart(piece.root) && piece.root != u"mcp_servers" && piece.root != u"projects") {
            ++kept.others;
        }
    }
    return kept;
}

}  // namespace

Composition compose(const std::optional<QByteArray>& live, const std::optional<QByteArray>& node) {
    const auto nodeAsIs = [&](Composition::Outcome outcome) {
        return Composition{outcome, node, {}};
    };
    const Input current(live);
    const Input target(node);
    if (!current.document) {
        return nodeAsIs(Composition::Outcome::fallback);
    }
    const bool ownPart = current.ownPart();
    // Without settings of the user's own there is nothing to lose: the node's file as it is.
    const auto outcome = ownPart ? Composition::Outcome::fallback : Composition::Outcome::nodeFile;
    if (!target.document) {
        return nodeAsIs(outcome);
    }
    if (!ownPart && !target.ownPart()) {
        return nodeAsIs(Composition::Outcome::nodeFile);
    }

    const QByteArray lineBreak =
        lineBreakOf(live && current.text.contains('\n') ? current.text : target.text);
    QByteArray text;
    const auto append = [&](QByteArrayView piece) {
        if (piece.isEmpty()) {
            return;
        }
        if (!text.isEmpty() && !text.endsWith('\n')) {
            text += lineBreak;
        }
        text += piece;
    };
    append(current.head());
    for (const ConfigPiece& piece : target.document->pieces()) {
        if (piece.kind == ConfigPiece::Kind::keyValue && servicePart(piece.root)) {
            append(withLineBreaks(target.piece(piece), lineBreak));
        }
    }
    for (const auto kind : {ConfigPiece::Kind::keyValue, ConfigPiece::Kind::table}) {
        for (const ConfigPiece& piece : current.document->pieces()) {
            if (piece.kind == kind && !servicePart(piece.root)) {
                append(current.piece(piece));
            }
        }
    }
    for (const ConfigPiece& piece : target.document->pieces()) {
        if (piece.kind == ConfigPiece::Kind::table && servicePart(piece.root)) {
            append(withLineBreaks(target.piece(piece), lineBreak));
        }
    }
    append(current.tail());

    const std::optional<ConfigDocument> composed = ConfigDocument::parse(text);
    if (!composed || !readsBack(*composed, *current.document, *target.document)) {
        return nodeAsIs(outcome);
    }
    if (current.byteOrderMark) {
        text.prepend(kByteOrderMark.data(), kByteOrderMark.size());
    }
    return Composition{Composition::Outcome::composed, text,
                       ownPart ? keptIn(current) : KeptSettings{}};
}

}  // namespace vantor::config
