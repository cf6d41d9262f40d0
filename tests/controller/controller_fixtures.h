#pragma once

#include "controller/backup_area.h"
#include "controller/node_area.h"
#include "controller/service_area.h"
#include "controller/skill_area.h"
#include "controller/switcher_service.h"
#include "support/temp_home.h"

#include <QStringList>
#include <QUrl>
#include <memory>

// Stand-ins for the desktop services that cannot run here, and a controller wired to them.
namespace vantor::test {

struct FakeRunning : platform::RunningApplications {
    bool running = false;
    bool isCodexRunning() const override { return running; }
};

struct RecordingBrowser : platform::WebBrowser {
    bool accept = true;
    QList<QUrl> opened;
    bool open(const QUrl& url) override {
        opened.append(url);
        return accept;
    }
};

struct FakeCodex : platform::CodexApplication {
    bool installed = true;
    std::optional<QString> failure;
    int opened = 0;
    std::optional<platform::CodexLaunch> locate() const override {
        if (!installed) {
            return std::nullopt;
        }
        return platform::CodexLaunch{QStringLiteral("/opt/codex/codex"), {}};
    }
    void open(const platform::CodexLaunch&, QObject* context, Completion done) override;
};

struct RecordingFileManager : platform::FileManager {
    QStringList shown;
    void showFolder(const QString& path) override { shown.append(path); }
};

struct RecordingClipboard : platform::Clipboard {
    QString text;
    void setText(const QString& value) override { text = value; }
};

/// Records each conversation it was asked to resume, as the real one starts the terminal.
struct RecordingTerminal : platform::CodexTerminal {
    struct Resumed {
        QString id;
        QString folder;
    };
    bool present = true;
    std::optional<QString> failure;
    QList<Resumed> resumed;
    bool available() const override { return present; }
    void resume(const QString& id, const QString& folder, QObject* context,
                Completion done) override;
};

/// A controller over a temporary home with recording desktop services.
struct ControllerRig {
    explicit ControllerRig(std::optional<QString> shippedSkill = std::nullopt, bool useShippedDefault = true);

    TempHome home;
    std::shared_ptr<FakeRunning> running = std::make_shared<FakeRunning>();
    std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
    std::shared_ptr<FakeCodex> codex = std::make_shared<FakeCodex>();
    std::shared_ptr<RecordingFileManager> files = std::make_shared<RecordingFileManager>();
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    std::shared_ptr<RecordingTerminal> terminal = std::make_shared<RecordingTerminal>();
    std::unique_ptr<SwitcherService> service;

    /// Runs an operation that takes a Done continuation and waits for it; returns its outcome.
    bool run(const std::function<void(SwitcherService::Done)>& operation);
    /// Waits until no action and no backup scan is running.
    void settle();
};

/// Saves a Personal login and a Tarn node, with Personal in use.
void setUpPersonalAndTarn(const QString& home);

// The live service of setUpOwnService(). The key is made up for the tests; it never leaves the
// temporary home.
inline const QString ownServiceKey = QStringLiteral("sk-own-service-test-4711");
inline const QString ownServiceURL = QStringLiteral("https://gateway.example.org/v1");
inline const QString ownServiceModel = QStringLiteral("gpt-gateway");

/// A live setup that no node stands for: config.toml chooses the provider "gateway" of its own
/// (ownServiceURL, ownServiceModel), and auth.json holds ownServiceKey (an owner-only file).
/// `more` ends config.toml: keys there belong to the provider's table.
void setUpOwnService(const QString& home, const QByteArray& more = {});

}  // namespace vantor::test
