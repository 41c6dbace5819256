#include "app/Kestrelmoor.h"

#include "app/CommandLine.h"
#include "app/KestrelmoorFrame.h"
#include "app/BackgroundUpdate.h"
#include "app/Updater.h"
#include "detail/DetailWindow.h"
#include "filelist/ListPanel.h"
#include "filelist/DnDFile.h"
#include "filelist/FileTransfer.h"
#include "filelist/TransferDialogs.h"
#include "folders/FolderCommands.h"
#include "filelist/QuickNoteDialog.h"
#include "filelist/TagExchange.h"
#include "storage/AppServices.h"
#include "platform/DisplaySession.h"
#include "platform/InstanceBus.h"
#include "platform/ModalDialogs.h"
#include "platform/TerminationSignals.h"
#include "platform/WindowActivation.h"
#include "search/SearchProvider.h"
#include "storage/AccountDAOBase.h"
#include "storage/AccountDO.h"
#include "storage/DBDupEntry.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/Connection.h"
#include "storage/DatabaseTrouble.h"
#include "storage/PendingWrites.h"
#include "storage/StorageContext.h"
#include "storage/Version.h"
#include "platform/PathBytes.h"

#include <wx/filefn.h>
#include <wx/modalhook.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/wxsqlite3.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

void ShowError(const wxString& text)
{
    wxMessageBox(text, "Kestrelmoor", wxOK | wxICON_ERROR);
}

// The text of the exception being handled; call only inside a catch block. *reported tells
// whether the data layer has already shown it in its "SQL Error" box.
wxString DescribeCurrentException(bool* reported)
{
    *reported = false;
    try {
        throw;
    } catch (const DBError& e) {
        *reported = true;
        return e.getMessage();
    } catch (const DBNotFound& e) {
        return e.getMessage();
    } catch (const DBDupEntry& e) {
        return e.getMessage();
    } catch (const wxSQLite3Exception& e) {
        return e.GetMessage();
    } catch (const std::exception& e) {
        return wxString::FromUTF8(e.what());
    } catch (...) {
        return _("An unexpected error occurred.");
    }
}

std::unique_ptr<CommandLine>& GivenCommandLine()
{
    static std::unique_ptr<CommandLine> cmd;
    return cmd;
}

// How a start without the main window ended; no value while it has not (or has a window).
// Kept outside the application object, which is gone when main() returns.
std::optional<int>& WindowlessStatus()
{
    static std::optional<int> status;
    return status;
}

// Exit status of a start that did not do what it was asked.
const int kStatusFailed = 1;

// Keys of the options a start hands over with its arguments.
const char* const kOptionCopy = "copy";             // "1": Ctrl was held, copy instead of move
const char* const kOptionStartupId = "startup-id";  // the launcher's startup notification id (X11)
const char* const kOptionActivationToken = "activation-token"; // the launcher's activation token (Wayland)

// How often what waits for a locked database is tried again.
const int kStorageRetryMs = 1000;
// How long the end of the program waits for a lock to go before it gives up on kept writes.
const int kExitFlushMs = 3000;

} // namespace

// Counts our open modal dialogs: a handed-over request waits until none is open, so that
// it never switches the folder under a dialog that works on the current one.
class Kestrelmoor::ModalTracker : public wxModalDialogHook
{
public:
    explicit ModalTracker(Kestrelmoor& app) : m_app(app) { Register(); }
    ~ModalTracker() override { Unregister(); }
    int OpenCount() const { return m_open; }

protected:
    int Enter(wxDialog*) override
    {
        // Ending on a signal: no new question holds the end up (the end's report excepted).
        if (m_app.IsEnding() && !m_app.m_reportingAtEnd)
            return wxID_CANCEL;
        ++m_open;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override
    {
        if (--m_open == 0 && !m_app.m_handedOver.empty())
            m_app.CallAfter(&Kestrelmoor::RunHandedOverRequests);
    }

private:
    Kestrelmoor& m_app;
    int m_open = 0;
};

// Reports are message boxes; what waits for a database is tried again on a timer.
class Kestrelmoor::StorageServices : public AppServices
{
public:
    explicit StorageServices(Kestrelmoor& app) : m_app(app) {}

