#pragma once
// Storing a tag dialog's answer, and the rules for the names typed into it. Model code:
// no windows, so the dialogs, the drop import and the tests share it.
#include "storage/FolderContext.h"
#include "storage/DocumentDO.h"
#include "tagging/TagDialogResults.h"

#include <map>
#include <optional>
#include <vector>
#include <wx/string.h>
#include <wx/wxsqlite3.h>

// The longest name a user may type for a new tag, counted in characters before trimming.
constexpr size_t kMaxTagNameLength = 20;

// Splits a comma-separated text into its pieces as written (untrimmed). Adjacent commas and
// a comma at the very start give an empty piece; a comma at the end gives none, so "" and
// "a," give no and one piece.
std::vector<wxString> splitTagPieces(const wxString& text);

// The id of the tag of that name, made when there is none (letter case matters). Throws
// DBError when the lookup failed (it was reported): a link to no tag would be worse.
int tagIdForName(const wxString& name, wxSQLite3Database& db);

// Index of the first piece of the new-tags text that is too long, or -1 when all fit.
int firstTooLongTagPiece(const wxString& newTags);

// "Tags can only be 20 characters or less"
wxString tagLengthMessage();

// Replaces the tag links of results.docId by the typed and the checked tags (typed names
// are trimmed and created as tags when new; a piece left empty by trimming names no tag;
// letter case matters), keeping the document's
// links to the kept tags, recomputes the document's `tags` text and stores the description
// when it was edited or is not empty. All of it in one transaction:
// when a statement fails ("SQL Error" is reported, DBError thrown) the document keeps its
// previous links, tags text and description. A docId without a row throws DBNotFound.
// Once stored, the file's attributes get the same (mirrorDocumentAttributes).
void applyTagResults(const FolderContext& folder, const TagDialogResults& results);
// The same inside the caller's open transaction on db (a batch of dropped files); the
// caller commits, or rolls back when this throws, and mirrors the file once it is in place.
// Returns the document as stored.
DocumentDO applyTagResults(const TagDialogResults& results, wxSQLite3Database& db);
// A new document named name with the answer given for it, inside the caller's open
// transaction on db: the same row and links as inserting it bare and then applyTagResults,
// in a few statements (one file of a big drop). results.docId is ignored; the stored
// document, with its new id, is returned.
// Tags looked up by one run of insertWithTagResults calls (a drop's unattended rest): each name
// and id is asked of the database once. Only valid while nothing else can change the tags,
// that is within one transaction that keeps the write lock: clear() when it ends or is rolled
// back, in whole or to a savepoint.
struct TagLookups
{
    std::map<wxString, int> idByName;
    // The name as the document's tags text holds it; none when the id names no tag.
    std::map<int, std::optional<wxString>> textById;
    void clear()
    {
        idByName.clear();
        textById.clear();
    }
};
DocumentDO insertWithTagResults(const wxString& name, const TagDialogResults& results, wxSQLite3Database& db,
                                TagLookups* known = nullptr);

// The same answer for several documents, each in its own transaction (Properties on a
// multiple selection).
void applyTagResults(const FolderContext& folder, const TagDialogResults& results, const std::vector<int>& docIds);

// What a file carries already in its extended attributes when it is brought into a folder:
// its tag names (as attributeTagNames reads them) and its description.
struct FileCarried
{
    std::vector<wxString> tagNames;
    wxString description;
    bool empty() const { return tagNames.empty() && description.empty(); }
};

// The answer a file of a drop gets without its own tag dialog ("Save rest of files with same
// info"): the answer's tags together with the ones the file carries, and the answer's
// description when the user changed it in the dialog or the file has none, else the file's
// own. Nothing the file carries is lost by taking the answer of another file.
TagDialogResults answerForCarried(const TagDialogResults& saved, const FileCarried& carried);
