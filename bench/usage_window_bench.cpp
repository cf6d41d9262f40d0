// Peak memory of the vantor window with its quota tab open, on a home without Codex history
// against a home with a large one (bench/make_history): the history's cost to the window.
// Each run starts vantor, waits for its window, opens the quota tab the way a user does with
// the keyboard (Ctrl+3, sent through the XTEST extension), waits until the window is idle
// (its reading of the history done), then reads its peak and current resident memory and ends
// it with SIGTERM. The homes alternate run by run:
//   without history           EMPTY_HOME
//   history, cache up to date HISTORY_HOME as the previous run left it
//   history, no cache         HISTORY_HOME after its cache folder is removed: the first start
//
//   usage_window_bench [--runs N] [--shot FILE.png] EMPTY_HOME HISTORY_HOME
//
// Needs a display (bench/run_history_bench.sh runs it under Xvfb). The programs get HOME and
// XDG_CACHE_HOME (HOME/.cache) below the given homes. --shot saves the screen of the first run
// with history once the window is idle, to see that the tab opened.
#include "quiet_spawn.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// After Qt's headers: Xlib's macros (Bool, Status, None…) break them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// XTestFakeKeyEvent, from libXtst, loaded at run time: its headers need not be installed.
using FakeKeyEvent = int (*)(Display*, unsigned int, int, unsigned long);

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::optional<long> cpuTicks(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // The fields after the command's name, which may hold spaces: utime and stime are the
    // 12th and 13th of them.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) {
        return std::nullopt;
    }
    return fields[11].toLong() + fields[12].toLong();
}

// VmHWM and VmRSS of `pid` in KiB.
std::pair<long, long> residentKiB(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    long peak = 0, now = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:")) {
                peak = line.mid(6).trimmed().split(' ').value(0).toLong();
            } else if (line.startsWith("VmRSS:")) {
                now = line.mid(6).trimmed().split(' ').value(0).toLong();
            }
        }
    }
    return {peak, now};
}

class Display_ {
public:
    Display_() : display_(XOpenDisplay(nullptr)) {
        if (void* library = dlopen("libXtst.so.6", RTLD_NOW)) {
            fakeKey_ = reinterpret_cast<FakeKeyEvent>(dlsym(library, "XTestFakeKeyEvent"));
        }
        if (display_ != nullptr) {
            pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
        }
    }
    ~Display_() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    Display_(const Display_&) = delete;
    Display_& operator=(const Display_&) = delete;

    bool usable() const { return display_ != nullptr && fakeKey_ != nullptr; }

    // The mapped top-level window of process `pid`.
    std::optional<Window> windowOf(pid_t pid) const {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) ==
            0) {
            return std::nullopt;
        }
        std::optional<Window> found;
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, children[i], &attributes) == 0 ||
                attributes.map_state != IsViewable) {
                continue;
            }
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, children[i], pidAtom_, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &after, &data) == Success &&
                data != nullptr) {
                if (items == 1 && format == 32 &&
                    pid_t(*reinterpret_cast<unsigned long*>(data)) == pid) {
                    found = children[i];
                }
                XFree(data);
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }

    // Focuses `window` (there is no window manager to do it), then types Ctrl+3.
    void openQuotaTab(Window window) const {
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(150ms);
        const unsigned int control = XKeysymToKeycode(display_, XK_Control_L);
        const unsigned int three = XKeysymToKeycode(display_, XK_3);
        fakeKey_(display_, control, True, CurrentTime);
        fakeKey_(display_, three, True, CurrentTime);
        fakeKey_(display_, three, False, CurrentTime);
        fakeKey_(display_, control, False, CurrentTime);
        XSync(display_, False);
    }

    bool saveScreen(const QString& file) const {
        const Window root = DefaultRootWindow(display_);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, root, &attributes);
        XImage* shot = XGetImage(display_, root, 0, 0, unsigned(attributes.width),
                                 unsigned(attributes.height), AllPlanes, ZPixmap);
        if (shot == nullptr) {
            return false;
        }
        QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
        for (int y = 0; y < attributes.height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < attributes.width; ++x) {
                line[x] = QRgb(XGetPixel(shot, x, y)) | 0xff000000;
            }
        }
        XDestroyImage(shot);
        return image.save(file);
    }

private:
    Display* display_;
    FakeKeyEvent fakeKey_ = nullptr;
    Atom pidAtom_ = 0;
};

struct Variant {
    Variant(const char* label_, const QString& home_, bool removeCache_ = false)
        : label(label_),
          home(QDir(home_).absolutePath().toStdString()),
          removeCache(removeCache_) {}

    const char* label;
    std::string home;
    bool removeCache;
    std::vector<double> peakKiB, restKiB, seconds;
};

struct Result {
    long peakKiB = 0;
    long restKiB = 0;
    double seconds = 0;  // from the start to idle with the tab open
};

