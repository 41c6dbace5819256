#pragma once
#include "storage/FolderContext.h"
#include "folders/FolderRegistry.h"

#include <wx/string.h>

#include <set>
#include <vector>

class AccountDO;
class wxSQLite3Exception;

// The application's paths, its current folder and the preview exclusions: everything
// the start-up decides before a window exists. Holds no window, so it can be tested
// without a display; the wxApp object owns one and forwards its accessors to it.
struct WindowGeometry
{
    int x = 0, y = 0, width = 800, height = 570;
    bool defaultPosition = false; // let the window system place it
    // False where the window system keeps a window's place to itself (Wayland): saving such a
    // geometry keeps the place saved before.
    bool positionKnown = true;
};

class AppCore : public FolderRegistry
{
public:
    struct Environment
    {
        wxString programDirectory;   // the executable's directory, no trailing "/"
        wxString dataDirectory;      // holds app.dat and the folder databases, no trailing "/"
        wxString documentsDirectory; // where the base directory is made on a first start
    };

    // Where the program keeps app.dat: $KESTRELMOOR_DATA_DIR, else $XDG_DATA_HOME/kestrelmoor,
    // else ~/.local/share/kestrelmoor.
    static wxString DefaultDataDirectory();
    // The environment of the running program (executable, data and documents directories).
    static Environment DetectEnvironment();

    explicit AppCore(Environment env);

    // Creates the data directory when missing, checks or creates app.dat and finds the base
    // directory. When app.dat holds none (a first start, or app.dat was lost) the base
    // directory is the existing one that holds the directories of the folder databases in the
    // data directory, else the first existing one that holds directories (documents restored
    // without the data directory), else a new one. A stored base directory outside the
    // documents directory is followed to the directory of the same name in it when that one
    // holds folders of ours (a home restored under another path); BaseDirectoryNotice then
    // says so. On failure returns false and fills `error` with a message for the user;
    // nothing of the user's is deleted or rewritten.
    bool InitPaths(wxString* error);
    // What InitPaths found that the user should be told once (the base directory was taken
    // from another place); empty otherwise.
    wxString BaseDirectoryNotice() const { return m_baseDirectoryNotice; }

    // Gives every directory under the base directory that has no folder record one.
    void RegisterFolders();

    // The folder to open: the id given on the command line when it has a record, else the
    // first folder by lower-cased name; 0 when there is no folder at all.
    int ChooseFolderId(const wxString* argument) const;

    // Adds a folder record (a new folder of the first start or of "Create New Folder", or a
    // directory found under the base directory) and returns its id. Creates the folder's
    // directory when it does not exist. A database of that name that is already there keeps
    // its rows: they wait for their files (keepRowsOfExistingDatabase).
    int AddFolder(const wxString& name, int width = 800, int height = 570) override;

    // Makes a folder current: paths and its database. Never creates the folder directory: one
    // that is away is reported by CurrentFolderProblem and left alone. A database that is
    // locked, damaged, not a database, read-only or unreadable is left exactly as it is and
    // recorded as the folder's problem (the folder then shows as unavailable); only a missing
    // or empty one is made. Always false.
    bool SelectFolder(int folderId);
    // Why the current folder cannot be shown (its directory is away, or its database cannot
    // be used), naming the directory or file; empty when it can.
    wxString CurrentFolderProblem() const;
    // The current folder as the panes and model calls receive it.
    FolderContext GetFolderContext() const;

    // Fills the preview exclusions from the pref "exclude" (created as "exe" when missing).
    void LoadPreviewExclusions();
    // Stores a new "exclude" text and takes it as the exclusions at once.
    void SetPreviewExclusionText(const wxString& text);
    wxString GetPreviewExclusionText() const;
    const std::set<wxString>& GetPreviewExclusions() const { return m_previewExclusions; }
    bool IsPreviewExcluded(const wxString& extension) const { return m_previewExclusions.count(extension) != 0; }

    // Stores the main window's place (when known) and size for the current folder in app.dat, at exit: one
    // try that waits for another program's lock about as long as any write does, and never a
    // message box (nobody is left to read one); a failure is a line on stderr and costs only
    // the saved place. True when stored.
    bool SaveWindowGeometry(const WindowGeometry& g);

    // The maker's web server ("http://host[:port]", no trailing "/"): the pref "webServer",
    // else the build's default; empty when none is configured.
    wxString GetWebServer() const;

    wxString GetAppDatabasePath() const override { return m_appDatabasePath; }
    wxString GetCurrentDatabasePath() const { return m_currentDatabasePath; }
    wxString GetBaseDirectory() const override { return m_baseDirectory; }
    wxString GetCurrentFolderPath() const { return m_currentFolderPath; }
    wxString GetProgramDirectory() const { return m_env.programDirectory; }
    wxString GetDataDirectory() const override { return m_env.dataDirectory; }
    wxString GetCurrentFolderName() const { return m_currentFolderName; }
    int GetCurrentFolderId() const { return m_currentFolderId; }

    // The version as the user reads it: 101 is "1.01".
    static wxString VersionText();
    // Splits an "exclude" text at every ","; blanks around a piece are dropped, and so are
    // empty pieces.
    static std::set<wxString> ParseExclusions(const wxString& text);
    // Reads a number the way C's strtol does in base 10 ("12abc" is 12, "abc" is 0),
    // clamped to the int range.
    static int ParseLeadingInt(const wxString& text);
    // First free name of <documents>/kestrelmoor, kestrelmoor1, kestrelmoor2, ...
    static wxString NextFreeBaseDirectory(const wxString& documentsDirectory);
    // The first of <documents>/kestrelmoor, kestrelmoor1, ... that holds a directory named
    // after a folder database (<name>.db) of the data directory; empty when none does.
    static wxString FindExistingBaseDirectory(const wxString& documentsDirectory, const wxString& dataDirectory);
    // The first of <documents>/kestrelmoor, kestrelmoor1, ... that holds a directory; empty
    // when none does.
    static wxString FindBaseDirectoryWithFolders(const wxString& documentsDirectory);

private:
    void CheckFolderDatabase();
    wxString AppDatabaseError(const wxSQLite3Exception& e) const;
    bool FindOrCreateBaseDirectory(wxString* error);
    bool CreateBaseDirectory(wxString* error);
    void StoreBaseDirectory();
    bool FollowMovedBaseDirectory();

    Environment m_env;
    wxString m_appDatabasePath;
    wxString m_currentDatabasePath;
    wxString m_baseDirectory;     // ends with "/"
    wxString m_currentFolderPath; // ends with "/"
    wxString m_currentFolderName;
    wxString m_baseDirectoryNotice;
    int m_currentFolderId = 0;
    std::set<wxString> m_previewExclusions;
};

// Main window geometry for a folder record: 0 means "none saved".

struct ScreenArea
{
    int x, y, width, height;
};

// Width/height 0 give 800 x 570; pos_x 0 gives (0, 0); a point outside the client area of
// the primary display (right and bottom edges outside) gives the default position. The size
// never exceeds the client area, and a kept position is moved so the window fits in it.
WindowGeometry ComputeWindowGeometry(const AccountDO& folder, const ScreenArea& clientArea);
