// A realistic Codex history for the history benchmarks: rollout files with the lines Codex
// itself writes, spread over the last ~120 days.
//
//   make_history HOME [--conversations N] [--seed S] [--now ISO-8601] [--providers ID,...]
//   make_history HOME --append-turn [--seed S]
//
// The first form writes HOME/.codex/sessions/YYYY/MM/DD/rollout-<local time>-<uuid v7>.jsonl
// and a few conversations flat in HOME/.codex/archived_sessions: by default 3,000
// conversations of about a dozen turns, about 1 GB. --providers names the provider ids of the
// user's nodes (without it, two made-up node ids stand in). The same seed and --now write the
// same bytes; --now defaults to the current time.
// The second appends one turn, as of now, to the newest conversation below sessions and prints
// the file and the bytes added.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;

// Writes made-up conversation logs as JSON Lines, or adds one turn to the latest of them. main()
// parses the arguments and calls generate() or appendTurn(); both build a Corpus, the FixedTexts
// and a PlanClock from the seed, then let a Writer put lines into a string buffer that is written
// to disk afterwards. Writer::State carries the ordinal, context size and token totals from line
// to line, and appendTurn() reads ordinal and totals back from the file. Random values come from
// seeded Rng objects, so adding, removing or reordering a draw changes what follows in that
// stream.
constexpr int64_t kMinute = 60'000;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;
constexpr int kHistoryDays = 120;

// xoshiro256**, seeded through splitmix64: the same numbers on every platform and library,
// which the standard distributions do not promise.
class Rng {
public:
    // Stretches one 64-bit seed into four words. The mixing steps are invertible and the seed
    // moves on before each word, so the four words differ and the state cannot be all zero, from
    // which next() would return zero for ever.
    explicit Rng(uint64_t seed) {
        for (uint64_t& word : state_) {
            seed += 0x9e3779b97f4a7c15;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
            z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
            word = z ^ (z >> 31);
        }
    }
    uint64_t next() {
        // The result is taken from the state before it moves on. The updates below depend on their
        // order, and t is saved first because state_[1] changes before t is used.
        const uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }
    // The top 53 bits fit a double's precision exactly. The result is at least 0 and below 1, so
    // chance(0) is never true and chance(1) always is.
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    /// lo ≤ n ≤ hi.
    int64_t range(int64_t lo, int64_t hi) { return lo + int64_t(next() % uint64_t(hi - lo + 1)); }
    bool chance(double p) { return unit() < p; }
    // The Box-Muller method: two uniform draws make one normal value. unit() can return 0 but not
    // 1, so 1 - unit() stays above 0 and the logarithm finite. The first draw has a statement of
    // its own, which fixes the order of the two.
    double normal() {
        const double u = 1.0 - unit();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * unit());
    }
    /// Heavy-tailed sizes and gaps: `median` · e^(σ·N(0,1)).
    double logNormal(double median, double sigma) { return median * std::exp(sigma * normal()); }
    // Takes one draw whatever the list's length. The list must not be empty, as a remainder by
    // zero is undefined, and the reference returned points into the caller's list.
    template <typename T>
    const T& pick(const std::vector<T>& from) {
        return from[size_t(next() % from.size())];
    }

private:
    // k has to lie between 1 and 63: with 0 the right shift would be by 64 bits, which is
    // undefined.
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::array<uint64_t, 4> state_{};
};

// ---- JSON text --------------------------------------------------------------------------

void escapeInto(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += hex[(c >> 4) & 0xf];
                    out += hex[c & 0xf];
                } else {
                    out += c;
                }
        }
    }
}

std::string escaped(std::string_view text) {
    std::string out;
    escapeInto(out, text);
    return out;
}

// Lines are written as text, key by key in Codex's own order; these keep that short.
class Line {
public:
    // Keeps a reference to the caller's buffer, which must outlive the Line. Text appended to that
    // buffer directly lands where the line has got to; reasoning() makes use of this.
    explicit Line(std::string& out) : out_(out) {}
    // Adds no quotes and no escapes, so it suits JSON punctuation, ids, times and text that was
    // escaped before.
    Line& raw(std::string_view text) {
        out_ += text;
        return *this;
    }
    // Expects plain text. Text that is escaped already would have its backslashes doubled here and
    // belongs in escapedStr().
    Line& str(std::string_view text) {
        out_ += '"';
        escapeInto(out_, text);
        out_ += '"';
        return *this;
    }
    /// A string already in JSON's escaped form.
    Line& escapedStr(std::string_view text) {
        out_ += '"';
        out_ += text;
        out_ += '"';
        return *this;
    }
    Line& num(int64_t n) {
        out_ += std::to_string(n);
        return *this;
    }
    /// As serde prints a float: no trailing zeros, but always a point ("40.0").
    Line& real(double value, int decimals) {
        char text[40];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        std::string_view v(text);
        // The second test keeps one digit after the point: 40.00 becomes 40.0 and 1.2500 becomes
        // 1.25. It needs decimals to be at least 1; without a point, "40" would shrink to "4".
        while (v.ends_with('0') && !v.ends_with(".0")) {
            v.remove_suffix(1);
        }
        out_ += v;
        return *this;
    }

private:
    std::string& out_;
};

// ---- Times and ids ----------------------------------------------------------------------

// "2026-12-18T13:48:41.123Z" (UTC) without Qt: it is written for every line.
std::string isoTime(int64_t ms) {
    // Rounds down for times before 1970 as well, where plain division would round towards zero.
    // For ms = -1 this gives day -1, and inDay becomes 86,399,999, the last millisecond of that
    // day.
    const int64_t days = (ms >= 0 ? ms : ms - kDay + 1) / kDay;
    const int64_t inDay = ms - days * kDay;
    // Howard Hinnant's civil_from_days.
    const int64_t z = days + 719468;
    // The shift above starts the count at 1 March of year 0, so a leap day is the last day of its
    // year; an era is 400 years or 146,097 days. For ms = 0, z is 719468, era 4, doe 135080, yoe
    // 369, doy 306 and mp 10, which is 1 January. January and February belong to the next calendar
    // year, hence 1970.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", int(y), int(m), int(d),
                  int(inDay / kHour), int(inDay / kMinute % 60), int(inDay / 1000 % 60),
                  int(inDay % 1000));
    return text;
}

// Spends one draw on each digit, so the count asked for also decides where the stream stands
// afterwards.
std::string hexDigits(Rng& rng, int count) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        out += hex[rng.next() & 0xf];
    }
    return out;
}

// A UUID v7: the time in milliseconds, then random bits, as Codex names its threads and turns.
std::string uuid7(Rng& rng, int64_t ms) {
    char text[40];
    // Both draws are taken here, in a fixed order, as the order in which call arguments are
    // evaluated is not fixed. The 48-bit time is split into 32 high and 16 low bits, so ids sort
    // by time as text. The literal 7 is the version, and 0x8000 over 14 random bits sets the
    // variant, which makes the fourth group start with 8, 9, a or b.
    const uint64_t a = rng.next(), b = rng.next();
    std::snprintf(text, sizeof text, "%08x-%04x-7%03x-%04x-%012llx",
                  unsigned((uint64_t(ms) >> 16) & 0xffffffff), unsigned(uint64_t(ms) & 0xffff),
                  unsigned(a & 0xfff), unsigned(0x8000 | ((a >> 12) & 0x3fff)),
                  static_cast<unsigned long long>(b & 0xffffffffffffULL));
    return text;
}

std::string alnum(Rng& rng, int count) {
    static constexpr char chars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    for (int i = 0; i < count; ++i) {
        // 62 is the number of characters in the list; its closing null must stay out of reach.
        out += chars[rng.next() % 62];
    }
    return out;
}

// ---- Text -------------------------------------------------------------------------------

