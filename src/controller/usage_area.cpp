#include "controller/usage_area.h"

#include "controller/off_thread.h"
#include "engine/history/history_texts.h"
#include "engine/history/usage_summary.h"
#include "engine/switcher_core.h"
#include "platform/tree_watch.h"

#include <QTime>
#include <algorithm>

namespace vantor {

namespace {

// The window's period; vantorctl usage takes others.
constexpr int kDays = 30;
// Codex writes a turn in a burst of appends; one reading follows the first of them.
constexpr int kBurstMs = 300;

struct Reading {
    QList<history::ProviderOwner> owners;
    history::HistorySnapshot snapshot;
    QList<history::ListedConversation> conversations;
};

}  // namespace

UsageArea::UsageArea(SwitcherService& controller, const SwitcherService::Platform& platform)
    : controller_(controller), platform_(platform) {
    burst_.setSingleShot(true);
    burst_.setInterval(kBurstMs);
    connect(&burst_, &QTimer::timeout, this, &UsageArea::reread);
    clock_.setSingleShot(true);
    connect(&clock_, &QTimer::timeout, this, &UsageArea::summarize);
}

UsageArea::~UsageArea() = default;

void UsageArea::start() {
    if (started_) {
        return;
    }
    started_ = true;
    const QString codex = controller_.home() + QStringLiteral("/.codex");
    watch_ = std::make_unique<platform::TreeWatch>(QStringList{
        codex + QStringLiteral("/sessions"), codex + QStringLiteral("/archived_sessions")});
    connect(watch_.get(), &platform::TreeWatch::changed, this, [this] {
        // The first write of a burst starts the timer and later ones ride along, so that
        // a long stream of appends still updates the figures every kBurstMs.
        if (!burst_.isActive()) {
            burst_.start();
        }
    });
    reread();
}

void UsageArea::reread() {
    if (!started_) {
        return;
    }
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    runOffThread(
        this,
        [home = controller_.home()] {
            Reading reading;
            const SwitcherCore core(home);
            try {
                reading.owners = core.providerOwners();
            } catch (const std::exception&) {
                // A node catalogue that cannot be read leaves every provider to "other"; the
                // node tab reports the catalogue itself.
            }
            reading.snapshot = core.history().read();
            // Sorted here, off the GUI thread: thousands of conversations are usual.
            reading.conversations = history::listedConversations(reading.snapshot, reading.owners);
            return reading;
        },
        [this](Reading reading) {
            reading_ = false;
            owners_ = std::move(reading.owners);
            snapshot_ = std::move(reading.snapshot);
            conversations_ = std::move(reading.conversations);
            summarize();
            if (std::exchange(readAgain_, false)) {
                reread();
            }
        });
}

void UsageArea::summarize() {
    if (!snapshot_) {
        return;
    }
    now_ = QDateTime::currentDateTimeUtc();
    report_ = history::usageReport(*snapshot_, owners_, kDays, now_);
    limits_ = history::planLimits(*snapshot_, now_);

    // The figures change by themselves at local midnight and when a window resets.
    const QDate tomorrow = now_.toLocalTime().date().addDays(1);
    qint64 next = QDateTime(tomorrow, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
    if (limits_) {
        for (const history::PlanWindow& window : limits_->windows) {
            if (window.resetsAt && !window.reset) {
                next = std::min(next, window.resetsAt->toMSecsSinceEpoch());
            }
        }
    }
    const qint64 wait =
        std::clamp<qint64>(next - now_.toMSecsSinceEpoch() + 500, 500, qint64(24) * 3600 * 1000);
    clock_.start(int(wait));
    Q_EMIT changed();
}

QList<UsageArea::PlanLine> UsageArea::planLines() const {
    QList<PlanLine> lines;
    if (!limits_) {
        return lines;
    }
    for (const history::PlanWindow& window : limits_->windows) {
        lines.append(PlanLine{history::texts::planWindowLine(window, now_),
                              window.reached && !window.reset});
    }
    return lines;
}

QString UsageArea::planReadLine() const {
    return limits_ ? history::texts::planReadLine(*limits_, now_) : QString();
}

std::optional<QString> UsageArea::trayPlanLine() const {
    return history::texts::trayPlanLine(limits_, now_);
}

}  // namespace vantor
