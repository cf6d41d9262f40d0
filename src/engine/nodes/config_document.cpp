#include "engine/nodes/config_document.h"

#include "engine/nodes/toml_library.h"

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vantor::config {
namespace {

enum class LineKind { trivia, keyValue, header, continuation };

std::string_view view(QByteArrayView text) {
    return {text.data(), size_t(text.size())};
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Where each line starts; one more entry marks the end of the text. Lines end at "\n" only:
// TOML allows no other line break, and the parser counts lines the same way.
std::vector<qsizetype> lineStarts(QByteArrayView text) {
    std::vector<qsizetype> starts{0};
    for (qsizetype newline = text.indexOf('\n'); newline >= 0;
         newline = text.indexOf('\n', newline + 1)) {
        starts.push_back(newline + 1);
    }
    if (starts.back() != text.size()) {
        starts.push_back(text.size());
    }
    return starts;
}

// A line outside every value: blank, a comment, a header or the start of a key-value. Only the
// first character decides; a key never starts with "[" or "#".
LineKind kindOf(QByteArrayView line) {
    for (const char c : line) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        if (c == '#') {
            return LineKind::trivia;
        }
        return c == '[' ? LineKind::header : LineKind::keyValue;
    }
    return LineKind::trivia;
}

// The kind of every line (by 1-based number) as far as its first character tells.
std::vector<LineKind> lineKinds(QByteArrayView text, const std::vector<qsizetype>& starts) {
    std::vector<LineKind> kinds(starts.size(), LineKind::trivia);
    for (size_t line = 1; line < starts.size(); ++line) {
        kinds[line] = kindOf(text.sliced(starts[line - 1], starts[line] - starts[line - 1]));
    }
    return kinds;
}

// A value written on one or more lines, as opposed to a table that headers build.
bool valueNode(const toml::node& node) {
    if (const toml::table* table = node.as_table()) {
        return table->is_inline();
    }
    if (const toml::array* array = node.as_array()) {
        return array->empty() || !array->front().is_table() ||
               array->front().as_table()->is_inline();
    }
    return true;
}

// Marks the lines inside multi-line values and records, for every line where a node starts,
// the top-level key it lies below.
struct LineMap {
    std::vector<LineKind> kinds;  // by 1-based line
    std::vector<int> roots;       // index of the top-level key, -1 for none

    void visit(const toml::node& node, int root, int depth) {
        if (depth > 512) {
            throw std::runtime_error("nested too deeply");
        }
        const auto& source = node.source();
        const size_t begin = source.begin.line;
        if (begin == 0 || begin >= roots.size()) {
            return;
        }
        roots[begin] = root;
        if (valueNode(node)) {
            const size_t end = std::min<size_t>(source.end.line, kinds.size() - 1);
            for (size_t line = begin + 1; line <= end; ++line) {
                kinds[line] = LineKind::continuation;
            }
            return;
        }
        if (const toml::table* table = node.as_table()) {
            for (const auto& [key, child] : *table) {
                visit(child, root, depth + 1);
            }
        } else if (const toml::array* array = node.as_array()) {
            for (const toml::node& child : *array) {
                visit(child, root, depth + 1);
            }
        }
    }
};

// Pieces start at top-level keys and at headers; what follows a header up to the next one is
// its table. Comments and blank lines go with the piece after them, except those before the
// first piece (the head) and after the last (the tail).
// `rootAt` gives, by line, the index in `roots` of the top-level key that the parse found
// starting there (-1 for none).
std::optional<ConfigCut> cutLines(const std::vector<qsizetype>& starts,
                                  const std::vector<LineKind>& kinds,
                                  const std::vector<int>& rootAt, const QStringList& roots) {
    ConfigCut cut;
    bool inTables = false;
    size_t lastContent = 0;  // the last line that belongs to a piece's own text
    for (size_t line = 1; line < starts.size(); ++line) {
        const LineKind kind = kinds[line];
        if (kind == LineKind::trivia) {
            continue;
        }
        if (kind == LineKind::header || (kind == LineKind::keyValue && !inTables)) {
            if (rootAt[line] < 0) {
                return std::nullopt;  // a line the parse did not account for: no safe cut
            }
            const qsizetype begin = cut.pieces.isEmpty() ? starts[line - 1] : starts[lastContent];
            if (cut.pieces.isEmpty()) {
                cut.headEnd = begin;
            } else {
                cut.pieces.back().end = begin;
            }
            cut.pieces.append(
                {kind == LineKind::header ? ConfigPiece::Kind::table : ConfigPiece::Kind::keyValue,
                 roots[rootAt[line]], begin, begin});
            inTables = inTables || kind == LineKind::header;
        } else if (cut.pieces.isEmpty()) {
            return std::nullopt;
        }
        lastContent = line;
    }
    if (cut.pieces.isEmpty()) {
        cut.headEnd = starts.back();
    } else {
        cut.pieces.back().end = starts[lastContent];
    }
    cut.tailBegin = cut.pieces.isEmpty() ? starts.back() : starts[lastContent];
    return cut;
}

bool bareKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// The first key segment of a header or key-value line read from its text alone; nothing for a
// quoted segment with escapes, which only the parser reads right.
std::optional<QString> firstSegment(QByteArrayView line) {
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
    };
    skipBlanks();
    for (int bracket = 0; bracket < 2 && i < line.size() && line[i] == '['; ++bracket) {
        ++i;
    }
    skipBlanks();
    if (i < line.size() && (line[i] == '"' || line[i] == '\'')) {
        const qsizetype close = line.indexOf(line[i], i + 1);
        if (close < 0 || line.sliced(i + 1, close - i - 1).contains('\\')) {
            return std::nullopt;
        }
        return QString::fromUtf8(line.sliced(i + 1, close - i - 1));
    }
    const qsizetype begin = i;
    while (i < line.size() && bareKeyCharacter(line[i])) {
        ++i;
    }
    if (i == begin) {
        return std::nullopt;
    }
    return QString::fromLatin1(line.sliced(begin, i - begin));
}

bool sameNode(const toml::node& a, const toml::node& b, int depth) {
    if (a.type() != b.type() || depth > 512) {
        return false;
    }
    switch (a.type()) {
        case toml::node_type::table: {
            const toml::table& x = *a.as_table();
            const toml::table& y = *b.as_table();
            if (x.size() != y.size()) {
                return false;
            }
            for (const auto& [key, value] : x) {
                const toml::node* other = y.get(key.str());
                if (!other || !sameNode(value, *other, depth + 1)) {
                    return false;
                }
            }
            return true;
        }
        case toml::node_type::array: {
            const toml::array& x = *a.as_array();
            const toml::array& y = *b.as_array();
            if (x.size() != y.size()) {
                return false;
            }
            for (size_t i = 0; i < x.size(); ++i) {
                if (!sameNode(x[i], y[i], depth + 1)) {
                    return false;
                }
            }
            return true;
        }
        case toml::node_type::floating_point:
            return std::bit_cast<std::uint64_t>(a.as_floating_point()->get()) ==
                   std::bit_cast<std::uint64_t>(b.as_floating_point()->get());
        case toml::node_type::string:
            return a.as_string()->get() == b.as_string()->get();
        case toml::node_type::integer:
            return a.as_integer()->get() == b.as_integer()->get();
        case toml::node_type::boolean:
            return a.as_boolean()->get() == b.as_boolean()->get();
        case toml::node_type::date:
            return a.as_date()->get() == b.as_date()->get();
        case toml::node_type::time:
            return a.as_time()->get() == b.as_time()->get();
        case toml::node_type::date_time:
            return a.as_date_time()->get() == b.as_date_time()->get();
        case toml::node_type::none:
            return true;
    }
    return false;
}

}  // namespace

