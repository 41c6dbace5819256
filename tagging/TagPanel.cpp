#include "tagging/TagPanel.h"

#include "controls/PaneEvents.h"
#include "controls/wxBitmapRadioGroup.h"
#include "controls/wxBmpRadioButtonEvent.h"
#include "platform/Accessibility.h"
#include "storage/DBError.h"
#include "storage/TagDAO.h"
#include "tagging/MyBitmapRadioButton.h"
#include "tagging/EditUndo.h"
#include "tagging/TagCommands.h"
#include "tagging/TagWindow.h"
#include "tagging/UndoHistory.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(TagPanel, wxBitmapPillArea)
    EVT_BMPRADIOBUTTON_CHANGING(wxID_ANY, TagPanel::OnTagChanging)
    EVT_CONTEXT_MENU(TagPanel::OnContextMenu)
wxEND_EVENT_TABLE()

namespace {
const int kTop = 20; // above "All Files"
const int kGap = 2;  // between two buttons
const int kPointSize = 10;
const int kCountPeriodMs = 1000;

bool Has(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool Toggle(std::vector<int>& ids, int id)
{
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) {
        ids.erase(it);
        return false;
    }
    ids.push_back(id);
    return true;
}
} // namespace

TagPanel::TagPanel(TagWindow* parent, const wxSize& size, const FolderContext& context)
    : wxBitmapPillArea(parent, wxID_ANY, wxDefaultPosition, size,
                       wxCLIP_CHILDREN | wxNO_BORDER | wxFULL_REPAINT_ON_RESIZE | wxVSCROLL, "panel"),
      m_owner(parent), m_context(context), m_countTimer(this)
{
    SetScrollRate(0, 26);
    SetAccessibleName(this, _("Tags"), AccessibleRole::Panel);
    SetMaker([this](wxBitmapPillArea*, size_t index, const wxPoint& pos) { return MakeButton(index, pos); });
    // The live model changes the counts as files come, go and are tagged: the buttons in view
    // follow it.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdateCounts(); }, m_countTimer.GetId());
    m_countTimer.Start(kCountPeriodMs);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RemoveUnusedTags(); }, ID_RemoveUnused);
}

// The group goes before the buttons (children go with the base window); they forget it.
TagPanel::~TagPanel() = default;

void TagPanel::SetPanelHeight(int height)
{
    const wxRect r = GetRect();
    SetSize(r.x, r.y, r.width, height);
    MakeVisiblePills();
    Refresh();
}

void TagPanel::SetFileCounts(std::function<int(int)> counts)
{
    m_fileCounts = std::move(counts);
    UpdateCounts();
}

void TagPanel::SetSelectedTag(int tagId)
{
    m_selectedTag = tagId;
    m_include.clear();
    m_exclude.clear();
}

wxString TagPanel::CountText(int tagId) const
{
    if (tagId == 0 || !m_fileCounts)
        return wxString();
    return wxString::Format("%d", m_fileCounts(tagId));
}

wxBitmapCheckBox* TagPanel::MakeButton(size_t index, const wxPoint& pos)
{
    const Item& item = GetItem(index);
    // Made unchecked: a button made checked would announce the selection once more.
    auto* button = new MyBitmapRadioButton(this, item.id, item.label, false, m_radioGroup.get());
    button->Move(pos);
    if (IsCombined()) {
        button->SetValue(Has(m_include, item.id));
        button->SetExcluded(Has(m_exclude, item.id));
    } else if (item.id == m_selectedTag) {
        m_radioGroup->SelectQuietly(button);
    }
    button->SetFaded(item.id != 0 && item.badge == "0");
    return button;
}

void TagPanel::RebuildTags(bool resetSelection, bool ignoreNextChange)
{
    m_ignoreNextChange = ignoreNextChange;
    Freeze();
    if (resetSelection)
        SetSelectedTag(0);

    std::vector<Item> items;
    {
        const std::vector<TagDO> tags = TagDAO::findByAll(m_context.databasePath);
        items.reserve(tags.size() + 1);
        items.push_back(Item{0, _("All Files"), wxString()});
        for (const TagDO& tag : tags)
            items.push_back(Item{tag.getId(), tag.getName(), CountText(tag.getId())});
    }
    // The old buttons may be running the handler that asked for this rebuild (rename or
    // delete from a button's menu): the area hides them now and deletes them later.
    m_radioGroup = std::make_unique<wxBitmapRadioGroup>();
    SetItems(std::move(items), kPointSize);
    // A tag of the filter that is gone leaves it.
    auto gone = [this](int id) { return IndexOf(id) < 0; };
    m_include.erase(std::remove_if(m_include.begin(), m_include.end(), gone), m_include.end());
    m_exclude.erase(std::remove_if(m_exclude.begin(), m_exclude.end(), gone), m_exclude.end());
    if (m_exclude.empty() && m_include.size() == 1) {
        m_selectedTag = m_include.front();
        m_include.clear();
    }

    FitWidth();
    ArrangeInColumn(kTop, kGap);

    // The checked buttons exist whatever is in view: the selected one is where Tab stops.
    int selected = -1;
    if (IsCombined()) {
        for (const std::vector<int>* ids : {&m_include, &m_exclude})
            for (int id : *ids)
                MakePill(static_cast<size_t>(IndexOf(id)));
        selected = 0;
    } else {
        selected = IndexOf(m_selectedTag);
        if (selected >= 0)
            MakePill(static_cast<size_t>(selected));
    }
    MakeVisiblePills();
    Refresh();
    Thaw();

    // The selected entry announces itself, as a button checked by its group does.
    if (!m_ignoreNextChange && selected >= 0)
        Announce();
    m_ignoreNextChange = false;
}

