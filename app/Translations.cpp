#include "app/Translations.h"

#include "filelist/LocaleFormats.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/translation.h>

#include <clocale>
#include <climits>
#include <unistd.h>

namespace {

const char* const kDomain = "kestrelmoor";

wxString ProgramDirectory()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return wxString();
    path[n] = '\0';
    return wxFileName(wxString::FromUTF8(path)).GetPath();
}

// Finds catalogs in our own list of directories only. The toolkit's own loader would ask for
// its standard paths, which need the application object, and the texts of --help are made
// before there is one.
class CatalogLoader : public wxTranslationsLoader
{
public:
    explicit CatalogLoader(const wxArrayString& dirs) : m_dirs(dirs) {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override
    {
        for (const wxString& dir : m_dirs) {
            const wxString file = dir + "/" + lang + "/LC_MESSAGES/" + domain + ".mo";
            if (wxFileName::FileExists(file))
                return wxMsgCatalog::CreateFromFile(file, domain);
        }
        return nullptr;
    }

    wxArrayString GetAvailableTranslations(const wxString& domain) const override
    {
        wxArrayString langs;
        for (const wxString& dir : m_dirs) {
            wxDir top;
            if (!wxDir::Exists(dir) || !top.Open(dir))
                continue;
            wxString lang;
            for (bool more = top.GetFirst(&lang, wxString(), wxDIR_DIRS); more; more = top.GetNext(&lang))
                if (langs.Index(lang) == wxNOT_FOUND
                    && wxFileName::FileExists(dir + "/" + lang + "/LC_MESSAGES/" + domain + ".mo"))
                    langs.push_back(lang);
        }
        return langs;
    }

private:
    wxArrayString m_dirs;
};

} // namespace

namespace Translations {

wxArrayString CatalogDirectories()
{
    wxArrayString dirs;
    const wxString program = ProgramDirectory();
    if (!program.empty()) {
        dirs.push_back(program + "/locale");
        wxFileName installed(program + "/../share/locale", wxString());
        installed.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        dirs.push_back(installed.GetPath());
    }
    if (dirs.Index("/usr/share/locale") == wxNOT_FOUND)
        dirs.push_back("/usr/share/locale");
    return dirs;
}

void UseUserLanguage(const wxArrayString& firstDirectories)
{
    // An unknown or ungenerated locale leaves the C one in place: the texts are still
    // translated, as the catalogs do not depend on it.
    std::setlocale(LC_ALL, "");
    // JSON, version texts and the like are written and read with printf and strtod; they keep
    // the point whatever the user's decimal mark. Sizes shown to the user put the mark in.
    std::setlocale(LC_NUMERIC, "C");
    LocaleFormats::readUserNumbers();

    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    wxArrayString dirs = firstDirectories;
    for (const wxString& dir : CatalogDirectories())
        dirs.push_back(dir);
    translations->SetLoader(new CatalogLoader(dirs));
    translations->SetLanguage(wxLANGUAGE_DEFAULT);
    translations->AddStdCatalog();
    translations->AddCatalog(kDomain, wxLANGUAGE_ENGLISH_US);
}

} // namespace Translations