    void report(const wxString& text, const wxString& caption) override
    {
        const bool unavailable = caption == Services::kUnavailableCaption;
        const bool inUse = caption == Services::kInUseCaption;
        wxMessageBox(text, wxGetTranslation(caption), wxOK | (unavailable || inUse ? wxICON_WARNING : wxICON_INFORMATION));
        if (unavailable && m_app.GetMainFrame())
            m_app.CallAfter(&Kestrelmoor::ShowFolderAsItIs);
    }

    void scheduleRetry() override
    {
        if (!m_app.m_storageRetry.IsRunning())
            m_app.m_storageRetry.Start(kStorageRetryMs);
    }

private:
    Kestrelmoor& m_app;
};

Kestrelmoor::Kestrelmoor() = default;

Kestrelmoor::~Kestrelmoor()
{
    if (m_services)
        Services::install(nullptr);
}

void Kestrelmoor::SetCommandLine(const CommandLine& cmd)
{
    GivenCommandLine() = std::make_unique<CommandLine>(cmd);
}

bool Kestrelmoor::OnInit()
{
    // The toolkit has chosen a file-name conversion of its own by now.
    PathBytes::UseUtf8FileNames();
    CommandLine cmd;
    if (GivenCommandLine()) {
        cmd = *GivenCommandLine();
    } else {
        std::vector<wxString> args;
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        cmd = CommandLine::Parse(args);
    }
    try {
        return Start(cmd);
    } catch (...) {
        bool reported = false;
        const wxString text = DescribeCurrentException(&reported);
        ShowError(_("Kestrelmoor cannot start:\n") + text);
        EndWithoutWindow(kStatusFailed, _("Kestrelmoor cannot start: ") + text);
    }
    return false;
}

int Kestrelmoor::ExitStatus(int toolkitStatus)
{
    if (WindowlessStatus())
        return *WindowlessStatus();
    // The toolkit's -1 (a start refused before it could say why) would read as 255.
    return toolkitStatus < 0 ? kStatusFailed : toolkitStatus;
}

void Kestrelmoor::EndWithoutWindow(int status, const wxString& failure)
{
    FlushWaitingWrites();
    if (m_endingSignal != 0 && status == 0)
        status = 128 + m_endingSignal; // ended before it was done
    if (!WindowlessStatus() || *WindowlessStatus() == 0)
        WindowlessStatus() = status;
    if (!failure.empty())
        std::fprintf(stderr, "%s\n", failure.utf8_str().data());
}

void Kestrelmoor::FlushWaitingWrites()
{
    // What the user typed while a database was locked is saved if the lock goes in time;
    // otherwise the user hears which files kept it.
    if (PendingWrites::count() == 0 || PendingWrites::flush(kExitFlushMs, m_core ? m_core->GetCurrentDatabasePath() : wxString()) == 0)
        return;
    const wxString files = PendingWrites::waitingFiles();
    std::fprintf(stderr, "Kestrelmoor: these databases stayed locked, so the last changes to them were not saved: %s\n",
                 files.utf8_str().data());
    m_reportingAtEnd = true;
    ShowError(_("These databases stayed locked by another program, so your last changes to them "
              "could not be saved:\n\n") + files);
    m_reportingAtEnd = false;
}

void Kestrelmoor::WatchTerminationSignals()
{
    if (!m_signals)
        m_signals = std::make_unique<TerminationSignals>([this](int signal) { EndOnSignal(signal); });
}

void Kestrelmoor::EndOnSignal(int signal)
{
    if (m_endingSignal == 0)
        std::fprintf(stderr, "Kestrelmoor: ending on %s\n", signal == SIGTERM ? "SIGTERM"
                                                             : signal == SIGINT ? "SIGINT"
                                                             : signal == SIGHUP ? "SIGHUP"
                                                                                : "a signal");
    m_endingSignal = signal;
    // A dialog's loop must return before the window it works on goes.
    CancelModalDialogs();
    CallAfter(&Kestrelmoor::FinishEndOnSignal);
}

void Kestrelmoor::FinishEndOnSignal()
{
    if (m_modalTracker && m_modalTracker->OpenCount() > 0) {
        // One that was opened meanwhile, or that has not returned yet.
        CancelModalDialogs();
        CallAfter(&Kestrelmoor::FinishEndOnSignal);
        return;
    }
    // As File > Exit: the window closes, the main loop ends, OnExit flushes and reports.
    if (KestrelmoorFrame* frame = GetMainFrame())
        frame->Close(true);
}

bool Kestrelmoor::Start(const CommandLine& cmd)
{
    wxInitAllImageHandlers();
    SetAppName(m_productName);
    if (!m_services) {
        m_services = std::make_unique<StorageServices>(*this);
        Services::install(m_services.get());
    }
    // From here a termination signal ends the program as File > Exit does.
    WatchTerminationSignals();
    m_storageRetry.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RetryStorage(); }, m_storageRetry.GetId());
    if (!m_modalTracker)
        m_modalTracker = std::make_unique<ModalTracker>(*this);

    const bool preparedCore = m_core != nullptr;
    if (!m_core)
        m_core = std::make_unique<AppCore>(AppCore::DetectEnvironment());
    const bool tagFile = cmd.tagFile != CommandLine::TagFile::None;
    // A core prepared by a test is not the program the user started: no hand-over then (nor
    // for a tag file, which this start handles itself whether or not a window is open).
    if (!preparedCore && !tagFile && HandOverToRunningProgram(cmd))
        return false;
    if (!InitPaths())
        return false;
    if (!tagFile) {
        // Up to the first window app.dat is read a dozen times: one open serves them all.
        try {
            m_startAppDb = std::make_unique<Connection::Keep>(GetAppDatabasePath());
        } catch (const wxSQLite3Exception&) {
            // Each read opens it as ever, and says what is wrong.
        }
    }
    if (!m_core->BaseDirectoryNotice().empty() && !tagFile)
        wxMessageBox(m_core->BaseDirectoryNotice(), "Kestrelmoor", wxOK | wxICON_INFORMATION);

    createSearchProvider();
    RegisterFolders();
    // Launchers whose icon or program went with an old home or data directory.
    RepairFolderShortcuts(m_core->GetDataDirectory());

    int folderId = m_core->ChooseFolderId(cmd.hasFolder ? &cmd.folderArgument : nullptr);
    if (tagFile) {
        if (folderId == 0 || folderId != AppCore::ParseLeadingInt(cmd.folderArgument))
            EndWithoutWindow(kStatusFailed, _("Kestrelmoor: there is no folder with the id ") + cmd.folderArgument + ".");
        else
            ExchangeTagsWithoutWindow(cmd, folderId);
        return false;
    }
    if ((!cmd.paths.empty() || !cmd.unusablePaths.empty()) && folderId != AppCore::ParseLeadingInt(cmd.folderArgument)) {
        // Files dropped on the launcher of a folder that no longer exists: putting them into
        // some other folder would only hide them.
        const wxString text = wxString::Format(_("There is no Kestrelmoor folder with the id %s.\n"
                                               "The files were left where they are."), cmd.folderArgument);
        ShowError(text);
        EndWithoutWindow(kStatusFailed, "Kestrelmoor: " + text);
        return false;
    }
    if (folderId == 0)
        folderId = CreateFirstFolder();
    if (folderId == 0) {
        EndWithoutWindow(kStatusFailed, _("Kestrelmoor: no folder was created, so there is nothing to open."));
        return false;
    }
    SelectFolder(folderId);

    if (!cmd.paths.empty() || !cmd.unusablePaths.empty()) {
        m_startAppDb.reset();
        // Files dropped on a folder's launcher: moved in (copied while Ctrl is held); no main
        // window.
        if (ImportFromLauncher(cmd.paths, !DisplaySession::IsKeyHeld(WXK_CONTROL), cmd.unusablePaths))
            EndWithoutWindow(0);
        else
            EndWithoutWindow(kStatusFailed, _("Kestrelmoor: not every file was brought into the folder "
                                            "(the messages shown said why)."));
        return false;
    }

    // Quick-note mode: N held while the program starts, or --quick-note (a launcher or a
    // terminal cannot easily hold a key, and Wayland never tells a program about N).
    const bool nHeld = DisplaySession::IsKeyHeld('N');
    if (cmd.quickNote || nHeld) {
        m_startAppDb.reset();
        if (QuickNoteWithoutWindow(nHeld ? 'N' : 0) != 0)
            EndWithoutWindow(0);
        else
            EndWithoutWindow(kStatusFailed, _("Kestrelmoor: no quick note was saved."));
        return false;
    }

    if (CheckForUpdate()) {
        EndWithoutWindow(0); // the staged program has been started in this one's place
        return false;
    }

    LoadPreviewExclusions();
    if (m_instanceBus) {
        // From here on, later starts come to this program. Another start may have got
        // there first since we looked: then it is the program, and this one hands over.
        wxString error;
        const InstanceBus::OwnResult owned =
            m_instanceBus->Own([this](const InstanceRequest& request) { QueueHandedOverRequest(request); }, &error);
        if (owned == InstanceBus::OwnResult::Taken && HandOverToRunningProgram(cmd))
            return false;
        if (owned == InstanceBus::OwnResult::Failed)
            std::fprintf(stderr, "Kestrelmoor: later starts will open their own window: %s\n", error.utf8_str().data());
    }
    ShowMainWindow();
    // The check goes on behind the window; the window never waits for the network.
    CallAfter([this] {
        StartUpdateCheck();
        m_startAppDb.reset();
    });
    return true;
}

