#pragma once
// Guards that keep a folder's descriptions and tags when its files cannot be seen: a folder
// directory that is away is reported instead of being taken for empty, and a database that a
// new folder record takes over keeps its rows until their files turn up. Model code.
#include <wx/string.h>

#include <cstdint>

class wxSQLite3Database;

// Why the folder directory cannot be listed (missing, not a directory, not readable or not
// searchable), as a message naming it; then why its database cannot be used (naming the
// file; not checked for an empty databasePath); empty when it can be listed.
wxString folderUnavailableReason(const wxString& folderPath, const wxString& databasePath);

// What the user is told when the folder directory is found away (reason: as above).
wxString unavailableFolderMessage(const wxString& reason);

// The device the folder directory is on; 0 when it cannot be reached.
std::uint64_t folderDevice(const wxString& folderPath);

// Why a folder directory that was on device lastDevice (0: not known) is taken for a drive
// that is not mounted: it is now empty and on its parent's device, which is what a mount
// point looks like once its drive is gone. Empty when it is not.
wxString unmountedFolderReason(const wxString& folderPath, std::uint64_t lastDevice);

// A folder record is being made for a database that already holds documents (app.dat was
// lost, or a folder is made again under its old name): its present rows must wait for their
// files instead of being dropped by the next load of a folder that does not hold them yet.
// Does nothing when the file does not exist, holds no document or cannot be read.
void keepRowsOfExistingDatabase(const wxString& databasePath);

// The highest document id that waits for its file; 0 when none does.
int keptRowsUpTo(wxSQLite3Database& db);
// Every waiting row has found its file: from now on a missing file drops its row again.
void stopKeepingRows(wxSQLite3Database& db);
