#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>

namespace vantor {

/// Specialised for each enum that files or listings write as text, with one table `texts`
/// indexed by the enum's values: the table is both the encoder and the decoder, so the two
/// cannot drift apart.
template <typename Enum>
struct TextCodes;

template <typename Enum>
concept WrittenAsText = requires {
    TextCodes<Enum>::texts;
};

/// The text written for `value`.
template <WrittenAsText Enum>
QString toText(Enum value) {
    return TextCodes<Enum>::texts[std::size_t(value)].toString();
}

/// The value whose text is `text` exactly; nothing for any other text.
template <WrittenAsText Enum>
std::optional<Enum> fromText(QStringView text) {
    const auto& texts = TextCodes<Enum>::texts;
    const auto it = std::find(std::begin(texts), std::end(texts), text);
    if (it == std::end(texts)) {
        return std::nullopt;
    }
    return Enum(it - std::begin(texts));
}

/// The user-facing word for `value`: `words` lists one per value, in the order of the enum's
/// texts.
template <WrittenAsText Enum, std::size_t N>
const QString& wordOf(Enum value, const QString* const (&words)[N]) {
    static_assert(N == std::size(TextCodes<Enum>::texts), "one word per value");
    return *words[std::size_t(value)];
}

}  // namespace vantor
