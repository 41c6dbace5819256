#pragma once
// Include this instead of <wx/testing.h> in GUI tests: failed dialog expectations
// become test failures instead of assert dialogs, which would block a headless run.
#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/textdlg.h>

#include <functional>
#include <vector>

class wxDialog;
class wxWindow;

class GTestModalHook;
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook
#include <wx/testing.h>

class GTestModalHook : public wxTestingModalHook
{
public:
    GTestModalHook(const char* file = nullptr, int line = 0, const char* func = nullptr)
        : wxTestingModalHook(file, line, func), m_file(file), m_line(line)
    {
    }

protected:
    void ReportFailure(const wxString& msg) override
    {
        ADD_FAILURE_AT(m_file ? m_file : __FILE__, m_line) << msg.utf8_string();
    }

private:
    const char* m_file;
    int m_line;
};

// wx 3.2 has no expectation for text entry dialogs: this one types `value` and presses OK
// (or cancels when `accept` is false).
template<>
class wxExpectModal<wxTextEntryDialog> : public wxExpectModalBase<wxTextEntryDialog>
{
public:
    explicit wxExpectModal(const wxString& value, bool accept = true) : m_value(value), m_accept(accept) {}

protected:
    int OnInvoked(wxTextEntryDialog* dlg) const override
    {
        dlg->SetValue(m_value);
        return m_accept ? wxID_OK : wxID_CANCEL;
    }

private:
    wxString m_value;
    bool m_accept;
};

// Runs the event loop for about `ms` milliseconds.
void PumpEvents(int ms = 100);
// Runs the event loop until `done` holds or `timeoutMs` passes; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// Collects wxLogError/wxLogWarning texts while it lives, so that no log box appears.
class LogCapture
{
public:
    // Records messages of upTo (a wxLogLevel) and more severe ones.
    explicit LogCapture(unsigned long upTo = 2 /* wxLOG_Warning */);
    ~LogCapture();
    std::vector<wxString> errors() const;

private:
    class Target;
    Target* m_target;
    class wxLog* m_old;
};

#include "tests/support/TestSupport.h"

// A TestWorkspace whose core the application object uses while it lives: windows then
// see its folder as the current one.
class AppWorkspace : public TestWorkspace
{
public:
    explicit AppWorkspace(const wxString& folderName = "Test");
    ~AppWorkspace();
};

#include "storage/FolderContext.h"

// The context of the application object's current folder, as the main frame hands it to
// the panes.
FolderContext CurrentFolderContext();
