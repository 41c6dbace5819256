#pragma once
// The bytes of one file of an import, moved on a thread of their own while the GUI thread
// goes on answering the user. The worker reports how far it got and looks at the stop flag
// between pieces; the GUI thread waits for it (showing progress, offering Stop) and does
// everything else: the questions, the database, the rename into place. Model code.
#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class TransferWorker;

class TransferWork
{
public:
    // Where the file stands in its import, for the progress the user sees.
    struct Place
    {
        std::size_t fileNumber = 1;  // 1-based
        std::size_t fileCount = 1;
        wxString fileName;
        std::uint64_t fileBytes = 0;
        std::uint64_t bytesBefore = 0; // of the files of the import handled before this one
        std::uint64_t bytesTotal = 0;  // of the whole import (at least bytesBefore + fileBytes)
        std::chrono::steady_clock::time_point importStart = std::chrono::steady_clock::now();
    };

    // Starts job on a new thread at once. job must not touch the database nor any window.
    TransferWork(const Place& place, std::function<void(TransferWork&)> job);
    // Runs job on worker, after the jobs given to it before; worker must outlive this.
    TransferWork(const Place& place, std::function<void(TransferWork&)> job, TransferWorker& worker);
    // Stops the job (as Stop does) and waits for it: nothing it wrote is left half-done by
    // an early return of its owner. A job still waiting for its worker never runs.
    ~TransferWork();
    TransferWork(const TransferWork&) = delete;
    TransferWork& operator=(const TransferWork&) = delete;

    // Waits at most `timeout`; true once the job has finished.
    bool waitFor(std::chrono::milliseconds timeout);
    // Waits until the job has finished.
    void wait();
    bool finished() const { return m_finished.load(); }

    // Asks the job to stop at its next piece (from any thread).
    void cancel() { m_cancel.store(true); }
    bool cancelRequested() const { return m_cancel.load(); }

    // For the job: bytes moved so far of this file.
    void setBytesDone(std::uint64_t bytes) { m_bytesDone.store(bytes); }
    std::uint64_t bytesDone() const { return m_bytesDone.load(); }

    const Place& place() const { return m_place; }

private:
    friend class TransferWorker;
    // Runs the job on the calling thread and tells the waiters.
    void run();

    Place m_place;
    std::function<void(TransferWork&)> m_job;
    TransferWorker* m_worker = nullptr;
    std::atomic<std::uint64_t> m_bytesDone{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::thread m_thread;
};