void TagPanel::FitWidth()
{
    m_bestSize = wxSize(GetMaxPillWidth() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) + 6,
                        GetParent() ? GetParent()->GetSize().y : m_bestSize.y);
    SetSize(wxSize(m_bestSize.x, GetSize().y));
    // Only the width is a minimum: the height follows the strip, which may be any height.
    SetMinSize(wxSize(m_bestSize.x, 0));
    InvalidateBestSize();
}

void TagPanel::UpdateCounts()
{
    if (!m_fileCounts || GetCount() == 0)
        return;
    bool wider = false;
    // Only the buttons made carry their counts on the screen; the others take theirs when made.
    for (size_t i = 1; i < GetCount(); ++i) {
        const wxString count = CountText(GetItem(i).id);
        if (count == GetItem(i).badge)
            continue;
        wider |= SetItemBadge(i, count);
        if (wxBitmapCheckBox* pill = GetPill(i))
            pill->SetFaded(count == "0");
    }
    if (wider) {
        FitWidth();
        ArrangeInColumn(kTop, kGap);
        m_owner->Layout();
        if (m_owner->GetParent())
            m_owner->GetParent()->Layout();
        m_owner->WidenToFit();
    }
}

std::vector<wxBitmapRadioButton*> TagPanel::GetButtons() const
{
    std::vector<wxBitmapRadioButton*> buttons;
    for (wxBitmapCheckBox* pill : GetPills())
        buttons.push_back(static_cast<wxBitmapRadioButton*>(pill));
    return buttons;
}

wxBitmapRadioButton* TagPanel::ShowButton(int tagId)
{
    const int index = IndexOf(tagId);
    return index < 0 ? nullptr : static_cast<wxBitmapRadioButton*>(ShowItem(static_cast<size_t>(index)));
}

wxSize TagPanel::DoGetBestSize() const
{
    return m_bestSize;
}

void TagPanel::OnTagChanging(wxBmpRadioButtonEvent& event)
{
    // value false: this button is the one becoming checked.
    if (!m_ignoreNextChange && !event.value) {
        SetSelectedTag(event.GetId());
        Announce();
    }
    m_ignoreNextChange = false;
}

void TagPanel::Announce()
{
    try {
        PaneEvent chosen(EVT_PANE_TAG_CHOSEN);
        chosen.SetInt(m_selectedTag);
        if (IsCombined()) {
            chosen.tagsIncluded = m_include;
            chosen.tagsExcluded = m_exclude;
            chosen.SetString(DescribeFilter());
        }
        ReportFromPane(this, chosen);
    } catch (const DBError&) {
        // Already reported to the user; the strip stays usable (this may run inside a
        // rebuild, which must get to its Thaw).
    }
}

void TagPanel::PrepareForPlainChoice()
{
    if (!IsCombined())
        return;
    m_include.clear();
    m_exclude.clear();
    m_selectedTag = -1; // none: the click that follows chooses
    m_radioGroup->SelectQuietly(nullptr);
    ShowStates();
}

void TagPanel::ToggleIncluded(int tagId)
{
    if (tagId == 0)
        return;
    // The tag chosen by a plain click is where a combination starts.
    if (!IsCombined() && m_selectedTag != 0)
        m_include.push_back(m_selectedTag);
    const auto excluded = std::find(m_exclude.begin(), m_exclude.end(), tagId);
    if (excluded != m_exclude.end())
        m_exclude.erase(excluded);
    else
        Toggle(m_include, tagId);
    ApplyFilter();
}

void TagPanel::ToggleExcluded(int tagId)
{
    if (tagId == 0)
        return;
    if (!IsCombined() && m_selectedTag != 0)
        m_include.push_back(m_selectedTag);
    const auto included = std::find(m_include.begin(), m_include.end(), tagId);
    if (included != m_include.end())
        m_include.erase(included);
    Toggle(m_exclude, tagId);
    ApplyFilter();
}

