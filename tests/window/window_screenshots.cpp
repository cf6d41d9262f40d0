// Draws the window in the states worth looking at and writes one PNG each into the folder
// given as the only argument: the node tab with a switch notice and the log open, the node
// tab over a live service that no node stands for, the quota tab's usage over a month of
// Codex sessions and without any, the conversations of that month, the sheets and the
// alerts. Runs over a temporary home of its
// own; the appearance comes from VANTOR_APPEARANCE as in the program.
#include "controller/login_start.h"
#include "controller/usage_area.h"
#include "engine/switcher_core.h"
#include "platform/application_resources.h"
#include "support/backup_fixtures.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/rollout_builder.h"
#include "support/temp_home.h"
#include "window/backups/backup_view.h"
#include "window/main_window.h"
#include "window/quota/quota_view.h"
#include "window/skills/skills_view.h"
#include "window/tray/tray_item.h"
#include "window/vantor_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

namespace {

using namespace vantor;
using namespace Qt::Literals::StringLiterals;

void prepareHome(const QString& home) {
    test::writeFile(home + u"/.codex/auth.json"_s,
                    R"({"auth_mode":"chatgpt","tokens":{"access_token":"a","refresh_token":"r"}})");
    // The shipped skill beside the built programs, as the window itself finds it.
    const SwitcherCore core(home, platform::shippedSkillFolder());
    core.savePersonal(true);
    // Made-up keys for the pictures only; they stay in the temporary home.
    core.updateTarnKey(u"tk-screenshot-0123456789"_s, true);
    core.addNode(u"Example Cloud"_s, u"https://api.example.com/v1"_s, u"gpt-4.1"_s,
                 u"sk-screenshot-1"_s, u"https://example.com/usage"_s);
    core.addNode(u"研究室代理服務"_s,
                 u"https://very-long-gateway-name.research.example.org/openai/compatible/v1"_s,
                 u"gpt-4.1-mini"_s, u"sk-screenshot-2"_s, u"https://research.example.org/usage"_s);
    // The shipped skill, one skill installed by Vantor and two installed by hand.
    core.installShippedTarn(false);
    const QString source = home + u"/skill-sources/pdf-tools"_s;
    test::writeText(source + u"/SKILL.md"_s, u"---\nname: pdf-tools\ndescription: d\n---\n"_s);
    core.installSkill({u"local"_s, source, {}, {}}, std::nullopt, false);
    for (const QString& name : {u"notes"_s, u"spreadsheet-helper"_s}) {
        test::writeText(home + u"/.agents/skills/"_s + name + u"/SKILL.md"_s,
                        u"---\nname: "_s + name + u"\ndescription: d\n---\n"_s);
    }
    // Backups of both kinds beyond the ten kept, so that a cleanup has candidates.
    for (int i = 0; i < 9; ++i) {
        test::makeBackup(core, u"live"_s, u"success"_s, test::minutesAgo(60 + i));
    }
    for (int i = 0; i < 2; ++i) {
        test::makeBackup(core, u"skill"_s, u"success"_s, test::minutesAgo(120 + i));
    }
}

// What the user asked each conversation for, and where.
const QStringList kTitles{
    u"修正 Debian 12 上的建置錯誤"_s,
    u"Add a --json flag to the export command and document it"_s,
    u"幫我看一下為什麼切換節點之後設定檔沒有更新"_s,
    u"Refactor the image upload into its own module"_s,
    u"整理圖片 API 的錯誤訊息，並補上測試"_s,
    u"Why does the CI job time out on the second run?"_s,
    u"把這個函式改成非同步的"_s,
    u"Write release notes for 2.6 from the merged pull requests"_s,
    u"比較兩種快取格式的讀取速度"_s,
    u"Explain what this regular expression matches"_s,
};
const QStringList kFolders{u"/src/vantor"_s, u"/src/lab-notebooks"_s, u"/src/tarn-client"_s,
                           u"/thesis"_s};

// A month of Codex sessions: Personal most days, Tarn on workdays, the added nodes now and
// then, a service of no node for a few days; today's Personal session read the plan's limits,
// with the weekly one reached. Two broken lines show the caption about skipped lines; one
// conversation is archived. The figures are drawn from a fixed seed, so both appearances show
// the same month.
void prepareHistory(const QString& home) {
    QStringList providers{u"openai"_s, u"custom"_s};
    for (const history::ProviderOwner& owner : SwitcherCore(home).providerOwners()) {
        if (owner.node.startsWith(u"node-"_s)) {
            providers.append(owner.provider);
        }
    }
    providers.append(u"gateway"_s);
    // How often each provider is used (in 100) and its usual tokens per session.
    const QList<int> chance{85, 60, 25, 15, 70};
    const QList<qint64> size{2400000, 1600000, 700000, 500000, 900000};
    QRandomGenerator random(4711);
    const QDate today = QDate::currentDate();
    const QDateTime now = QDateTime::currentDateTime();
    for (int daysAgo = 29; daysAgo >= 0; --daysAgo) {
        const QDate date = today.addDays(-daysAgo);
        const bool weekend = date.dayOfWeek() >= 6;
        for (qsizetype p = 0; p < providers.size() && p < chance.size(); ++p) {
            if (p == 4 && (daysAgo < 9 || daysAgo > 14)) {
                continue;  // the gateway was tried for a few days only
            }
            if (int(random.bounded(100)) >= (weekend ? chance.at(p) / 3 : chance.at(p))) {
                continue;
            }
            QDateTime start(date, QTime(9 + int(random.bounded(8)), int(random.bounded(60))));
            if (start > now) {
                start = now.addSecs(-3600);
            }
            const QString id =
                u"01a2%1-%2-7%3-8%4-%5"_s.arg(random.bounded(0x10000), 4, 16, QChar(u'0'))
                    .arg(random.bounded(0x10000), 4, 16, QChar(u'0'))
                    .arg(random.bounded(0x1000), 3, 16, QChar(u'0'))
                    .arg(random.bounded(0x1000), 3, 16, QChar(u'0'))
                    .arg(qint64(random.bounded(0x7fffffff)), 12, 16, QChar(u'0'));
            test::Rollout session(id, start, providers.at(p));
            session.meta(u"cwd"_s, QString(home + kFolders.at(int(random.bounded(4)))))
                .said(start, kTitles.at(int(random.bounded(int(kTitles.size())))));
            const int turns = 2 + int(random.bounded(5));
            for (int turn = 0; turn < turns; ++turn) {
                const qint64 tokens =
                    size.at(p) / turns / 2 + qint64(random.bounded(int(size.at(p) / turns)));
                session.turn(start.addSecs(60 * 5 * turn), tokens);
            }
            if (daysAgo == 3 && p == 0) {
                session.line("{\"timestamp\": broken").line("not json at all");
            }
            const QString file = session.write(home);
            if (daysAgo == 20 && p == 0) {
                QDir().mkpath(home + u"/.codex/archived_sessions"_s);
                QFile::rename(file,
                              home + u"/.codex/archived_sessions/"_s + file.section(u'/', -1));
            }
        }
    }
    const QDateTime read = now.addSecs(-25 * 60);
    test::Rollout(u"01a2ffff-0000-7000-8000-000000000001"_s, read.addSecs(-600))
        .meta(u"cwd"_s, QString(home + u"/src/vantor"_s))
        .said(read.addSecs(-600), u"讓用量圖表在深色模式也清楚"_s)
        .turn(read, 1800000, test::RateWindow{37, 300, now.addSecs(2 * 3600 + 15 * 60)},
              test::RateWindow{100, 10080, QDateTime(today.addDays(2), QTime(8, 30))})
        .write(home);
}

void settle(SwitcherService& service) {
    test::waitUntil([&] { return !service.busy() && !service.backupArea().backupScanBusy(); });
    test::waitUntil([] { return false; }, 300);  // let layouts and paints catch up
}

QString outputFolder;
QString appearanceName;
SwitcherService* shown = nullptr;

void save(QWidget* widget, const QString& name) {
    settle(*shown);
    const QString file = outputFolder + u'/' + name + u'-' + appearanceName + u".png"_s;
    if (!widget->grab().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    }
}

template <typename T = QWidget>
T* dialog(ui::MainWindow& window, const QString& name) {
    T* found = nullptr;
    test::waitUntil(
        [&] {
            found = window.findChild<T*>(name);
            return found != nullptr && found->isVisible();
        },
        10000);
    return found;
}

void closeDialog(QWidget* widget) {
    if (auto* box = qobject_cast<QMessageBox*>(widget)) {
        box->done(0);
    } else if (auto* sheet = qobject_cast<QDialog*>(widget)) {
        sheet->reject();
    }
    test::waitUntil([] { return false; }, 200);
}

}  // namespace

