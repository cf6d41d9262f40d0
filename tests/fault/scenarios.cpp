#include "fault/scenarios.h"

#include "support/file_builders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

namespace vantor::test {
namespace {

using namespace Qt::Literals::StringLiterals;

QByteArray chatgptLogin(const QByteArray& token) {
    return R"({"auth_mode": "chatgpt", "tokens": {"access_token": ")" + token +
           R"(", "refresh_token": "r"}})";
}

void writeSkill(const QString& folder, const QString& name, const QString& description) {
    writeText(folder + u"/SKILL.md"_s, u"---\nname: "_s + name + u"\ndescription: "_s +
                                           description + u"\n---\n# "_s + name + u'\n');
    writeText(folder + u"/notes.txt"_s, u"notes of "_s + name + u'\n');
}

bool copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QProcess cp;
    cp.start(u"cp"_s, {u"-a"_s, from + u"/."_s, to});
    return cp.waitForFinished(60000) && cp.exitCode() == 0;
}

// Twelve node backups of an older layout (no status record), so that a cleanup that includes
// them has candidates.
void addLegacyBackups(const QString& home) {
    const QString backups = home + u"/.vantor/backups"_s;
    QString model;
    for (const QString& name :
         QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFileInfo::exists(backups + u'/' + name + u"/live"_s)) {
            model = backups + u'/' + name;
            break;
        }
    }
    ASSERT_FALSE(model.isEmpty());
    for (int i = 0; i < 12; ++i) {
        const QString name = u"v2-202001%1-120000-%2"_s.arg(i + 10).arg(
            QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        ASSERT_TRUE(copyTree(model, backups + u'/' + name));
    }
}

RunResult setUpStep(const RunPlace& place, const QStringList& arguments,
                    const QByteArray& input = {}) {
    const RunResult result = runFaulted(place, arguments, input, {});
    EXPECT_EQ(result.exitCode, 0) << arguments.join(u' ').toStdString() << ": "
                                  << result.err.toStdString();
    return result;
}

// The place of the prepared home that `prepare` receives: its temporary folder and report sit
// beside it (see Workbench).
RunPlace templatePlace(const QString& home) {
    const QString folder = QFileInfo(home).path();
    return {home, folder + u"/tmp"_s, folder + u"/report"_s};
}

QList<QByteArray> always(std::initializer_list<QByteArray> list) {
    return list;
}

// Settings of the user's own beside the service in the live config.toml, as Codex and the user
// write them: a switch keeps them and composes the file it writes.
void addOwnSettings(const QString& home) {
    const QString config = home + u"/.codex/config.toml"_s;
    QByteArray text = readBytes(config);
    if (!text.isEmpty() && !text.endsWith('\n')) {
        text += '\n';
    }
    writeFile(config, "approval_policy = \"on-request\"\n" + text +
                          "\n[mcp_servers.docs]\ncommand = \"docs-mcp\"\nargs = [\"--stdio\"]\n"
                          "\n[projects.\"/x\"]\ntrust_level = \"trusted\"\n");
}

