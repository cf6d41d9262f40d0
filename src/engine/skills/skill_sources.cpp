/*
 * Turns a recorded source into a folder that can be staged, plus the revision for its receipt. A
 * bundled or local source is used where it lies; a GitHub source must pass checkGitHubSource, is
 * cloned into a temporary folder and then has its subpath checked for links. The checks come in
 * two parts because address, ref and subpath can be judged as text before the download, while
 * links show only in the clone.
 */
#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "base/temporary_folder.h"
#include "base/text_reading.h"
#include "base/web_address.h"
#include "engine/skills/skill_texts.h"
#include "engine/skills/skills.h"

#include <sys/stat.h>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vantor {
namespace {

// Drops empty pieces, so "/a/b/" and "a//b" both give a and b.
QStringList pieces(const QString& path) {
    return path.split(u'/', Qt::SkipEmptyParts);
}

// Exactly two pieces must remain: "/a/b/" passes, "/a/b/tree/main" has four and fails. "." and
// ".." match the pattern and need their own test.
bool ownerAndRepository(const QString& path) {
    static const QRegularExpression piece(QStringLiteral("\\A[A-Za-z0-9_.-]+\\z"));
    const QStringList parts = pieces(path);
    if (parts.size() != 2) {
        return false;
    }
    return std::all_of(parts.begin(), parts.end(), [](const QString& p) {
        return piece.match(p).hasMatch() && p != u"." && p != u"..";
    });
}

// An empty ref passes; prepared() then leaves out --branch and git takes the default branch.
bool refAccepted(const QString& ref) {
    return !ref.startsWith(u'-') &&
           std::none_of(ref.begin(), ref.end(), [](QChar c) { return c.isSpace(); });
}

// Pieces are compared whole, so "a..b" passes and "a/../b" fails. An empty subpath passes and
// means the whole repository.
bool subpathAccepted(const QString& subpath) {
    if (subpath.startsWith(u'/') || subpath.contains(u'\\')) {
        return false;
    }
    const QStringList parts = pieces(subpath);
    return std::none_of(parts.begin(), parts.end(),
                        [](const QString& p) { return p == u".." || p == u"." || p == u".git"; });
}

// The repository decides what its pieces are: a subpath through a link of the clone could
// point anywhere on this computer, so each of its pieces must be a real folder entry.
void rejectLinksBelow(const QString& repository, const QString& subpath) {
    QString current = repository;
    for (const QString& piece : pieces(subpath)) {
        current = fs::join(current, piece);
        // lstat looks at the piece itself and does not follow it. A piece that is not there passes
        // here; reading its SKILL.md fails later.
        if (const auto st = fs::lstatPath(current); st && S_ISLNK(st->st_mode)) {
            throw SwitcherFailure(skills::texts::skillFolderIsLink);
        }
    }
}

}  // namespace

void Skills::checkGitHubSource(const SkillSource& source) {
    // Scheme, host, user, password, query and fragment; a port is not examined.
    web::HttpsRule rule;
    rule.host = gitHubHost();
    const std::optional<web::AddressParts> parts = web::httpsAddress(source.location, rule);
    if (!parts) {
        throw SwitcherFailure(skills::texts::gitHubAddressInvalid());
    }
    if (!ownerAndRepository(parts->path) || !refAccepted(source.ref) ||
        !subpathAccepted(source.subpath)) {
        throw SwitcherFailure(skills::texts::gitHubFormatInvalid);
    }
}

PreparedSource Skills::prepared(const SkillSource& source) const {
    if (source.kind == u"bundled") {
        if (source.location != skills::texts::shippedSkillLocation || !shipped_) {
            throw SwitcherFailure(skills::texts::shippedSkillMissing);
        }
        // Trimmed below so that a line break at the end of VERSION does not become part of the
        // revision that later updates compare.
        const QString version = readUtf8File(fs::join(*shipped_, QStringLiteral("VERSION")));
        return PreparedSource{*shipped_, std::nullopt, version.trimmed(), nullptr};
    }
    if (source.kind == u"local") {
        // The revision is the same for each local source, so an update sees changed content only
        // through the hashes.
        return PreparedSource{QDir::cleanPath(QFileInfo(source.location).absoluteFilePath()),
                              std::nullopt, skills::texts::localRevision, nullptr};
    }
    if (source.kind != u"github") {
        throw SwitcherFailure(skills::texts::gitHubAddressInvalid());
    }
    checkGitHubSource(source);

    auto clone = std::make_shared<const TemporaryFolder>(QStringLiteral("SwitcherSkill-"));
    const QString repository = fs::join(clone->path(), QStringLiteral("repo"));
    QStringList arguments{QStringLiteral("clone"), QStringLiteral("--depth"), QStringLiteral("1"),
                          QStringLiteral("--no-recurse-submodules")};
    if (!source.ref.isEmpty()) {
        arguments << QStringLiteral("--branch") << source.ref;
    }
    // After "--" git takes what follows as address and folder, not as options.
    arguments << QStringLiteral("--") << source.location << repository;
    git_.run(arguments);
    const QString revision = git_.run(
        {QStringLiteral("-C"), repository, QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
    rejectLinksBelow(repository, source.subpath);
    const QString folder = source.subpath.isEmpty()
                               ? repository
                               : QDir::cleanPath(fs::join(repository, source.subpath));
    return PreparedSource{folder, clone->path(), revision, clone};
}

}  // namespace vantor
