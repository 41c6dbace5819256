#pragma once
// One thread that runs the byte-moving jobs (TransferWork) of an import one after another, in
// the order they were given, so that the files of a big drop do not each start a thread, and
// the copies of the files to come can be made while the GUI thread places the one before.
// Model code.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class TransferWork;

class TransferWorker
{
public:
    TransferWorker();
    // Waits for the job that is running. Every TransferWork given to it must be gone first.
    ~TransferWorker();
    TransferWorker(const TransferWorker&) = delete;
    TransferWorker& operator=(const TransferWorker&) = delete;

private:
    friend class TransferWork;
    // Queues work to run after the jobs queued before it.
    void post(TransferWork* work);
    // Takes work off the queue if it has not started; true then (it will never run).
    bool withdraw(TransferWork* work);
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<TransferWork*> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};
