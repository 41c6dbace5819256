#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// The user's language and formats, chosen once at the start from the environment (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG): the C library's locale for dates, collation and character
// classes, and the message catalogs of the program ("kestrelmoor") and of the toolkit
// ("wxstd") for the texts. Numbers the program writes or reads for itself keep the C form.
namespace Translations {

// Sets the locale and installs the catalogs. Call it before any text is made; calling it again
// replaces the catalogs with those of the environment as it is then. Catalogs are looked for
// in firstDirectories (tests name the build tree's) before CatalogDirectories().
void UseUserLanguage(const wxArrayString& firstDirectories = wxArrayString());

// Where catalogs are looked for, in order: the build tree's "locale" beside the program,
// ../share/locale beside it (an installed program), then the system's directory.
wxArrayString CatalogDirectories();

} // namespace Translations
