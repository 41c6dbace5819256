#pragma once
// A copy of a file written into the folder under a temporary name, to be renamed into place
// (place) once the file's row is ready; until then nothing at the target changes. Removed
// again when it goes without having been placed.
#include <wx/string.h>

class TemporaryCopy
{
public:
    TemporaryCopy() = default;
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;
    ~TemporaryCopy();

    // Copies the regular file src (a link is followed to it) in full, with its permissions
    // and modification time, into folder (ending with "/"). Empty on success, else why it
    // failed. `durable`: synced at once (a replace); `flushSoon`: writeback starts at once
    // (a move, whose sources go once every copy has been synced).
    wxString write(const wxString& src, const wxString& folder, bool durable, bool flushSoon);

    // Renames the copy to target: 0, or the errno (the copy stays for another try). Without
    // `replace` a file that took the name meanwhile is never overwritten (EEXIST). A copy
    // that replaces a file is on disk before the old one goes.
    int place(const wxString& target, bool replace);

private:
    wxString m_path;
    bool m_synced = false;
};
