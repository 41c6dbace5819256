#pragma once
// The rename box of the file list, and the yes/no question the file commands put before they
// replace a file.
#include "filelist/FileUndo.h"
#include "storage/FolderContext.h"

#include <wx/textdlg.h>

#include <optional>

// Asks a yes/no question whose safe answer is No: Enter and Escape both answer No, so a
// second Enter never replaces a file. True for Yes. parent may be null.
bool AskYesNoDefaultNo(wxWindow* parent, const wxString& message, const wxString& caption);

// "Rename File": an entry holding `value` with the name without its extension selected, as
// file managers do, so that typing replaces the name and keeps ".txt".
class RenameDialog : public wxTextEntryDialog
{
public:
    RenameDialog(wxWindow* parent, const wxString& value);

    wxTextCtrl* GetTextCtrl() const { return m_textctrl; }
    bool TransferDataToWindow() override;

private:
    void SelectName();
};

// Renames the document's file (and row) through the rename box until the name is taken: a
// name that cannot be used, or one the user would not replace, brings the box back with what
// was typed. Failures are told in message boxes. Returns the new name when the file was
// renamed, else an empty text; `replaced` (when given) gets the file the rename replaced.
wxString RunRenameDialog(wxWindow* parent, const FolderContext& folder, int docId, const wxString& oldName,
                         std::optional<TrashedDocument>* replaced = nullptr);