struct ConfigDocument::Data {
    toml::table table;
    ConfigCut cut;

    const toml::node* at(const QStringList& path) const {
        const toml::node* node = &table;
        for (const QString& key : path) {
            const toml::table* parent = node->as_table();
            if (!parent) {
                return nullptr;
            }
            node = parent->get(key.toStdString());
            if (!node) {
                return nullptr;
            }
        }
        return node;
    }
};

ConfigDocument::ConfigDocument(std::unique_ptr<Data> data) : data_(std::move(data)) {}
ConfigDocument::ConfigDocument(ConfigDocument&&) noexcept = default;
ConfigDocument& ConfigDocument::operator=(ConfigDocument&&) noexcept = default;
ConfigDocument::~ConfigDocument() = default;

std::optional<ConfigDocument> ConfigDocument::parse(QByteArrayView text) {
    auto data = std::make_unique<Data>();
    try {
        data->table = toml::parse(view(text));
    } catch (const toml::parse_error&) {
        return std::nullopt;
    }

    const std::vector<qsizetype> starts = lineStarts(text);
    LineMap map{lineKinds(text, starts), std::vector<int>(starts.size(), -1)};
    QStringList roots;
    try {
        for (const auto& [key, node] : data->table) {
            roots.append(fromUtf8(key.str()));
            map.visit(node, int(roots.size() - 1), 0);
        }
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }

    std::optional<ConfigCut> cut = cutLines(starts, map.kinds, map.roots, roots);
    if (!cut) {
        return std::nullopt;
    }
    data->cut = std::move(*cut);
    return ConfigDocument(std::move(data));
}

const ConfigCut& ConfigDocument::cut() const {
    return data_->cut;
}

std::optional<ConfigCut> ConfigDocument::guessCut(QByteArrayView text) {
    const std::vector<qsizetype> starts = lineStarts(text);
    const std::vector<LineKind> kinds = lineKinds(text, starts);
    std::vector<int> rootAt(starts.size(), -1);
    QStringList roots;
    bool inTables = false;
    for (size_t line = 1; line < starts.size(); ++line) {
        const LineKind kind = kinds[line];
        if (kind == LineKind::header || (kind == LineKind::keyValue && !inTables)) {
            inTables = inTables || kind == LineKind::header;
            const auto root =
                firstSegment(text.sliced(starts[line - 1], starts[line] - starts[line - 1]));
            if (!root) {
                return std::nullopt;
            }
            rootAt[line] = int(roots.size());
            roots.append(*root);
        }
    }
    return cutLines(starts, kinds, rootAt, roots);
}

QStringList ConfigDocument::rootKeys() const {
    QStringList keys;
    for (const auto& [key, node] : data_->table) {
        keys.append(fromUtf8(key.str()));
    }
    return keys;
}

bool ConfigDocument::sameValue(const QString& root, const ConfigDocument& other) const {
    const toml::node* mine = data_->at({root});
    const toml::node* theirs = other.data_->at({root});
    return mine && theirs && sameNode(*mine, *theirs, 0);
}

qsizetype ConfigDocument::tableSize(const QString& root) const {
    const toml::node* node = data_->at({root});
    const toml::table* table = node ? node->as_table() : nullptr;
    return table ? qsizetype(table->size()) : 0;
}

std::optional<QString> ConfigDocument::string(const QStringList& path) const {
    const toml::node* node = data_->at(path);
    if (!node || !node->is_string()) {
        return std::nullopt;
    }
    return fromUtf8(node->as_string()->get());
}

bool ConfigDocument::contains(const QStringList& path) const {
    return data_->at(path) != nullptr;
}

}  // namespace vantor::config
