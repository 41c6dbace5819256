#pragma once
#include "app/AppCore.h"
#include "app/Updater.h"
#include "storage/Connection.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

struct CommandLine;
class KestrelmoorFrame;
class BackgroundUpdate;
class InstanceBus;
struct InstanceRequest;
class TerminationSignals;

// The application object: start-up, the window-less modes, and the paths and current
// folder that every window reads (kept in an AppCore).
class Kestrelmoor : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;

    // The window-less import of files dropped on a folder's launcher. A folder whose
    // directory is away refuses it with a message, touching nothing. True when every file
    // arrived.
    bool ImportFromLauncher(const std::vector<wxString>& paths, bool move,
                            const std::vector<wxString>& unusablePaths = {});
    // The quick note of a start with N held; refused with a message, before the dialog,
    // when the folder directory is away. The new document's id, or 0.
    int QuickNoteWithoutWindow(int heldKey);
    // --export-tags / --import-tags of a folder with a record: the JSON file written or read
    // in, with the exit status and a line on stderr (no window, no dialog).
    void ExchangeTagsWithoutWindow(const CommandLine& cmd, int folderId);

    bool InitPaths();
    void RegisterFolders();
    bool SelectFolder(int folderId);
    void LoadPreviewExclusions();
    // Installs an update that an earlier run staged and starts it in this one's place: true
    // when it did (this start then ends). The day's check itself runs in the background
    // once the window is up (StartUpdateCheck).
    bool CheckForUpdate();
    // Starts the day's update check on a worker, when one is due; the window shows what it
    // finds. False when none was started.
    bool StartUpdateCheck();
    // The user agreed to use a staged update now: the window closes as on File > Exit (a
    // question it asks may keep it open), and the new program starts with the current folder.
    void RestartForUpdate();
    BackgroundUpdate* GetUpdateCheck() const { return m_updateCheck.get(); }

    wxString GetAppDatabasePath() const { return m_core->GetAppDatabasePath(); }
    wxString GetCurrentDatabasePath() const { return m_core->GetCurrentDatabasePath(); }
    wxString GetCurrentFolderPath() const { return m_core->GetCurrentFolderPath(); }
    wxString GetProgramDirectory() const { return m_core->GetProgramDirectory(); }
    wxString GetDataDirectory() const { return m_core->GetDataDirectory(); }
    wxString GetCurrentFolderName() const { return m_core->GetCurrentFolderName(); }
    wxString CurrentFolderProblem() const { return m_core->CurrentFolderProblem(); }
    int GetCurrentFolderId() const { return m_core->GetCurrentFolderId(); }
    FolderContext GetFolderContext() const { return m_core->GetFolderContext(); }
    wxString GetProductName() const { return m_productName; }
    int GetVersionNumber() const;
    // The version as the user reads it: 101 is "1.01".
    wxString GetVersionText() const;

    AppCore& Core() { return *m_core; }

    // The main window while it is open (null before and after): the frame tells the
    // application itself when it comes and goes.
    KestrelmoorFrame* GetMainFrame() const { return m_mainFrame; }
    void SetMainFrame(KestrelmoorFrame* frame) { m_mainFrame = frame; }

    // The command line as main() read it from the program's bytes; OnInit uses it instead of
    // the toolkit's converted arguments.
    static void SetCommandLine(const CommandLine& cmd);

    // Lets tests (and a second start-up path) use a prepared core instead of detecting
    // the environment.
    void SetCore(std::unique_ptr<AppCore> core) { m_core = std::move(core); }

    // What a later start of the program handed over (switch folder, import, quick note):
    // run once no dialog of ours is open, then the main window comes to the front.
    void QueueHandedOverRequest(const InstanceRequest& request);

    // SIGTERM, SIGINT and SIGHUP end the program as File > Exit does: open dialogs are
    // closed as if cancelled (and no new one opens), then the main window closes, and the
    // end flushes the edits that wait for a locked database and reports what stayed unsaved.
    // Watching starts with OnInit; tests start it themselves.
    void WatchTerminationSignals();
    void EndOnSignal(int signal);
    bool IsEnding() const { return m_endingSignal != 0; }

    // The process's exit status: for a start that ended without the main window (a
    // hand-over, a launcher import, a quick note, a refusal) 0 when it did what was asked and
    // non-zero (with a message on stderr) when not; otherwise the toolkit's own status.
    static int ExitStatus(int toolkitStatus);

    Kestrelmoor();
    ~Kestrelmoor() override;

private:
    bool Start(const CommandLine& cmd);
    // Hands the start's request to a running program of the same data directory; true when
    // that one took it and this start should end.
    bool HandOverToRunningProgram(const CommandLine& cmd);
    void RunHandedOverRequests();
    void RunHandedOverRequest(const InstanceRequest& request);
    // First start: asks for the first folder's name; 0 when the user cancels.
    int CreateFirstFolder();
    void ShowMainWindow();
    // Tries again what waits for a locked database: kept writes, and a current folder that
    // was locked when it was opened (shown as soon as the file is free).
    void RetryStorage();
    // A database problem found while the window is up: the panes show the folder as it is now.
    void ShowFolderAsItIs();
    // Records how a start without the main window ended (ExitStatus); a failure's text also
    // goes to stderr, for scripts and launchers. Edits that wait for a database are flushed
    // first, as at the end of a run with a window.
    void EndWithoutWindow(int status, const wxString& failure = wxString());
    // Saves the edits that wait for a locked database, waiting a little for the lock, and
    // names the files that kept them.
    void FlushWaitingWrites();
    // The second step of EndOnSignal, once the dialogs have returned.
    void FinishEndOnSignal();
    // The update settings of this run; arguments are what the new program is started with.
    Updater::Settings UpdateSettings(const std::vector<wxString>& arguments) const;

    std::unique_ptr<AppCore> m_core;
    KestrelmoorFrame* m_mainFrame = nullptr;
    wxString m_productName = "Kestrelmoor";
    std::unique_ptr<InstanceBus> m_instanceBus;
    std::vector<InstanceRequest> m_handedOver;
    class ModalTracker;
    std::unique_ptr<ModalTracker> m_modalTracker;
    wxTimer m_storageRetry;
    class StorageServices;
    std::unique_ptr<StorageServices> m_services; // installed for storage once the start begins
    std::unique_ptr<TerminationSignals> m_signals;
    int m_endingSignal = 0;
    std::unique_ptr<BackgroundUpdate> m_updateCheck;
    // app.dat held open from the start-up's first read to the first window.
    std::unique_ptr<Connection::Keep> m_startAppDb;
    bool m_installUpdateAtExit = false;
    bool m_reportingAtEnd = false; // the end's own report may still be shown
};

wxDECLARE_APP(Kestrelmoor);