bool Kestrelmoor::HandOverToRunningProgram(const CommandLine& cmd)
{
    if (!m_instanceBus)
        m_instanceBus = std::make_unique<InstanceBus>(m_core->GetDataDirectory());
    if (!m_instanceBus->IsConnected()) {
        // No session bus: this start runs on its own, as it always could.
        m_instanceBus.reset();
        return false;
    }
    InstanceRequest request;
    CommandLine handed = cmd;
    // Keys are read here, where the user holds them, not when the running program gets to it.
    if (DisplaySession::IsKeyHeld('N'))
        handed.quickNote = true;
    request.arguments = handed.ToHandOverArguments(wxGetCwd());
    if (DisplaySession::IsKeyHeld(WXK_CONTROL))
        request.options[kOptionCopy] = "1";
    const wxString startupId = StartupNotificationId();
    if (!startupId.empty())
        request.options[kOptionStartupId] = startupId;
    const wxString token = ActivationToken();
    if (!token.empty())
        request.options[kOptionActivationToken] = token;

    wxString error;
    switch (m_instanceBus->Send(request, &error)) {
    case InstanceBus::SendResult::Delivered:
        if (!cmd.unusablePaths.empty()) {
            // Only names that reach the disk unchanged are handed over; the others are
            // reported here, where they were given.
            TransferDialogs questions;
            for (const wxString& path : cmd.unusablePaths)
                questions.error(unusablePathMessage(path));
            questions.ShowErrors();
            EndWithoutWindow(kStatusFailed, _("Kestrelmoor: some of the files could not be handed to the running "
                                            "program (the messages shown said why)."));
        } else {
            EndWithoutWindow(0);
        }
        return true;
    case InstanceBus::SendResult::NoInstance:
        return false;
    case InstanceBus::SendResult::Failed:
        break;
    }
    // The running program did not answer (busy or hung): better a second window than none.
    std::fprintf(stderr, "Kestrelmoor: the running program did not take the request: %s\n", error.utf8_str().data());
    return false;
}

