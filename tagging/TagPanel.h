#pragma once
// The scrolling column of tag buttons inside the tag strip: "All Files" and one pill radio
// button per tag, in case-insensitive order of their names. Checking a button loads the
// file list for that tag and clears the detail pane.
#include <wx/scrolwin.h>

#include <memory>
#include <vector>

class TagWindow;
class wxBitmapRadioGroup;
class wxBitmapRadioButton;
class wxBmpRadioButtonEvent;
class wxBoxSizer;

class TagPanel : public wxScrolledWindow
{
public:
    TagPanel(TagWindow* parent, const wxSize& size);
    ~TagPanel() override;

    void SetPanelHeight(int height);
    // Replaces every button with one per tag now in the database. The selected entry's new
    // button announces itself: with ignoreNextChange false that reloads the list for it and
    // clears the detail pane; with true the list and the pane are left alone.
    void RebuildTags(bool resetSelection, bool ignoreNextChange);

    int GetSelectedTag() const { return m_selectedTag; }
    void SetSelectedTag(int tagId) { m_selectedTag = tagId; }
    TagWindow* GetTagWindow() const { return m_owner; }

    // The current buttons, "All Files" first.
    std::vector<wxBitmapRadioButton*> GetButtons() const;

    // Held while a button's own handler runs (its menu, its dialogs): buttons that a rebuild
    // replaced meanwhile are deleted only once no handler is running any more.
    class HandlerScope
    {
    public:
        explicit HandlerScope(TagPanel* panel);
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        TagPanel* m_panel;
    };

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnTagChanging(wxBmpRadioButtonEvent& event);
    void DestroyRetiredButtons();

    TagWindow* m_owner;
    std::unique_ptr<wxBitmapRadioGroup> m_radioGroup;
    wxBoxSizer* m_sizer; // installed as the window's sizer
    int m_selectedTag = 0;
    wxSize m_bestSize{50, 600};
    bool m_ignoreNextChange = false;
    // Buttons replaced by a rebuild, hidden until the events in progress are done with them.
    std::vector<wxWindow*> m_retired;
    int m_handlersRunning = 0;

    wxDECLARE_EVENT_TABLE();
};
