// The search box as a user meets it: the cue word, clicks, typing, the clear button, and
// exactly one change event per change of the text.
#include "search/VistaSearchCtrl.h"
#include "search/VistaSearchTextCtrl.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/settings.h>
#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

namespace {

class SearchBoxTest : public testing::Test
{
protected:
    // The box sits two panels deep so that events can be told apart. The changed event is caught
    // on its direct parent, while any text event that climbed past it reaches the outer panel and
    // is counted as a leak.
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "search", wxPoint(0, 0), wxSize(400, 120));
        m_outer = new wxPanel(m_frame);
        m_holder = new wxPanel(m_outer, wxID_ANY, wxPoint(10, 10), wxSize(300, 60));
        m_box = new VistaSearchCtrl(m_holder, wxSize(187, 24));
        m_box->Move(20, 10);
        // The value is read when the event arrives, so each entry in m_events is the text that one
        // change produced.
        m_holder->Bind(wxEVT_VISTASEARCH_CHANGED, [this](VistaSearchButtonEvent& event) {
            m_events.push_back(m_box->GetValue());
            EXPECT_EQ(m_box, event.GetEventObject());
            EXPECT_EQ(m_box->GetId(), event.GetId());
            EXPECT_TRUE(event.IsAllowed());
        });
        // Nothing of the box's inner traffic may travel past the box itself.
        m_outer->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ++m_leakedTextEvents; });
        m_outer->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { ++m_leakedTextEvents; });
        m_frame->Show();
        m_frame->Raise();
        PumpEvents(200);
    }

    void TearDown() override
    {
        // Every test ends by checking that no inner text event got out.
        EXPECT_EQ(0, m_leakedTextEvents);
        m_frame->Destroy();
        PumpEvents(50);
    }

    void clickAt(wxWindow* window)
    {
        wxUIActionSimulator sim;
        // The click goes to the middle of the window, found from its screen position plus half its
        // size.
        sim.MouseMove(window->GetScreenPosition() + wxPoint(window->GetSize().x / 2, window->GetSize().y / 2));
        PumpEvents(30);
        sim.MouseClick();
        PumpEvents(150);
    }

    void type(const char* text)
    {
        wxUIActionSimulator sim;
        sim.Text(text);
        PumpEvents(200);
    }

    void key(int keycode)
    {
        wxUIActionSimulator sim;
        sim.Char(keycode);
        PumpEvents(200);
    }

    bool showsCueStyle() const
    {
        const wxTextCtrl* text = m_box->GetTextCtrl();
        // The cue style is an italic font in the box's cue colour; the normal style is an upright
        // font in the system's window text colour.
        return text->GetFont().GetStyle() == wxFONTSTYLE_ITALIC &&
               text->GetForegroundColour() == VistaSearchCtrl::CueColour();
    }

    bool showsNormalStyle() const
    {
        const wxTextCtrl* text = m_box->GetTextCtrl();
        return text->GetFont().GetStyle() == wxFONTSTYLE_NORMAL
               && text->GetForegroundColour() == wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_outer = nullptr;
    wxPanel* m_holder = nullptr;
    VistaSearchCtrl* m_box = nullptr;
    std::vector<wxString> m_events;
    int m_leakedTextEvents = 0;
};

TEST_F(SearchBoxTest, StartsWithTheGreyItalicCueAndNoClearButton)
{
    // "Search" is a placeholder, never text that could be selected or taken for a search.
    EXPECT_EQ("", m_box->GetValue());
    EXPECT_EQ("Search", m_box->GetTextCtrl()->GetHint());
    EXPECT_TRUE(m_box->IsShowingCue());
    EXPECT_TRUE(showsCueStyle());
    EXPECT_FALSE(m_box->GetClearButton()->IsShown());
    EXPECT_TRUE(m_events.empty());
    // The entry and the button fit inside the box whatever height the toolkit gives them.
    const wxSize client = m_box->GetClientSize();
    // The entry's bottom edge must stay within the client height, and the box keeps at least the
    // 24 pixels it was made with.
    EXPECT_LE(m_box->GetTextCtrl()->GetRect().GetBottom(), client.y);
    EXPECT_GE(m_box->GetSize().y, 24);
}

