#pragma once

#include "controller/switcher_service.h"
#include "engine/history/conversation_list.h"
#include "engine/history/history_texts.h"  // the window formats the figures with these texts
#include "engine/history/history_types.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

namespace vantor {

namespace platform {
class TreeWatch;
}

/// Codex's own session logs, read into usage per node, the ChatGPT plan's limits and the list
/// of conversations. The
/// first reading starts with start(), off the GUI thread and beside any action; after it the
/// area follows Codex live: a burst of writes becomes one reading. Midnight and a window's
/// reset time update the figures without a reading.
class UsageArea : public QObject {
    Q_OBJECT

public:
    UsageArea(SwitcherService& controller, const SwitcherService::Platform& platform);
    ~UsageArea() override;

    /// Starts watching and the first reading; once only. The application calls it after its
    /// first frame or tray registration.
    void start();
    /// Whether a reading has delivered.
    bool loaded() const { return report_.has_value(); }

    /// The conversations to resume, newest activity first, each with its node; empty before
    /// the first reading.
    const QList<history::ListedConversation>& conversations() const { return conversations_; }
    /// Usage of the last 30 local days; nothing before the first reading.
    const std::optional<history::UsageReport>& usage() const { return report_; }
    /// The plan's limits as of now(); nothing without a reading of an "openai" conversation.
    const std::optional<history::PlanLimits>& planLimits() const { return limits_; }
    /// The time the figures were worked out for (midnight and reset times move it).
    const QDateTime& now() const { return now_; }

    /// The plan card's lines, each with whether it is a reached limit (shown in orange).
    struct PlanLine {
        QString text;
        bool reached = false;
    };
    QList<PlanLine> planLines() const;
    /// "紀錄時間：{time}"; empty without a reading.
    QString planReadLine() const;
    /// The tray tooltip's second line, when there is one.
    std::optional<QString> trayPlanLine() const;

    /// Reads the logs again now (also after a node change, since a provider may have moved).
    void reread();

Q_SIGNALS:
    /// Any of the figures or texts above changed.
    void changed();

private:
    void deliver(const history::HistorySnapshot& snapshot);
    /// Works the figures out again for the current time, then sets the next timer.
    void summarize();

    SwitcherService& controller_;
    const SwitcherService::Platform& platform_;
    bool started_ = false;
    bool reading_ = false;
    bool readAgain_ = false;
    std::optional<history::HistorySnapshot> snapshot_;
    QList<history::ProviderOwner> owners_;
    QList<history::ListedConversation> conversations_;
    std::optional<history::UsageReport> report_;
    std::optional<history::PlanLimits> limits_;
    QDateTime now_;
    std::unique_ptr<platform::TreeWatch> watch_;
    QTimer burst_;
    QTimer clock_;
};

}  // namespace vantor