void Kestrelmoor::QueueHandedOverRequest(const InstanceRequest& request)
{
    m_handedOver.push_back(request);
    if (!m_modalTracker)
        m_modalTracker = std::make_unique<ModalTracker>(*this);
    if (m_modalTracker->OpenCount() == 0)
        CallAfter(&Kestrelmoor::RunHandedOverRequests);
}

void Kestrelmoor::RunHandedOverRequests()
{
    // A request may open dialogs; the ones that arrive meanwhile wait for the next round.
    while (!m_handedOver.empty() && (!m_modalTracker || m_modalTracker->OpenCount() == 0)) {
        const InstanceRequest request = m_handedOver.front();
        m_handedOver.erase(m_handedOver.begin());
        RunHandedOverRequest(request);
    }
}

void Kestrelmoor::RunHandedOverRequest(const InstanceRequest& request)
{
    KestrelmoorFrame* frame = GetMainFrame();
    if (!frame)
        return;
    const CommandLine cmd = CommandLine::Parse(request.arguments);
    const auto option = [&request](const char* key) {
        const auto it = request.options.find(key);
        return it == request.options.end() ? wxString() : it->second;
    };

    if (cmd.hasFolder) {
        const int wanted = AppCore::ParseLeadingInt(cmd.folderArgument);
        const int folderId = m_core->ChooseFolderId(&cmd.folderArgument);
        if (folderId != wanted) {
            PresentWindow(frame, option(kOptionStartupId), option(kOptionActivationToken));
            if (!cmd.paths.empty())
                ShowError(wxString::Format(_("There is no Kestrelmoor folder with the id %s.\n"
                                           "The files were left where they are."), cmd.folderArgument));
            return;
        }
        if (folderId != GetCurrentFolderId()) {
            frame->SwitchFolder(AccountDAOBase::findByPrimaryKey(folderId, GetAppDatabasePath()).getName(), folderId);
            frame->BuildFoldersMenu(); // moves the check mark to the folder switched to
        }
    }
    PresentWindow(frame, option(kOptionStartupId), option(kOptionActivationToken));

    if (!cmd.paths.empty()) {
        // As if the files had been dropped on the window.
        wxArrayString paths;
        for (const wxString& path : cmd.paths)
            paths.Add(path);
        frame->GetImportSink().ImportFiles(paths, option(kOptionCopy) != "1");
    } else if (cmd.quickNote) {
        frame->QuickNote();
    }
}

