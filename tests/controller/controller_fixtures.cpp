#include "controller/controller_fixtures.h"
#include "platform/application_resources.h"

#include "engine/switcher_core.h"
#include "support/event_loop.h"
#include "support/file_builders.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QMetaObject>

namespace vantor::test {

void FakeCodex::open(const platform::CodexLaunch&, QObject* context, Completion done) {
    ++opened;
    QMetaObject::invokeMethod(context, [done, failure = failure] { done(failure); }, Qt::QueuedConnection);
}

void RecordingTerminal::resume(const QString& id, const QString& folder, QObject* context,
                               Completion done) {
    resumed.append({id, folder});
    QMetaObject::invokeMethod(
        context, [done, failure = failure] { done(failure); }, Qt::QueuedConnection);
}

ControllerRig::ControllerRig(std::optional<QString> shippedSkill, bool useShippedDefault) {
    SwitcherService::Platform platform{running, {browser, codex, files, clipboard, terminal}, {}};
    if (!useShippedDefault) {
        platform.shippedSkill = [shippedSkill] { return shippedSkill; };
    } else {
        platform.shippedSkill = [] { return platform::shippedSkillFolder(); };
    }
    service = std::make_unique<SwitcherService>(platform, home.path());
}

bool ControllerRig::run(const std::function<void(SwitcherService::Done)>& operation) {
    std::optional<bool> outcome;
    operation([&outcome](bool succeeded) { outcome = succeeded; });
    EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    settle();
    return outcome.value_or(false);
}

void ControllerRig::settle() {
    EXPECT_TRUE(
        waitUntil([&] { return !service->busy() && !service->backupArea().backupScanBusy(); }));
}

void setUpPersonalAndTarn(const QString& home) {
    writeFile(home + QStringLiteral("/.codex/auth.json"),
              R"({"auth_mode":"chatgpt","tokens":{"access_token":"a","refresh_token":"r"}})");
    const SwitcherCore core(home);
    core.savePersonal(true);
    // A key made for the test only; it never leaves the temporary home.
    core.updateTarnKey(QStringLiteral("tk-test-0123456789"), true);
}

void setUpOwnService(const QString& home, const QByteArray& more) {
    writeFile(home + QStringLiteral("/.codex/config.toml"),
              "model_provider = \"gateway\"\nmodel = \"" + ownServiceModel.toUtf8() +
                  "\"\n\n[model_providers.gateway]\nname = \"Gateway\"\nbase_url = \"" +
                  ownServiceURL.toUtf8() + "\"\nwire_api = \"responses\"\n" + more);
    const QString auth = home + QStringLiteral("/.codex/auth.json");
    writeFile(auth, R"({"auth_mode":"apikey","OPENAI_API_KEY":")" + ownServiceKey.toUtf8() + "\"}");
    QFile::setPermissions(auth, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace vantor::test