int main(int argc, char** argv) {
    // --wayland: only the node tab, as a native Wayland window draws it (run under a compositor).
    const bool waylandOnly = argc == 3 && qstrcmp(argv[2], "--wayland") == 0;
    if (argc != 2 && !waylandOnly) {
        std::fprintf(stderr, "usage: window_screenshots OUTPUT-FOLDER [--wayland]\n");
        return 2;
    }
    test::TempHome home;
    prepareHome(home.path());
    prepareHistory(home.path());
    // A terminal and a codex program on PATH, as a desktop with the Codex CLI has them; the
    // pictures open no terminal.
    for (const QString& program : {u"x-terminal-emulator"_s, u"codex"_s}) {
        const QString path = home / u"bin/"_s + program;
        test::writeFile(path, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", QFile::encodeName(home / u"bin"_s) + ':' + qgetenv("PATH"));
    QApplication app(argc, argv);
    outputFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(outputFolder);
    appearanceName = qgetenv("VANTOR_APPEARANCE") == "dark" ? u"dark"_s : u"light"_s;

    ui::VantorApp vantor(app);
    ui::MainWindow& window = vantor.openWindow();
    SwitcherService& service = window.service();
    shown = &service;
    settle(service);
    if (waylandOnly) {
        if (QGuiApplication::platformName() != u"wayland" ||
            !QTest::qWaitForWindowExposed(&window)) {
            std::fprintf(stderr, "the window is not a mapped Wayland window\n");
            return 1;
        }
        save(&window, u"00-wayland-nodes"_s);
        return 0;
    }

    // The node tab after a switch, with the log open.
    service.nodeArea().switchNode(NodeId::tarn());
    settle(service);
    window.findChild<QWidget*>(u"logGroup"_s)->findChild<QAbstractButton*>()->click();
    settle(service);
    save(&window, u"01-nodes"_s);

    window.openAddNode();
    QWidget* add = dialog(window, u"addNodeSheet"_s);
    save(add, u"02-add-node"_s);
    closeDialog(add);

    window.openTarnKey();
    QWidget* key = dialog(window, u"tarnKeySheet"_s);
    save(key, u"03-tarn-key"_s);
    closeDialog(key);

    window.openPersonalSetup();
    QWidget* personal = dialog(window, u"personalSetupSheet"_s);
    save(personal, u"04-personal-setup"_s);
    closeDialog(personal);

    window.confirmSwitch(service.nodeArea().nodes().constLast());
    QWidget* confirm = dialog(window, u"switchConfirmation"_s);
    save(confirm, u"05-switch-confirmation"_s);
    closeDialog(confirm);

    window.confirmPersonalSetup();
    QWidget* prepare = dialog(window, u"personalConfirmation"_s);
    save(prepare, u"06-personal-confirmation"_s);
    closeDialog(prepare);

    // A failure: the alert, and the log opened by it.
    service.serviceArea().openURL(u"http://example.com/usage"_s);
    QWidget* failure = dialog(window, u"failureAlert"_s);
    save(failure, u"07-failure-alert"_s);
    closeDialog(failure);

    // Three old node backups made after the last change (whose own cleanup kept ten of each
    // kind), so that the backups tab has something to clean.
    for (int i = 0; i < 3; ++i) {
        test::makeBackup(SwitcherCore(home.path()), u"live"_s, u"success"_s,
                         test::minutesAgo(600 + i));
    }
    service.backupArea().refreshBackups();
    settle(service);

    // Skills tab, its sheet and its confirmations.
    window.tabs()->setCurrentIndex(1);
    save(&window, u"08-skills"_s);
    auto* skills = window.findChild<ui::SkillsView*>();
    skills->showGitHub();
    QWidget* github = dialog(window, u"githubSkillSheet"_s);
    save(github, u"09-github-sheet"_s);
    closeDialog(github);
    skills->findChild<QAbstractButton*>(u"installTarnSkill"_s)->click();
    QWidget* tarn = dialog(window, u"confirmTarnInstall"_s);
    save(tarn, u"10-tarn-confirmation"_s);
    closeDialog(tarn);
    skills->findChild<QAbstractButton*>(u"repairTarnSkill"_s)->click();
    QWidget* repair = dialog(window, u"confirmTarnRepair"_s);
    save(repair, u"11-repair-confirmation"_s);
    closeDialog(repair);
    skills->folderChooser = [](QWidget*, const QString&, ui::FolderChosen done) {
        done(u"/home/user/Downloads/skills/very-long-folder-name-of-a-downloaded-skill"_s);
    };
    skills->chooseFolder();
    QWidget* install = dialog(window, u"confirmInstall"_s);
    save(install, u"12-install-confirmation"_s);
    closeDialog(install);
    skills->findChild<QAbstractButton*>(u"updateSkill"_s)->click();
    QWidget* update = dialog(window, u"confirmUpdate"_s);
    save(update, u"13-update-confirmation"_s);
    closeDialog(update);

    // Quota tab, its usage section (also as a whole, beyond the tab's height, and with a
    // day's figures under the pointer), and its settings sheet.
    window.tabs()->setCurrentIndex(2);
    UsageArea& usage = service.usageArea();
    test::waitUntil([&] { return usage.loaded(); });
    save(&window, u"14-quota"_s);
    auto* quota = window.findChild<ui::QuotaView*>();
    QWidget* section = quota->findChild<QWidget*>(u"usageSection"_s);
    quota->verticalScrollBar()->setValue(quota->verticalScrollBar()->maximum());
    save(&window, u"14a-quota-usage"_s);
    save(section, u"14b-usage-section"_s);
    QWidget* chart = section->findChild<QWidget*>(u"usageChart"_s);
    quota->ensureWidgetVisible(chart);
    const QPoint bar(chart->width() - 24, chart->height() - 40);
    QMouseEvent move(QEvent::MouseMove, bar, chart->mapToGlobal(bar), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &move);
    QHelpEvent help(QEvent::ToolTip, bar, chart->mapToGlobal(bar));
    QCoreApplication::sendEvent(chart, &help);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible()) {
            save(top, u"14c-usage-tooltip"_s);
        }
    }
    save(&window, u"14d-usage-pointed"_s);
    // Without any sessions of the last 30 days.
    QDir().rename(home / u".codex/sessions"_s, home / u".codex/sessions-aside"_s);
    usage.reread();
    test::waitUntil([&] { return !usage.usage()->anyUsage(); });
    quota->verticalScrollBar()->setValue(quota->verticalScrollBar()->maximum());
    save(&window, u"14e-quota-no-usage"_s);
    QDir().rename(home / u".codex/sessions-aside"_s, home / u".codex/sessions"_s);
    usage.reread();
    test::waitUntil([&] { return usage.usage()->anyUsage(); });
    quota->verticalScrollBar()->setValue(0);
    quota->showServiceSettings();
    QWidget* settings = dialog(window, u"serviceSettingsSheet"_s);
    save(settings, u"15-service-settings"_s);
    closeDialog(settings);

    // Backups tab and the cleanup preview.
    window.tabs()->setCurrentIndex(3);
    save(&window, u"16-backups"_s);
    window.findChild<ui::BackupView*>()->showPreview();
    QWidget* preview = dialog(window, u"cleanupPreviewSheet"_s);
    save(preview, u"17-cleanup-preview"_s);
    closeDialog(preview);

    // Conversations tab: the list, one conversation of another node than the live one (Tarn)
    // chosen, the confirmation of the switch made to resume it, and a search.
    window.tabs()->setCurrentIndex(4);
    save(&window, u"23-conversations"_s);
    auto* conversations = window.findChild<QListView*>(u"conversationList"_s);
    for (int row = 0; row < conversations->model()->rowCount(); ++row) {
        const QModelIndex index = conversations->model()->index(row, 0);
        if (!index.data(Qt::UserRole + 1).toString().startsWith(u"Personal"_s)) {
            continue;
        }
        conversations->setCurrentIndex(index);
        conversations->setFocus();
        break;
    }
    save(&window, u"23a-conversation-chosen"_s);
    window.findChild<QAbstractButton*>(u"resumeConversation"_s)->click();
    QWidget* resume = dialog(window, u"switchConfirmation"_s);
    save(resume, u"23b-resume-confirmation"_s);
    closeDialog(resume);
    auto* search = window.findChild<QLineEdit*>(u"conversationSearch"_s);
    search->setText(u"API"_s);
    save(&window, u"23c-conversations-searched"_s);
    search->clear();
    window.tabs()->setCurrentIndex(0);

    // A change that was interrupted and waits for the next one.
    QDir().mkpath(home / u".vantor/change-journal"_s);
    service.refresh();
    settle(service);
    save(&window, u"18-interrupted-change"_s);
    QDir(home / u".vantor/change-journal"_s).removeRecursively();

    // The confirmation of a switch that keeps settings of the user's own.
    const QString liveConfig = home / u".codex/config.toml"_s;
    test::writeFile(liveConfig, test::readBytes(liveConfig) +
                                    "\n[mcp_servers.docs]\ncommand = \"docs-server\"\n\n"
                                    "[projects.\"/home/user/src/vantor\"]\n"
                                    "trust_level = \"trusted\"\n\n[tui]\nnotifications = true\n");
    window.confirmSwitch(service.nodeArea().nodes().constLast());
    QWidget* kept = dialog(window, u"switchConfirmation"_s);
    save(kept, u"19-switch-keeps-settings"_s);
    closeDialog(kept);

    // A live setup with a service of its own that no node stands for, and its sheet.
    test::writeFile(liveConfig,
                    "model_provider = \"gateway\"\nmodel = \"gpt-gateway\"\n\n"
                    "[model_providers.gateway]\nname = \"Gateway\"\n"
                    "base_url = \"https://gateway.research.example.org/openai/compatible/v1\"\n"
                    "wire_api = \"responses\"\n\n[mcp_servers.docs]\ncommand = \"docs-server\"\n");
    const QString liveAuth = home / u".codex/auth.json"_s;
    test::writeFile(liveAuth, R"({"auth_mode":"apikey","OPENAI_API_KEY":"sk-screenshot-live"})");
    QFile::setPermissions(liveAuth, QFile::ReadOwner | QFile::WriteOwner);
    service.refresh();
    settle(service);
    save(&window, u"20-live-service"_s);
    window.openAddNodeFromLive();
    QWidget* fromLive = dialog(window, u"addNodeFromLiveSheet"_s);
    save(fromLive, u"21-add-node-from-live"_s);
    closeDialog(fromLive);

    // The tray item's menu as Qt draws it where the panel does not (an X11 tray), with a node
    // whose key is missing.
    service.nodeArea().switchNode(NodeId::personal());
    settle(service);
    QFile::remove(home / u".vantor/profiles/tarn/auth.json"_s);
    service.refresh();
    settle(service);
    LoginStart loginStart(service);
    ui::TrayItem tray(service, loginStart);
    tray.menu().popup(QPoint(40, 40));
    save(&tray.menu(), u"22-tray-menu"_s);
    tray.menu().hide();
    window.close();
    return 0;
}
