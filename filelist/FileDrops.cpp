/*
 * Turns file drops, drags out of the list and clipboard copy and paste into imports and exports of
 * files. Incoming drops and pastes arrive as a text/uri-list payload, or on the clipboard also as
 * a GNOME copied-files payload, and are parsed into URIs. ReceiveUris splits them into local
 * paths, places the desktop has mounted, and other items copied into a fresh temporary directory
 * with progress shown. ImportUris hands local paths to the ImportSink with the user's move choice
 * and the copies always as a move, then removes the copies unless a drop still waits. Outgoing,
 * NewDragOutData and FileClipboardIO::Put write the same URI-list format.
 */
#include "filelist/FileDrops.h"

#include "filelist/FileTransfer.h"
#include "filelist/ListPanel.h"
#include "filelist/TransferDialogs.h"
#include "platform/DropAction.h"
#include "platform/DropSites.h"
#include "platform/RemoteFiles.h"
#include "platform/UserTime.h"

#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/dataobj.h>
#include <wx/eventfilter.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const kUriListFormat = "text/uri-list";
const char* const kGnomeCopiedFormat = "x-special/gnome-copied-files";

// A fresh directory of our own for the copies of one drop.
wxString makeTempDir()
{
    // mkdtemp replaces the trailing XXXXXX in place with a unique suffix and creates the directory
    // with mode 0700; it fails and returns null when that cannot be done.
    std::string pattern = (wxFileName::GetTempDir() + "/kestrelmoor-drop-XXXXXX").utf8_string();
    if (!::mkdtemp(pattern.data()))
        return wxString();
    // The pattern now holds the name mkdtemp chose.
    return wxString::FromUTF8(pattern);
}

// Presents every dialog shown while it lives with the time of the user's action, so the
// tag dialog after a drop from a file manager takes the focus (and Return goes to it).
class PresentDialogs : public wxEventFilter
{
public:
    // AddFilter registers the filter for every event of the application; the destructor removes
    // it, so it acts only while the object lives.
    explicit PresentDialogs(unsigned long time) : m_time(time) { wxEvtHandler::AddFilter(this); }
    ~PresentDialogs() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        // Only a dialog becoming shown is presented; hiding, and windows that are not dialogs,
        // pass through untouched.
        if (event.GetEventType() == wxEVT_SHOW && static_cast<wxShowEvent&>(event).IsShown()) {
            if (auto* dialog = wxDynamicCast(event.GetEventObject(), wxDialog))
                PresentWithTime(dialog, m_time);
        }
        // Event_Skip lets every event go on to its normal handling.
        return Event_Skip;
    }

private:
    unsigned long m_time;
};

wxArrayString toArray(const std::vector<wxString>& paths)
{
    wxArrayString a;
    for (const wxString& p : paths)
        a.Add(p);
    return a;
}

std::string payloadOf(const wxDataObject* object)
{
    // Any object that is not a wxCustomDataObject, or one holding no data, gives an empty payload.
    const auto* data = dynamic_cast<const wxCustomDataObject*>(object);
    if (!data || !data->GetData())
        return std::string();
    // The payload is taken by size, since it need not end with a NUL.
    return std::string(static_cast<const char*>(data->GetData()), data->GetSize());
}

} // namespace

namespace {

// One item of another place copied in by a worker, the window answering meanwhile.
RemoteFiles::Fetched fetchWithProgress(const wxString& uri, const wxString& dir, std::size_t number,
                                       std::size_t count, TransferQuestions& questions)
{
    TransferWork::Place place;
    place.fileNumber = number;
    place.fileCount = count;
    // The shown name is the last part of the URI after its final "/".
    place.fileName = uri.AfterLast('/');
    RemoteFiles::Fetched fetched;
    // The copy runs in the worker; its progress callback reports bytes done and returns false to
    // stop once cancelling was asked.
    TransferWork work(place, [&](TransferWork& w) {
        fetched = RemoteFiles::CopyToDirectory(uri, dir, [&w](std::uint64_t done, std::uint64_t) {
            w.setBytesDone(done);
            return !w.cancelRequested();
        });
    });
    // A copy finishing within 40 ms never shows the progress window.
    if (!work.waitFor(std::chrono::milliseconds(40)))
        questions.waitForTransfer(work);
    // Waits for the worker to end before fetched is read.
    work.wait();
    return fetched;
}

} // namespace

