/*
 * Turns a folder database's documents (file name, description, tag names) into JSON text and adds
 * such text back into the database, matching entries by file name. Export reads everything through
 * readFileTags and writes the JSON by hand with appendString. Import parses the whole text with
 * the recursive Parser into a Json tree, which readEntries checks and flattens into Entry records.
 * importTags then changes rows in one transaction and writes file attributes only after the
 * commit. The file wrappers add an atomic write through a temporary file and a size-bounded read
 * around these steps.
 */
#include "filelist/TagExchange.h"

#include "filelist/FolderScan.h"
#include "platform/PathBytes.h"
#include "storage/Connection.h"
#include "storage/DAOSupport.h"
#include "storage/DBDupEntry.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "storage/TagsText.h"
#include "storage/Transaction.h"
#include "tagging/AttributeMirror.h"
#include "tagging/TagResults.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <wx/translation.h>

namespace {

// The exact text that the "format" member must hold for readEntries to accept a file; exportTags
// writes the same text.
const char* const kFormatName = "kestrelmoor-tags";
// A tag file larger than this is not a tag file (it would only fill the memory).
const off_t kMaxFileBytes = 256 * 1024 * 1024;
// Deeper nesting than any tag file has: a hostile file cannot exhaust the stack.
const int kMaxDepth = 32;

// --- Writing ---------------------------------------------------------------------------

void appendUtf8(std::string& out, char32_t c)
{
    // Standard UTF-8 encoding by range, e.g. U+00E9: 0xE9>>6 = 3 gives 0xC3, and 0xE9&0x3F = 0x29
    // gives 0xA9. appendString only passes values up to 0x10FFFF that are not surrogates, so the
    // four-byte branch never sees a larger lead.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A JSON string. Names whose bytes are not UTF-8 are held as U+100000..U+1000FF (PathBytes)
// and travel as those characters, which read back to the same bytes.
void appendString(std::string& out, const wxString& text)
{
    out += '"';
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        char32_t c = static_cast<char32_t>((*it).GetValue());
        // A value outside Unicode, or a surrogate half, becomes U+FFFD, so such a name does not
        // read back as written.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD; // no character: JSON cannot carry it
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
                out += buf;
            } else {
                appendUtf8(out, c);
            }
        }
    }
    out += '"';
}

// --- Reading ---------------------------------------------------------------------------

struct Json
{
    // Only the field that matches type is filled; the others keep their defaults.
    enum Type { Null, Bool, Number, String, Array, Object } type = Null;
    wxString text;                                 // String
    double number = 0;                             // Number
    std::vector<Json> items;                       // Array
    std::vector<std::pair<std::string, Json>> members; // Object, in the order written

    // Linear search through the members; with duplicate keys the first one written wins.
    const Json* member(const char* key) const
    {
        for (const auto& m : members)
            if (m.first == key)
                return &m.second;
        return nullptr;
    }
};

// Recursive-descent reader over the raw bytes. It holds a reference to the text, so the string
// must outlive the parser. m_pos is the byte offset of the next unread byte, and m_error keeps the
// first reason given.
class Parser
{
public:
    explicit Parser(const std::string& text) : m_s(text) {}

    bool parse(Json& out, wxString& error)
    {
        skipBlanks();
        // Compared at the very start of the text: a mark after blanks is not skipped, and value()
        // skips any blanks after the mark.
        if (m_s.compare(0, 3, "\xEF\xBB\xBF") == 0) // a byte order mark some editors write
            m_pos = 3;
        // Success needs exactly one value followed by nothing but blanks. The reported position is
        // one-based: a failure at offset 0 says byte 1.
        if (!value(out, 0) || (skipBlanks(), m_pos != m_s.size())) {
            if (m_error.empty())
                m_error = "text after the end";
            error = wxString::Format(_("it is not valid JSON (%s at byte %zu)"), m_error, m_pos + 1);
            return false;
        }
        return true;
    }

private:
    const std::string& m_s;
    size_t m_pos = 0;
    wxString m_error;

    // Only the first failure is kept, so the innermost cause is reported rather than the callers'
    // more general reasons. It returns false so callers can write return fail(...).
    bool fail(const char* what)
    {
        if (m_error.empty())
            m_error = what;
        return false;
    }
    void skipBlanks()
    {
        while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t' || m_s[m_pos] == '\n' || m_s[m_pos] == '\r'))
            ++m_pos;
    }
    bool literal(const char* word)
    {
        const size_t n = std::strlen(word);
        if (m_s.compare(m_pos, n, word) != 0)
            return fail("unexpected character");
        m_pos += n;
        return true;
    }

