// Composing the config.toml of a switch from a 2,000-line live file (200 MCP servers, 300
// trusted projects) and the institution's node: the cut into pieces, the composed text and
// the parse that checks it, without any file I/O.
#include "engine/nodes/config_composition.h"
#include "engine/nodes/config_document.h"

#include <benchmark/benchmark.h>
#include <QByteArray>
#include <QString>

namespace {

QByteArray liveConfig() {
    QByteArray text =
        "# Codex settings\nmodel_provider = \"openai\"\nmodel = \"gpt-5\"\n"
        "approval_policy = \"on-request\"\nsandbox_mode = \"workspace-write\"\n\n"
        "[tui]\nnotifications = true\n\n";
    for (int i = 0; i < 200; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += QByteArray("[mcp_servers.server-") + n + "]\ncommand = \"docs-mcp-" + n +
                "\"\nargs = [\"--port\", \"" + QByteArray::number(8000 + i) +
                "\", \"--verbose\"]\nenv = { \"LEVEL\" = \"info\", \"SLOT\" = \"" + n + "\" }\n\n";
    }
    for (int i = 0; i < 300; ++i) {
        text += QByteArray("[projects.\"/home/user/projects/project-") + QByteArray::number(i) +
                "\"]\ntrust_level = \"trusted\"\n\n";
    }
    return text;
}

const QByteArray kNode =
    "model_provider = \"custom\"\nmodel = \"gpt-5.6-luna\"\nmodel_reasoning_effort = \"high\"\n"
    "cli_auth_credentials_store = \"file\"\n\n[model_providers.custom]\nname = \"Tarn API\"\n"
    "base_url = \"https://api.example.edu/v1\"\nrequires_openai_auth = true\n"
    "wire_api = \"responses\"\n";

void composeSwitch(benchmark::State& state) {
    const QByteArray live = liveConfig();
    state.counters["lines"] = double(live.count('\n'));
    state.counters["bytes"] = double(live.size());
    for (auto _ : state) {
        const vantor::config::Composition result = vantor::config::compose(live, kNode);
        if (result.outcome != vantor::config::Composition::Outcome::composed) {
            state.SkipWithError("the composition fell back");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(composeSwitch)->Unit(benchmark::kMillisecond);

// One parse of the live file with its cut, the unit the composition is made of: it parses the
// live file and, drafted alongside, the composed text.
void parseLive(benchmark::State& state) {
    const QByteArray live = liveConfig();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vantor::config::ConfigDocument::parse(live));
    }
}
BENCHMARK(parseLive)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
