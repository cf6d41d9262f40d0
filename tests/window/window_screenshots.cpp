// Draws the window in the states worth looking at and writes one PNG each into the folder
// given as the only argument: the node tab with a switch notice and the log open, the three
// sheets and the alerts. Runs over a temporary home of its own; the appearance comes from
// VANTOR_APPEARANCE as in the program.
#include "engine/switcher_core.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/temp_home.h"
#include "window/main_window.h"
#include "window/vantor_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>

namespace {

using namespace vantor;
using namespace Qt::Literals::StringLiterals;

void prepareHome(const QString& home) {
    test::writeFile(home + u"/.codex/auth.json"_s,
                    R"({"auth_mode":"chatgpt","tokens":{"access_token":"a","refresh_token":"r"}})");
    const SwitcherCore core(home);
    core.savePersonal(true);
    // Made-up keys for the pictures only; they stay in the temporary home.
    core.updateTarnKey(u"tk-screenshot-0123456789"_s, true);
    core.addNode(u"Example Cloud"_s, u"https://api.example.com/v1"_s, u"gpt-4.1"_s,
                 u"sk-screenshot-1"_s, u"https://example.com/usage"_s);
    core.addNode(u"研究室代理服務"_s,
                 u"https://very-long-gateway-name.research.example.org/openai/compatible/v1"_s,
                 u"gpt-4.1-mini"_s, u"sk-screenshot-2"_s, QString());
}

void settle(SwitcherService& service) {
    test::waitUntil([&] { return !service.busy() && !service.backupScanBusy(); });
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_screenshots OUTPUT-FOLDER\n");
        return 2;
    }
    test::TempHome home;
    prepareHome(home.path());
    QApplication app(argc, argv);
    outputFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(outputFolder);
    appearanceName = qgetenv("VANTOR_APPEARANCE") == "dark" ? u"dark"_s : u"light"_s;

    ui::VantorApp vantor(app);
    ui::MainWindow& window = vantor.openWindow();
    SwitcherService& service = window.service();
    shown = &service;
    settle(service);

    // The node tab after a switch, with the log open.
    service.switchNode(u"tarn"_s);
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

    window.confirmSwitch(service.nodes().constLast());
    QWidget* confirm = dialog(window, u"switchConfirmation"_s);
    save(confirm, u"05-switch-confirmation"_s);
    closeDialog(confirm);

    window.confirmPersonalSetup();
    QWidget* prepare = dialog(window, u"personalConfirmation"_s);
    save(prepare, u"06-personal-confirmation"_s);
    closeDialog(prepare);

    // A failure: the alert, and the log opened by it.
    service.openURL(u"http://example.com/usage"_s);
    QWidget* failure = dialog(window, u"failureAlert"_s);
    save(failure, u"07-failure-alert"_s);
    closeDialog(failure);

    for (int tab = 1; tab < window.tabs()->count(); ++tab) {
        window.tabs()->setCurrentIndex(tab);
        save(&window, u"08-tab"_s + QString::number(tab));
    }
    window.tabs()->setCurrentIndex(0);
    window.close();
    return 0;
}
