/*
 * Event-loop pumping, log capture and a workspace bound to the application object for GUI tests.
 * PumpEvents drains pending events and idle handlers in a timed loop, and PumpUntil polls a
 * condition between short pumps. LogCapture swaps in its own log target for as long as it lives.
 */
#include "tests/support/GuiTestSupport.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

void PumpEvents(int ms)
{
    wxStopWatch sw;
    // The do-while makes at least one pass, even when ms is zero or less.
    do {
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
        wxMilliSleep(5);
        wxYield();
    } while (sw.Time() < ms);
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    wxStopWatch sw;
    while (!done()) {
        // Past the timeout the condition is checked once more, so a result that arrived during the
        // last pump still counts.
        if (sw.Time() > timeoutMs)
            return done();
        PumpEvents(20);
    }
    return true;
}

class LogCapture::Target : public wxLog
{
public:
    explicit Target(wxLogLevel upTo) : m_upTo(upTo) {}
    std::vector<wxString> messages;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level <= m_upTo)
            messages.push_back(msg);
    }

private:
    wxLogLevel m_upTo;
};

LogCapture::LogCapture(unsigned long upTo) : m_target(new Target(upTo))
{
    m_old = wxLog::SetActiveTarget(m_target);
}

LogCapture::~LogCapture()
{
    // The old target is restored before ours is deleted, so no log call reaches a deleted target.
    wxLog::SetActiveTarget(m_old);
    delete m_target;
}

std::vector<wxString> LogCapture::errors() const
{
    return m_target->messages;
}

#include "app/Kestrelmoor.h"

AppWorkspace::AppWorkspace(const wxString& folderName) : TestWorkspace(folderName)
{
    // release() moves ownership of the core to the application.
    wxGetApp().SetCore(release());
}

AppWorkspace::~AppWorkspace()
{
    wxGetApp().SetCore(nullptr);
}

FolderContext CurrentFolderContext() { return wxGetApp().GetFolderContext(); }
