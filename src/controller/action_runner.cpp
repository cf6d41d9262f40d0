#include "base/switcher_failure.h"
#include "controller/assign.h"
#include "controller/backup_area.h"
#include "controller/controller_texts.h"
#include "controller/off_thread.h"
#include "controller/switcher_service.h"

namespace vantor {

namespace {

struct Outcome {
    bool succeeded = false;
    QString message;
    QStringList notices;  ///< what the engine reported before its result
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
    assign(*this, busy_, true, &SwitcherService::busyChanged);
    setLog(controller_texts::working);

    runOffThread(
        this,
        [work = std::move(work)]() -> Outcome {
            QStringList notices;
            const Notice notice = [&notices](const QString& line) { notices.append(line); };
            try {
                QString message = work(notice);
                return Outcome{true, std::move(message), notices};
            } catch (const std::exception& failure) {
                return Outcome{false, describe(failure), notices};
            } catch (...) {
                return Outcome{false, controller_texts::unexpectedFailure, notices};
            }
        },
        [this, done = std::move(done)](const Outcome& outcome) {
            // The log tells first what was found of an interrupted change, then the result.
            setLog(outcome.notices.isEmpty()
                       ? outcome.message
                       : outcome.notices.join(u'\n') + u'\n' + outcome.message);
            if (!outcome.succeeded) {
                setError(outcome.message);
            }
            reload();
            backupArea_->refreshBackups([this, done, succeeded = outcome.succeeded] {
                assign(*this, busy_, false, &SwitcherService::busyChanged);
                Q_EMIT actionFinished(succeeded);
                if (done) {
                    done(succeeded);
                }
            });
        });
}

}  // namespace vantor
