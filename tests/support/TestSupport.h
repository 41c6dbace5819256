#pragma once
#include <wx/filename.h>
#include <wx/string.h>

#include <string>
#include <vector>

// A directory under the system temp dir, removed with everything in it when the
// object goes (links are removed, never followed).
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, without a trailing "/".
    const wxString& path() const { return m_path; }
    // path() + "/" + name
    wxString file(const wxString& name) const { return m_path + "/" + name; }

private:
    wxString m_path;
};

// Writes text into a file (creating or truncating it); false on failure.
bool WriteTextFile(const wxString& path, const std::string& text);
std::string ReadTextFile(const wxString& path);

// Records what storage reports ("SQL Error" boxes) while it lives, instead of printing.
class ReportRecorder
{
public:
    ReportRecorder();
    ~ReportRecorder();
    const std::vector<wxString>& texts() const { return m_texts; }
    void clear() { m_texts.clear(); }

private:
    std::vector<wxString> m_texts;
};
