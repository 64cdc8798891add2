/*
 * Runs each step on a pool thread, then posts its answer as a queued call, which the receiver's
 * event loop must deliver.
 */
#include "conversion/OffThreadSteps.h"

#include <QObject>

void TOffThreadSteps::Run(Step step, Answered answered)
{
    threads_.start([this, step = std::move(step), answered = std::move(answered)]() mutable {
        std::string answer = step();
        QMetaObject::invokeMethod(
            &receiver_,
            [answered = std::move(answered), answer = std::move(answer)]() mutable { answered(std::move(answer)); },
            Qt::QueuedConnection);
    });
}
