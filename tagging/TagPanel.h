#pragma once
// The scrolling column of tag buttons inside the tag strip: "All Files" and one pill radio
// button per tag, in case-insensitive order of their names, each with the number of files
// that carry it (a tag no file carries is faded). Checking a button loads the file list for
// that tag and clears the detail pane. Ctrl+click (Ctrl+Space) adds a tag to a combined
// filter or takes it out, Shift+click (Shift+Space) excludes a tag: the list then shows the
// files that carry every included tag and no excluded one. Only the buttons in view are
// windows (wxBitmapPillArea), so a folder with thousands of tags starts as fast as one with
// a few.
#include "controls/wxBitmapPillArea.h"
#include "storage/FolderContext.h"

#include <wx/timer.h>

#include <functional>
#include <memory>
#include <vector>

class TagWindow;
class UndoHistory;
class wxBitmapRadioGroup;
class wxBitmapRadioButton;
class wxBmpRadioButtonEvent;
class wxContextMenuEvent;
class wxMenu;

class TagPanel : public wxBitmapPillArea
{
public:
    enum MenuId { ID_RemoveUnused = 10 };

    TagPanel(TagWindow* parent, const wxSize& size, const FolderContext& context);

    // The folder whose tags are shown (and renamed and deleted from the buttons' menus).
    void SetFolderContext(const FolderContext& context) { m_context = context; }
    const FolderContext& GetFolderContext() const { return m_context; }
    // Where tag renames and deletes are recorded for Undo (none: not recorded).
    void SetUndoHistory(UndoHistory* history) { m_history = history; }
    UndoHistory* GetUndoHistory() const { return m_history; }
    ~TagPanel() override;

    void SetPanelHeight(int height);
    // Replaces every button with one per tag now in the database. With ignoreNextChange
    // false the list is reloaded for the selected entry (or the combined filter) and the
    // detail pane cleared; with true the list and the pane are left alone.
    void RebuildTags(bool resetSelection, bool ignoreNextChange);

    // The selected tag (0 = "All Files"); under a combined filter its first included tag.
    int GetSelectedTag() const { return m_selectedTag; }
    void SetSelectedTag(int tagId);
    TagWindow* GetTagWindow() const { return m_owner; }

    // The buttons made so far (those in view, and the checked ones), "All Files" first.
    std::vector<wxBitmapRadioButton*> GetButtons() const;
    // The button of a tag (0: "All Files"), made and scrolled into view; null for no such tag.
    wxBitmapRadioButton* ShowButton(int tagId);

    // Ctrl+click: the tag joins the combined filter, or leaves it.
    void ToggleIncluded(int tagId);
    // Shift+click: the tag is excluded, or no longer.
    void ToggleExcluded(int tagId);
    // Before a plain click: a combined filter is dropped, so the click chooses one tag.
    void PrepareForPlainChoice();
    const std::vector<int>& GetIncludedTags() const { return m_include; }
    const std::vector<int>& GetExcludedTags() const { return m_exclude; }
    // The filter in words ("tagged work and urgent, not done"); empty for none or one tag.
    wxString DescribeFilter() const;

    // Where the badges' numbers come from: the number of the folder's files that carry a tag
    // (the list's model, handed in by whoever knows the list). None: no numbers.
    void SetFileCounts(std::function<int(int tagId)> counts);
    // Takes the files' counts from the folder model again (also done every second).
    void UpdateCounts();
    // "Remove unused tags": one question, then one transaction.
    void RemoveUnusedTags();
    std::unique_ptr<wxMenu> CreateContextMenu() const;

    using HandlerScope = wxBitmapPillArea::HandlerScope;

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnTagChanging(wxBmpRadioButtonEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    wxBitmapCheckBox* MakeButton(size_t index, const wxPoint& pos);
    bool IsCombined() const { return !m_include.empty() || !m_exclude.empty(); }
    // Shows the filter on the made buttons and tells the list.
    void ApplyFilter();
    void ShowStates();
    void Announce();
    wxString CountText(int tagId) const;
    void FitWidth();

    TagWindow* m_owner;
    std::unique_ptr<wxBitmapRadioGroup> m_radioGroup;
    int m_selectedTag = 0;
    std::function<int(int)> m_fileCounts;
    // A combined filter; both empty when one tag (or "All Files") is chosen.
    std::vector<int> m_include;
    std::vector<int> m_exclude;
    wxSize m_bestSize{50, 600};
    bool m_ignoreNextChange = false;
    FolderContext m_context;
    UndoHistory* m_history = nullptr;
    wxTimer m_countTimer;

    wxDECLARE_EVENT_TABLE();
};
