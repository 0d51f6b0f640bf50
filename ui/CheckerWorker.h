#pragma once
// The one thread the checkers' long work runs on, away from the window's thread: one task at a
// time, so that the pictures being read stay few; each checker has at most one task waiting (a
// newer one replaces it before it starts), and a closed checker's waiting task never runs. When
// the application quits, the task in hand is waited for and no waiting one starts.
#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TCheckerWorker : public QObject {
public:
    using TTask = std::function<void()>;

    // The application's one worker, made on first use and ended with the application.
    static TCheckerWorker& Instance();
    ~TCheckerWorker() override;

    // Runs ATask after the tasks waiting before it, in place of AOwner's waiting task if it has one.
    // ATask catches what it throws: it reports its own failures.
    void Post(const void* AOwner, TTask ATask);
    // Drops AOwner's waiting task.
    void Cancel(const void* AOwner);
    // Runs AReply later on the window's thread; a task hands its results over through it.
    void Reply(TTask AReply);

private:
    TCheckerWorker();
    void Run();
    // Drops the waiting tasks and waits for the one in hand.
    void Stop();

    struct TWaiting {
        const void* Owner;
        TTask Task;
    };
    std::mutex FLock;
    std::condition_variable FPosted;
    std::deque<TWaiting> FWaiting;
    bool FStopping = false;
    std::thread FThread;
};
