// The conversations tab with 3,000 conversations, on the main thread (offscreen): opening the
// tab once the logs are read (the view built, the list filled, laid out and painted), and one
// keystroke in the search field (the filter run again and the list painted). The reading of
// the logs runs on a worker and is not counted.
#include "controller/conversation_area.h"
#include "controller/switcher_service.h"
#include "controller/usage_area.h"
#include "window/conversations/conversations_view.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

namespace {

using namespace vantor;

constexpr int kConversations = 3000;

// Short rollout files in Codex's line shapes: what the list needs, nothing more.
const QString& homeWithConversations() {
    static QTemporaryDir dir;
    static const QString path = [] {
        // The index's cache goes beside the history, never into the user's own cache.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path() + QStringLiteral("/.cache")));
        const QStringList titles{
            QStringLiteral("修正 Debian 12 上的建置錯誤"),
            QStringLiteral("Add a --json flag to the export command and document it"),
            QStringLiteral("幫我看一下為什麼切換節點之後設定檔沒有更新"),
            QStringLiteral("Refactor the image upload into its own module"),
            QStringLiteral("Why does the CI job time out on the second run?")};
        const QStringList providers{QStringLiteral("openai"), QStringLiteral("custom"),
                                    QStringLiteral("gateway")};
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < kConversations; ++i) {
            const QDateTime at = now.addSecs(-600LL * i);
            const QString stamp = at.toString(Qt::ISODateWithMs);
            const QString id = QStringLiteral("01a2%1-0000-7000-8000-%2")
                                   .arg(i / 1000, 4, 16, QLatin1Char('0'))
                                   .arg(i, 12, 16, QLatin1Char('0'));
            const QString folder = dir.path() + QStringLiteral("/.codex/sessions/") +
                                   at.toLocalTime().toString(QStringLiteral("yyyy/MM/dd"));
            QDir().mkpath(folder);
            QFile file(folder + QStringLiteral("/rollout-") + QString::number(i) + u'-' + id +
                       QStringLiteral(".jsonl"));
            if (!file.open(QIODevice::WriteOnly)) {
                std::abort();
            }
            const QString lines =
                QStringLiteral(
                    "{\"timestamp\":\"%1\",\"type\":\"session_meta\",\"payload\":{\"id\":\"%2\","
                    "\"timestamp\":\"%1\",\"cwd\":\"/home/user/src/project-%3\","
                    "\"originator\":\"codex_cli_rs\",\"source\":\"cli\",\"model_provider\":\"%4\"}}"
                    "\n"
                    "{\"timestamp\":\"%1\",\"type\":\"event_msg\",\"payload\":{\"type\":"
                    "\"item_completed\",\"item\":{\"type\":\"UserMessage\",\"content\":[{\"type\":"
                    "\"text\",\"text\":\"%5\"}]}}}\n"
                    "{\"timestamp\":\"%1\",\"type\":\"event_msg\",\"payload\":{\"type\":"
                    "\"token_count\",\"info\":{\"total_token_usage\":{\"input_tokens\":%6,"
                    "\"cached_input_tokens\":0,\"output_tokens\":100,\"reasoning_output_tokens\":0,"
                    "\"total_tokens\":%7}}}}\n")
                    .arg(stamp, id, QString::number(i % 40), providers.at(i % 3),
                         titles.at(i % titles.size()))
                    .arg(1000 + i)
                    .arg(1100 + i);
            file.write(lines.toUtf8());
        }
        return dir.path();
    }();
    return path;
}

void waitFor(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// A controller whose reading of the logs has delivered.
struct ReadController {
    ReadController() : service(SwitcherService::Platform::system(), homeWithConversations()) {
        service.refresh();
        service.usageArea().start();
        waitFor([this] { return service.conversationArea().loaded() && !service.busy(); });
        if (service.conversationArea().conversations().size() != kConversations) {
            std::abort();
        }
    }
    SwitcherService service;
};

/// From the tab's first showing to its painted list of 3,000 conversations.
void BM_OpenConversationsTab(benchmark::State& state) {
    ReadController read;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ui::ConversationsView view(read.service.conversationArea(), read.service.nodeArea());
        view.resize(712, 330);
        view.show();
        view.repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["conversations"] = kConversations;
}
BENCHMARK(BM_OpenConversationsTab)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

/// One keystroke in the search field: the filter over 3,000 conversations and the paint.
void BM_SearchKeystroke(benchmark::State& state) {
    ReadController read;
    ui::ConversationsView view(read.service.conversationArea(), read.service.nodeArea());
    view.resize(712, 330);
    view.show();
    QCoreApplication::processEvents();
    auto* search = view.findChild<QLineEdit*>(QStringLiteral("conversationSearch"));
    auto* list = view.findChild<QListView*>(QStringLiteral("conversationList"));
    // Typing "debian", then deleting it again, a character at a time.
    const QString word = QStringLiteral("debian");
    QStringList steps;
    for (qsizetype n = 1; n <= word.size(); ++n) {
        steps.append(word.left(n));
    }
    for (qsizetype n = word.size() - 1; n >= 0; --n) {
        steps.append(word.left(n));
    }
    qsizetype step = 0;
    for (auto _ : state) {
        search->setText(steps.at(step));
        list->viewport()->repaint();
        step = (step + 1) % steps.size();
    }
    state.counters["conversations"] = kConversations;
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
