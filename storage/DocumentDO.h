#pragma once
#include <wx/string.h>

// One row of `document`: a file of the current folder with its description and the
// sorted, comma-joined names of its tags (see tagsText).
class DocumentDO
{
public:
    DocumentDO() = default;
    DocumentDO(int id, const wxString& name, const wxString& description, const wxString& tags)
        : m_id(id), m_name(name), m_description(description), m_tags(tags)
    {
    }
    virtual ~DocumentDO() = default;
    DocumentDO(const DocumentDO&) = default;
    DocumentDO& operator=(const DocumentDO&) = default;
    // wxString has no move of its own, so a default move would copy every text: moves swap
    // instead, which keeps vectors of rows from copying them as they grow.
    DocumentDO(DocumentDO&& other) noexcept : m_id(other.m_id) { swapTexts(other); }
    DocumentDO& operator=(DocumentDO&& other) noexcept
    {
        m_id = other.m_id;
        swapTexts(other);
        return *this;
    }

    int getId() const { return m_id; }
    void setId(int v) { m_id = v; }
    const wxString& getName() const { return m_name; }
    void setName(const wxString& v) { m_name = v; }
    const wxString& getDescription() const { return m_description; }
    void setDescription(const wxString& v) { m_description = v; }
    const wxString& getTags() const { return m_tags; }
    void setTags(const wxString& v) { m_tags = v; }

private:
    void swapTexts(DocumentDO& other) noexcept
    {
        m_name.swap(other.m_name);
        m_description.swap(other.m_description);
        m_tags.swap(other.m_tags);
    }

    int m_id = 0;
    wxString m_name;
    wxString m_description;
    wxString m_tags;
};
