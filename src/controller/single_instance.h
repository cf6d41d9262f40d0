#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace vantor {

/// This process as the user's one running window program on the session bus: it owns the
/// application id there and answers org.freedesktop.Application's Activate (a second start
/// asks it to show its window) and whether it holds the lock (vantorctl unlock asks).
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        claimed,    ///< this process is the instance
        otherRuns,  ///< another process owns the name
        noBus,      ///< no session bus: nothing to coordinate with, the process runs alone
    };

    /// `holdsLock` answers vantorctl's question.
    explicit SingleInstance(std::function<bool()> holdsLock, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// Registers the answering object, then the name; the bus gives the name to one process
    /// only, so two starts at the same moment cannot both claim it.
    Claim claim();

    enum class Request {
        shown,     ///< the running instance shows its window
        gone,      ///< none runs any more: this process may claim the name after all
        noAnswer,  ///< it runs but did not answer
    };
    /// Asks the instance that owns the name to show its window, passing on the activation
    /// token that the launcher gave this start.
    static Request showRunning();

Q_SIGNALS:
    /// Another start or a launcher asked for the window; `activationToken` is the one it
    /// passed on (empty when none).
    void activationRequested(const QString& activationToken);

private:
    class BusObject;
    std::unique_ptr<BusObject> object_;
    bool registered_ = false;
};

}  // namespace vantor
