#pragma once
// One background thread for previews that take a while to make (the pages of a PDF), so that
// the window never waits for them. Only the latest request matters: a job posted while another
// waits replaces it, and the one running is told, through `superseded`, that its answer will
// not be used. The destructor waits for the running job, which should check `superseded`
// often enough to end soon.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class PreviewWorker
{
public:
    using Job = std::function<void(const std::function<bool()>& superseded)>;

    PreviewWorker() = default;
    ~PreviewWorker();
    PreviewWorker(const PreviewWorker&) = delete;
    PreviewWorker& operator=(const PreviewWorker&) = delete;

    void Post(Job job);
    // Drops a waiting job and tells the running one it is superseded.
    void Cancel();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    Job m_pending;
    unsigned m_generation = 0; // grows with every Post and Cancel
    bool m_stop = false;
    std::thread m_thread;
};