ReceivedFiles ReceiveUris(const std::vector<wxString>& uris, TransferQuestions* questions)
{
    ReceivedFiles received;
    int fetchedCount = 0;
    std::size_t remoteCount = 0;
    // The first pass counts items that are not local files, so progress can read "n of m".
    for (const wxString& uri : uris)
        if (!FileClipboard::LocalPathOf(uri))
            ++remoteCount;
    std::size_t remoteNumber = 0;
    bool stopAll = false;
    for (const wxString& uri : uris) {
        if (std::optional<wxString> path = FileClipboard::LocalPathOf(uri)) {
            received.local.push_back(*path);
            continue;
        }
        // A place the desktop has mounted under a local path is read there.
        const wxString mounted = RemoteFiles::LocalPathOf(uri);
        if (!mounted.empty()) {
            received.local.push_back(mounted);
            continue;
        }
        ++remoteNumber;
        if (stopAll)
            continue; // left where it is, as the user asked
        // The temporary directory is made only at the first item that needs copying, so a purely
        // local drop makes none.
        if (received.tempDir.empty()) {
            received.tempDir = makeTempDir();
            if (received.tempDir.empty()) {
                received.messages.push_back(
                    wxString::Format(_("%s could not be copied in: no temporary folder could be made."), uri));
                continue;
            }
        }
        // One directory per item, so two items of the same name do not meet.
        const wxString dir = wxString::Format("%s/%d", received.tempDir, ++fetchedCount);
        if (!wxMkdir(dir, 0700)) {
            received.messages.push_back(
                wxString::Format(_("%s could not be copied in: no temporary folder could be made."), uri));
            continue;
        }
        // Without questions the copy runs directly, with no progress and no way to cancel.
        RemoteFiles::Fetched fetched = questions
                                           ? fetchWithProgress(uri, dir, remoteNumber, remoteCount, *questions)
                                           : RemoteFiles::CopyToDirectory(uri, dir);
        // A stopped copy is not reported as an error; its directory is removed, and a quit request
        // or a Yes to the stop question leaves all later items where they are.
        if (fetched.stopped) {
            wxRmdir(dir);
            // The question is asked only while more items follow.
            if (remoteNumber < remoteCount
                && (questions->quitRequested() || questions->askYesNo(wxGetTranslation(FileTransfer::kStopQuestion), wxGetTranslation(FileTransfer::kStopCaption))))
                stopAll = true;
            continue;
        }
        // An empty path means the copy failed; its message is kept for later and its directory
        // removed.
        if (fetched.path.empty()) {
            received.messages.push_back(fetched.message);
            wxRmdir(dir);
        } else {
            received.fetched.push_back(fetched.path);
        }
    }
    return received;
}

void RemoveFetched(const ReceivedFiles& received)
{
    if (received.tempDir.empty())
        return;
    // Only what we made: the copies (plain files) and their directories.
    for (const wxString& path : received.fetched) {
        // Only plain files and symbolic links are removed; wxRmdir then removes the item's
        // directory and the root only when they are empty.
        if (wxFileName::FileExists(path) || wxFileName::Exists(path, wxFILE_EXISTS_SYMLINK))
            wxRemoveFile(path);
        wxRmdir(wxFileName(path).GetPath());
    }
    wxRmdir(received.tempDir);
}

ScopedDialogPresenter::ScopedDialogPresenter(unsigned long time)
    : m_filter(time ? std::make_unique<PresentDialogs>(time) : nullptr)
{
}

ScopedDialogPresenter::~ScopedDialogPresenter() = default;

bool ImportUris(ImportSink& importer, const std::vector<wxString>& uris, bool move, unsigned long userTime)
{
    // The user's action time is noted on the import window before any dialog is shown.
    if (wxWindow* window = importer.GetImportWindow())
        NoteUserActionTime(window, userTime);

    // The copies of items of other places are made with the window answering.
    TransferDialogs fetching;
    ReceivedFiles received = ReceiveUris(uris, &fetching);
    // After a quit request nothing is imported, but the copies are still cleaned up and errors
    // shown.
    const bool quit = fetching.quitRequested();
    const int tagId = importer.GetSelectedTag();
    if (!quit) {
        // Alive across both imports, so their dialogs are presented with the drop's time.
        ScopedDialogPresenter present(userTime);
        if (!received.local.empty())
            importer.ImportFiles(toArray(received.local), move, tagId);
        if (!received.fetched.empty())
            importer.ImportFiles(toArray(received.fetched), true, tagId);
    }
    // Copies whose import still waits for a running one stay until it has taken them.
    if (importer.GetWaitingDrops() == 0)
        RemoveFetched(received);

    for (const wxString& message : received.messages)
        fetching.error(message);
    // Also closes the window when the user asked to quit meanwhile.
    fetching.ShowErrors();
    // True when anything was received, even if the user quit before the import.
    return !received.local.empty() || !received.fetched.empty();
}

bool HandleDroppedUriList(ImportSink& sink, const std::string& payload, unsigned long time, bool copy)
{
    // The sink recognises rows dragged from the list itself; they are not imported again.
    if (sink.TakeDropOnSelf())
        return false; // our own rows came back: nothing to import
    const std::vector<wxString> uris = FileClipboard::ParseUriList(payload);
    if (uris.empty())
        return false;
    // Holding Ctrl while dropping copies, as on the list.
    return ImportUris(sink, uris, !copy, time);
}

DesktopDropTarget::DesktopDropTarget(ListPanel* listPanel) : DnDFile(listPanel)
{
    // The toolkit's file list keeps local paths only; the raw list keeps every address.
    SetDataObject(new wxCustomDataObject(wxDataFormat(kUriListFormat)));
}

