#pragma once
#include "app/Updater.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class wxEvtHandler;

// The day's update check while the window is up: the version request, the download and the
// signature check run on a worker with the Updater's caps and deadline, and what the user or
// app.dat must hear comes back to the GUI thread through `gui` (the application object).
// Going away (the program ends) stops the worker within about a second and waits for it.
class BackgroundUpdate
{
public:
    struct Callbacks
    {
        // The download's busy text, and an empty text when it is over. May be empty.
        std::function<void(const wxString& text)> busy;
        // A verified newer program has been staged for the next start. May be empty.
        std::function<void()> staged;
    };

    BackgroundUpdate(Updater::Settings settings, wxEvtHandler& gui, Callbacks callbacks);
    ~BackgroundUpdate();
    BackgroundUpdate(const BackgroundUpdate&) = delete;
    BackgroundUpdate& operator=(const BackgroundUpdate&) = delete;

    // GUI thread: starts the check when one is due today; false when none is.
    bool Start();
    // Whether the worker is still at it.
    bool IsRunning() const { return m_running.load(); }
    // What the worker's check ended with (meaningful once IsRunning is false).
    Updater::FetchResult Result() const { return m_result.load(); }

    // What queued calls to the GUI thread reach; cut when the object goes, so a call that
    // arrives later does nothing. Only the GUI thread looks inside.
    struct Link
    {
        BackgroundUpdate* owner = nullptr;
        Callbacks callbacks;
    };

private:
    std::shared_ptr<Link> m_link;
    Updater m_updater;
    wxEvtHandler& m_gui;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
    std::atomic<Updater::FetchResult> m_result{Updater::FetchResult::Unreachable};
    std::thread m_worker;
};
