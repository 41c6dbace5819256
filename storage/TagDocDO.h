/*
 * Holds one link between a tag and a document as two int ids, copyable and movable, with plain
 * getters and setters.
 */
#pragma once
#include <wx/string.h>

// One row of `tag_doc`: document docId carries tag tagId.
class TagDocDO
{
public:
    TagDocDO() = default;
    TagDocDO(int tagId, int docId)
        : m_tagId(tagId), m_docId(docId)
    {
    }
    virtual ~TagDocDO() = default;
    TagDocDO(const TagDocDO&) = default;
    TagDocDO& operator=(const TagDocDO&) = default;
    TagDocDO(TagDocDO&&) = default;
    TagDocDO& operator=(TagDocDO&&) = default;

    int getTagId() const { return m_tagId; }
    void setTagId(int v) { m_tagId = v; }
    int getDocId() const { return m_docId; }
    void setDocId(int v) { m_docId = v; }

private:
    // Both ids start at 0 when the object is default-constructed.
    int m_tagId = 0;
    int m_docId = 0;
};