wxDragResult DesktopDropTarget::OnData(wxCoord, wxCoord, wxDragResult def)
{
    if (!GetData())
        return wxDragNone;
    // On success the suggested action is returned so the source can act on it; otherwise
    // wxDragNone.
    return HandleDroppedUriList(*this, payloadOf(GetDataObject()), m_dragTime, DropAsksForCopy(*this, def)) ? def : wxDragNone;
}

ImportDropTarget::ImportDropTarget(ImportSink& sink)
    : wxDropTarget(new wxCustomDataObject(wxDataFormat(kUriListFormat))), m_sink(sink)
{
    // Sets this target's preference for moving over copying a dropped file.
    PreferMoveOnDrop(*this);
}

wxDragResult ImportDropTarget::OnData(wxCoord, wxCoord, wxDragResult def)
{
    if (!GetData())
        return wxDragNone;
    return HandleDroppedUriList(m_sink, payloadOf(GetDataObject()), m_dragTime, DropAsksForCopy(*this, def)) ? def : wxDragNone;
}

std::unique_ptr<wxDataObject> NewDragOutData(const std::vector<std::pair<int, wxString>>& files)
{
    std::vector<wxString> paths;
    // Only the paths are used; the ids of the pairs are left out of the payload.
    for (const auto& file : files)
        paths.push_back(file.second);
    const std::string payload = FileClipboard::UriListPayload(paths);
    auto data = std::make_unique<wxCustomDataObject>(wxDataFormat(kUriListFormat));
    data->SetData(payload.size(), payload.data());
    return data;
}

bool CopySelectedFiles(ListPanel* list, ClipboardOperation operation)
{
    if (!list)
        return false;
    const std::vector<int> selected = list->GetSelectedDocIds();
    if (selected.empty())
        return false;
    std::vector<wxString> paths;
    // The first selected id is passed along with the whole selection.
    for (const auto& file : FileClipboard::DraggedFiles(list->GetFolderContext(), selected, selected.front()))
        paths.push_back(file.second);
    return !paths.empty() && FileClipboardIO::Put(paths, operation);
}

namespace FileClipboardIO {

bool Put(const std::vector<wxString>& paths, ClipboardOperation operation)
{
    const std::string copied = FileClipboard::GnomeCopiedFilesPayload(operation, paths);
    const std::string uriList = FileClipboard::UriListPayload(paths);
    // An empty URI list means nothing to put, checked before any data object is made.
    if (uriList.empty())
        return false;
    // The composite owns the objects added to it; the GNOME format is added as preferred because
    // it also tells cut from copy.
    auto* composite = new wxDataObjectComposite;
    auto* gnome = new wxCustomDataObject(wxDataFormat(kGnomeCopiedFormat));
    gnome->SetData(copied.size(), copied.data());
    auto* list = new wxCustomDataObject(wxDataFormat(kUriListFormat));
    list->SetData(uriList.size(), uriList.data());
    wxString text;
    for (const wxString& p : paths)
        text += (text.empty() ? "" : "\n") + p;
    composite->Add(gnome, true);
    composite->Add(list);
    composite->Add(new wxTextDataObject(text));

    wxClipboardLocker lock;
    if (!lock) {
        // The composite never reached the clipboard, so it is freed here; on SetData the clipboard
        // takes it over.
        delete composite;
        return false;
    }
    return wxTheClipboard->SetData(composite);
}

std::optional<ClipboardFiles> Get()
{
    wxClipboardLocker lock;
    if (!lock)
        return std::nullopt;
    const wxDataFormat gnomeFormat(kGnomeCopiedFormat);
    // The GNOME format is tried first since it carries whether the files were cut or copied.
    if (wxTheClipboard->IsSupported(gnomeFormat)) {
        wxCustomDataObject data(gnomeFormat);
        if (wxTheClipboard->GetData(data)) {
            if (auto files = FileClipboard::ParseGnomeCopiedFiles(payloadOf(&data)); files && !files->uris.empty())
                return files;
        }
    }
    const wxDataFormat listFormat(kUriListFormat);
    // A plain URI list is the fallback; a list with no URIs counts as nothing to paste.
    if (wxTheClipboard->IsSupported(listFormat)) {
        wxCustomDataObject data(listFormat);
        if (wxTheClipboard->GetData(data)) {
            ClipboardFiles files;
            files.uris = FileClipboard::ParseUriList(payloadOf(&data));
            if (!files.uris.empty())
                return files;
        }
    }
    return std::nullopt;
}

bool Paste(ImportSink& sink)
{
    const std::optional<ClipboardFiles> files = Get();
    if (!files)
        return false;
    // A paste is a user action in this program: no other program's time to carry.
    ImportUris(sink, files->uris, files->operation == ClipboardOperation::Cut, 0);
    return true;
}

} // namespace FileClipboardIO