void TagPanel::ApplyFilter()
{
    // One included tag and nothing excluded is a plain choice of that tag, "All Files" none.
    if (m_exclude.empty() && m_include.size() <= 1) {
        m_selectedTag = m_include.empty() ? 0 : m_include.front();
        m_include.clear();
    } else {
        m_selectedTag = m_include.empty() ? 0 : m_include.front();
    }
    ShowStates();
    Announce();
}

void TagPanel::ShowStates()
{
    const bool combined = IsCombined();
    if (combined)
        m_radioGroup->SelectQuietly(nullptr);
    for (wxBitmapRadioButton* button : GetButtons()) {
        const int id = button->GetId();
        button->SetExcluded(combined && Has(m_exclude, id));
        if (combined)
            button->SetValue(Has(m_include, id));
        else if (id == m_selectedTag)
            m_radioGroup->SelectQuietly(button);
        else
            button->SetValue(false);
    }
    if (!combined && m_selectedTag < 0)
        m_radioGroup->SelectQuietly(nullptr);
}

wxString TagPanel::DescribeFilter() const
{
    if (!IsCombined())
        return wxString();
    auto name = [this](int id) {
        const int index = IndexOf(id);
        return index < 0 ? wxString() : GetItem(static_cast<size_t>(index)).label;
    };
    wxString words;
    for (size_t i = 0; i < m_include.size(); ++i)
        words << (i == 0 ? _("tagged ") : _(" and ")) << name(m_include[i]);
    for (int id : m_exclude)
        words << (words.empty() ? _("not ") : _(", not ")) << name(id);
    return words;
}

std::unique_ptr<wxMenu> TagPanel::CreateContextMenu() const
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_RemoveUnused, _("Remove unused tags"), wxString(), wxITEM_NORMAL);
    return menu;
}

void TagPanel::OnContextMenu(wxContextMenuEvent& event)
{
    // Only the strip's own ground: the buttons have their menus.
    if (event.GetEventObject() != this)
        return;
    std::unique_ptr<wxMenu> menu = CreateContextMenu();
    wxPoint pos = event.GetPosition();
    pos = pos == wxDefaultPosition ? wxPoint(GetClientSize().x / 2, 0) : ScreenToClient(pos);
    PopupMenu(menu.get(), pos);
}

void TagPanel::RemoveUnusedTags()
{
    HandlerScope running(this);
    const std::vector<TagDO> unused = unusedTags(m_context);
    if (unused.empty()) {
        wxMessageBox(_("Every tag is carried by at least one file: there is nothing to remove."), _("Remove Unused Tags"),
                     wxOK | wxICON_INFORMATION);
        return;
    }
    wxString names;
    for (size_t i = 0; i < unused.size() && i < 20; ++i)
        names << (i ? ", " : "") << unused[i].getName();
    if (unused.size() > 20)
        names << wxString::Format(_(" and %zu more"), unused.size() - 20);
    wxMessageDialog ask(this,
                        wxString::Format(wxPLURAL("Remove the %zu tag that no file carries (%s)? No file is changed.",
                                                  "Remove the %zu tags that no file carries (%s)? No file is changed.",
                                                  unused.size()),
                                         unused.size(), names),
                        _("Remove Unused Tags"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    if (ask.ShowModal() != wxID_YES)
        return;
    std::vector<int> ids;
    for (const TagDO& tag : unused)
        ids.push_back(tag.getId());
    std::vector<DeletedTag> before = m_history ? readDeletedTags(m_context, ids) : std::vector<DeletedTag>();
    if (!removeUnusedTags(m_context))
        return; // told by storage
    if (m_history) {
        // Only the ones that really went: a file may have taken one of them meanwhile.
        std::vector<DeletedTag> gone;
        const std::vector<DeletedTag> left = readDeletedTags(m_context, ids);
        for (DeletedTag& tag : before)
            if (std::none_of(left.begin(), left.end(),
                             [&](const DeletedTag& l) { return l.tag.getId() == tag.tag.getId(); }))
                gone.push_back(std::move(tag));
        m_history->record(tagDeleteStep(m_context, std::move(gone), true), m_context.folderPath);
    }
    PaneEvent removed(EVT_PANE_TAGS_CHANGED);
    removed.resetTagSelection = m_selectedTag != 0 && IndexOf(m_selectedTag) >= 0 &&
                                std::any_of(unused.begin(), unused.end(),
                                            [this](const TagDO& t) { return t.getId() == m_selectedTag; });
    ReportFromPane(m_owner, removed);
}
