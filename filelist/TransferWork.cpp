#include "filelist/TransferWork.h"

TransferWork::TransferWork(const Place& place, std::function<void(TransferWork&)> job) : m_place(place)
{
    m_thread = std::thread([this, job = std::move(job)] {
        job(*this);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished.store(true);
        }
        m_done.notify_all();
    });
}

TransferWork::~TransferWork()
{
    if (m_thread.joinable()) {
        if (!m_finished.load())
            cancel();
        m_thread.join();
    }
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
