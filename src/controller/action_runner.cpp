#include "controller/controller_texts.h"
#include "controller/switcher_service.h"
#include "engine/store/switcher_failure.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace vantor {

namespace {

struct Outcome {
    bool succeeded = false;
    QString message;
};

}  // namespace

void SwitcherService::action(Work work, Done done) {
    // Tested and set with no event processed in between: one action at a time.
    if (busy_) {
        if (done) {
            done(false);
        }
        return;
    }
    assign(busy_, true, &SwitcherService::busyChanged);
    setLog(controller_texts::working);

    QtConcurrent::run(QThreadPool::globalInstance(), [work = std::move(work)]() -> Outcome {
        try {
            return Outcome{true, work()};
        } catch (const std::exception& failure) {
            return Outcome{false, describe(failure)};
        } catch (...) {
            return Outcome{false, controller_texts::unexpectedFailure};
        }
    }).then(this, [this, done = std::move(done)](const Outcome& outcome) {
        setLog(outcome.message);
        if (!outcome.succeeded) {
            setError(outcome.message);
        }
        reload();
        refreshBackups([this, done, succeeded = outcome.succeeded] {
            assign(busy_, false, &SwitcherService::busyChanged);
            Q_EMIT actionFinished(succeeded);
            if (done) {
                done(succeeded);
            }
        });
    });
}

}  // namespace vantor