TEST_F(SearchBoxTest, AClickRemovesTheCueAndTypingSendsOneEventPerChange)
{
    clickAt(m_box->GetTextCtrl());
    EXPECT_EQ("", m_box->GetValue());
    EXPECT_FALSE(m_box->IsShowingCue());
    EXPECT_TRUE(showsNormalStyle());
    EXPECT_TRUE(m_events.empty()) << "leaving the cue is not a search";

    type("r");
    EXPECT_EQ(std::vector<wxString>{"r"}, m_events);
    EXPECT_TRUE(m_box->GetClearButton()->IsShown());

    key(WXK_BACK);
    EXPECT_EQ((std::vector<wxString>{"r", ""}), m_events);
    EXPECT_FALSE(m_box->GetClearButton()->IsShown());

    type("ab");
    clickAt(m_box->GetTextCtrl());
    EXPECT_EQ("ab", m_box->GetValue()) << "a second click keeps the text";
    // Four events so far: "r", then "" from Backspace, then "a" and "ab". The click adds none.
    EXPECT_EQ(4u, m_events.size());

    key(WXK_RETURN);
    EXPECT_EQ(4u, m_events.size()) << "Enter sends nothing more";
}

TEST_F(SearchBoxTest, TheClearButtonEmptiesTheEntryWithOneEventAndTheCueStyle)
{
    clickAt(m_box->GetTextCtrl());
    type("rep");
    ASSERT_EQ(3u, m_events.size());
    ASSERT_TRUE(m_box->GetClearButton()->IsShown());

    clickAt(m_box->GetClearButton());
    EXPECT_EQ("", m_box->GetValue());
    // Typing "rep" gave three events, and the clear button adds exactly one more, carrying the
    // empty text.
    ASSERT_EQ(4u, m_events.size());
    EXPECT_EQ("", m_events.back());
    EXPECT_TRUE(m_box->IsShowingCue());
    EXPECT_TRUE(showsCueStyle());
    EXPECT_FALSE(m_box->GetClearButton()->IsShown());
}

TEST_F(SearchBoxTest, TextTypedAfterAClearIsSearchedAndKeptByTheNextClick)
{
    clickAt(m_box->GetTextCtrl());
    type("a");
    clickAt(m_box->GetClearButton());
    // The earlier events are dropped so that only what comes after the clear is counted.
    m_events.clear();

    // Focus is set directly rather than by a click, so the typing meets the entry in the state the
    // clear button left it.
    m_box->GetTextCtrl()->SetFocus();
    PumpEvents(100);
    // One event for one letter shows that taking focus after a clear sends no event of its own.
    type("x");
    EXPECT_EQ(std::vector<wxString>{"x"}, m_events);

    // The box never holds text other than what was typed, so a click has nothing to remove.
    clickAt(m_box->GetTextCtrl());
    EXPECT_EQ("x", m_box->GetValue());
    EXPECT_TRUE(showsNormalStyle());
    EXPECT_EQ(1u, m_events.size());
}

TEST_F(SearchBoxTest, EscapeEmptiesTheBoxAndThePlaceholderIsBack)
{
    clickAt(m_box->GetTextCtrl());
    type("rep");
    key(WXK_ESCAPE);
    EXPECT_EQ("", m_box->GetValue());
    // Escape sends a last event with the empty text, as the clear button does.
    EXPECT_EQ("", m_events.back());
    EXPECT_TRUE(m_box->IsShowingCue());
    EXPECT_EQ("Search", m_box->GetTextCtrl()->GetHint());
}

} // namespace
