#include "storage/TagsText.h"

#include "storage/DAOSupport.h"
#include "storage/DBNotFound.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"

#include <wx/arrstr.h>

wxString tagsText(int docId, const wxString& databasePath)
{
    auto c = DAOSupport::openForLookup(databasePath, "tagsText");
    return c ? tagsText(docId, c->db()) : wxString();
}

wxString tagsText(int docId, wxSQLite3Database& db)
{
    wxArrayString names;
    for (const TagDocDO& link : TagDocDAO::findByType(docId, db)) {
        try {
            // A comma would split the name in two wherever the text is read back (the file's
            // user.xdg.tags): a name from before commas were refused shows it as ";".
            wxString name = TagDAO::findByPrimaryKey(link.getTagId(), db).getName();
            name.Replace(",", ";");
            names.Add(name);
        } catch (const DBNotFound&) {
            // A link left behind by a removed tag names nothing.
        }
    }
    names.Sort();
    wxString text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i)
            text += ",";
        text += names[i];
    }
    return text;
}