void reap(pid_t pid, rusage* usage) {
    int status = 0;
    const auto deadline = Clock::now() + 10s;
    while (wait4(pid, &status, WNOHANG, usage) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, usage);
            return;
        }
        std::this_thread::sleep_for(5ms);
    }
}

std::optional<Result> measure(const Display_& display, const Variant& variant,
                              const QString& shot) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "XDG_CACHE_HOME=", 15) != 0) {
            env.emplace_back(*e);
        }
    }
    env.push_back("HOME=" + variant.home);
    env.push_back("XDG_CACHE_HOME=" + variant.home + "/.cache");
    env.emplace_back("VANTOR_APPEARANCE=light");
    // The window would otherwise look for a running Vantor and a panel on the session bus.
    env.emplace_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
    if (variant.removeCache) {
        QDir(QString::fromStdString(variant.home + "/.cache/vantor")).removeRecursively();
    }
    // On a settled display, as startup_bench starts its windows.
    std::this_thread::sleep_for(200ms);
    const auto begin = Clock::now();
    const pid_t pid = spawnQuietly({VANTOR_PROGRAM}, env);
    if (pid == 0) {
        return std::nullopt;
    }
    std::optional<Result> result;
    std::optional<Window> window;
    while (!window && Clock::now() - begin < 30s) {
        std::this_thread::sleep_for(20ms);
        window = display.windowOf(pid);
    }
    if (window) {
        // Its first frame and the start of the reading that follows it.
        std::this_thread::sleep_for(300ms);
        display.openQuotaTab(*window);
        // Idle: no CPU time for 1.5 s in a row.
        const auto opened = Clock::now();
        std::optional<long> ticks = cpuTicks(pid);
        auto quietSince = Clock::now();
        while (ticks && Clock::now() - opened < 180s) {
            std::this_thread::sleep_for(100ms);
            const std::optional<long> now = cpuTicks(pid);
            if (now != ticks) {
                ticks = now;
                quietSince = Clock::now();
            } else if (Clock::now() - quietSince >= 1500ms) {
                break;
            }
        }
        const auto [peak, rest] = residentKiB(pid);
        result = Result{peak, rest, std::chrono::duration<double>(quietSince - begin).count()};
        if (!shot.isEmpty()) {
            display.saveScreen(shot);
        }
    }
    kill(pid, SIGTERM);
    rusage usage{};
    reap(pid, &usage);
    if (result) {
        result->peakKiB = std::max(result->peakKiB, usage.ru_maxrss);
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt Gui only for --shot's PNG (QImage), without a platform: the bench shows nothing.
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QStringList words;
    int runs = 5;
    QString shot;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--runs") && i + 1 < arguments.size()) {
            runs = arguments[++i].toInt();
        } else if (arguments[i] == QStringLiteral("--shot") && i + 1 < arguments.size()) {
            shot = arguments[++i];
        } else {
            words.append(arguments[i]);
        }
    }
    if (words.size() != 2 || runs < 1) {
        std::fprintf(stderr,
                     "usage: usage_window_bench [--runs N] [--shot FILE.png] EMPTY_HOME "
                     "HISTORY_HOME\n");
        return 2;
    }
    const Display_ display;
    if (!display.usable()) {
        std::fprintf(stderr, "no display, or no libXtst.so.6 to type on it\n");
        return 1;
    }
    std::vector<Variant> variants{{"without history", words[0]},
                                  {"history, cache up to date", words[1]},
                                  {"history, no cache", words[1], true}};
    // A warm-up round: the page cache, and the cache of the history for the next round.
    for (int i = -1; i < runs; ++i) {
        for (Variant& variant : variants) {
            const bool first = i == 0 && &variant == &variants[1];
            const std::optional<Result> result =
                measure(display, variant, first ? shot : QString());
            if (!result) {
                std::fprintf(stderr, "%s: the window did not show\n", variant.label);
                return 1;
            }
            if (i >= 0) {
                variant.peakKiB.push_back(double(result->peakKiB));
                variant.restKiB.push_back(double(result->restKiB));
                variant.seconds.push_back(result->seconds);
            }
        }
    }
    std::printf("vantor with the quota tab open, medians of %d alternating runs:\n", runs);
    const double basePeak = median(variants[0].peakKiB), baseRest = median(variants[0].restKiB);
    for (const Variant& v : variants) {
        const double peak = median(v.peakKiB), rest = median(v.restKiB);
        std::printf("  %-27s peak %6.1f MB (%+5.1f)   idle %6.1f MB (%+5.1f)   idle after %.1f s\n",
                    v.label, peak / 1024, (peak - basePeak) / 1024, rest / 1024,
                    (rest - baseRest) / 1024, median(v.seconds));
    }
    return 0;
}
