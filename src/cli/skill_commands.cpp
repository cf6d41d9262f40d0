/*
 * Installs a skill from a folder or from GitHub, updates an installed one, and installs or repairs
 * the shipped one. The handlers settle their input first, so that conflicting options or an
 * unknown name fail before any question. They then write a preview to standard error, ask for
 * confirmation and hand the work to SwitcherCore, whose text is returned for run() to print.
 */
#include "base/switcher_failure.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/engine.h"
#include "cli/options.h"
#include "cli/terminal_io.h"
#include "engine/switcher_core.h"

#include <QDir>
#include <QFileInfo>

namespace vantor::cli {
namespace {

SkillSource sourceFrom(const CommandLine& line) {
    const std::optional<QString> folder = line.value(options::folder);
    const std::optional<QString> github = line.value(options::gitHub);
    // Exactly one source must be given. Equal presence means both or neither: folder and GitHub
    // together compare true with true and are refused, a folder alone compares true with false and
    // passes.
    if (folder.has_value() == github.has_value()) {
        throw UsageError{texts::skillSourceChoice};
    }
    if (folder) {
        // Tests presence, not content, so even an empty subpath or ref is refused beside a folder.
        if (line.value(options::subpath) || line.value(options::ref)) {
            throw UsageError{texts::skillGitHubOnlyOptions};
        }
        if (folder->isEmpty()) {
            throw UsageError{texts::missingArguments};
        }
        // The folder as the user named it, made absolute against the working folder.
        return SkillSource{QStringLiteral("local"),
                           QDir::cleanPath(QFileInfo(*folder).absoluteFilePath()),
                           {},
                           {}};
    }
    // Without a folder, the first check guarantees that github holds a value. An absent subpath or
    // ref becomes an empty string.
    return SkillSource{QStringLiteral("github"), *github,
                       line.value(options::subpath).value_or(QString()),
                       line.value(options::ref).value_or(QString())};
}

QString installCommand(const CommandLine& line) {
    const SkillSource source = sourceFrom(line);
    // Shows the resolved location: "skills/a" given in /work appears as /work/skills/a.
    printErr(texts::skillSourcePreview.arg(source.location) + u'\n');
    confirmOrRefuse(texts::skillInstallQuestion, line.has(options::yes));
    return engine().installSkill(source, std::nullopt, false);
}

QString updateCommand(const CommandLine& line, const QString& name) {
    const SwitcherCore core = engine();
    std::optional<SkillItem> found;
    for (const SkillItem& item : core.skills()) {
        // The name alone is not enough: a skill of the same name that lies elsewhere than directly
        // under the skills root is passed over.
        if (item.name == name && item.path == core.skillsRoot() + u'/' + name) {
            found = item;
            break;
        }
    }
    if (!found) {
        throw SwitcherFailure(texts::skillNotFound.arg(name));
    }
    printErr(texts::skillUpdatePreview.arg(name) + u'\n');
    confirmOrRefuse(texts::skillUpdateQuestion, line.has(options::yes));
    return core.updateSkill(*found);
}

QString tarnCommand(const CommandLine& line) {
    // One flag picks the preview, the question and the engine's mode, so the user agrees to the
    // same operation that then runs.
    const bool repair = line.has(options::repair);
    printErr((repair ? texts::tarnRepairPreview : texts::tarnInstallPreview) + u'\n');
    confirmOrRefuse(repair ? texts::skillRepairQuestion : texts::skillInstallQuestion,
                    line.has(options::yes));
    return engine().installShippedTarn(repair);
}

}  // namespace

QList<Command> skillCommands() {
    return {
        {{QStringLiteral("skill"), QStringLiteral("install")},
         0,
         {options::folder, options::gitHub, options::subpath, options::ref, options::yes},
         [](const CommandLine& l, const QStringList&) { return installCommand(l); }},
        {{QStringLiteral("skill"), QStringLiteral("update")},
         1,
         {options::yes},
         [](const CommandLine& l, const QStringList& a) { return updateCommand(l, a.first()); }},
        {{QStringLiteral("skill"), QStringLiteral("tarn")},
         0,
         {options::repair, options::yes},
         [](const CommandLine& l, const QStringList&) { return tarnCommand(l); }},
    };
}

}  // namespace vantor::cli
