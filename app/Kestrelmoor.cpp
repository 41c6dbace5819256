#include "app/Kestrelmoor.h"

#include "app/CommandLine.h"
#include "app/KestrelmoorFrame.h"
#include "app/Updater.h"
#include "filelist/FileTransfer.h"
#include "filelist/TransferDialogs.h"
#include "folders/FolderCommands.h"
#include "tagging/QuickNoteDialog.h"
#include "search/SearchProvider.h"
#include "storage/AccountDAOBase.h"
#include "storage/AccountDO.h"
#include "storage/DBDupEntry.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/Connection.h"
#include "storage/StorageContext.h"
#include "storage/Version.h"

#include <wx/busyinfo.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/wxsqlite3.h>

#include <cstdio>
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
        return "An unexpected error occurred.";
    }
}

} // namespace

bool Kestrelmoor::OnInit()
{
    std::vector<wxString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    const CommandLine cmd = CommandLine::Parse(args);
    try {
        return Start(cmd);
    } catch (...) {
        bool reported = false;
        const wxString text = DescribeCurrentException(&reported);
        ShowError("Kestrelmoor cannot start:\n" + text);
    }
    return false;
}

bool Kestrelmoor::Start(const CommandLine& cmd)
{
    wxInitAllImageHandlers();
    SetAppName(m_productName);
    StorageContext::setReporter([](const wxString& text, const wxString& caption) {
        wxMessageBox(text, caption, wxOK | wxICON_INFORMATION);
    });

    if (!m_core)
        m_core = std::make_unique<AppCore>(AppCore::DetectEnvironment());
    if (!InitPaths())
        return false;

    createSearchProvider();
    RegisterFolders();

    int folderId = m_core->ChooseFolderId(cmd.hasFolder ? &cmd.folderArgument : nullptr);
    if (!cmd.paths.empty() && folderId != AppCore::ParseLeadingInt(cmd.folderArgument)) {
        // Files dropped on the launcher of a folder that no longer exists: putting them into
        // some other folder would only hide them.
        ShowError(wxString::Format("There is no Kestrelmoor folder with the id %s.\n"
                                   "The files were left where they are.", cmd.folderArgument));
        return false;
    }
    if (folderId == 0)
        folderId = CreateFirstFolder();
    if (folderId == 0)
        return false;
    SelectFolder(folderId);

    if (!cmd.paths.empty()) {
        // Files dropped on a folder's launcher: moved in (copied while Ctrl is held); no main
        // window.
        ImportFromLauncher(cmd.paths, !wxGetKeyState(WXK_CONTROL));
        return false;
    }

    // Quick-note mode: N held while the program starts, or --quick-note (a launcher or a
    // terminal cannot easily hold a key).
    const bool nHeld = wxGetKeyState(static_cast<wxKeyCode>('N'));
    if (cmd.quickNote || nHeld) {
        QuickNoteWithoutWindow(nHeld ? 'N' : 0);
        return false;
    }

    if (CheckForUpdate())
        return false;

    LoadPreviewExclusions();
    ShowMainWindow();
    return true;
}

bool Kestrelmoor::InitPaths()
{
    wxString error;
    if (m_core->InitPaths(&error))
        return true;
    ShowError(error);
    return false;
}

bool Kestrelmoor::ImportFromLauncher(const std::vector<wxString>& paths, bool move)
{
    const wxString problem = CurrentFolderProblem();
    if (!problem.empty()) {
        ShowError(problem + "\n\nNothing was imported; the files were left where they are.");
        return false;
    }
    // One tag dialog per file with no tag ticked beforehand.
    TransferDialogs questions;
    const TransferTarget target = transferTargetFor(GetCurrentFolderPath(), m_core->GetBaseDirectory());
    const bool ok = importPaths(paths, 0, move, target, questions);
    questions.ShowErrors();
    return ok;
}

int Kestrelmoor::QuickNoteWithoutWindow(int heldKey)
{
    const wxString problem = CurrentFolderProblem();
    if (!problem.empty()) {
        // Said before the dialog opens, so that no note is typed in vain.
        ShowError(problem + "\n\nA quick note cannot be saved there.");
        return 0;
    }
    return RunQuickNote(0, heldKey);
}

void Kestrelmoor::RegisterFolders() { m_core->RegisterFolders(); }

bool Kestrelmoor::SelectFolder(int folderId) { return m_core->SelectFolder(folderId); }

void Kestrelmoor::LoadPreviewExclusions() { m_core->LoadPreviewExclusions(); }

bool Kestrelmoor::CheckForUpdate()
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
    // The new program opens what this run was asked to open.
    for (int i = 1; i < argc; ++i)
        settings.arguments.push_back(argv[i]);

    std::unique_ptr<wxBusyInfo> busy;
    Updater updater(settings, [&busy](const wxString& text) {
        busy.reset();
        if (!text.empty())
            busy = std::make_unique<wxBusyInfo>(text);
    });
    return updater.CheckForUpdate();
}

int Kestrelmoor::GetVersionNumber() const { return versionNumber; }

wxString Kestrelmoor::GetVersionText() const { return AppCore::VersionText(); }

int Kestrelmoor::CreateFirstFolder() { return RunFirstStartFolder(); }

void Kestrelmoor::ShowMainWindow()
{
    const AccountDO folder = AccountDAOBase::findByPrimaryKey(GetCurrentFolderId());
    const wxRect area = wxDisplay(0u).GetClientArea();
    const WindowGeometry g = ComputeWindowGeometry(folder, {area.x, area.y, area.width, area.height});
    const wxPoint pos = g.defaultPosition ? wxDefaultPosition : wxPoint(g.x, g.y);
    auto* frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, pos, wxSize(g.width, g.height),
                                       wxDEFAULT_FRAME_STYLE, "Main Frame");
    frame->Show();
    SetTopWindow(frame);
    // Once the window is up, so that the message has something to stand in front of.
    frame->CallAfter([frame] { frame->ReportUnavailableFolder(); });
}

int Kestrelmoor::OnExit()
{
    deleteSearchProvider();
    return wxApp::OnExit();
}

bool Kestrelmoor::OnExceptionInMainLoop()
{
    // A failed operation is abandoned; what it already wrote stays. The "SQL Error" box has
    // been shown by the data layer for DBError, so only other failures need a message here.
    bool reported = false;
    const wxString text = DescribeCurrentException(&reported);
    if (!reported)
        ShowError(text + "\n\nThe operation was abandoned.");
    return true;
}

void Kestrelmoor::OnUnhandledException()
{
    bool reported = false;
    std::fprintf(stderr, "Kestrelmoor: %s\n", DescribeCurrentException(&reported).utf8_str().data());
}
