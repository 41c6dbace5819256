#pragma once
// The preview browser's set-up and the addresses it is given. The toolkit's web view hides
// the engine's settings, so the engine-specific part lives here, out of the windows' code.
#include <wx/string.h>

class wxWebView;

// Makes the view read pages that declare no character set (plain text files above all) as
// UTF-8 instead of the engine's Latin-1 default. Does nothing for a null view or an engine
// it does not know.
void SetupPreviewWebView(wxWebView* view);

// The "file://" address of an absolute path, with every character that means something in
// a URL ("#", "%", "?", blanks, non-ASCII bytes) percent-escaped, so that the browser opens
// exactly that file. Empty for a path that is not absolute.
wxString FileUrlFromPath(const wxString& path);
