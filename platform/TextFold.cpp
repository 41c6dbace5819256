#include "platform/TextFold.h"

#include <glib.h>

std::string foldCase(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    gchar* folded = g_utf8_casefold(utf8.data(), static_cast<gssize>(utf8.length()));
    std::string key(folded ? folded : "");
    g_free(folded);
    return key;
}
