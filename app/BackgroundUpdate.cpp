#include "app/BackgroundUpdate.h"

#include <wx/event.h>

namespace {

// Runs f on the GUI thread, if the BackgroundUpdate is still there then.
template <typename F>
void onGuiThread(wxEvtHandler& gui, const std::weak_ptr<BackgroundUpdate::Link>& link, F f)
{
    gui.CallAfter([link, f] {
        if (auto l = link.lock())
            if (l->owner)
                f(*l);
    });
}

} // namespace

BackgroundUpdate::BackgroundUpdate(Updater::Settings settings, wxEvtHandler& gui, Callbacks callbacks)
    : m_link(std::make_shared<Link>()),
      m_updater(std::move(settings),
                // Called on the worker: the text reaches the window through the GUI thread.
                [&gui, link = std::weak_ptr<Link>(m_link)](const wxString& text) {
                    onGuiThread(gui, link, [text](Link& l) {
                        if (l.callbacks.busy)
                            l.callbacks.busy(text);
                    });
                }),
      m_gui(gui)
{
    m_link->owner = this;
    m_link->callbacks = std::move(callbacks);
}

BackgroundUpdate::~BackgroundUpdate()
{
    m_link->owner = nullptr;
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

bool BackgroundUpdate::Start()
{
    if (m_worker.joinable() || !m_updater.CheckDue())
        return false;
    m_running = true;
    m_worker = std::thread([this, link = std::weak_ptr<Link>(m_link)] {
        wxEvtHandler& gui = m_gui;
        // Today is remembered as soon as the version file has been read, as a check in the
        // foreground did: on the GUI thread, which alone writes app.dat.
        const auto versionRead = [&gui, link] {
            onGuiThread(gui, link, [](Link& l) { l.owner->m_updater.RememberToday(); });
        };
        const Updater::FetchResult result = m_updater.Fetch(&m_cancel, versionRead);
        m_result = result;
        m_running = false;
        if (result == Updater::FetchResult::Staged)
            onGuiThread(gui, link, [](Link& l) {
                if (l.callbacks.staged)
                    l.callbacks.staged();
            });
    });
    return true;
}
