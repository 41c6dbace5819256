/*
 * Runs only the latest posted job, on one thread that the first Post starts. Each Post or Cancel
 * raises m_generation, and a job's superseded check compares it with the value taken when the job
 * began.
 */
#include "detail/PreviewWorker.h"

PreviewWorker::~PreviewWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_pending = nullptr;
        ++m_generation;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void PreviewWorker::Post(Job job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = std::move(job);
        ++m_generation;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_all();
}

void PreviewWorker::Cancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending = nullptr;
    ++m_generation;
}

void PreviewWorker::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_pending; });
        if (m_stop)
            return;
        Job job = std::move(m_pending);
        m_pending = nullptr;
        const unsigned generation = m_generation;
        lock.unlock();
        // The lock is released while the job runs, so Post and Cancel never wait for it;
        // superseded takes the lock only briefly on each call.
        job([this, generation] {
            std::lock_guard<std::mutex> check(m_mutex);
            return m_stop || m_generation != generation;
        });
        lock.lock();
    }
}
