#include "engine/store/home_folder.h"

#include "base/switcher_failure.h"
#include "engine/store/store_texts.h"

#include <pwd.h>
#include <unistd.h>
#include <QFile>
#include <cstdlib>
#include <vector>

namespace vantor {
namespace {

bool absolute(const std::optional<QByteArray>& path) {
    return path && path->startsWith('/');
}

std::optional<QByteArray> passwordDatabaseHome() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(suggested > 0 ? suggested : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return std::nullopt;
    }
    return QByteArray(found->pw_dir);
}

}  // namespace

QString resolveHomeFolder(const std::optional<QByteArray>& homeVariable,
                          const std::optional<QByteArray>& passwordEntry) {
    // Qt falls back to "/" for an empty HOME; a relative one would depend on the working folder.
    if (absolute(homeVariable)) {
        return QFile::decodeName(*homeVariable);
    }
    if (absolute(passwordEntry)) {
        return QFile::decodeName(*passwordEntry);
    }
    throw SwitcherFailure(store::texts::homeUnknown);
}

QString homeFolder() {
    const char* variable = std::getenv("HOME");
    std::optional<QByteArray> home;
    if (variable != nullptr) {
        home = QByteArray(variable);
    }
    // The password database is read only when HOME cannot serve.
    return resolveHomeFolder(home, absolute(home) ? std::nullopt : passwordDatabaseHome());
}

}  // namespace vantor
