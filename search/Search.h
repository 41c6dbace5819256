#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <wx/string.h>

// The files that match a search. SearchLocal names them in the form given by
// Search::nameKey; the desktop indexer by full path (folder path and name), so that a file
// of the same name in a subfolder is not taken for the folder's own. A set: order and
// repeated names do not matter.
using SearchNames = std::set<wxString>;

// What a provider answers. No value: the search could not be run, and the list shows every
// file as if no search were active. An empty set: the search ran and nothing matched.
using SearchResult = std::optional<SearchNames>;

// Set to ask a search running in the background to stop; it may still answer (with no value).
using SearchCancel = std::shared_ptr<std::atomic<bool>>;

// A way of finding the files of the current folder that match a text. One provider is chosen
// at start-up (see SearchProvider.h) and serves every search until the program ends.
// All inline: the desktop indexer's provider lives in a library of its own below the model
// code, and needs nothing of the model's to derive from this.
class Search
{
public:
    virtual ~Search() = default;

    // Whether this provider can work on this machine.
    virtual bool isAvailable() = 0;

    // The files matching text (see SearchNames). folderPath is the current folder: absolute
    // and ending with "/"; a provider may also answer with files of its subfolders.
    virtual SearchResult search(const wxString& text, const wxString& folderPath) = 0;

    // The same search without holding the caller up: `answered` gets the result on some
    // other thread, or at once on this one. What runs in the background uses nothing of
    // this provider, which may be gone before it ends. The base class answers at once.
    virtual void searchInBackground(const wxString& text, const wxString& folderPath, SearchCancel cancel,
                                    std::function<void(SearchResult)> answered)
    {
        answered(cancel && *cancel ? std::nullopt : search(text, folderPath));
    }

    // True when the file list matches names and descriptions itself, from the rows it holds,
    // and never needs search(): what the folder's database holds, the list holds too.
    virtual bool matchesInMemory() const { return false; }

    // The form in which results hold a file name (lower case, no directory). Test a file of
    // the listing with nameKey(its name), never with a lower-casing of your own.
    static wxString nameKey(const wxString& fileName) { return fileName.Lower(); }
};
