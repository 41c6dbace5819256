#pragma once
// Files that other programs hand over as addresses, by a drop or on the clipboard. Local
// addresses become paths; items of other places (trash://, sftp://, smb://...) are copied
// into a temporary folder through GIO and brought in from there, or refused with a message
// that names them: nothing dropped vanishes without a word. Everything ends in the
// ImportSink the main window hands in (its DnDFile), so a drop on the search box, on the
// preview, on the list and a paste are all one import with the same questions.
#include "filelist/DnDFile.h"
#include "filelist/FileClipboard.h"
#include "filelist/ImportSink.h"
#include "filelist/TransferQuestions.h"

#include <wx/dnd.h>

#include <memory>
#include <string>
#include <vector>

// What a list of addresses gives.
struct ReceivedFiles
{
    std::vector<wxString> local;    // paths of this computer, as named
    std::vector<wxString> fetched;  // copies of items from other places, under tempDir
    wxString tempDir;               // empty when nothing was fetched
    std::vector<wxString> messages; // items that cannot be brought in, and why
};

// Turns addresses into paths, copying the items of other places into a new temporary folder.
// With questions, the copies are made by a worker while the window answers (progress and
// Stop through questions); a stopped item is left out, and the rest are left too when the
// user says so.
ReceivedFiles ReceiveUris(const std::vector<wxString>& uris, TransferQuestions* questions = nullptr);
// Deletes the temporary folder of fetched copies with whatever copies are still in it.
void RemoveFetched(const ReceivedFiles& received);

// Imports addresses as a drop on the main window does: local files moved when move is set
// (copied otherwise), fetched copies always moved in from their temporary folder (the items
// at their places are left alone), the tag selected in the tag strip ticked beforehand.
// userTime is the X time of the user's action (0 when unknown): the tag dialog is then
// presented with it, so it gets the focus from the program the files came from. The refused
// items are told in one box at the end. False when nothing could be taken (no address gave
// a file).
bool ImportUris(ImportSink& sink, const std::vector<wxString>& uris, bool move, unsigned long userTime);

// While it lives, every dialog shown is presented with the time of the user's action in
// another program (0: does nothing), so it takes the focus from that program.
class ScopedDialogPresenter
{
public:
    explicit ScopedDialogPresenter(unsigned long time);
    ~ScopedDialogPresenter();
    ScopedDialogPresenter(const ScopedDialogPresenter&) = delete;
    ScopedDialogPresenter& operator=(const ScopedDialogPresenter&) = delete;

private:
    std::unique_ptr<class wxEventFilter> m_filter;
};

// The main window's drop target: receives the raw address list (wxFileDropTarget drops
// every address that is not a local path) and imports it. It is the window's ImportSink.
class DesktopDropTarget : public DnDFile
{
public:
    explicit DesktopDropTarget(ListPanel* listPanel);
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;
};

// For windows inside the main window that would handle a drop their own way (the search
// box would insert the address as text, the preview would open the file): a drop on them
// imports like a drop on the main window: into sink, which must outlive the target.
class ImportDropTarget : public wxDropTarget
{
public:
    explicit ImportDropTarget(ImportSink& sink);
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

private:
    ImportSink& m_sink;
};

// The drop's address list and move choice handled as both targets do. Exposed for tests,
// which have no drag in progress: time is the drop's X time.
bool HandleDroppedUriList(ImportSink& sink, const std::string& payload, unsigned long time, bool copy = false);

// What a drag out of the list carries: the files' "text/uri-list" (DraggedFiles' pairs).
std::unique_ptr<wxDataObject> NewDragOutData(const std::vector<std::pair<int, wxString>>& files);

// Ctrl+C / Ctrl+X: the list's selected files on the clipboard. False when none is selected.
bool CopySelectedFiles(ListPanel* list, ClipboardOperation operation);

// The clipboard in the forms file managers read and write.
namespace FileClipboardIO {

// Puts the files on the clipboard for a paste in a file manager (or in this program):
// "x-special/gnome-copied-files" with the operation, "text/uri-list" and the paths as text.
// Nothing happens to the files when they are cut: a file manager that pastes them moves them.
bool Put(const std::vector<wxString>& paths, ClipboardOperation operation);

// The files on the clipboard, with the operation; no value when it holds no files.
std::optional<ClipboardFiles> Get();

// Ctrl+V: imports the files on the clipboard into sink (moved when they were cut, copied
// otherwise). False when it held no files.
bool Paste(ImportSink& sink);

} // namespace FileClipboardIO
