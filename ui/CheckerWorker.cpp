/*
 * Runs the checkers' posted tasks one at a time on a single thread owned by a QObject that is a
 * child of the application object. Post keeps at most one waiting task per owner, and Run takes
 * tasks from the front of the queue under the lock. Reply queues results back to the thread the
 * worker object belongs to. Stop clears the queue and joins the thread; it runs both on
 * aboutToQuit and in the destructor.
 */
#include "ui/CheckerWorker.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

TCheckerWorker& TCheckerWorker::Instance()
{
    // A QPointer becomes null once the application deletes its child worker, so a later call makes
    // a new worker instead of returning a dangling one.
    static QPointer<TCheckerWorker> worker;
    if (!worker)
        worker = new TCheckerWorker;
    return *worker;
}

TCheckerWorker::TCheckerWorker()
    : QObject(QCoreApplication::instance())
    , FThread([this] { Run(); })
{
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { Stop(); });
}

TCheckerWorker::~TCheckerWorker()
{
    Stop();
}

void TCheckerWorker::Post(const void* AOwner, TTask ATask)
{
    {
        const std::lock_guard lock(FLock);
        // Replacing the task in place keeps the entry's position, so the newer task runs where the
        // older one would have.
        const auto waiting = std::find_if(FWaiting.begin(), FWaiting.end(), [&](const TWaiting& A) { return A.Owner == AOwner; });
        if (waiting != FWaiting.end())
            waiting->Task = std::move(ATask);
        else
            FWaiting.push_back({AOwner, std::move(ATask)});
    }
    FPosted.notify_one();
}

void TCheckerWorker::Cancel(const void* AOwner)
{
    const std::lock_guard lock(FLock);
    std::erase_if(FWaiting, [&](const TWaiting& A) { return A.Owner == AOwner; });
}

void TCheckerWorker::Reply(TTask AReply)
{
    QMetaObject::invokeMethod(this, std::move(AReply), Qt::QueuedConnection);
}

void TCheckerWorker::Run()
{
    for (;;) {
        TTask task;
        {
            std::unique_lock lock(FLock);
            // The predicate covers spurious wakeups, and FStopping is tested before any task is
            // taken.
            FPosted.wait(lock, [this] { return FStopping || !FWaiting.empty(); });
            if (FStopping)
                return;
            task = std::move(FWaiting.front().Task);
            FWaiting.pop_front();
        }
        try {
            // The task runs outside the lock, so Post and Cancel never wait for it.
            task();
        } catch (...) {
            // A task reports its own failures; this thread only must not end the program.
        }
    }
}

void TCheckerWorker::Stop()
{
    {
        const std::lock_guard lock(FLock);
        FStopping = true;
        FWaiting.clear();
    }
    FPosted.notify_one();
    // After the first join the thread is no longer joinable, so the second Stop, from the
    // destructor, returns without joining.
    if (FThread.joinable())
        FThread.join();
}
