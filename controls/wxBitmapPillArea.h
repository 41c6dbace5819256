#pragma once
// A scrolling area of pill controls (wxBitmapCheckBox or wxBitmapRadioButton), one per item,
// for any number of items. Every item is measured once and placed by arithmetic; a pill
// window is made only when its item comes into view (or is asked for), so thousands of tags
// cost a few dozen windows and one layout. The caller says how a pill is made (its kind and
// state) and keeps the state of the items that have no pill yet.
//
// Arrow keys move the focus from pill to pill in item order, scrolling as they go; a pill
// that is not made yet is made on the way.
#include <wx/scrolwin.h>

#include <functional>
#include <vector>

class wxBitmapCheckBox;

class wxBitmapPillArea : public wxScrolledWindow
{
public:
    struct Item
    {
        int id = 0;
        wxString label;
        wxString badge; // drawn after the label (wxBitmapCheckBox::SetBadge)
    };
    // Makes the pill of item `index` as a child of the area at `pos` (scrolled coordinates).
    using Maker = std::function<wxBitmapCheckBox*(wxBitmapPillArea* area, size_t index, const wxPoint& pos)>;

    wxBitmapPillArea(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                     const wxString& name);
    ~wxBitmapPillArea() override;

    void SetMaker(Maker maker) { m_maker = std::move(maker); }

    // Replaces the items. The pills of the old ones are hidden at once and destroyed once no
    // handler of theirs runs any more (a pill may ask for the very rebuild that replaces it).
    void SetItems(std::vector<Item> items, int pointSize);
    size_t GetCount() const { return m_items.size(); }
    const Item& GetItem(size_t index) const { return m_items[index]; }
    // The index of the item with that id, or -1.
    int IndexOf(int id) const;
    // Gives an item another badge: its pill is measured again and every pill placed again.
    // True when the widest pill changed width.
    bool SetItemBadge(size_t index, const wxString& badge);
    // The width the item's pill has (or will have).
    int GetPillWidth(size_t index) const { return m_widths[index]; }
    int GetMaxPillWidth() const;

    // One pill a line, centred in the client width, the first at `top`, `gap` pixels apart.
    void ArrangeInColumn(int top, int gap);
    // Lines that wrap at `width`: each line starts at `left`, pills `gap` apart, lines
    // `lineStep` apart, the first at `top`. A pill that does not fit (with the gap after it,
    // when roomForGap) starts the next line unless it already starts one. Returns the height
    // of the lines (one line at least).
    int ArrangeInRows(int width, int left, int top, int gap, int lineStep, bool roomForGap = true);
    // Top of the last line (`top` when there are no items).
    int GetLastLineTop() const { return m_lastLineTop; }
    // Where the item lies, in unscrolled coordinates.
    wxRect GetItemRect(size_t index) const;

    // The item's pill, or null while it has none.
    wxBitmapCheckBox* GetPill(size_t index) const;
    // The pill, made first when it has none.
    wxBitmapCheckBox* MakePill(size_t index);
    // The pills made so far, in item order.
    std::vector<wxBitmapCheckBox*> GetPills() const;
    // Makes the pills of the items in view and a screen around it.
    void MakeVisiblePills();
    // Scrolls the item into view and makes its pill.
    wxBitmapCheckBox* ShowItem(size_t index);
    // The pill of the next (+1) or previous (-1) enabled item, made and scrolled into view.
    wxBitmapCheckBox* Neighbour(const wxBitmapCheckBox* pill, int direction);

    // Held while a pill's own handler runs (its menu, its dialogs): pills that SetItems
    // replaced meanwhile are destroyed only once no handler runs any more.
    class HandlerScope
    {
    public:
        explicit HandlerScope(wxBitmapPillArea* area);
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        wxBitmapPillArea* m_area;
    };

    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

private:
    void PlacePills();
    void MakeVisibleSoon();
    void DestroyRetiredPills();

    Maker m_maker;
    std::vector<Item> m_items;
    std::vector<int> m_widths;
    std::vector<wxPoint> m_positions; // unscrolled
    std::vector<wxBitmapCheckBox*> m_pills; // by item; null while not made
    int m_pillHeight = 24;
    int m_lastLineTop = 0;
    bool m_column = true;
    int m_columnTop = 0;
    int m_columnGap = 0;
    struct RowsLayout
    {
        int width, left, top, gap, lineStep;
        bool roomForGap;
    } m_rows{0, 0, 0, 0, 0, true};
    int m_pointSize = 10;
    bool m_makeSoon = false;
    std::vector<wxWindow*> m_retired;
    int m_handlersRunning = 0;
};