QList<Scenario> makeScenarios() {
    const auto common = [](int) {
        return always({secrets::chatgpt, secrets::tarnKey, secrets::nodeKey});
    };
    return {
        {u"SwitchToTarn"_s,
         {u"switch"_s, u"tarn"_s, u"--yes"_s},
         {},
         [](const QString& home, const QString&) {
             // Codex refreshed the live login: the switch must save it into the Personal node.
             writeFile(home + u"/.codex/auth.json"_s, chatgptLogin(secrets::chatgptRefreshed));
             addOwnSettings(home);
         },
         [](int) {
             return always({secrets::chatgptRefreshed, secrets::tarnKey, secrets::nodeKey});
         }},
        // Starts on the Tarn node (see Workbench).
        {u"SwitchToPersonal"_s,
         {u"switch"_s, u"personal"_s, u"--yes"_s},
         {},
         [](const QString& home, const QString&) { addOwnSettings(home); },
         common},
        {u"SwitchToAddedNode"_s,
         {u"switch"_s, u"NODE"_s, u"--yes"_s},
         {},
         [](const QString& home, const QString&) { addOwnSettings(home); },
         common},
        // Starts on a first set-up: Codex's own files only (see Workbench).
        {u"PersonalPrepare"_s,
         {u"personal"_s, u"prepare"_s, u"--yes"_s},
         {},
         {},
         [](int) { return QList<QByteArray>{}; }},
        // Starts after preparing and logging in (see Workbench).
        {u"PersonalSave"_s,
         {u"personal"_s, u"save"_s, u"--yes"_s},
         {},
         {},
         [](int) { return always({secrets::chatgptRefreshed}); }},
        {u"TarnKey"_s,
         {u"tarn-key"_s, u"--yes"_s},
         secrets::tarnKeyNew + '\n',
         {},
         [](int exitCode) {
             // A stored new key may replace the old one; a failure keeps one of them.
             return exitCode == 0
                        ? always({secrets::chatgpt, secrets::tarnKeyNew, secrets::nodeKey})
                        : always({secrets::chatgpt, secrets::nodeKey});
         }},
        {u"AddNode"_s,
         {u"add-node"_s, u"--name"_s, u"Second"_s, u"--base-url"_s, u"https://api.example.com/v1"_s,
          u"--model"_s, u"m2"_s, u"--yes"_s},
         secrets::nodeKeyNew + '\n',
         {},
         [](int exitCode) {
             return exitCode == 0 ? always({secrets::chatgpt, secrets::tarnKey, secrets::nodeKey,
                                            secrets::nodeKeyNew})
                                  : always({secrets::chatgpt, secrets::tarnKey, secrets::nodeKey});
         }},
        {u"SkillInstallFromFolder"_s,
         {u"skill"_s, u"install"_s, u"--folder"_s, u"SOURCES/other-skill"_s, u"--yes"_s},
         {},
         {},
         common},
        {u"SkillUpdate"_s,
         {u"skill"_s, u"update"_s, u"demo-skill"_s, u"--yes"_s},
         {},
         [](const QString&, const QString& sources) {
             writeSkill(sources + u"/demo-skill"_s, u"demo-skill"_s, u"changed at the source"_s);
         },
         common},
        {u"SkillTarn"_s,
         {u"skill"_s, u"tarn"_s, u"--yes"_s},
         {},
         [](const QString& home, const QString&) {
             // Not installed yet, so that the command installs it.
             QDir(home + u"/.agents/skills/tarn-llm-api"_s).removeRecursively();
             QFile::remove(home + u"/.vantor/skill-receipts/tarn-llm-api.json"_s);
         },
         common},
        {u"SkillTarnRepair"_s, {u"skill"_s, u"tarn"_s, u"--repair"_s, u"--yes"_s}, {}, {}, common},
        {u"SettingsSet"_s,
         {u"settings"_s, u"set"_s, u"--usage-website"_s, u"https://127.0.0.1:29443/mireloapi/me"_s,
          u"--yes"_s},
         {},
         {},
         common},
        {u"BackupsClean"_s,
         {u"backups"_s, u"clean"_s, u"--include-legacy"_s, u"--yes"_s},
         {},
         [](const QString& home, const QString&) { addLegacyBackups(home); },
         common},
        // A switch made after the prepared state: restoring its backup puts Personal back.
        {u"BackupsRestore"_s,
         {u"backups"_s, u"restore"_s, u"BACKUP"_s, u"--yes"_s},
         {},
         [](const QString& home, const QString&) {
             setUpStep(templatePlace(home), {u"switch"_s, u"tarn"_s, u"--yes"_s});
         },
         common},
        // The first node backup was taken before any node was saved: restoring it removes the
        // node folders (their logins and keys stay in the restore's own backup). A kill may come
        // once the restore is done.
        {u"BackupsRestoreRemovingNodes"_s,
         {u"backups"_s, u"restore"_s, u"FIRST_NODE_BACKUP"_s, u"--yes"_s},
         {},
         {},
         [](int exitCode) {
             return exitCode == 1 ? always({secrets::chatgpt, secrets::tarnKey, secrets::nodeKey})
                                  : QList<QByteArray>{};
         }},
        // A repair's backup holds the shipped skill with its program, which the user removed:
        // the restore writes it back and makes it executable again.
        {u"BackupsRestoreSkillProgram"_s,
         {u"backups"_s, u"restore"_s, u"BACKUP"_s, u"--yes"_s},
         {},
         [](const QString& home, const QString&) {
             setUpStep(templatePlace(home), {u"skill"_s, u"tarn"_s, u"--repair"_s, u"--yes"_s});
             QFile::remove(home + u"/.agents/skills/tarn-llm-api/scripts/tarn-api"_s);
         },
         common},
        {u"Unlock"_s,
         {u"unlock"_s, u"--yes"_s},
         {},
         [](const QString& home, const QString&) { makeFolder(home + u"/.vantor/gui.lock"_s); },
         common},
    };
}

}  // namespace

