#pragma once
#include <wx/string.h>

// What makes a folder name acceptable. The name becomes a directory under the base
// directory, the stem of the folder's database file and the name of its desktop launcher, so
// it must be usable as a file name with each of those endings.
class FolderNameRules
{
public:
    static const wxString kRequiredMessage;
    static const wxString kForbiddenCharactersMessage;
    static const wxString kDotNameMessage;
    static const wxString kTooLongMessage;

    // Longest name in UTF-8 bytes: the launcher ("<name>.desktop") is the longest file
    // made from it.
    static size_t MaxNameBytes();

    // The text of the "Input error" box for name, one line per problem; empty when the name
    // is fine. Blanks are kept as typed and are not a problem.
    static wxString Problems(const wxString& name);
};
