/*
 * Runs posted TransferWork jobs one at a time, oldest first, on a single background thread. post
 * and withdraw change the shared deque under m_mutex, and run pops one job and calls it only after
 * releasing the lock. The destructor sets m_stopping and joins the thread.
 */
#include "filelist/TransferWorker.h"

#include "filelist/TransferWork.h"

#include <algorithm>

TransferWorker::TransferWorker() : m_thread([this] { run(); }) {}

TransferWorker::~TransferWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void TransferWorker::post(TransferWork* work)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(work);
    }
    m_wake.notify_one();
}

bool TransferWorker::withdraw(TransferWork* work)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = std::find(m_queue.begin(), m_queue.end(), work);
    if (it == m_queue.end())
        return false;
    m_queue.erase(it);
    return true;
}

void TransferWorker::run()
{
    for (;;) {
        TransferWork* work = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // This returns only when stopping with an empty queue, so jobs still queued at
            // shutdown are run first.
            if (m_queue.empty())
                return;
            work = m_queue.front();
            m_queue.pop_front();
        }
        // Off the queue, so its owner waits for it to finish rather than withdrawing it.
        work->run();
    }
}