bool Kestrelmoor::InitPaths()
{
    wxString error;
    if (m_core->InitPaths(&error))
        return true;
    ShowError(error);
    EndWithoutWindow(kStatusFailed, _("Kestrelmoor cannot start: ") + error);
    return false;
}

void Kestrelmoor::ExchangeTagsWithoutWindow(const CommandLine& cmd, int folderId)
{
    // Storage reports are lines on stderr here: a message box would hold a script up.
    Services::ReportsToStderr toStderr;
    SelectFolder(folderId);
    wxString problem = m_core->CurrentFolderProblem();
    if (!problem.empty()) {
        problem.Replace("\n", " ");
        EndWithoutWindow(kStatusFailed, _("Kestrelmoor: the folder is not available: ") + problem);
        return;
    }
    if (cmd.tagFile == CommandLine::TagFile::Export) {
        wxString error;
        if (exportTagsToFile(m_core->GetCurrentDatabasePath(), cmd.tagFilePath, error))
            EndWithoutWindow(0);
        else
            EndWithoutWindow(kStatusFailed, _("Kestrelmoor: the tags were not exported: ") + error);
        return;
    }
    const TagImportResult result =
        importTagsFromFile(m_core->GetCurrentFolderPath(), m_core->GetCurrentDatabasePath(), cmd.tagFilePath);
    if (!result.ok) {
        EndWithoutWindow(kStatusFailed, _("Kestrelmoor: the tags were not imported: ") + result.error);
        return;
    }
    std::printf("Kestrelmoor: tags imported; files changed: %d, entries without a file here: %d, "
                "entries skipped (not a plain file name): %d\n",
                result.changedDocuments, result.unmatchedNames, result.skippedNames);
    EndWithoutWindow(0);
}

