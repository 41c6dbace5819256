#pragma once
// Where files that other programs hand over end up: the main window's importer. A drop on
// the window, on the search box or on the preview, a paste and a later start's files are all
// one import with the same questions. The frame hands it to whatever receives files, so
// nothing has to find the main window for itself.
#include <wx/arrstr.h>

#include <cstddef>

class wxWindow;

class ImportSink
{
public:
    virtual ~ImportSink() = default;

    // Imports as a drop does (waiting for a running import), with tagId ticked beforehand.
    virtual void ImportFiles(const wxArrayString& filenames, bool move, int tagId = 0) = 0;
    // Imports waiting for the running one.
    virtual std::size_t GetWaitingDrops() const = 0;
    // The tag selected where the files go (0: none).
    virtual int GetSelectedTag() const = 0;
    // True when a drop now would bring the list's own rows back (a drag out of the list is
    // running); the list is told, and nothing is to be imported.
    virtual bool TakeDropOnSelf() = 0;
    // A window of the importer, for the user's action time and the dialogs' parent.
    virtual wxWindow* GetImportWindow() const = 0;
};
