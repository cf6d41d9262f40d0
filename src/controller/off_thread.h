#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <type_traits>
#include <utility>

namespace vantor {

/// Runs `work` on the global thread pool and hands its result to `then` on `context`'s thread,
/// always from the event loop and never before this call has returned; nothing is handed over
/// once `context` is gone.
template <typename Work, typename Then>
void runOffThread(QObject* context, Work work, Then then) {
    using Result = std::invoke_result_t<Work&>;
    QtConcurrent::run(QThreadPool::globalInstance(), std::move(work))
        .then(context, [context, then = std::move(then)](Result result) mutable {
            // QFuture::then calls at once, inside the caller's own call, when the work finished
            // before it was attached; posting once more keeps every answer asynchronous.
            QMetaObject::invokeMethod(
                context,
                [then = std::move(then), result = std::move(result)]() mutable {
                    then(std::move(result));
                },
                Qt::QueuedConnection);
        });
}

}  // namespace vantor