bool Kestrelmoor::ImportFromLauncher(const std::vector<wxString>& paths, bool move,
                                     const std::vector<wxString>& unusablePaths)
{
    const wxString problem = CurrentFolderProblem();
    if (!problem.empty()) {
        ShowError(problem + _("\n\nNothing was imported; the files were left where they are."));
        std::fprintf(stderr, "Kestrelmoor: %s\n", problem.utf8_str().data());
        return false;
    }
    // One tag dialog per file with no tag ticked beforehand.
    const FolderContext folder = GetFolderContext();
    TransferDialogs questions(folder);
    for (const wxString& path : unusablePaths)
        questions.error(unusablePathMessage(path));
    const TransferTarget target = transferTargetFor(folder);
    const bool ok = paths.empty() || importPaths(paths, 0, move, target, questions);
    questions.ShowErrors();
    return ok && unusablePaths.empty();
}

int Kestrelmoor::QuickNoteWithoutWindow(int heldKey)
{
    const wxString problem = CurrentFolderProblem();
    if (!problem.empty()) {
        // Said before the dialog opens, so that no note is typed in vain.
        ShowError(problem + _("\n\nA quick note cannot be saved there."));
        std::fprintf(stderr, "Kestrelmoor: %s\n", problem.utf8_str().data());
        return 0;
    }
    return RunQuickNote(m_core->GetFolderContext(), 0, heldKey);
}

void Kestrelmoor::RegisterFolders() { m_core->RegisterFolders(); }

bool Kestrelmoor::SelectFolder(int folderId) { return m_core->SelectFolder(folderId); }

void Kestrelmoor::LoadPreviewExclusions() { m_core->LoadPreviewExclusions(); }

Updater::Settings Kestrelmoor::UpdateSettings(const std::vector<wxString>& arguments) const
{
    Updater::Settings settings;
    {
        Connection conn(GetAppDatabasePath());
        const Updater::Source source = Updater::ReadSource(conn.db());
        settings.webServer = source.webServer;
        settings.publicKey = source.publicKey;
    }
    settings.programDirectory = GetProgramDirectory();
    settings.appDatabasePath = GetAppDatabasePath();
    settings.today = wxDateTime::Today();
    settings.productName = m_productName;
    settings.arguments = arguments;
    return settings;
}

bool Kestrelmoor::CheckForUpdate()
{
    // Most starts have nothing staged: a look at one file name, and no database.
    Updater::Settings where;
    where.programDirectory = GetProgramDirectory();
    if (!Updater(where).HasStagedUpdate())
        return false;
    // The new program opens what this run was asked to open (the toolkit's own argv holds
    // only the program's name).
    std::vector<wxString> arguments;
    if (GivenCommandLine())
        arguments = GivenCommandLine()->ToHandOverArguments(wxGetCwd());
    Updater updater(UpdateSettings(arguments));
    return updater.InstallStaged();
}

bool Kestrelmoor::StartUpdateCheck()
{
    if (m_updateCheck)
        return false;
    BackgroundUpdate::Callbacks callbacks;
    callbacks.busy = [this](const wxString& text) {
        if (KestrelmoorFrame* frame = GetMainFrame())
            frame->ShowUpdateNotice(text.empty() ? wxString() : _("A new version of Kestrelmoor is being downloaded."),
                                    false);
    };
    callbacks.staged = [this] {
        if (KestrelmoorFrame* frame = GetMainFrame())
            frame->ShowUpdateNotice(_("A new version of Kestrelmoor is ready. It will be used from the next start."),
                                    true);
    };
    m_updateCheck = std::make_unique<BackgroundUpdate>(UpdateSettings({}), *this, callbacks);
    if (m_updateCheck->Start())
        return true;
    m_updateCheck.reset();
    return false;
}