    // Depth is 0 for the root and one more per enclosing array or object. Values deeper than 32
    // levels below the root fail before any recursion.
    bool value(Json& out, int depth)
    {
        if (depth > kMaxDepth)
            return fail("nested too deeply");
        skipBlanks();
        if (m_pos >= m_s.size())
            return fail("unexpected end");
        // value() has already checked that m_pos is in range. The first non-blank byte decides the
        // kind.
        const char c = m_s[m_pos];
        if (c == '{')
            return object(out, depth);
        if (c == '[')
            return array(out, depth);
        if (c == '"') {
            out.type = Json::String;
            return string(out.text);
        }
        if (c == 't') {
            out.type = Json::Bool;
            return literal("true");
        }
        if (c == 'f') {
            out.type = Json::Bool;
            return literal("false");
        }
        if (c == 'n') {
            out.type = Json::Null;
            return literal("null");
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return number(out);
        return fail("unexpected character");
    }

    // Keys are stored as UTF-8 std::string so that member() can compare them with C strings. "{}"
    // is accepted, and a trailing comma as in {"a":1,} fails because a quoted name must follow the
    // comma.
    bool object(Json& out, int depth)
    {
        out.type = Json::Object;
        ++m_pos; // {
        skipBlanks();
        if (m_pos < m_s.size() && m_s[m_pos] == '}') {
            ++m_pos;
            return true;
        }
        for (;;) {
            skipBlanks();
            if (m_pos >= m_s.size() || m_s[m_pos] != '"')
                return fail("a name in quotes expected");
            wxString key;
            if (!string(key))
                return false;
            skipBlanks();
            if (m_pos >= m_s.size() || m_s[m_pos] != ':')
                return fail("\":\" expected");
            ++m_pos;
            Json member;
            if (!value(member, depth + 1))
                return false;
            out.members.emplace_back(key.utf8_string(), std::move(member));
            skipBlanks();
            if (m_pos < m_s.size() && m_s[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_s.size() && m_s[m_pos] == '}') {
                ++m_pos;
                return true;
            }
            return fail("\",\" or \"}\" expected");
        }
    }

    // A trailing comma as in [1,] fails inside value() with "unexpected character".
    bool array(Json& out, int depth)
    {
        out.type = Json::Array;
        ++m_pos; // [
        skipBlanks();
        if (m_pos < m_s.size() && m_s[m_pos] == ']') {
            ++m_pos;
            return true;
        }
        for (;;) {
            Json item;
            if (!value(item, depth + 1))
                return false;
            out.items.push_back(std::move(item));
            skipBlanks();
            if (m_pos < m_s.size() && m_s[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_s.size() && m_s[m_pos] == ']') {
                ++m_pos;
                return true;
            }
            return fail("\",\" or \"]\" expected");
        }
    }

    // Follows the JSON number grammar: an optional minus, a single 0 or a run of digits, an
    // optional fraction and an optional exponent. Only that exact substring goes to strtod.
    bool number(Json& out)
    {
        out.type = Json::Number;
        const size_t start = m_pos;
        if (m_s[m_pos] == '-')
            ++m_pos;
        auto digits = [this] {
            const size_t from = m_pos;
            while (m_pos < m_s.size() && m_s[m_pos] >= '0' && m_s[m_pos] <= '9')
                ++m_pos;
            return m_pos > from;
        };
        // A leading zero stands alone, so "01" reads as 0 and the following "1" then fails in the
        // caller.
        if (m_pos < m_s.size() && m_s[m_pos] == '0')
            ++m_pos;
        else if (!digits())
            return fail("malformed number");
        if (m_pos < m_s.size() && m_s[m_pos] == '.') {
            ++m_pos;
            if (!digits())
                return fail("malformed number");
        }
        if (m_pos < m_s.size() && (m_s[m_pos] == 'e' || m_s[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_s.size() && (m_s[m_pos] == '+' || m_s[m_pos] == '-'))
                ++m_pos;
            if (!digits())
                return fail("malformed number");
        }
        out.number = std::strtod(m_s.substr(start, m_pos - start).c_str(), nullptr);
        return true;
    }

    // Exactly four hex digits in either case, e.g. "00e9" gives 0xE9.
    bool hex4(unsigned& v)
    {
        if (m_pos + 4 > m_s.size())
            return fail("malformed \\u escape");
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = m_s[m_pos++];
            v <<= 4;
            if (h >= '0' && h <= '9')
                v |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                v |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                v |= static_cast<unsigned>(h - 'A' + 10);
            else
                return fail("malformed \\u escape");
        }
        return true;
    }

    // One UTF-8 character; strict (no overlong forms, no surrogates).
    bool utf8(char32_t& c)
    {
        // The lead byte gives the number of continuation bytes and the smallest value that length
        // may encode. C3 A9 gives (0x03<<6)|0x29 = 0xE9 and passes. C0 80 gives 0, which is below
        // 0x80, and is refused as overlong. A continuation byte or F8..FF as the lead is refused
        // at once.
        const unsigned char b0 = static_cast<unsigned char>(m_s[m_pos]);
        int more = 0;
        char32_t min = 0;
        if (b0 < 0x80) {
            c = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            c = b0 & 0x1F, more = 1, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            c = b0 & 0x0F, more = 2, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            c = b0 & 0x07, more = 3, min = 0x10000;
        } else {
            return fail("text that is not UTF-8");
        }
        ++m_pos;
        for (int i = 0; i < more; ++i, ++m_pos) {
            if (m_pos >= m_s.size() || (static_cast<unsigned char>(m_s[m_pos]) & 0xC0) != 0x80)
                return fail("text that is not UTF-8");
            c = (c << 6) | (static_cast<unsigned char>(m_s[m_pos]) & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return fail("text that is not UTF-8");
        return true;
    }

    // Code points are gathered first and out is rewritten only on success. A raw byte below 0x20
    // must be escaped and is refused here.
    bool string(wxString& out)
    {
        ++m_pos; // "
        std::u32string chars;
        for (;;) {
            if (m_pos >= m_s.size())
                return fail("unterminated string");
            const char c = m_s[m_pos];
            if (c == '"') {
                ++m_pos;
                break;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return fail("control character in a string");
            if (c != '\\') {
                char32_t u;
                if (!utf8(u))
                    return false;
                chars += u;
                continue;
            }
            ++m_pos;
            if (m_pos >= m_s.size())
                return fail("unterminated string");
            const char e = m_s[m_pos++];
            switch (e) {
            case '"': chars += U'"'; break;
            case '\\': chars += U'\\'; break;
            case '/': chars += U'/'; break;
            case 'b': chars += U'\b'; break;
            case 'f': chars += U'\f'; break;
            case 'n': chars += U'\n'; break;
            case 'r': chars += U'\r'; break;
            case 't': chars += U'\t'; break;
            case 'u': {
                unsigned v = 0;
                if (!hex4(v))
                    return false;
                if (v >= 0xD800 && v <= 0xDBFF) {
                    unsigned low = 0;
                    if (m_s.compare(m_pos, 2, "\\u") != 0)
                        return fail("lone surrogate in a \\u escape");
                    m_pos += 2;
                    if (!hex4(low))
                        return false;
                    if (low < 0xDC00 || low > 0xDFFF)
                        return fail("lone surrogate in a \\u escape");
                    v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                } else if (v >= 0xDC00 && v <= 0xDFFF) {
                    return fail("lone surrogate in a \\u escape");
                }
                chars += static_cast<char32_t>(v);
                break;
            }
            default:
                return fail("unknown escape");
            }
        }
        // Each code point is appended whole, so values in the PathBytes range U+100000..U+1000FF
        // come back as the same characters that appendString wrote.
        out.clear();
        out.reserve(chars.size());
        for (char32_t u : chars)
            out += wxUniChar(static_cast<wxUint32>(u));
        return true;
    }
};

// --- The tag file ----------------------------------------------------------------------

struct Entry
{
    wxString name;
    wxString description;
    std::vector<wxString> tags;
};

// The entries of a tag file, or false with the reason.
bool readEntries(const std::string& text, std::vector<Entry>& entries, wxString& error)
{
    // The root must be an object whose format equals kFormatName, whose version is a number and
    // whose files is an array. Other members are ignored.
    Json root;
    if (!Parser(text).parse(root, error))
        return false;
    const Json* format = root.type == Json::Object ? root.member("format") : nullptr;
    const Json* version = root.type == Json::Object ? root.member("version") : nullptr;
    const Json* files = root.type == Json::Object ? root.member("files") : nullptr;
    if (!format || format->type != Json::String || format->text != kFormatName || !version
        || version->type != Json::Number || !files || files->type != Json::Array) {
        error = _("it is not a Kestrelmoor tag file");
        return false;
    }
    // The version is compared as a double, e.g. 1.5 is refused. Any value at or below
    // kTagExchangeVersion is accepted.
    if (version->number > kTagExchangeVersion) {
        error = wxString::Format(_("it was written by a newer Kestrelmoor (format version %g)"), version->number);
        return false;
    }
    for (const Json& file : files->items) {
        // description and tags may be absent, which gives an empty description and no tags. If
        // either is present with the wrong type, the whole file fails.
        const Json* name = file.type == Json::Object ? file.member("name") : nullptr;
        const Json* description = file.type == Json::Object ? file.member("description") : nullptr;
        const Json* tags = file.type == Json::Object ? file.member("tags") : nullptr;
        if (!name || name->type != Json::String || (description && description->type != Json::String)
            || (tags && tags->type != Json::Array)) {
            error = _("an entry of \"files\" is not a file with a name");
            return false;
        }
        Entry entry;
        entry.name = name->text;
        if (description)
            entry.description = description->text;
        if (tags) {
            // A single tag that is not a string rejects the whole file. On failure, entries may
            // hold the entries read so far, and importTags ignores them.
            for (const Json& tag : tags->items) {
                if (tag.type != Json::String) {
                    error = _("a tag of \"") + entry.name + _("\" is not a text");
                    return false;
                }
                entry.tags.push_back(tag.text);
            }
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

// Caches tagIdForName results for one import, keyed by the exact trimmed name. importTags also
// hands the map to adoptFileAttributes so that both share the same ids.
int tagIdFor(const wxString& name, wxSQLite3Database& db, std::unordered_map<wxString, int>& tagIds)
{
    auto known = tagIds.find(name);
    if (known != tagIds.end())
        return known->second;
    return tagIds[name] = tagIdForName(name, db);
}

// Newlines become spaces and the right end is trimmed, so database messages fit the one-line error
// of TagImportResult.
wxString oneLine(wxString text)
{
    text.Replace("\n", " ");
    text.Trim();
    return text;
}

} // namespace

std::vector<FileTags> readFileTags(wxSQLite3Database& db)
{
    // Read here rather than through the data-access classes, which report a failed read and
    // go on with the rows they have: a reader here must get everything or an exception.
    // One read transaction, so that the three reads agree.
    Transaction tx(db);
    // An ordered map from tag id to name; the link rows below look their ids up in it.
    std::map<int, wxString> tagNames;
    {
        wxSQLite3ResultSet rows = db.ExecuteQuery("SELECT id,name FROM tag");
        while (rows.NextRow())
            tagNames[rows.GetInt(0)] = rows.GetString(1);
    }
    std::unordered_map<int, std::vector<wxString>> tagsOf;
    {
        wxSQLite3ResultSet rows = db.ExecuteQuery("SELECT tag_id,doc_id FROM tag_doc");
        while (rows.NextRow()) {
            auto tag = tagNames.find(rows.GetInt(0));
            if (tag != tagNames.end()) // a link to a tag that is gone names nothing
                tagsOf[rows.GetInt(1)].push_back(tag->second);
        }
    }
    std::vector<FileTags> files;
    {
        wxSQLite3ResultSet rows = db.ExecuteQuery("SELECT id,name,description FROM document");
        while (rows.NextRow()) {
            // operator[] gives an empty list to a document without links, so every document
            // appears in the result. Each document's tag names are sorted here.
            std::vector<wxString>& names = tagsOf[rows.GetInt(0)];
            std::sort(names.begin(), names.end());
            files.push_back(FileTags{rows.GetString(1), rows.GetString(2), std::move(names)});
        }
    }
    tx.commit();
    // Sorted after the commit; the order of the query rows does not matter.
    std::sort(files.begin(), files.end(), [](const FileTags& a, const FileTags& b) { return a.name < b.name; });
    return files;
}

std::string exportTags(wxSQLite3Database& db)
{
    const std::vector<FileTags> files = readFileTags(db);
    // The layout is fixed: one entry per line. With no documents the result is {"format": ...,
    // "version": 1, "files": []} over three lines.
    std::string out = "{\n  \"format\": \"";
    out += kFormatName;
    out += "\",\n  \"version\": " + std::to_string(kTagExchangeVersion) + ",\n  \"files\": [";
    bool first = true;
    for (const FileTags& file : files) {
        const std::vector<wxString>& names = file.tags;
        // Only the first entry goes without a leading comma.
        out += first ? "\n    {\"name\": " : ",\n    {\"name\": ";
        first = false;
        appendString(out, file.name);
        out += ", \"description\": ";
        appendString(out, file.description);
        out += ", \"tags\": [";
        for (size_t i = 0; i < names.size(); ++i) {
            if (i > 0)
                out += ", ";
            appendString(out, names[i]);
        }
        out += "]}";
    }
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

TagImportResult importTags(const std::string& json, const wxString& folderPath, wxSQLite3Database& db)
{
    TagImportResult result;
    std::vector<Entry> entries;
    // The text is fully parsed and checked before any transaction, so a bad file leaves the
    // database untouched.
    if (!readEntries(json, entries, result.error))
        return result;

    // A std::set, so attributes are mirrored in ascending id order. counted is separate because
    // the same name may appear in several entries, and each document must be counted once.
    std::set<int> changed; // rows whose attributes are written afterwards
    std::unordered_set<int> counted; // rows that took something from the tag file
    {
        Transaction tx(db, Transaction::Immediate);
        std::unordered_map<wxString, int> rowOf; // name -> document id
        // Maps the names of all existing rows to their ids. Rows inserted below are added too, so
        // a repeated entry name reuses its row.
        for (const DocumentDO& doc : DocumentDAOBase::findAllUnordered(db))
            rowOf[doc.getName()] = doc.getId();
        std::unordered_map<wxString, int> tagIds;
        const bool mirror = mirrorTagsEnabled();
        for (const Entry& entry : entries) {
            // Checked on the bytes the file system would see: a name that is a path, a dot
            // name or a look-alike of another name matches no file of the folder.
            if (PathBytes::CheckName(entry.name) != PathBytes::NameFault::None) {
                ++result.skippedNames;
                continue;
            }
            int docId = 0;
            bool isNew = false;
            auto row = rowOf.find(entry.name);
            if (row != rowOf.end()) {
                docId = row->second;
            } else {
                std::uint64_t size = 0;
                wxLongLong modifiedMs;
                // When this returns false, the entry is counted as unmatched. The size and time it
                // reports are not used further here.
                if (!arrivedAfterScan(folderPath, entry.name, size, modifiedMs)) {
                    ++result.unmatchedNames;
                    continue;
                }
                // The row a load would give the file, with what its attributes carry.
                DocumentDO doc(0, entry.name, wxString(), wxString());
                DocumentDAOBase::insert(doc, db);
                if (doc.getId() <= 0)
                    throw DBError("document insert failed");
                if (mirror)
                    adoptFileAttributes(folderPath + entry.name, doc, db, tagIds);
                docId = rowOf[entry.name] = doc.getId();
                isNew = true;
            }

            bool linked = false;
            // The name is a copy so it can be trimmed on both ends; Trim(true) trims the right end
            // and Trim(false) the left.
            for (wxString name : entry.tags) {
                name.Trim(true).Trim(false);
                // A "," would split the name in the tags text and the attribute.
                if (name.empty() || name.Contains(","))
                    continue;
                // DBDupEntry means the link already exists. It is passed over and does not set
                // linked, so re-importing the same file changes nothing.
                try {
                    TagDocDAO::insert(TagDocDO(tagIdFor(name, db, tagIds), docId), db);
                    linked = true;
                } catch (const DBDupEntry&) {
                }
            }
            // Re-read after the links, so the description test and the update start from the
            // current row.
            DocumentDO doc = DocumentDAOBase::findByPrimaryKey(docId, db);
            if (doc.getId() != docId)
                throw DBError("document lookup failed");
            // A description is taken only when the row has none and the entry has one; an existing
            // description is never overwritten here.
            const bool described = doc.getDescription().empty() && !entry.description.empty();
            // Nothing was taken. A new row still has its attributes mirrored, but it is not
            // counted in changedDocuments.
            if (!linked && !described) {
                if (isNew)
                    changed.insert(docId);
                continue;
            }
            if (described)
                doc.setDescription(entry.description);
            // The tags text is recomputed from all links of the row, not only the ones just added.
            doc.setTags(tagsText(docId, db));
            DocumentDAOBase::update(doc, db);
            changed.insert(docId);
            if (counted.insert(docId).second)
                ++result.changedDocuments;
        }
        tx.commit();
    }
    // The attributes follow the committed rows.
    for (int docId : changed)
        mirrorDocumentAttributes(folderPath, docId, db);
    // Reached only when no exception left the function.
    result.ok = true;
    return result;
}

bool exportTagsToFile(const wxString& databasePath, const wxString& file, wxString& error)
{
    std::string text;
    try {
        // MustExist, so exporting from a folder without a database reports an error instead of
        // making an empty database.
        Connection c(databasePath, Connection::MustExist);
        text = exportTags(c.db());
    } catch (const wxSQLite3Exception& e) {
        error = _("the folder database cannot be read: ") + oneLine(e.GetMessage());
        return false;
    } catch (const DBError& e) {
        error = _("the folder database cannot be read: ") + oneLine(e.getMessage());
        return false;
    }

    bool ok = true;
    // The file name in file-system bytes. A name that cannot be converted, or an empty one, is
    // refused before anything is created.
    const std::string target = PathBytes::ToBytes(file, &ok);
    if (!ok || target.empty()) {
        error = _("the file name cannot be used: ") + file;
        return false;
    }
    // mkstemp needs a writable, NUL-terminated pattern ending in XXXXXX, hence the vector. The
    // temporary sits beside the target so the rename stays within one directory.
    std::string temp = target + ".XXXXXX";
    std::vector<char> pattern(temp.begin(), temp.end());
    pattern.push_back('\0');
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = wxString::Format(_("%s cannot be written: %s"), file, std::strerror(errno));
        return false;
    }
    // mkstemp filled in the X's; temp takes the real name for the rename and the unlink.
    temp.assign(pattern.data());
    // As a file made by the user's tools: the user's file mode mask applies.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    size_t written = 0;
    int fault = 0;
    // Loops over partial writes and retries after EINTR.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fault = errno;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // The data reaches the disk before the rename, so the name never points to a partly written
    // export. A close error also counts as a fault.
    if (fault == 0 && ::fsync(fd) != 0)
        fault = errno;
    if (::close(fd) != 0 && fault == 0)
        fault = errno;
    if (fault == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        fault = errno;
    // On any fault the temporary is removed and an existing target is left as it was.
    if (fault != 0) {
        ::unlink(temp.c_str());
        error = wxString::Format(_("%s cannot be written: %s"), file, std::strerror(fault));
        return false;
    }
    return true;
}

TagImportResult importTagsFromFile(const wxString& folderPath, const wxString& databasePath, const wxString& file)
{
    TagImportResult result;
    bool ok = true;
    const std::string path = PathBytes::ToBytes(file, &ok);
    // If the name cannot be converted, no open is tried and the message says "unusable name"
    // instead of an errno text.
    const int fd = ok ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) {
        result.error = wxString::Format(_("%s cannot be read: %s"), file, ok ? wxString(std::strerror(errno)) : _("unusable name"));
        return result;
    }
    struct stat st;
    std::string text;
    int fault = 0;
    if (::fstat(fd, &st) != 0) {
        fault = errno;
    } else if (!S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes) {
        fault = S_ISREG(st.st_mode) ? EFBIG : EINVAL;
    } else {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                fault = errno;
                break;
            }
            if (n == 0)
                break;
            text.append(buf, static_cast<size_t>(n));
            // Checked again while reading, because the file may have grown after fstat.
            if (text.size() > static_cast<size_t>(kMaxFileBytes)) {
                fault = EFBIG;
                break;
            }
        }
    }
    ::close(fd);
    if (fault != 0) {
        result.error = wxString::Format(_("%s cannot be read: %s"), file,
                                        fault == EINVAL ? _("not a regular file") : wxString(std::strerror(fault)));
        return result;
    }

    try {
        // The file is read in full before the database is opened, so a read failure never touches
        // the database.
        auto connection = DAOSupport::openForWrite(databasePath, "importTags");
        result = importTags(text, folderPath, connection->db());
    } catch (const wxSQLite3Exception& e) {
        // Reset so that counts from an import interrupted by the exception are not reported.
        result = TagImportResult();
        result.error = _("the folder database cannot be written: ") + oneLine(e.GetMessage());
        return result;
    } catch (const DBError& e) {
        result = TagImportResult();
        result.error = _("the folder database cannot be written: ") + oneLine(e.getMessage());
        return result;
    }
    // Failures from importTags, such as a parse error, get the file name in front; successful
    // results pass unchanged.
    if (!result.ok)
        result.error = file + ": " + result.error;
    return result;
}
