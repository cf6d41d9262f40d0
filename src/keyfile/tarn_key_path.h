#pragma once

// Where the Tarn Key is kept: the one rule that the engine (which writes it), the quota client
// and tarn-api (which read it) share. Header only, so that tarn-api needs nothing else.

#include <QString>

namespace vantor::keyfile {

/// The key file below the home folder: the auth.json of the "tarn" node.
inline constexpr char16_t kRelativePath[] = u".vantor/profiles/tarn/auth.json";
/// The member of that JSON object that holds the key.
inline constexpr char16_t kKeyMember[] = u"OPENAI_API_KEY";

/// The key file below `home`.
inline QString tarnKeyFile(const QString& home) {
    const QString relative = QString::fromUtf16(kRelativePath);
    if (home.endsWith(u'/')) {
        return home + relative;
    }
    return home + u'/' + relative;
}

}  // namespace vantor::keyfile
