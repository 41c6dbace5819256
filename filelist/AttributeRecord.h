#pragma once
// What a load found of each document's file when it brought the file's attributes and the
// document together, kept in a small file beside the folder's database, so that the next
// start of the program reads the attributes only of the files that changed since, or whose
// document did. Attributes cannot change without the file's change time moving; a document
// changed by a run that did not mirror it has other values than those recorded. It is only a
// cache: a missing, damaged or foreign record costs reads, never a result.
// Model code; no windows.
#include "filelist/FolderScan.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class AttributeRecord
{
public:
    // The record's file for a folder database.
    static wxString pathFor(const wxString& databasePath);

    // How old a file's change time must be to be recorded: a change made within the same
    // tick of the file system's clock as the read would not move it. Tests shorten it.
    static std::int64_t minimumAgeNs();
    static void setMinimumAgeNs(std::int64_t ns);

    // Reads the record; an unreadable or foreign file leaves it empty.
    void read(const wxString& path);
    // Writes it in place of the old one, when it differs from `before`; failures are ignored
    // (the next start reads attributes again).
    void writeIfChanged(const wxString& path, const AttributeRecord& before);

    // Starts a new record: files whose change time is newer than `nowNs` less the minimum
    // age are not recorded.
    void begin(std::int64_t nowNs);
    // The document's file, with the document's description and tags as they were before the
    // two were brought together.
    void add(int docId, const wxString& description, const wxString& tags, const ScannedFile& file);
    // Whether the document and its file are as recorded (call sort() after the last add).
    bool unchanged(int docId, const wxString& description, const wxString& tags, const ScannedFile& file) const;
    void sort();
    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }

private:
    struct Entry
    {
        std::int32_t docId;
        std::uint32_t reserved;
        std::uint64_t details;
        std::uint64_t dev;
        std::uint64_t ino;
        std::int64_t ctimeNs;
    };
    static std::uint64_t detailsHash(const wxString& description, const wxString& tags);
    std::vector<Entry> m_entries;
    std::int64_t m_newestNs = 0;
};
