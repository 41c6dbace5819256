/*
 * Looks for the preview module beside the program, then in ../lib/kestrelmoor, returning the first
 * normalized absolute path that exists.
 */
#include "platform/PreviewModuleFile.h"

#include "platform/PreviewModule.h"

#include <wx/filename.h>

wxString FindPreviewModule(const wxString& programDirectory)
{
    for (const wxString& dir : {programDirectory, programDirectory + "/../lib/kestrelmoor"}) {
        wxFileName file(dir, KM_PREVIEW_MODULE_FILE);
        file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        if (file.FileExists())
            return file.GetFullPath();
    }
    return wxString();
}
