#include "engine/nodes/config_composition.h"

#include "base/parallel.h"
#include "engine/nodes/config_document.h"
#include "engine/nodes/service_keys.h"

#include <system_error>

namespace vantor::config {
namespace {

constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

// A file's text without its byte order mark.
QByteArrayView textOf(const std::optional<QByteArray>& file) {
    QByteArrayView text = file ? QByteArrayView(*file) : QByteArrayView();
    return text.startsWith(kByteOrderMark) ? text.sliced(kByteOrderMark.size()) : text;
}

QByteArrayView pieceText(QByteArrayView text, const ConfigPiece& piece) {
    return text.sliced(piece.begin, piece.end - piece.begin);
}

bool hasComment(QByteArrayView lines) {
    bool lineStart = true;
    for (const char c : lines) {
        if (lineStart && c == '#') {
            return true;
        }
        lineStart = c == '\n' || (lineStart && (c == ' ' || c == '\t'));
    }
    return false;
}

bool ownPart(QByteArrayView text, const ConfigCut& cut) {
    for (const ConfigPiece& piece : cut.pieces) {
        if (!servicePart(piece.root)) {
            return true;
        }
    }
    return hasComment(text.first(cut.headEnd)) || hasComment(text.sliced(cut.tailBegin));
}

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

// The live head, the node's top-level service keys, the live own keys and tables, the node's
// service tables, the live tail.
QByteArray composedText(QByteArrayView live, const ConfigCut& liveCut, QByteArrayView node,
                        const ConfigCut& nodeCut) {
    const QByteArray lineBreak = lineBreakOf(live.contains('\n') ? live : node);
    QByteArray text;
    text.reserve(live.size() + node.size() + 16);
    const auto append = [&](QByteArrayView piece) {
        if (piece.isEmpty()) {
            return;
        }
        if (!text.isEmpty() && !text.endsWith('\n')) {
            text += lineBreak;
        }
        text += piece;
    };
    append(live.first(liveCut.headEnd));
    for (const ConfigPiece& piece : nodeCut.pieces) {
        if (piece.kind == ConfigPiece::Kind::keyValue && servicePart(piece.root)) {
            append(withLineBreaks(pieceText(node, piece), lineBreak));
        }
    }
    for (const auto kind : {ConfigPiece::Kind::keyValue, ConfigPiece::Kind::table}) {
        for (const ConfigPiece& piece : liveCut.pieces) {
            if (piece.kind == kind && !servicePart(piece.root)) {
                append(pieceText(live, piece));
            }
        }
    }
    for (const ConfigPiece& piece : nodeCut.pieces) {
        if (piece.kind == ConfigPiece::Kind::table && servicePart(piece.root)) {
            append(withLineBreaks(pieceText(node, piece), lineBreak));
        }
    }
    append(live.sliced(liveCut.tailBegin));
    return text;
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

KeptSettings keptIn(const ConfigDocument& live) {
    KeptSettings kept;
    kept.mcpServers = live.tableSize(QStringLiteral("mcp_servers"));
    kept.projects = live.tableSize(QStringLiteral("projects"));
    for (const ConfigPiece& piece : live.cut().pieces) {
        if (!servicePart(piece.root) && piece.root != u"mcp_servers" && piece.root != u"projects") {
            ++kept.others;
        }
    }
    return kept;
}

// A composed text and its parse.
struct Draft {
    QByteArray text;
    std::optional<ConfigDocument> document;

    Draft(QByteArrayView live, const ConfigCut& liveCut, QByteArrayView node,
          const ConfigCut& nodeCut)
        : text(composedText(live, liveCut, node, nodeCut)), document(ConfigDocument::parse(text)) {}
};

}  // namespace

Composition compose(const std::optional<QByteArray>& live, const std::optional<QByteArray>& node) {
    const auto nodeAsIs = [&](Composition::Outcome outcome) {
        return Composition{outcome, node, {}};
    };
    const QByteArrayView liveText = textOf(live);
    const QByteArrayView nodeText = textOf(node);
    const std::optional<ConfigDocument> target = ConfigDocument::parse(nodeText);

    // Parsing the live file and the composed text are the two long steps. The composed text
    // is drafted from the cut the lines show and parsed while the live file is; the draft is
    // used only when that cut is the parsed one, so the result is the same either way.
    std::optional<ConfigDocument> current;
    std::optional<Draft> draft;
    const std::optional<ConfigCut> guess = ConfigDocument::guessCut(liveText);
    const bool worthDrafting =
        target && guess && (ownPart(liveText, *guess) || ownPart(nodeText, target->cut()));
    const auto parseLive = [&] { current = ConfigDocument::parse(liveText); };
    try {
        forEachOnTwoCores(worthDrafting ? 2 : 1, [&](std::size_t task) {
            if (task == 0) {
                parseLive();
            } else {
                draft.emplace(liveText, *guess, nodeText, target->cut());
            }
        });
    } catch (const std::system_error&) {
        // No second thread to be had: the same work on this one.
        draft.reset();
        parseLive();
    }

    if (!current) {
        return nodeAsIs(Composition::Outcome::fallback);
    }
    const bool liveOwnPart = ownPart(liveText, current->cut());
    // Without settings of the user's own there is nothing to lose: the node's file as it is.
    const auto outcome =
        liveOwnPart ? Composition::Outcome::fallback : Composition::Outcome::nodeFile;
    if (!target) {
        return nodeAsIs(outcome);
    }
    if (!liveOwnPart && !ownPart(nodeText, target->cut())) {
        return nodeAsIs(Composition::Outcome::nodeFile);
    }
    if (!draft || guess != current->cut()) {
        draft.emplace(liveText, current->cut(), nodeText, target->cut());
    }
    if (!draft->document || !readsBack(*draft->document, *current, *target)) {
        return nodeAsIs(outcome);
    }
    QByteArray text = std::move(draft->text);
    if (live && live->startsWith(kByteOrderMark)) {
        text.prepend(kByteOrderMark.data(), kByteOrderMark.size());
    }
    return Composition{Composition::Outcome::composed, text,
                       liveOwnPart ? keptIn(*current) : KeptSettings{}};
}

}  // namespace vantor::config