QList<Scenario> scenarios() {
    static const QList<Scenario> all = makeScenarios();
    return all;
}

const Scenario& scenarioNamed(const QString& name) {
    static const QList<Scenario> all = scenarios();
    for (const Scenario& scenario : all) {
        if (scenario.name == name) {
            return scenario;
        }
    }
    std::abort();
}

Workbench::Workbench(const Scenario& scenario) {
    sources_ = root_.path() + u"/sources"_s;
    writeSkill(sources_ + u"/demo-skill"_s, u"demo-skill"_s, u"a skill for the tests"_s);
    writeSkill(sources_ + u"/other-skill"_s, u"other-skill"_s, u"another skill"_s);
    template_ = {root_.path() + u"/template/home"_s, root_.path() + u"/template/tmp"_s,
                 root_.path() + u"/template/report"_s};
    makeFolder(template_.home);
    makeFolder(template_.temp);
    const QString home = template_.home;

    if (scenario.name == u"PersonalPrepare" || scenario.name == u"PersonalSave") {
        // A first set-up: Codex's own settings only; saving follows preparing and the login.
        writeFile(home + u"/.codex/config.toml"_s,
                  "model = \"gpt-5\"\napproval_policy = \"on-request\"\n");
        if (scenario.name == u"PersonalSave") {
            setUpStep(template_, {u"personal"_s, u"prepare"_s, u"--yes"_s});
            writeFile(home + u"/.codex/auth.json"_s, chatgptLogin(secrets::chatgptRefreshed));
        }
        ready_ = !::testing::Test::HasFailure();
        return;
    }
    setUpStep(template_, {u"personal"_s, u"prepare"_s, u"--yes"_s});
    writeFile(home + u"/.codex/auth.json"_s, chatgptLogin(secrets::chatgpt));
    setUpStep(template_, {u"personal"_s, u"save"_s, u"--yes"_s});
    setUpStep(template_, {u"tarn-key"_s, u"--yes"_s}, secrets::tarnKey + '\n');
    setUpStep(template_,
              {u"add-node"_s, u"--name"_s, u"Extra"_s, u"--base-url"_s,
               u"https://api.example.com/v1"_s, u"--model"_s, u"m1"_s, u"--yes"_s},
              secrets::nodeKey + '\n');
    setUpStep(template_,
              {u"skill"_s, u"install"_s, u"--folder"_s, sources_ + u"/demo-skill"_s, u"--yes"_s});
    setUpStep(template_, {u"skill"_s, u"tarn"_s, u"--yes"_s});
    if (scenario.name == u"SwitchToPersonal") {
        setUpStep(template_, {u"switch"_s, u"tarn"_s, u"--yes"_s});
    }
    if (scenario.prepare) {
        scenario.prepare(home, sources_);
    }
    ready_ = !::testing::Test::HasFailure();
}

RunPlace Workbench::copy() {
    const QString folder = root_.path() + u"/run-"_s + QString::number(++runs_);
    RunPlace place{folder + u"/home"_s, folder + u"/tmp"_s, folder + u"/report"_s};
    makeFolder(place.temp);
    if (!copyTree(template_.home, place.home)) {
        ADD_FAILURE() << "cannot copy the prepared home";
    }
    return place;
}

void discard(const RunPlace& place) {
    QDir(QFileInfo(place.home).path()).removeRecursively();
}

}  // namespace vantor::test
