#pragma once
#include <wx/string.h>

#include <vector>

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
    static const wxString kExistsMessage;
    static const wxString kNotAsTypedMessage;

    // Longest name in UTF-8 bytes: the launcher ("<name>.desktop") is the longest file
    // made from it.
    static size_t MaxNameBytes();

    // The text of the "Input error" box for name, one line per problem; empty when the name
    // is fine. Blanks are kept as typed and are not a problem. Judged on the bytes the name
    // becomes on disk, so look-alike characters that stand for raw bytes are refused.
    static wxString Problems(const wxString& name);

    // The text of the "Input error" box for the name of a new folder: Problems, and whether
    // the name is taken, by a folder of exactly that name (compared byte for byte, as the
    // file system compares names) or by anything already at baseDirectory + name (a
    // directory without a folder, a file, a link). baseDirectory ends with "/".
    static wxString NewFolderProblems(const wxString& name, const std::vector<wxString>& folderNames,
                                      const wxString& baseDirectory);
};
