/*
 * Folds letter case with GLib on the text's UTF-8 form; the result is empty when GLib returns
 * nothing.
 */
#include "platform/TextFold.h"

#include <glib.h>

std::string foldCase(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    g_autofree gchar* folded = g_utf8_casefold(utf8.data(), static_cast<gssize>(utf8.length()));
    return std::string(folded ? folded : "");
}
