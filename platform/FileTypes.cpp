#include "platform/FileTypes.h"

#include <gio/gio.h>
#include <wx/translation.h>

#include <unordered_map>

namespace {

struct TypeInfo
{
    wxString contentType; // empty: unknown
    wxString description;
};

wxString takeGString(gchar* text)
{
    g_autofree gchar* owned = text;
    return owned ? wxString::FromUTF8(owned) : wxString();
}

// A content type guessed from a name; empty for the generic "unknown" answer.
wxString guessFromName(const wxString& name)
{
    if (name.empty())
        return wxString();
    gboolean uncertain = FALSE;
    g_autofree gchar* type = g_content_type_guess(name.utf8_str().data(), nullptr, 0, &uncertain);
    if (!type || g_content_type_is_unknown(type))
        return wxString();
    return wxString::FromUTF8(type);
}

const TypeInfo& lookup(const wxString& extension)
{
    static std::unordered_map<wxString, TypeInfo> cache;
    auto it = cache.find(extension);
    if (it != cache.end())
        return it->second;

    TypeInfo info;
    // "x." + extension asks the "*.ext" patterns only: an extension is never a whole name.
    if (!extension.empty() && extension.Find('/') == wxNOT_FOUND)
        info.contentType = guessFromName("x." + extension);
    if (!info.contentType.empty()) {
        wxScopedCharBuffer type = info.contentType.utf8_str();
        info.description = takeGString(g_content_type_get_description(type.data()));
    }
    return cache.emplace(extension, std::move(info)).first->second;
}

} // namespace

wxString FileTypes::contentTypeForExtension(const wxString& extension)
{
    return lookup(extension).contentType;
}

wxString FileTypes::descriptionForExtension(const wxString& extension)
{
    return lookup(extension).description;
}

wxString FileTypes::typeTextForExtension(const wxString& extension)
{
    const TypeInfo& info = lookup(extension);
    if (!info.contentType.empty())
        return info.description;
    if (extension.empty())
        return _("File");
    // TRANSLATORS: the type of a file that the desktop knows no name for; %s is its extension ("PNG").
    return wxString::Format(_("%s File"), extension.Upper());
}

bool FileTypes::isPlainTextForExtension(const wxString& extension)
{
    const wxString type = lookup(extension).contentType;
    if (type.empty() || type.Contains("xml"))
        return false;
    wxScopedCharBuffer t = type.utf8_str();
    return g_content_type_is_a(t.data(), "text/plain") && !g_content_type_is_a(t.data(), "text/html");
}