// A body of tool output, already escaped, that turns cut slices from at line boundaries:
// source lines, compiler and test output, file listings, some with quotes, backslashes, tabs
// and Traditional Chinese, as a coding session prints them.
class Corpus {
public:
    explicit Corpus(Rng& rng) {
        const std::vector<std::string> words{
            "config",  "node",    "provider", "session", "history", "usage", "token", "window",
            "reader",  "cache",   "backup",   "switch",  "record",  "limit", "index", "folder",
            "request", "payload", "parser",   "summary", "stream",  "entry", "model", "state"};
        const std::vector<std::string> files{"src/engine/history/session_reader.cpp",
                                             "src/window/quota/quota_view.cpp",
                                             "src/cli/reading_commands.cpp",
                                             "tests/engine/history_test.cpp",
                                             "src/controller/usage_area.cpp",
                                             "README.md",
                                             "package.json",
                                             "src/main.rs",
                                             "app/models/user.py",
                                             "web/src/components/Chart.tsx"};
        const std::vector<std::string> chinese{"讀取設定檔",   "重新整理用量",
                                               "節點切換完成", "找不到這個檔案",
                                               "每週額度",     "已略過無法讀取的行"};
        std::string raw;
        // The size is checked before an entry is added, so the corpus ends a little above 1 MiB.
        // starts_ records where each entry begins in the escaped text, not the raw one, and grows
        // in ascending order, which the binary search in slice() needs.
        while (escaped_.size() < (1u << 20)) {
            std::string line;
            const auto w = [&] { return rng.pick(words); };
            switch (rng.next() % 9) {
                case 0:
                    line = std::string(size_t(rng.range(0, 3) * 4), ' ') + "const auto " + w() +
                           "_" + w() + " = " + w() + "." + w() + "(" + w() + ", " +
                           std::to_string(rng.range(0, 4096)) + ");";
                    break;
                case 1:
                    line = rng.pick(files) + ":" + std::to_string(rng.range(1, 900)) + ":" +
                           std::to_string(rng.range(1, 80)) + ": warning: unused variable '" + w() +
                           "' [-Wunused-variable]";
                    break;
                case 2:
                    // One entry of two printed lines. starts_ gets the beginning of the first
                    // alone, so slice() takes the pair as a whole.
                    line = "[ RUN      ] " + w() + "_test." + w() + "_" + w() + "\n[       OK ] " +
                           w() + "_test." + w() + " (" + std::to_string(rng.range(0, 900)) + " ms)";
                    break;
                case 3:
                    line = "-rw-r--r-- 1 dev dev " + std::to_string(rng.range(80, 90000)) +
                           " Dec " + std::to_string(rng.range(1, 28)) + " 1" +
                           std::to_string(rng.range(0, 9)) + ":" +
                           std::to_string(rng.range(10, 59)) + " " + rng.pick(files);
                    break;
                case 4:
                    line = "    // " + rng.pick(chinese) + "：" + w() + " " + w() + "。";
                    break;
                case 5:
                    // The tab, quotes and backslashes turn into two-character escapes in the
                    // corpus, which a cut at an arbitrary byte could split.
                    line = "\tif (" + w() + ".contains(\"" + w() + "\") && path != \"C:\\\\" + w() +
                           "\") {";
                    break;
                case 6:
                    line = "  \"" + w() + "\": {\"" + w() +
                           "\": " + std::to_string(rng.range(0, 99999)) + ", \"" + w() + "\": \"" +
                           w() + "\"},";
                    break;
                case 7:
                    line = "@@ -" + std::to_string(rng.range(1, 400)) + ",7 +" +
                           std::to_string(rng.range(1, 400)) + ",9 @@ " + w() + "::" + w() + "()";
                    break;
                default:
                    line = "    return " + w() + "_" + w() + "(" + w() + ") + " + w() + ";";
            }
            line += '\n';
            starts_.push_back(escaped_.size());
            escapeInto(escaped_, line);
        }
        // Base64 for reasoning items' encrypted content.
        static constexpr char b64[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        base64_.reserve(256 * 1024);
        for (int i = 0; i < 256 * 1024; ++i) {
            // The alphabet has 64 characters, so six bits of a draw pick one evenly and cannot run
            // past its end.
            base64_ += b64[rng.next() & 63];
        }
    }

    /// About `bytes` of escaped text from a random line on.
    void slice(std::string& out, Rng& rng, size_t bytes) const {
        size_t line = size_t(rng.next() % starts_.size());
        size_t written = 0;
        // A pass copies up to the end of the entry in which the wanted size is reached, so the
        // result can be longer than asked. With entries starting at 0, 40 and 95, a request for 50
        // bytes from 0 copies 95. If the corpus ends first, the next pass goes on from its
        // beginning. A size of 0 adds nothing.
        while (written < bytes) {
            const size_t from = starts_[line];
            const size_t to = std::min(escaped_.size(), from + (bytes - written));
            // Whole lines only, so that no escape is cut in two.
            auto end = std::upper_bound(starts_.begin(), starts_.end(), to);
            const size_t stop = end == starts_.end() ? escaped_.size() : *end;
            out.append(escaped_, from, stop - from);
            written += stop - from;
            line = end == starts_.end() ? 0 : size_t(end - starts_.begin());
        }
    }
    void base64(std::string& out, Rng& rng, size_t bytes) const {
        // The clamp keeps the divisor below at 1 or more: a request for the full 262,144
        // characters leaves one possible start, 0.
        bytes = std::min(bytes, base64_.size());
        out.append(base64_, size_t(rng.next() % (base64_.size() - bytes + 1)), bytes);
    }

private:
    std::string escaped_;
    std::vector<size_t> starts_;
    std::string base64_;
};

// The same long texts in every session, as Codex sends them (escaped once).
struct FixedTexts {
    std::string instructions;  // base_instructions, ~21 KB
    std::string skills;        // the developer message's skills block
    std::string permissions;   // its permissions block, ~4 KB

