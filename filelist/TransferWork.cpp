#include "filelist/TransferWork.h"

#include "filelist/TransferWorker.h"

TransferWork::TransferWork(const Place& place, std::function<void(TransferWork&)> job)
    : m_place(place), m_job(std::move(job))
{
    m_thread = std::thread([this] { run(); });
}

TransferWork::TransferWork(const Place& place, std::function<void(TransferWork&)> job, TransferWorker& worker)
    : m_place(place), m_job(std::move(job)), m_worker(&worker)
{
    worker.post(this);
}

TransferWork::~TransferWork()
{
    if (m_worker) {
        if (m_worker->withdraw(this))
            return; // never started
        if (!m_finished.load())
            cancel();
        // Taking the lock, not only reading the flag: the worker is done with this object
        // only once it has let go of the lock.
        wait();
        return;
    }
    if (m_thread.joinable()) {
        if (!m_finished.load())
            cancel();
        m_thread.join();
    }
}

void TransferWork::run()
{
    m_job(*this);
    // Told under the lock: a waiter may destroy this object as soon as it has the lock back.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished.store(true);
    m_done.notify_all();
}

bool TransferWork::waitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_done.wait_for(lock, timeout, [this] { return m_finished.load(); });
}

void TransferWork::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_finished.load(); });
}
