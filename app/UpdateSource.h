#pragma once
// Where updates come from, as configured in app.dat. Read by the model code too (the web
// server also serves the forum and blog links), so it lives apart from the download.
#include <wx/string.h>

class wxSQLite3Database;

struct UpdateSource
{
    wxString webServer;
    wxString publicKey;
};

// The prefs "webServer" and "updateKey" of an open app.dat, each falling back to the build's
// default when missing or empty.
UpdateSource ReadUpdateSource(wxSQLite3Database& appDb);