    // Draws from the same Rng as the Corpus and after it in both callers, so the order in which
    // the two are built is part of what a seed produces.
    explicit FixedTexts(Rng& rng) {
        const std::vector<std::string> sentences{
            "You are a coding agent running in a terminal-based coding assistant.",
            "Keep going until the query is completely resolved before ending your turn.",
            "Use the apply_patch tool to edit files; never write files with cat or echo.",
            "When searching for text or files, prefer using `rg` or `rg --files`.",
            "Do not add inline comments within code unless explicitly requested.",
            "If the user asks for a review, prioritise bugs, risks and missing tests.",
            "Default to ASCII when editing or creating files.",
            "The sandbox restricts network access; request escalation when needed.",
            "Your final message should read naturally, like an update from a teammate."};
        // Collects plain sentences until they reach the size, then escapes them in one go and
        // appends the result. The text therefore ends up somewhat longer than bytes: the last
        // sentence is kept whole and line breaks take two characters.
        auto paragraph = [&](std::string& out, size_t bytes) {
            std::string text;
            while (text.size() < bytes) {
                text += rng.chance(0.15) ? "\n\n## " : (rng.chance(0.2) ? "\n- " : " ");
                text += rng.pick(sentences);
            }
            escapeInto(out, text);
        };
        paragraph(instructions, 20'700);
        escapeInto(skills,
                   "<skills_instructions>\n## Skills\nA skill is a set of local instructions to "
                   "follow that is stored in a `SKILL.md` file. Below is the list of skills that "
                   "can be used.\n### Skill roots\n- `r0` = `~/.codex/skills/.system`\n### "
                   "Available skills\n- imagegen: Generate images.\n- openai-docs: Search the "
                   "docs.\n</skills_instructions>");
        // The opening tag goes in before the paragraph and the closing one after it; both calls
        // append to the same string, so their order is the order in the file.
        escapeInto(permissions, "<permissions instructions>\n");
        paragraph(permissions, 3'850);
        escapeInto(permissions, "\n</permissions instructions>");
    }
};

// ---- One conversation -------------------------------------------------------------------

struct Figures {
    // cached is a part of input, and reasoning a part of output. total() therefore adds the two
    // outer figures alone, as adding the others would count tokens twice: input 7,600 with 4,864
    // cached and output 300 with 120 of reasoning make 7,900.
    int64_t input = 0, cached = 0, cacheWrite = 0, output = 0, reasoning = 0;
    int64_t total() const { return input + output; }
    Figures& operator+=(const Figures& o) {
        input += o.input;
        cached += o.cached;
        cacheWrite += o.cacheWrite;
        output += o.output;
        reasoning += o.reasoning;
        return *this;
    }
};

// Writes a complete object. The request's, the turn's and the conversation's figures go through
// here, so they share their keys, which appendTurn() looks up by name.
void figuresJson(Line& l, const Figures& f) {
    l.raw(R"({"input_tokens":)").num(f.input).raw(R"(,"cached_input_tokens":)").num(f.cached);
    l.raw(R"(,"cache_write_input_tokens":)").num(f.cacheWrite).raw(R"(,"output_tokens":)");
    l.num(f.output).raw(R"(,"reasoning_output_tokens":)").num(f.reasoning);
    l.raw(R"(,"total_tokens":)").num(f.total()).raw("}");
}

// The plan's windows as the service reports them: a share used that grows within each window
// at a pace of its own, and resets at the window's end. One clock for every conversation.
struct PlanClock {
    // An appended turn continues the same windows if appendTurn() is given the seed that
    // generate() had.
    uint64_t seed;
    std::string planType;

    struct Window {
        double used;
        int64_t resetsAt;  // Unix seconds
    };
    // Nothing is stored: seed, salt and the window's number, counted from the Unix epoch,
    // determine the pace, so conversations running at the same time agree. With 300 minutes, the
    // time 45,000,000 ms lies halfway through window 2; at a fill of 0.8 that is 40.0 percent
    // used, with the reset at 54,000 seconds.
    Window at(int64_t ms, int64_t windowMinutes, uint64_t salt) const {
        const int64_t length = windowMinutes * kMinute;
        const int64_t index = ms / length;
        Rng pace(seed ^ salt ^ uint64_t(index) * 0x9e3779b97f4a7c15);
        // The share reached at the window's end, from 0.15 to just under 1.25. Above 1 the window
        // runs into the cap of 100 early: at 1.2, after five sixths of its length.
        const double fill = 0.15 + 1.1 * pace.unit();
        const double used = std::min(
            100.0, std::round(double(ms - index * length) / double(length) * fill * 1000) / 10);
        return {used, (index + 1) * length / 1000};
    }
};

struct Settings {
    int64_t nowMs = 0;
    int conversations = 3000;
    uint64_t seed = 1;
    QStringList nodeProviders;
};

/// What the service's headers tell in token_count's rate_limits: the plan's windows, a proxy's
/// own, or nothing.
enum class Limits { plan, proxy, none };

struct ConversationPlan {
    std::string id;
    int64_t startMs = 0;
    std::string provider;         // the provider used
    bool providerWritten = true;  // old files do not name it
    bool archived = false;
    std::string cwd;
    std::string source;  // JSON: "cli", "exec", "vscode", "mcp" or a sub-agent's object
    std::string originator;
    std::string cliVersion;
    // Needs at least one entry, since sessionMeta() reads the front one. With a second entry,
    // generate() changes to it halfway through the conversation.
    std::vector<std::string> models;
    Limits limits = Limits::none;
    int turns = 0;
};

const std::vector<std::string> kPrompts{
    "Fix the failing test in the history reader and explain the cause.",
    "幫我看一下為什麼切換節點之後設定檔沒有更新",
    "Add a --json option to the usage command.",
    "Refactor the cache writer so that it never leaves a partial file behind.",
    "請把這個函式改成非同步的，並補上測試",
    "Why does the build fail on Debian 12? Here is the log:\n",
    "Review my last commit for bugs and missing tests.",
    "Write a migration for the new column and update the model.",
    "這個錯誤訊息是什麼意思？",
    "Speed up the startup: profile it first and tell me what you find.",
    "Update the README with the new command and an example.",
    "Rename the option everywhere and keep the old name working for one release."};

const std::vector<std::string> kFolders{
    "/home/dev/src/vantor",          "/home/dev/src/webshop",
    "/home/dev/src/data-pipeline",   "/home/dev/src/dotfiles",
    "/home/dev/work/api-gateway",    "/home/dev/work/mobile-app",
    "/home/dev/work/infra",          "/home/dev/notes",
    "/home/dev/src/compiler-course", "/home/dev/src/game-jam",
    "/home/dev/work/reporting",      "/home/dev/src/rust-playground"};

// Writes one conversation's lines, as the CLI appends them, into a buffer.
class Writer {
public:
    // Keeps references, so the texts, the clock, the Rng and the buffer must outlive the Writer.
    // It appends to the buffer without clearing it; both callers clear it before they make a
    // Writer.
    Writer(const FixedTexts& fixed, const Corpus& corpus, const PlanClock& clock, Rng& rng,
           std::string& out)
        : fixed_(fixed), corpus_(corpus), clock_(clock), rng_(rng), out_(out) {}

    /// Lines of CLI releases before token_usage_record: a token_count with `"info":null`
    /// (the rate limits alone) opens each turn's first request.
    bool oldLines = false;

    // What a conversation carries from turn to turn; also read back from a file to append.
    struct State {
        std::string threadId;
        std::string provider;
        std::string cwd;
        std::string source;
        std::string model;
        Limits limits = Limits::none;
        // The number the next line will get; begin() writes it and then counts on.
        int64_t ordinal = 0;
        int64_t historySequence = 0;
        int64_t context = 0;  // tokens the next request sends
        // 0 stands for no request so far, which makes the next one start with a cold cache.
        int64_t lastRequestMs = 0;
        // The sum over the conversation's requests so far, not that of the current turn, which
        // turn() keeps in a local variable.
        Figures thread;
    };

    // Belongs before the first turn, so that it gets ordinal 0. The conversation's id is written
    // both as session_id and as id, and the timestamp inside the payload lies 60 ms before the
    // line's own.
    void sessionMeta(const ConversationPlan& plan, State& s, int64_t ms) {
        Line l = begin(ms, s, "session_meta");
        l.raw(R"({"account_scoped":true,)");
        // The ChatGPT login names its user and account.
        if (plan.provider == "openai") {
            l.raw(R"("creator_user_id":"user-)").raw(alnum(rng_, 24));
            l.raw(R"(","creator_account_id":")").raw(accountId_).raw("\",");
        }
        l.raw(R"("session_id":")").raw(plan.id);
        l.raw(R"(","id":")").raw(plan.id).raw(R"(","timestamp":")").raw(isoTime(ms - 60));
        l.raw(R"(","cwd":)").str(plan.cwd).raw(R"(,"runtime_workspace_roots":[)").str(plan.cwd);
        l.raw(R"(],"originator":")").raw(plan.originator).raw(R"(","cli_version":")");
        l.raw(plan.cliVersion).raw(R"(","source":)").raw(plan.source);
        // source is JSON text, so a leading brace means an object and thus a sub-agent:
        // {"subagent":"review"} gives "subagent", while "cli" with its quotes gives "user".
        l.raw(R"(,"thread_source":")").raw(plan.source.starts_with('{') ? "subagent" : "user");
        l.raw("\"");
        // When the key is left out, appendTurn() falls back to "openai", which is also the
        // provider generate() gives such conversations.
        if (plan.providerWritten) {
            l.raw(R"(,"model_provider":)").str(plan.provider);
        }
        l.raw(R"(,"base_instructions":{"text":)").escapedStr(fixed_.instructions);
        l.raw(R"(,"provenance":{"type":"model","model":)").str(plan.models.front());
        l.raw(R"(}},"history_mode":"paginated","context_window":{"window_id":")");
        l.raw(uuid7(rng_, ms)).raw("\"}}");
        end();
    }

    /// One turn from the user's message to the final answer; returns the time it ended.
    int64_t turn(State& s, int64_t ms, bool first, int toolCalls, int64_t sizeScale) {
        // Links the turn's lines to each other; the turn is its own root, so the same id is
        // written as root_turn_id.
        const std::string turnId = uuid7(rng_, ms);
        {
            Line l = begin(ms, s, "event_msg");
            l.raw(R"({"type":"task_started","turn_attribution":{"turn_id":")").raw(turnId);
            l.raw(R"(","turn_trigger":")").raw(s.source == R"("exec")" ? "exec" : "user");
            l.raw(R"(","parent_turn_id":null,"initiating_agent_path":null,"root_turn_id":")");
            l.raw(turnId).raw(R"("},"turn_id":")").raw(turnId).raw(R"(","root_turn_id":")");
            l.raw(turnId).raw(R"(","started_at":)").num(ms / 1000);
            l.raw(R"(,"model_context_window":258400,"collaboration_mode_kind":"default"})");
            end();
        }
        ms += rng_.range(20, 90);
        // The opening lines belong to a conversation's first turn. An appended turn passes false
        // and goes straight to its turn_context. Each step moves ms on, so that the lines keep
        // rising times.
        if (first) {
            developerMessage(s, ms, turnId);
            ms += rng_.range(5, 20);
            environmentContext(s, ms, turnId);
            ms += rng_.range(5, 20);
            worldState(s, ms, true);
            ms += rng_.range(2, 8);
        }
        turnContext(s, ms, turnId);
        if (first) {
            threadSettings(s, ms);
            // Set in the first turn alone, because later turns go on with the context that has
            // grown so far.
            s.context = 7'600;  // instructions, developer message and environment
        }
        ms += rng_.range(10, 30);
        // Escaped: some prompts carry a pasted log.
        std::string prompt = escaped(rng_.pick(kPrompts));
        if (prompt.ends_with("\\n")) {
            prompt += "```\\n";
            corpus_.slice(prompt, rng_, size_t(rng_.range(800, 3000)));
            prompt += "```";
        }
        userMessage(s, ms, turnId, prompt);
        // A rough count of tokens from bytes: a prompt of 300 bytes adds 110.
        s.context += int64_t(prompt.size()) / 3 + 10;

        Figures turnUsage;
        // Each request of the turn: a reasoning item, then a tool call and its output, until
        // the last one answers.
        for (int request = 0; request <= toolCalls; ++request) {
            if (request == 0 && oldLines) {
                Line l = begin(ms, s, "event_msg");
                l.raw(R"({"type":"token_count","info":null,"rate_limits":)");
                rateLimits(l, s, ms);
                l.raw("}");
                end();
            }
            // The time the model takes: 4 s at the median, and about 8.9 s at one standard
            // deviation above it.
            ms += int64_t(rng_.logNormal(4'000, 0.8));
            const std::string responseId = "resp_" + hexDigits(rng_, 48);
            reasoning(s, ms, turnId);
            // Has to run before the context grows below, so that the input is what this request
            // sent and not yet its own answer or tool output.
            Figures last = requestFigures(s, ms, request == toolCalls);
            if (request < toolCalls) {
                const std::string callId = "call_" + alnum(rng_, 24);
                ms += rng_.range(50, 400);
                functionCall(s, ms, turnId, callId);
                ms += int64_t(rng_.logNormal(900, 1.2));
                // sizeScale is a percentage: 100 gives a median of 2,000 bytes and 400 one of
                // 8,000. The cap cuts off the distribution's long tail.
                const auto outputBytes = size_t(
                    std::min(400'000.0, rng_.logNormal(2'000.0 * double(sizeScale) / 100, 1.0)));
                functionOutput(s, ms, turnId, callId, outputBytes);
                // The next request sends this answer and the tool's output along. Output is taken
                // at four bytes to a token, so 2,000 bytes add 500.
                s.context += last.output + int64_t(outputBytes) / 4;
            } else {
                ms += rng_.range(200, 900);
                agentMessage(s, ms, turnId);
                s.context += last.output;
            }
            // Both sums take in the request before the two records below are written, so their
            // totals include it.
            turnUsage += last;
            s.thread += last;
            // functionOutput() dates its last line ms + 1 and agentMessage() ms + 2, so a step of
            // at least 2 keeps the next line from going back in time.
            ms += rng_.range(2, 6);
            usageRecord(s, ms, turnId, responseId, last, turnUsage);
            ms += rng_.range(2, 6);
            tokenCount(s, ms, last);
            // Codex compacts a conversation before it outgrows the model's window.
            if (s.context > 220'000) {
                s.context = rng_.range(18'000, 40'000);
            }
        }
        ms += rng_.range(5, 15);
        {
            Line l = begin(ms, s, "event_msg");
            l.raw(R"({"type":"task_complete","root_turn_id":")").raw(turnId);
            l.raw(R"(","turn_id":")").raw(turnId);
            l.raw(R"(","last_agent_message":"Done: the change is in place and the tests pass.")");
            l.raw(R"(,"started_at":)").num(ms / 1000 - 30).raw(R"(,"completed_at":)");
            l.num(ms / 1000).raw(R"(,"duration_ms":)").num(rng_.range(20'000, 400'000));
            l.raw(R"(,"time_to_first_token_ms":)").num(rng_.range(300, 4000)).raw("}");
            end();
        }
        // The next turn's gap is counted from here, and after the last turn this becomes the
        // file's modification time.
        return ms;
    }

private:
    // Opens the line's object and stops right after the payload key. The caller writes the payload
    // and then calls end(), which adds the last brace and the newline; without it two lines would
    // run together into broken JSON. The ordinal advances here, so a line that has been begun must
    // also be finished.
    Line begin(int64_t ms, State& s, std::string_view type) {
        Line l(out_);
        l.raw(R"({"timestamp":")").raw(isoTime(ms)).raw(R"(","ordinal":)").num(s.ordinal++);
        l.raw(R"(,"type":")").raw(type).raw(R"(","payload":)");
        return l;
    }
    void end() { out_ += "}\n"; }

    // Continues an object that the caller has open and leaves it open. kinds and provenance are
    // the insides of JSON arrays and go in as they are. They need one entry for each content item,
    // in the same order: two for the developer message, one for the environment and for the user's
    // message.
    void passthrough(Line& l, const std::string& turnId, int64_t ms, std::string_view kinds,
                     std::string_view provenance) {
        l.raw(R"(,"internal_chat_message_metadata_passthrough":{"turn_id":")").raw(turnId);
        // Seconds, with a random part of less than a millisecond: 1,500 ms and a draw of 250 give
        // 1.50025 once the trailing zeros are gone.
        l.raw(R"(","create_time":)").real(double(ms) / 1000 + double(rng_.range(0, 999)) / 1e6, 7);
        l.raw(R"(,"content_item_kinds":[)").raw(kinds).raw(R"(],"content_item_metadata":[)");
        l.raw(provenance).raw("]}");
    }

    void developerMessage(State& s, int64_t ms, const std::string& turnId) {
        Line l = begin(ms, s, "response_item");
        l.raw(R"({"type":"message","id":"msg_)").raw(uuid7(rng_, ms));
        l.raw(R"(","role":"developer","content":[{"type":"input_text","text":")");
        // Both texts were escaped when FixedTexts was built, so they go in unchanged between
        // quotes written by hand.
        l.raw(fixed_.skills).raw(R"("},{"type":"input_text","text":")").raw(fixed_.permissions);
        l.raw("\"}]");
        passthrough(
            l, turnId, ms, R"("host_skills.instructions","permissions.instructions")",
            R"({"provenance":{"type":"skills"}},{"provenance":{"type":"harness","hook":false}})");
        l.raw(R"(},"metadata":{"history_sequence":)").num(++s.historySequence);
        l.raw(R"(,"sampled_through_sequence":0,"client_authored":false})");
        end();
    }

    void environmentContext(State& s, int64_t ms, const std::string& turnId) {
        const std::string date = isoTime(ms).substr(0, 10);
        Line l = begin(ms, s, "response_item");
        l.raw(R"({"type":"message","id":"msg_)").raw(uuid7(rng_, ms));
        l.raw(R"(","role":"user","content":[{"type":"input_text","text":)");
        // Put together as plain text and escaped as a whole by str(), since it holds line breaks,
        // attribute quotes and a folder name.
        l.str("<environment_context>\n  <cwd>" + s.cwd +
              "</cwd>\n  <shell>bash</shell>\n  <current_date>" + date +
              "</current_date>\n  <timezone>Asia/Taipei</timezone>\n  "
              "<filesystem><workspace_roots><root>" +
              s.cwd +
              "</root></workspace_roots><permission_profile type=\"managed\"><file_system "
              "type=\"restricted\"><entry access=\"write\"><special>:cwd</special></entry>"
              "</file_system></permission_profile></filesystem>\n</environment_context>");
        l.raw("}]");
        passthrough(l, turnId, ms, R"("environments.environment_context")",
                    R"({"provenance":{"type":"harness","hook":false}})");
        l.raw(R"(},"metadata":{"history_sequence":)").num(++s.historySequence);
        l.raw(R"(,"sampled_through_sequence":0,"client_authored":false})");
        end();
    }

    // Repeats the skills block that developerMessage() has just written, so a conversation's first
    // turn holds that text twice.
    void worldState(State& s, int64_t ms, bool full) {
        Line l = begin(ms, s, "world_state");
        l.raw(R"({"full":)").raw(full ? "true" : "false");
        l.raw(
            R"(,"state":{"agents_md":{},"apps_instructions":false,"collaboration_mode":{"mode":"default","model":)");
        l.str(s.model).raw(R"(,"instructions":")").raw(hexDigits(rng_, 40));
        l.raw(R"("},"context_window_guidance":"","environments":{"environments":{"local":{"cwd":)");
        l.str(s.cwd).raw(R"(,"status":"available","shell":"bash"}},"current_date":")");
        l.raw(isoTime(ms).substr(0, 10)).raw(R"(","timezone":"Asia/Taipei","filesystem":)");
        l.str("<filesystem><workspace_roots><root>" + s.cwd + "</root></workspace_roots>" +
              "<permission_profile type=\"managed\"><file_system type=\"restricted\"><entry " +
              "access=\"write\"><special>:cwd</special></entry></file_system>" +
              "</permission_profile></filesystem>");
        l.raw(
            R"(},"environments_instructions":false,"git_attribution":false,"host_skills":{"body":")");
        l.raw(fixed_.skills)
            .raw(R"(","includeInstructions":true},"managed_developer_instructions":{},"model":)");
        l.str(s.model).raw(R"(,"model_catalog":")").raw(hexDigits(rng_, 40));
        l.raw(R"(","model_catalog_change":")").raw(hexDigits(rng_, 40));
        l.raw(R"(","multi_agent_mode":{},"permissions":{"instructions":")")
            .raw(hexDigits(rng_, 40));
        l.raw(
            R"(","approved_command_prefixes":[]},"persistent_mode":{},"plugins_instructions":false,"realtime":{"active":false},"skills":{"includeInstructions":true}}})");
        end();
    }

    // Written in each turn with the model then in use. appendTurn() takes the last of these lines
    // as the model to go on with, so a change of model has to be in the state before turn() is
    // called.
    void turnContext(State& s, int64_t ms, const std::string& turnId) {
        Line l = begin(ms, s, "turn_context");
        l.raw(R"({"turn_id":")").raw(turnId).raw(R"(","root_turn_id":")").raw(turnId);
        l.raw(R"(","disabled_plugin_ids":[],"cwd":)").str(s.cwd);
        l.raw(
            R"(,"approval_policy":"on-request","approvals_reviewer":"user","permission_profile":{"type":"managed","file_system":{"type":"restricted","entries":[{"path":{"type":"special","value":{"kind":"cwd"}},"access":"write"}]},"network":"restricted"},"active_permission_profile":{"id":":workspace-write"},"model":)");
        l.str(s.model);
        l.raw(
            R"(,"multi_agent_version":"v1","realtime_active":false,"summary":"auto","sandbox_policy":{"type":"workspace-write"}})");
        end();
    }

    // Written in the first turn alone, so a change of model in a later turn shows in turn_context
    // and not here.
    void threadSettings(State& s, int64_t ms) {
        Line l = begin(ms, s, "event_msg");
        l.raw(R"({"type":"thread_settings_applied","thread_id":")").raw(s.threadId);
        l.raw(R"(","thread_settings":{"model":)").str(s.model).raw(R"(,"model_provider_id":)");
        l.str(s.provider);
        l.raw(
            R"(,"approval_policy":"on-request","approvals_reviewer":"user","requested_approvals_reviewer":"user","permission_profile":{"type":"managed","file_system":{"type":"restricted","entries":[{"path":{"type":"special","value":{"kind":"cwd"}},"access":"write"}]},"network":"restricted"},"active_permission_profile":{"id":":workspace-write"},"cwd":)");
        l.str(s.cwd).raw(R"(,"runtime_workspace_roots":[)").str(s.cwd);
        l.raw(R"(],"collaboration_mode":{"mode":"default","settings":{"model":)").str(s.model);
        l.raw(
            R"(,"reasoning_effort":"medium","developer_instructions":null}},"disabled_plugin_ids":[],"guardian_retention":{"assistant_record_bytes":3600,"user_record_bytes":3600}}})");
        end();
    }

    void retained(Line& l, State& s, std::string_view messageId, const std::string& turnId,
                  std::string_view role, int64_t ms, int64_t sampled) {
        // Takes the next history number, then leaves the line one brace short for end(). sampled
        // was worked out by the caller before this increment: with historySequence at 2,
        // userMessage() passes 1, and the line gets history_sequence 3 and user_input_order 1.
        l.raw(R"(},"metadata":{"history_sequence":)").num(++s.historySequence);
        l.raw(R"(,"sampled_through_sequence":)").num(sampled);
        l.raw(R"(,"retained_source":{"id":{"message_id":")").raw(messageId);
        l.raw(R"(","turn_id":")").raw(turnId).raw(R"(","role":")").raw(role);
        l.raw(R"("},"revision":"retained_)").raw(uuid7(rng_, ms));
        l.raw(R"(","complete":true},"client_authored":false,"user_input_order":)");
        l.num(s.historySequence / 2).raw("}");
    }

    /// `text` is escaped already.
    void userMessage(State& s, int64_t ms, const std::string& turnId, const std::string& text) {
        // Made once because the message and its retained source must name the same id. The event
        // that repeats the text a millisecond later gets an id of its own.
        const std::string messageId = "msg_" + uuid7(rng_, ms);
        {
            Line l = begin(ms, s, "response_item");
            l.raw(R"({"type":"message","id":")").raw(messageId);
            l.raw(R"(","role":"user","content":[{"type":"input_text","text":)").escapedStr(text);
            l.raw("}]");
            passthrough(l, turnId, ms, R"("user.text")", R"({"provenance":{"type":"user"}})");
            retained(l, s, messageId, turnId, "user", ms, s.historySequence - 1);
            end();
        }
        ms += 1;
        Line l = begin(ms, s, "event_msg");
        l.raw(R"({"type":"item_completed","thread_id":")").raw(s.threadId);
        l.raw(R"(","turn_id":")").raw(turnId).raw(R"(","item":{"type":"UserMessage","id":")");
        l.raw(uuid7(rng_, ms)).raw(R"(","content":[{"type":"text","text":)").escapedStr(text);
        l.raw(R"(,"text_elements":[]}]},"started_at_ms":)").num(ms).raw(R"(,"completed_at_ms":)");
        l.num(ms).raw("}");
        end();
    }

    void reasoning(State& s, int64_t ms, const std::string& turnId) {
        Line l = begin(ms, s, "response_item");
        l.raw(R"({"type":"reasoning","id":"rs_)").raw(hexDigits(rng_, 48));
        l.raw(R"(","summary":[{"type":"summary_text","text":"**Inspecting the )");
        l.raw(rng_.chance(0.5) ? "reader" : "tests")
            .raw(R"(**"}],"content":null,"encrypted_content":"gAAAAA)");
        // Goes straight into the buffer that l appends to as well, so it has to stay between the
        // opening of the string above and the closing quote below. The characters need no
        // escaping. The median is 1,000 of them and the limit 60,000.
        corpus_.base64(out_, rng_, size_t(std::min(60'000.0, rng_.logNormal(1'000, 0.7))));
        l.raw("\"");
        l.raw(R"(,"internal_chat_message_metadata_passthrough":{"turn_id":")").raw(turnId);
        l.raw(R"("}})");
        l.raw(R"(,"metadata":{"history_sequence":)").num(++s.historySequence);
        l.raw(R"(,"sampled_through_sequence":)").num(s.historySequence - 1).raw("}");
        end();
    }

    void functionCall(State& s, int64_t ms, const std::string& turnId, const std::string& callId) {
        Line l = begin(ms, s, "response_item");
        l.raw(R"({"type":"function_call","id":"fc_)").raw(hexDigits(rng_, 48));
        l.raw(R"(","name":"exec_command","arguments":)");
        const std::vector<std::string> commands{
            "rg -n \\\"history\\\" src",
            "sed -n '1,200p' src/engine/history/session_reader.cpp",
            "cmake --build build/test --target history_test -j2",
            "git diff --stat",
            "ls -la src/window/quota",
            "ctest --test-dir build/test -R history"};
        // arguments is a string that itself holds JSON. The commands above carry the escapes of
        // that inner JSON, and str() adds the outer ones, so the \" before history is written to
        // the file as \\\".
        l.str("{\"cmd\":\"" + rng_.pick(commands) + "\",\"workdir\":\"" + s.cwd +
              "\",\"yield_time_ms\":10000}");
        l.raw(R"(,"call_id":")").raw(callId);
        l.raw(R"(","internal_chat_message_metadata_passthrough":{"turn_id":")").raw(turnId);
        l.raw(R"("}},"metadata":{"history_sequence":)").num(++s.historySequence);
        l.raw(R"(,"sampled_through_sequence":)").num(s.historySequence - 1).raw("}");
        end();
    }

    void functionOutput(State& s, int64_t ms, const std::string& turnId, const std::string& callId,
                        size_t bytes) {
        std::string text;
        text.reserve(bytes + 256);
        text += "Chunk ID: " + hexDigits(rng_, 6) + "\\nWall time: 0." +
                std::to_string(rng_.range(1000, 9999)) +
                " seconds\\nProcess exited with code 0\\nOriginal token count: " +
                std::to_string(bytes / 4) + "\\nOutput:\\n";
        corpus_.slice(text, rng_, bytes);
        {
            Line l = begin(ms, s, "response_item");
            l.raw(R"({"type":"function_call_output","call_id":")").raw(callId);
            l.raw(R"(","output":)").escapedStr(text);
            l.raw(R"(,"internal_chat_message_metadata_passthrough":{"turn_id":")").raw(turnId);
            l.raw(R"("}},"metadata":{"history_sequence":)").num(++s.historySequence);
            l.raw(R"(,"sampled_through_sequence":)").num(s.historySequence - 1).raw("}");
            end();
        }
        // The call id is the one functionCall() wrote: it ties the call, its output and this event
        // together.
        Line l = begin(ms + 1, s, "event_msg");
        l.raw(R"({"type":"exec_command_end","call_id":")").raw(callId);
        l.raw(R"(","turn_id":")").raw(turnId).raw(R"(","exit_code":0,"duration_ms":)");
        l.num(rng_.range(5, 9000)).raw(R"(,"formatted_output_bytes":)").num(int64_t(bytes));
        l.raw("}");
        end();
    }

    // Works the other way round from userMessage(): the event comes first, the stored message
    // follows 2 ms later, and both carry the same id. The text above the slice is typed in escaped
    // form, like the slice itself.
    void agentMessage(State& s, int64_t ms, const std::string& turnId) {
        std::string text =
            "I changed the reader so that it skips a line it cannot read and counts it; the "
            "tests cover an empty file, a cut last line and a file that grew since.\\n\\n";
        corpus_.slice(text, rng_, size_t(rng_.logNormal(500, 0.8)));
        const std::string messageId = "msg_" + hexDigits(rng_, 48);
        {
            Line l = begin(ms, s, "event_msg");
            l.raw(R"({"type":"item_completed","thread_id":")").raw(s.threadId);
            l.raw(R"(","turn_id":")").raw(turnId).raw(R"(","item":{"type":"AgentMessage","id":")");
            l.raw(messageId).raw(R"(","content":[{"type":"Text","text":)").escapedStr(text);
            l.raw(R"(}]},"started_at_ms":)").num(ms).raw(R"(,"completed_at_ms":)").num(ms);
            l.raw("}");
            end();
        }
        Line l = begin(ms + 2, s, "response_item");
        l.raw(R"({"type":"message","id":")").raw(messageId);
        l.raw(R"(","role":"assistant","content":[{"type":"output_text","text":)").escapedStr(text);
        l.raw(R"(,"annotations":[]}],"internal_chat_message_metadata_passthrough":{"turn_id":")");
        l.raw(turnId).raw(R"(","content_item_kinds":["unknown"]})");
        retained(l, s, messageId, turnId, "assistant", ms, s.historySequence - 1);
        end();
    }

    // One request's usage: the whole context in, a cached prefix when the previous request
    // was recent, an answer out.
    Figures requestFigures(State& s, int64_t ms, bool answer) {
        Figures f;
        f.input = s.context;
        // The prompt cache counts as warm for ten minutes after the previous request. The
        // conversation's first request has none before it and is cold, as is the first one after a
        // long gap between turns.
        const bool warm = s.lastRequestMs != 0 && ms - s.lastRequestMs < 10 * kMinute;
        // A warm request finds 97 percent of its input cached, rounded down to a multiple of 256:
        // an input of 60,000 gives 58,200 and then 58,112. A cold one finds at most 4,864. Neither
        // can exceed the input.
        f.cached = warm ? std::min(f.input, (f.input * 97 / 100) / 256 * 256)
                        : std::min<int64_t>(f.input, 4'864);
        // A final answer has a median of 700 tokens, a request that ends in a tool call 260. The
        // floor of 12 rules out an empty output.
        f.output = std::max<int64_t>(12, int64_t(rng_.logNormal(answer ? 700 : 260, 0.7)));
        f.reasoning = f.output * rng_.range(20, 80) / 100;
        // Stored after warm has been decided; set earlier, it would make the gap zero and the
        // request look warm.
        s.lastRequestMs = ms;
        return f;
    }

    // Writes three figures of growing reach: this request, the turn so far and the conversation so
    // far. For a turn's first request the first two are equal.
    void usageRecord(State& s, int64_t ms, const std::string& turnId, const std::string& responseId,
                     const Figures& last, const Figures& turn) {
        Line l = begin(ms, s, "token_usage_record");
        l.raw(R"({"thread_id":")").raw(s.threadId).raw(R"(","turn_id":")").raw(turnId);
        l.raw(R"(","session_id":")").raw(s.threadId).raw(R"(","root_turn_id":")").raw(turnId);
        l.raw(R"(","response_id":")").raw(responseId).raw(R"(","model":)").str(s.model);
        l.raw(R"(,"usage":)");
        figuresJson(l, last);
        l.raw(R"(,"turn_token_usage":)");
        figuresJson(l, turn);
        l.raw(R"(,"thread_token_usage":)");
        figuresJson(l, s.thread);
        l.raw("}");
        end();
    }

    // Here appendTurn() finds the conversation's totals again, so the keys in total_token_usage
    // and those it looks up have to stay in step.
    void tokenCount(State& s, int64_t ms, const Figures& last) {
        Line l = begin(ms, s, "event_msg");
        l.raw(R"({"type":"token_count","info":{"total_token_usage":)");
        figuresJson(l, s.thread);
        l.raw(R"(,"last_token_usage":)");
        figuresJson(l, last);
        l.raw(
            R"(,"last_usage_includes_reasoning":false,"model_context_window":258400},"rate_limits":)");
        rateLimits(l, s, ms);
        l.raw("}");
        end();
    }

    // Always an object: without the service's headers its windows are null.
    void rateLimits(Line& l, const State& s, int64_t ms) {
        // With no limits the test stops at once and spends no draw. Otherwise about 3 lines in 100
        // come without windows, even in a conversation that has them elsewhere.
        if (s.limits == Limits::none || rng_.chance(0.03)) {
            l.raw(
                R"({"limit_id":"codex","limit_name":null,"primary":null,"secondary":null,"credits":null,"individual_limit":null,"spend_control_reached":null,"plan_type":null,"rate_limit_reached_type":null})");
            return;
        }
        // A proxy's own account fills its windows at a pace of its own.
        const uint64_t salt = s.limits == Limits::proxy ? 0x900 : 0;
        // The windows last 300 and 10,080 minutes, that is 5 hours and 7 days. Different salts
        // give the two separate paces, and the proxy's extra salt separates its windows from the
        // plan's at the same moment.
        const PlanClock::Window primary = clock_.at(ms, 300, 0x5 ^ salt);
        const PlanClock::Window secondary = clock_.at(ms, 10080, 0x7 ^ salt);
        const auto window = [&](const PlanClock::Window& w, int minutes) {
            l.raw(R"({"used_percent":)").real(w.used, 1).raw(R"(,"window_minutes":)");
            l.num(minutes).raw(R"(,"resets_at":)").num(w.resetsAt).raw("}");
        };
        l.raw(R"({"limit_id":"codex","limit_name":null,"primary":)");
        window(primary, 300);
        l.raw(R"(,"secondary":)");
        window(secondary, 10080);
        l.raw(
            R"(,"credits":null,"individual_limit":null,"spend_control_reached":null,"plan_type":)");
        // The name is what tells the two kinds apart in the file: appendTurn() takes a string here
        // for the plan and null for a proxy.
        if (s.limits == Limits::plan) {
            l.str(clock_.planType);
        } else {
            l.raw("null");
        }
        l.raw(R"(,"rate_limit_reached_type":)");
        // If both windows are full, the primary one is named.
        l.raw(primary.used >= 100     ? R"("primary")"
              : secondary.used >= 100 ? R"("secondary")"
                                      : "null");
        l.raw("}");
    }

    const FixedTexts& fixed_;
    const Corpus& corpus_;
    const PlanClock& clock_;
    Rng& rng_;
    std::string& out_;
    std::string accountId_ = "6f1c2a9e-3b7d-4e21-9c55-0d8e4f7a1b36";
};

// ---- Files ------------------------------------------------------------------------------

bool writeFile(const QString& path, const std::string& bytes, int64_t modifiedMs) {
    // An existing file of the same name is emptied and written anew, so a repeated run with the
    // same seed and time replaces its files instead of adding to them.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // write() may take fewer bytes than offered, so the loop goes on from where it stopped. On
        // failure the part already written stays on disk.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += size_t(n);
    }
    // Codex's files carry the time of their last line.
    const timespec times[2] = {{modifiedMs / 1000, (modifiedMs % 1000) * 1'000'000},
                               {modifiedMs / 1000, (modifiedMs % 1000) * 1'000'000}};
    ::futimens(fd, times);
    // close() can report a write error that was held back until then, so its result decides as
    // well.
    return ::close(fd) == 0;
}

struct TurnPlan {
    int64_t gapMs;  // from the previous turn's end
    int toolCalls;
};

int generate(const QString& home, const Settings& settings) {
    // Texts and ids come from separate streams, so naming providers on the command line leaves the
    // corpus and the fixed texts as they were.
    Rng textRng(settings.seed ^ 0xC0DE);
    const Corpus corpus(textRng);
    const FixedTexts fixed(textRng);
    // The remainder picks the plan's name: the default seed of 1 gives "plus", 3 gives "pro".
    // appendTurn() repeats this rule, and the two must match for the plan to stay the same.
    const PlanClock clock{settings.seed, settings.seed % 3 == 0 ? "pro" : "plus"};

    std::vector<std::string> nodes;
    for (const QString& provider : settings.nodeProviders) {
        nodes.push_back(provider.toStdString());
    }
    Rng idRng(settings.seed ^ 0x1D);
    if (nodes.empty()) {
        // Entries in braces are evaluated from left to right, so the two ids take their draws in a
        // fixed order.
        nodes = {"node-" + uuid7(idRng, settings.nowMs), "node-" + uuid7(idRng, settings.nowMs)};
    }
    // A removed node, a local server and a provider set up by hand: in no catalogue.
    const std::vector<std::string> unknown{"node-" + uuid7(idRng, settings.nowMs - 200 * kDay),
                                           "ollama", "azure-east"};

    const QString sessions = home + u"/.codex/sessions"_s;
    const QString archived = home + u"/.codex/archived_sessions"_s;
    // Also creates the folders above it, and does so even when no conversation ends up archived.
    QDir().mkpath(archived);
    QSet<QString> folders;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(settings.nowMs);
    const QDate today = now.toLocalTime().date();

    std::string buffer;
    buffer.reserve(8u << 20);
    int64_t totalBytes = 0, recent = 0, archivedCount = 0;
    for (int index = 0; index < settings.conversations; ++index) {
        // A stream of its own for each conversation, made from seed and index. With the same time
        // and providers, the first 10 conversations are the same in a run of 10 as in one of
        // 3,000.
        Rng rng(settings.seed * 0x100000001b3ULL + uint64_t(index) + 1);
        ConversationPlan plan;
        // More conversations lately than four months ago, mostly in working hours.
        const int daysBack = int(double(kHistoryDays) * std::pow(rng.unit(), 1.15));
        // Hours are local time: 85 percent gather around 14:00 and the rest around 21:00. The
        // clamp keeps a far-off draw within the same day.
        const double hour = std::clamp(
            rng.chance(0.85) ? 14.0 + 3.2 * rng.normal() : 21.0 + 2.0 * rng.normal(), 0.0, 23.9);
        int64_t start = QDateTime(today.addDays(-daysBack), QTime(0, 0)).toMSecsSinceEpoch() +
                        int64_t(hour * double(kHour));

        // The conversation's shape first, so that its end can be kept before now.
        plan.turns = int(std::clamp(rng.logNormal(10.5, 0.55), 1.0, 60.0));
        std::vector<TurnPlan> turns;
        int64_t span = 0;
        for (int t = 0; t < plan.turns; ++t) {
            // The first turn has no gap and spends no draw on one. The later ones wait 4 minutes
            // at the median. The braces fix the order: first the gap, then the tool calls.
            TurnPlan turn{t == 0 ? 0 : int64_t(rng.logNormal(4 * kMinute, 1.0)),
                          int(std::clamp(rng.logNormal(2.2, 0.6), 0.0, 30.0))};
            // A few conversations are taken up again days later.
            if (t > 0 && rng.chance(0.004)) {
                turn.gapMs += rng.range(1, 6) * kDay;
            }
            // An estimate of 12 s for each request, of which a turn has one more than its tool
            // calls. The Writer draws its own times later.
            span += turn.gapMs + (turn.toolCalls + 1) * 12'000;
            turns.push_back(turn);
        }
        // Moves a conversation back if it would run too close to now. Three turns with two tool
        // calls each and two gaps of 4 minutes span 9 min 48 s, so they start at least 11 min 48 s
        // before now.
        start = std::min(start, settings.nowMs - span - 2 * kMinute);
        plan.startMs = start;
        plan.id = uuid7(rng, start);
        plan.cwd = rng.pick(kFolders);
        // One draw split by rising thresholds: 55 percent cli, 21 vscode, 17 exec, 1 mcp, and 3
        // for each of the two sub-agent forms. The thresholds must stay in ascending order, as the
        // first match wins.
        const double kind = rng.unit();
        plan.source =
            kind < 0.55   ? R"("cli")"
            : kind < 0.76 ? R"("vscode")"
            : kind < 0.93 ? R"("exec")"
            : kind < 0.94 ? R"("mcp")"
            : kind < 0.97
                ? R"({"subagent":"review"})"
                : R"({"subagent":{"thread_spawn":{"parent_thread_id":")" +
                      uuid7(rng, start - 5 * kMinute) +
                      R"(","depth":1,"agent_nickname":"Scout","agent_role":"explorer","agent_path":null}}})";
        // Compared with the quotes included, because source holds JSON text.
        plan.originator = plan.source == R"("vscode")" ? "codex_vscode"
                          : plan.source == R"("exec")" ? "codex_exec"
                                                       : "codex_cli_rs";
        // The CLI gained a release every few days.
        const int age = int((settings.nowMs - start) / kDay);
        // Whole numbers throughout: a conversation 10 days old gets 177 - 2, that is a version
        // starting with 0.175.
        plan.cliVersion =
            "0." + std::to_string(177 - age / 4) + "." + std::to_string(rng.range(0, 3));
        const double who = rng.unit();
        // The shares are 72 percent for the login, 10 for custom, 14 for the nodes and 4 for ids
        // that no catalogue has.
        if (who < 0.72) {
            plan.provider = "openai";
        } else if (who < 0.82) {
            plan.provider = "custom";
        } else if (who < 0.96) {
            plan.provider = rng.pick(nodes);
        } else {
            plan.provider = rng.pick(unknown);
        }
        // Files of releases before the provider was recorded: the Personal login's.
        if (age > 100 && rng.chance(0.7)) {
            plan.providerWritten = false;
            plan.provider = "openai";
        }
        // Tarn forwards a rate limit of its own account now and then; other nodes send none.
        plan.limits = plan.provider == "openai"                      ? Limits::plan
                      : plan.provider == "custom" && rng.chance(0.5) ? Limits::proxy
                                                                     : Limits::none;
        if (plan.provider == "openai") {
            // The second draw applies to the 30 percent left by the first, so the shares are 70,
            // 18 and 12 percent.
            plan.models = {rng.chance(0.7)   ? "gpt-5.6-codex"
                           : rng.chance(0.6) ? "gpt-5.6"
                                             : "gpt-5.6-codex-mini"};
        } else if (plan.provider == "custom") {
            plan.models = {"gpt-5.6-luna"};
        } else {
            plan.models = {rng.chance(0.5) ? "deepseek-v4" : "qwen3-coder-plus"};
        }
        if (rng.chance(0.05)) {
            plan.models.push_back(plan.provider == "openai" ? "gpt-5.6-codex-mini" : "kimi-k2.5");
        }
        // A conversation has to be more than 7 days old to be archived, and then about 3 in 100
        // are.
        plan.archived = age > 7 && rng.chance(0.03);
        // A few long investigations print far more than the usual conversation.
        const int64_t sizeScale = rng.chance(0.03) ? 400 : 100;

        // The buffer is used again for each conversation, so the memory reserved above serves them
        // all.
        buffer.clear();
        Writer writer(fixed, corpus, clock, rng, buffer);
        Writer::State state;
        state.threadId = plan.id;
        state.provider = plan.provider;
        state.cwd = plan.cwd;
        state.source = plan.source;
        state.model = plan.models.front();
        state.limits = plan.limits;
        // The two marks of an old file go together: a meta line without a provider, and token
        // counts without info.
        writer.oldLines = !plan.providerWritten;
        int64_t ms = start;
        writer.sessionMeta(plan, state, ms);
        ms += rng.range(1, 5);
        for (int t = 0; t < plan.turns; ++t) {
            ms += turns[size_t(t)].gapMs;
            // With 11 turns and a second model, the change comes before turn index 5.
            // sessionMeta() has named the first model by then.
            if (plan.models.size() > 1 && t == plan.turns / 2) {
                state.model = plan.models.back();
            }
            ms = writer.turn(state, ms, t == 0, turns[size_t(t)].toolCalls, sizeScale);
        }

        const QDateTime local = QDateTime::fromMSecsSinceEpoch(start).toLocalTime();
        // The name shows the local start time to the second; the id, made from the same start in
        // milliseconds, keeps two conversations of one second apart.
        const QString name = u"rollout-"_s + local.toString(u"yyyy-MM-ddTHH-mm-ss"_s) + u'-' +
                             QString::fromStdString(plan.id) + u".jsonl"_s;
        QString folder = archived;
        if (!plan.archived) {
            folder = sessions + local.toString(u"/yyyy/MM/dd"_s);
            // The set saves a call to mkpath() for day folders made earlier in this run. Archived
            // files all go into one folder, which exists already.
            if (!folders.contains(folder)) {
                QDir().mkpath(folder);
                folders.insert(folder);
            }
        }
        // ms is the end of the last turn. It becomes the file's time, by which appendTurn() later
        // finds the newest conversation. A failed write ends the run, and the files written before
        // it remain.
        if (!writeFile(folder + u'/' + name, buffer, ms)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(folder + u'/' + name));
            return 1;
        }
        totalBytes += int64_t(buffer.size());
        // Counts by start time and includes archived conversations, so the two numbers printed can
        // overlap.
        recent += (settings.nowMs - start < 30 * kDay) ? 1 : 0;
        archivedCount += plan.archived ? 1 : 0;
    }
    std::printf("%d conversations (%lld in the last 30 days, %lld archived), %.1f MB\n",
                settings.conversations, static_cast<long long>(recent),
                static_cast<long long>(archivedCount), double(totalBytes) / 1e6);
    return 0;
}

// ---- One more turn ----------------------------------------------------------------------

int appendTurn(const QString& home, uint64_t seed) {
    // The conversation the user is in: the newest file below sessions.
    QString newest;
    QDateTime newestTime;
    QDirIterator files(home + u"/.codex/sessions"_s, {u"rollout-*.jsonl"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QDateTime modified = files.fileInfo().lastModified();
        // Strictly newer, so of two files with equal times the one met first stays.
        if (newest.isEmpty() || modified > newestTime) {
            newest = path;
            newestTime = modified;
        }
    }
    QFile file(newest);
    // If no file was found the test stops at newest, and nothing is opened.
    if (newest.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no conversation below %s/.codex/sessions\n", qPrintable(home));
        return 1;
    }
    const QByteArray text = file.readAll();
    file.close();

    // What the conversation carries on: its meta, its model, totals and line count.
    Writer::State state;
    // The file ends with a newline, so the split leaves an empty last piece, which is skipped.
    for (const QByteArray& raw : text.split('\n')) {
        if (raw.isEmpty()) {
            continue;
        }
        const QJsonObject line = QJsonDocument::fromJson(raw).object();
        const QJsonObject payload = line.value(u"payload"_s).toObject();
        const QString type = line.value(u"type"_s).toString();
        // Overwritten line by line, so the last line decides: after ordinal 57 the new turn starts
        // at 58.
        state.ordinal = line.value(u"ordinal"_s).toInteger() + 1;
        if (type == u"session_meta"_s) {
            state.threadId = payload.value(u"id"_s).toString().toStdString();
            state.provider = payload.value(u"model_provider"_s).toString(u"openai"_s).toStdString();
            state.cwd = payload.value(u"cwd"_s).toString().toStdString();
            state.source = payload.value(u"source"_s).toString().toStdString();
        } else if (type == u"turn_context"_s) {
            // The last turn_context wins, which picks up a change of model during the
            // conversation.
            state.model = payload.value(u"model"_s).toString().toStdString();
        } else if (type == u"response_item"_s) {
            const QJsonObject metadata = payload.value(u"metadata"_s).toObject();
            state.historySequence = std::max<int64_t>(
                state.historySequence, metadata.value(u"history_sequence"_s).toInteger());
        } else if (type == u"event_msg"_s && payload.value(u"type"_s) == u"token_count"_s) {
            const QJsonObject total =
                payload.value(u"info"_s).toObject().value(u"total_token_usage"_s).toObject();
            // These are running totals, so the last token_count replaces the earlier ones instead
            // of being added. One with a null info reads as zeros, but those that turn() writes
            // are followed by a full one for the same request.
            state.thread.input = total.value(u"input_tokens"_s).toInteger();
            state.thread.cached = total.value(u"cached_input_tokens"_s).toInteger();
            state.thread.cacheWrite = total.value(u"cache_write_input_tokens"_s).toInteger();
            state.thread.output = total.value(u"output_tokens"_s).toInteger();
            state.thread.reasoning = total.value(u"reasoning_output_tokens"_s).toInteger();
            const QJsonObject limits = payload.value(u"rate_limits"_s).toObject();
            // A token_count without windows leaves the kind found earlier as it is, so the few
            // lines that lack them do not turn the limits off.
            if (limits.value(u"primary"_s).isObject()) {
                state.limits =
                    limits.value(u"plan_type"_s).isString() ? Limits::plan : Limits::proxy;
            }
        }
    }
    // A fixed size, as the context is not read back. lastRequestMs stays 0, so the new turn's
    // first request counts as cold.
    state.context = 60'000;

    // The same derivation and building order as in generate(), so an equal seed gives an equal
    // corpus.
    Rng textRng(seed ^ 0xC0DE);
    const Corpus corpus(textRng);
    const FixedTexts fixed(textRng);
    const PlanClock clock{seed, seed % 3 == 0 ? "pro" : "plus"};
    // Written twice with the same numbers: the second time it starts early enough to end now.
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    // The time takes part so that repeated runs with one seed add different turns.
    const uint64_t turnSeed = seed ^ uint64_t(now);
    std::string buffer;
    int64_t end = now;
    for (const int64_t start : {now, int64_t(0)}) {
        // Made anew with the same seed in each pass. The draws do not depend on the time, so both
        // passes last equally long, which the shift below relies on.
        Rng rng(turnSeed);
        // A fresh copy for each pass; otherwise the second would start with the ordinals and
        // totals the first had moved on.
        Writer::State copy = state;
        buffer.clear();
        Writer writer(fixed, corpus, clock, rng, buffer);
        // On the second pass start is 0, and end still holds the first result while the new start
        // is worked out. If the first pass ended 30,000 ms after now, the second starts at now -
        // 31,000 and ends at now - 1,000. The turn has 4 tool calls and so 5 requests.
        end = writer.turn(copy, start != 0 ? start : now - (end - now) - 1000, false, 4, 100);
    }

    // Appended in place, as Codex does: the same file, longer.
    const int fd = ::open(QFile::encodeName(newest).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // The whole turn goes out in one call, and a short write counts as a failure. The file is
    // opened without O_CREAT, so one that has vanished since is not made anew.
    if (fd < 0 || ::write(fd, buffer.data(), buffer.size()) != ssize_t(buffer.size())) {
        std::fprintf(stderr, "cannot append to %s\n", qPrintable(newest));
        return 1;
    }
    const timespec times[2] = {{end / 1000, (end % 1000) * 1'000'000},
                               {end / 1000, (end % 1000) * 1'000'000}};
    ::futimens(fd, times);
    ::close(fd);
    std::printf("%s %zu\n", qPrintable(newest), buffer.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    Settings settings;
    // Set before the arguments are read, so that --now can replace it.
    settings.nowMs = QDateTime::currentMSecsSinceEpoch();
    QString home;
    bool append = false;
    bool valid = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        // An option without its value fails this test, falls through to the last branch and is
        // refused there, as it starts with a dash.
        const bool hasValue = i + 1 < arguments.size();
        if (word == u"--conversations"_s && hasValue) {
            settings.conversations = arguments[++i].toInt(&valid);
        } else if (word == u"--seed"_s && hasValue) {
            settings.seed = arguments[++i].toULongLong(&valid);
        } else if (word == u"--now"_s && hasValue) {
            const QDateTime at = QDateTime::fromString(arguments[++i], Qt::ISODateWithMs);
            valid = at.isValid();
            settings.nowMs = at.toMSecsSinceEpoch();
        } else if (word == u"--providers"_s && hasValue) {
            // Empty parts are dropped, so "a,,b" names two providers.
            settings.nodeProviders = arguments[++i].split(u',', Qt::SkipEmptyParts);
        } else if (word == u"--append-turn"_s) {
            append = true;
        } else if (home.isEmpty() && !word.startsWith(u'-')) {
            home = word;
        } else {
            valid = false;
        }
        // Checked after each word, because the next number parsed would overwrite valid and hide
        // the failure.
        if (!valid) {
            break;
        }
    }
    // Zero conversations are accepted: the run then creates the archive folder and prints its
    // summary. A wrong call returns 2, while a failure to read or write returns 1.
    if (!valid || home.isEmpty() || settings.conversations < 0) {
        std::fprintf(stderr,
                     "usage: make_history HOME [--conversations N] [--seed S] [--now ISO-8601] "
                     "[--providers ID,...]\n       make_history HOME --append-turn [--seed S]\n");
        return 2;
    }
    // An append takes the home and the seed alone; --conversations, --now and --providers are
    // still checked above but have no effect on it.
    return append ? appendTurn(home, settings.seed) : generate(home, settings);
}