void Kestrelmoor::RestartForUpdate()
{
    KestrelmoorFrame* frame = GetMainFrame();
    if (!frame)
        return;
    m_installUpdateAtExit = true;
    // A question on the way out (a transfer still running) may keep the window: then nothing
    // restarts either.
    if (!frame->Close(false))
        m_installUpdateAtExit = false;
}

int Kestrelmoor::GetVersionNumber() const { return versionNumber; }

wxString Kestrelmoor::GetVersionText() const { return AppCore::VersionText(); }

int Kestrelmoor::CreateFirstFolder() { return RunFirstStartFolder(*m_core); }

void Kestrelmoor::ShowMainWindow()
{
    const AccountDO folder = AccountDAOBase::findByPrimaryKey(GetCurrentFolderId(), GetAppDatabasePath());
    const wxRect area = wxDisplay(0u).GetClientArea();
    const WindowGeometry g = ComputeWindowGeometry(folder, {area.x, area.y, area.width, area.height});
    // Wayland places every window itself: the saved size holds there, the position waits for
    // the next X11 session.
    const bool placed = !g.defaultPosition && DisplaySession::CanPlaceWindows();
    const wxPoint pos = placed ? wxPoint(g.x, g.y) : wxDefaultPosition;
    // The window is on screen before a big folder has been read; the list fills after.
    auto* frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, pos, wxSize(g.width, g.height),
                                       wxDEFAULT_FRAME_STYLE, "Main Frame", true);
    frame->Show();
    SetTopWindow(frame);
    // On X11 the toolkit does this with the startup id; on Wayland the launcher's token has to
    // be handed on by us.
    if (DisplaySession::IsWayland() && !ActivationToken().empty())
        PresentWindow(frame, wxString(), ActivationToken());
    // Once the window is up, so that the message has something to stand in front of.
    frame->CallAfter([frame] { frame->ReportUnavailableFolder(); });
}

void Kestrelmoor::RetryStorage()
{
    const wxString db = GetCurrentDatabasePath();
    PendingWrites::retry(db);
    bool waiting = PendingWrites::count() > 0;
    if (!db.empty() && StorageContext::databaseProblemIsTransient(db)) {
        KestrelmoorFrame* frame = GetMainFrame();
        const bool dialogOpen = m_modalTracker && m_modalTracker->OpenCount() > 0;
        if (frame && !dialogOpen && isFreeForWriting(db))
            frame->SwitchFolder(GetCurrentFolderName(), GetCurrentFolderId());
        waiting = waiting || StorageContext::databaseProblemIsTransient(db);
    }
    if (!waiting)
        m_storageRetry.Stop();
}

void Kestrelmoor::ShowFolderAsItIs()
{
    if (KestrelmoorFrame* frame = GetMainFrame())
        frame->ReloadFolder();
}

int Kestrelmoor::OnExit()
{
    m_storageRetry.Stop();
    m_startAppDb.reset();
    // An unfinished check stops here and leaves nothing behind.
    m_updateCheck.reset();
    FlushWaitingWrites();
    m_signals.reset();
    deleteSearchProvider();
    if (m_installUpdateAtExit) {
        m_installUpdateAtExit = false;
        // The new program must find no running one to hand its start over to.
        m_instanceBus.reset();
        Updater updater(UpdateSettings({"--", wxString::Format("%d", GetCurrentFolderId())}));
        updater.InstallStaged();
    }
    return wxApp::OnExit();
}

bool Kestrelmoor::OnExceptionInMainLoop()
{
    // A failed operation is abandoned; what it already wrote stays. The "SQL Error" box has
    // been shown by the data layer for DBError, so only other failures need a message here.
    bool reported = false;
    const wxString text = DescribeCurrentException(&reported);
    if (!reported)
        ShowError(text + _("\n\nThe operation was abandoned."));
    return true;
}

void Kestrelmoor::OnUnhandledException()
{
    bool reported = false;
    std::fprintf(stderr, "Kestrelmoor: %s\n", DescribeCurrentException(&reported).utf8_str().data());
}
