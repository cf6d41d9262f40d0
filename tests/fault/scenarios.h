#pragma once

#include "fault/fault_run.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace vantor::test {

/// The secrets that the prepared homes hold. They reach vantorctl on standard input only.
namespace secrets {
inline const QByteArray chatgpt = QByteArrayLiteral("chatgpt-access-SECRET-1c2d");
inline const QByteArray chatgptRefreshed = QByteArrayLiteral("chatgpt-access-SECRET-9e8f");
inline const QByteArray tarnKey = QByteArrayLiteral("tk-SECRET-old-7f3a9c");
inline const QByteArray tarnKeyNew = QByteArrayLiteral("tk-SECRET-new-5b6c7d");
inline const QByteArray nodeKey = QByteArrayLiteral("sk-SECRET-extra-0b1d");
inline const QByteArray nodeKeyNew = QByteArrayLiteral("sk-SECRET-second-2e3f");
}  // namespace secrets

/// One changing command and the home it starts from.
struct Scenario {
    QString name;
    QStringList arguments;
    QByteArray input;
    /// Turns the prepared home into the one the command starts from (may be empty).
    std::function<void(const QString& home, const QString& sources)> prepare;
    /// The secrets that must survive a run that ended with `exitCode` (-1 for a kill).
    std::function<QList<QByteArray>(int exitCode)> kept;
};

/// Every changing command of vantorctl.
QList<Scenario> scenarios();
const Scenario& scenarioNamed(const QString& name);

/// A folder with the skill sources and a prepared home: a saved Personal login (current),
/// the Tarn node with a key, one added node, a skill installed from a folder and the shipped
/// skill; the switches start with settings of the user's own (an MCP server, a trusted project
/// and a top-level key) beside the service in the live config.toml. `copy()` gives each run a
/// fresh copy of that home.
class Workbench {
public:
    explicit Workbench(const Scenario& scenario);
    bool ready() const { return ready_; }
    /// A fresh place with the scenario's starting home.
    RunPlace copy();
    const QString& sources() const { return sources_; }

private:
    QTemporaryDir root_;
    QString sources_;
    RunPlace template_;
    int runs_ = 0;
    bool ready_ = false;
};

/// Removes a run's folder (after the checks).
void discard(const RunPlace& place);

}  // namespace vantor::test
