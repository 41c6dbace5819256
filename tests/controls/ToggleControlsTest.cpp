/*
 * Exercises the bitmap check box, radio button and radio group inside a real frame on an X
 * display. The tests use simulated mouse clicks and key presses, and read colours back from the
 * screen through Xlib. RecordingPanel catches the controls' events through a static event table
 * and stores each one in seen, together with the sender's state at that moment; tests compare that
 * list, often through Describe. The ToggleControls fixture creates and shows a fresh frame before
 * each test and destroys it afterwards. Click and ScreenPixel pump events so that handlers and
 * repaints finish before the checks run.
 */
#include "controls/wxBitmapCheckBox.h"
#include "controls/wxBitmapRadioButton.h"
#include "controls/wxBitmapRadioGroup.h"
#include "platform/Accessibility.h"
#include "tests/support/DialogScripts.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What a handler saw: the event and, for radio buttons, the sender's state at that moment.
struct Seen
{
    // The only kinds recorded are "changing" from radio buttons and "clicked" from check boxes.
    std::string kind; // "changing" or "clicked"
    int id;
    bool value;
    wxObject* object;
    // Holds the sender's GetValue at the moment the handler ran, which shows whether the control
    // changed state before or after reporting. It is false when the sender is not the expected
    // control type.
    bool senderChecked;
};

// Writes each entry as kind(id,value) followed by a space, including after the last one. Tests
// compare against exact strings such as "changing(5,false) clicked(5,true) ".
std::string Describe(const std::vector<Seen>& seen)
{
    std::ostringstream out;
    for (const Seen& s : seen)
        out << s.kind << "(" << s.id << "," << (s.value ? "true" : "false") << ") ";
    return out.str();
}

// Receives the controls' events the way the program's windows do: through a static
// event table, after the events travelled up from the control.
class RecordingPanel : public wxPanel
{
public:
    // The white background is what ScreenPixel expects to read outside a control's rounded ends.
    explicit RecordingPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) { SetBackgroundColour(*wxWHITE); }

    // Events are appended in arrival order; tests clear the list between steps.
    std::vector<Seen> seen;

private:
    void OnClicked(wxBmpCheckBoxEvent& event)
    {
        auto* box = dynamic_cast<wxBitmapCheckBox*>(event.GetEventObject());
        // If the sender is not a wxBitmapCheckBox the cast gives null, and senderChecked is then
        // false.
        seen.push_back({"clicked", event.GetId(), event.value, event.GetEventObject(), box && box->GetValue()});
    }
    void OnChanging(wxBmpRadioButtonEvent& event)
    {
        auto* button = dynamic_cast<wxBitmapRadioButton*>(event.GetEventObject());
        seen.push_back({"changing", event.GetId(), event.value, event.GetEventObject(), button && button->GetValue()});
    }

    wxDECLARE_EVENT_TABLE();
};

// wxID_ANY makes every control on the panel report here, whatever its id.
wxBEGIN_EVENT_TABLE(RecordingPanel, wxPanel)
    EVT_BMPCHECKBOX_CLICKED(wxID_ANY, RecordingPanel::OnClicked)
    EVT_BMPRADIOBUTTON_CHANGING(wxID_ANY, RecordingPanel::OnChanging)
wxEND_EVENT_TABLE()

int BoldTextWidth(const wxString& text, int pointSize)
{
    // The 1x1 bitmap only gives the memory DC a target. The text is measured with the check box's
    // own label font, so the expected size follows whatever font the control uses.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(wxBitmapCheckBox::LabelFont(pointSize));
    return dc.GetTextExtent(text).x;
}

class ToggleControls : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "toggles", wxPoint(40, 40), wxSize(600, 300));
        m_panel = new RecordingPanel(m_frame);
        m_frame->Show();
        m_frame->Raise();
        // If the frame never shows, the assertion ends the test in SetUp. The extra pumping lets
        // the first paint finish.
        ASSERT_TRUE(PumpUntil([this] { return m_frame->IsShownOnScreen(); }));
        PumpEvents(150);
    }

    void TearDown() override
    {
        // Top-level windows are deleted later by the event loop, so pumping lets that deletion run
        // before the next test builds its frame.
        m_frame->Destroy();
        PumpEvents(50);
    }

    // A real click in the middle of the control, then events until `expected` arrived
    // (or a while, when nothing is expected, so that late events would still show).
    void Click(wxWindow* control, size_t expected)
    {
        PumpUntil([control] { return control->IsShownOnScreen(); });
        // Alternate between two points 8 pixels apart: two quick clicks on one spot would
        // be a double click, whose second press GTK reports as a double click only.
        m_shift = -m_shift;
        const wxPoint at = control->GetScreenPosition()
                           + wxPoint(control->GetSize().x / 2 + m_shift, control->GetSize().y / 2);
        wxUIActionSimulator sim;
        // Moves the pointer and pumps events before pressing, so the control sees the pointer
        // arrive first.
        sim.MouseMove(at);
        PumpEvents(30);
        sim.MouseClick();
        // When no event is expected, waits a fixed 300 ms so that a stray event would still have
        // time to arrive and show up.
        if (expected == 0)
            PumpEvents(300);
        else
            PumpUntil([&] { return m_panel->seen.size() >= expected; });
        // The final pump catches any events beyond the expected count.
        PumpEvents(30);
    }

    // The colour on the X screen at a point of the control, once the control has had the
    // chance to repaint. Read straight from the X server: wxScreenDC keeps showing the
    // first picture it read.
    wxColour ScreenPixel(wxWindow* control, wxPoint at)
    {
        control->Update();
        PumpEvents(150);
        const wxPoint p = control->GetScreenPosition() + at;
        // Opens a new display connection on every call and closes it at the end. Without a
        // display, an invalid wxColour is returned, which callers detect with IsOk.
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return wxColour();
        wxColour colour;
        // Grabs one pixel of the root window at screen coordinates, so it reads whatever is
        // actually visible at that point.
        if (XImage* image = XGetImage(display, DefaultRootWindow(display), p.x, p.y, 1, 1, AllPlanes, ZPixmap)) {
            XColor xc;
            xc.pixel = XGetPixel(image, 0, 0);
            XQueryColor(display, DefaultColormap(display, DefaultScreen(display)), &xc);
            // XQueryColor gives 16-bit channels; shifting right by 8 reduces each to 8 bits, so
            // 0xFFFF becomes 255.
            colour = wxColour(xc.red >> 8, xc.green >> 8, xc.blue >> 8);
            XDestroyImage(image);
        }
        XCloseDisplay(display);
        return colour;
    }

    std::vector<Seen>& seen() { return m_panel->seen; }

    wxFrame* m_frame = nullptr;
    RecordingPanel* m_panel = nullptr;
    // The first Click flips this to -4, so it clicks 4 pixels left of centre.
    int m_shift = 4;
};

} // namespace

TEST_F(ToggleControls, SizeIsTheTwoCapsPlusTheLabel)
{
    struct Case
    {
        const char* label;
        int pointSize;
    };
    // The cases cover an empty label, an ampersand, non-ASCII characters and a large point size.
    const Case cases[] = {{"", 10}, {"Holiday", 10}, {"Tax & Bills 2024", 9}, {"Ünïcödé ✓", 10}, {"Huge", 40}};
    int x = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const wxString label = wxString::FromUTF8(c.label);
        auto* box = new wxBitmapCheckBox(m_panel, 3, label, c.pointSize, false, wxPoint(x, 5));
        // Width is 20 for the two caps plus the bold label width, and height stays 24 at every
        // point size, including 40. An empty label therefore gives 20x24.
        const wxSize expected(20 + BoldTextWidth(label, c.pointSize), 24);
        EXPECT_EQ(expected, box->GetSize());
        EXPECT_EQ(expected, box->GetBestSize());
        EXPECT_EQ(expected, box->GetMinSize());
        EXPECT_EQ(label, box->GetLabel());
        EXPECT_EQ(3, box->GetId());
        if (label.empty()) {
            EXPECT_EQ(wxSize(20, 24), box->GetSize());
        }
        // Places each box 5 px to the right of the previous one so they do not overlap.
        x += box->GetSize().x + 5;
    }
    EXPECT_TRUE(seen().empty()) << "creating check boxes sends nothing";
}

TEST_F(ToggleControls, CheckBoxTogglesOnEveryClickAndReportsTheNewState)
{
    auto* box = new wxBitmapCheckBox(m_panel, 42, "Invoices", 10, false, wxPoint(10, 10));
    // Both boxes share id 42, so only the event object tells them apart; other starts checked.
    auto* other = new wxBitmapCheckBox(m_panel, 42, "Receipts", 10, true, wxPoint(150, 10));

    Click(box, 1);
    EXPECT_TRUE(box->GetValue());
    Click(box, 2);
    EXPECT_FALSE(box->GetValue());
    Click(other, 3);
    EXPECT_FALSE(other->GetValue());

    ASSERT_EQ(3u, seen().size()) << Describe(seen());
    const struct
    {
        wxObject* object;
        bool value;
    } expected[] = {{box, true}, {box, false}, {other, false}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ("clicked", seen()[i].kind);
        EXPECT_EQ(42, seen()[i].id);
        EXPECT_EQ(expected[i].value, seen()[i].value);
        EXPECT_EQ(expected[i].object, seen()[i].object);
        // senderChecked equal to value proves the box had already changed when it sent the event.
        EXPECT_EQ(expected[i].value, seen()[i].senderChecked) << "the box has toggled before it reports";
    }
}

TEST_F(ToggleControls, SetValueChangesTheStateSilently)
{
    auto* box = new wxBitmapCheckBox(m_panel, 1, "Work", 10, false, wxPoint(10, 10));
    auto* button = new wxBitmapRadioButton(m_panel, 2, "Home", 10, false, nullptr, wxPoint(150, 10));
    // Repeats each value twice, so setting the same state again is also covered.
    for (bool value : {true, true, false, false, true}) {
        box->SetValue(value);
        button->SetValue(value);
        EXPECT_EQ(value, box->GetValue());
        EXPECT_EQ(value, button->GetValue());
    }
    // Gives any queued events time to arrive before proving there are none.
    PumpEvents(100);
    EXPECT_TRUE(seen().empty()) << Describe(seen());
}

TEST_F(ToggleControls, PaintingFollowsTheState)
{
    auto* box = new wxBitmapCheckBox(m_panel, 1, "Looks", 10, false, wxPoint(10, 10));
    // At (4,12) the pixel lies inside the left cap, clear of the label.
    const wxPoint face(4, 12); // mid-height of the left cap, clear of the label
    // Grey needs red and blue within 12 of each other and red below 230, which excludes white.
    // Blue needs blue to exceed red by more than 60.
    auto isGrey = [](const wxColour& c) { return c.IsOk() && std::abs(c.Red() - c.Blue()) < 12 && c.Red() < 230; };
    auto isBlue = [](const wxColour& c) { return c.IsOk() && c.Blue() > c.Red() + 60; };

    const wxColour unchecked = ScreenPixel(box, face);
    ASSERT_TRUE(unchecked.IsOk()) << "cannot read the X screen";
    EXPECT_TRUE(isGrey(unchecked)) << unchecked.GetAsString().utf8_string();
    EXPECT_EQ(*wxWHITE, ScreenPixel(box, wxPoint(0, 0))) << "white ground outside the rounded end";

    box->SetValue(true);
    const wxColour checked = ScreenPixel(box, face);
    EXPECT_TRUE(isBlue(checked)) << checked.GetAsString().utf8_string();

    // A click on a checked box unchecks it, so the face must be grey again.
    Click(box, 1);
    EXPECT_TRUE(isGrey(ScreenPixel(box, face))) << "a click repaints too";
}

// A box standing for several files: undetermined shows half blue, half grey; clicks go
// checked, unchecked and back to undetermined only when the third state is allowed.
TEST_F(ToggleControls, UndeterminedBoxIsHalfBlueAndClicksCycleThroughItsStates)
{
    auto* box = new wxBitmapCheckBox(m_panel, 7, "Some of them", 10, false, wxPoint(10, 10));
    box->Set3StateValue(wxCHK_UNDETERMINED);
    // An undetermined box reports false from GetValue.
    EXPECT_FALSE(box->GetValue());
    EXPECT_EQ(wxCHK_UNDETERMINED, box->Get3StateValue());
    auto isGrey = [](const wxColour& c) { return c.IsOk() && std::abs(c.Red() - c.Blue()) < 12 && c.Red() < 230; };
    auto isBlue = [](const wxColour& c) { return c.IsOk() && c.Blue() > c.Red() + 60; };
    // This point sits 5 px inside the right edge, in the right cap. The left cap shows blue and
    // the right cap grey.
    const int right = box->GetSize().x - 5;
    EXPECT_TRUE(isBlue(ScreenPixel(box, wxPoint(4, 12))));
    EXPECT_TRUE(isGrey(ScreenPixel(box, wxPoint(right, 12))));
    EXPECT_TRUE(seen().empty());
    // A screen reader hears "some of them" as a mixed toggle, not as an unchecked one.
    AccessibleStates read = ReadAccessibleStates(box);
    EXPECT_TRUE(read.checkable && read.indeterminate && !read.checked);

    // Starting from undetermined, clicks go checked, unchecked, undetermined and then checked
    // again. seen grows by one event per click.
    box->AllowThirdStateForUser(true);
    const wxCheckBoxState cycle[] = {wxCHK_CHECKED, wxCHK_UNCHECKED, wxCHK_UNDETERMINED, wxCHK_CHECKED};
    for (size_t i = 0; i < 4; ++i) {
        Click(box, i + 1);
        EXPECT_EQ(cycle[i], box->Get3StateValue()) << i;
        read = ReadAccessibleStates(box);
        EXPECT_EQ(cycle[i] == wxCHK_UNDETERMINED, read.indeterminate) << i;
        EXPECT_EQ(cycle[i] == wxCHK_CHECKED, read.checked) << i;
        ASSERT_EQ(i + 1, seen().size());
        // The event value is true only for checked, so undetermined reports false just as
        // unchecked does.
        EXPECT_EQ(cycle[i] == wxCHK_CHECKED, seen()[i].value) << i;
    }

    // Without the third state for the user, an undetermined box is left for good.
    box->AllowThirdStateForUser(false);
    // Without the third state for the user, clicks alternate between checked and unchecked
    // starting from checked, and undetermined never returns.
    box->Set3StateValue(wxCHK_UNDETERMINED);
    Click(box, 5);
    EXPECT_EQ(wxCHK_CHECKED, box->Get3StateValue());
    Click(box, 6);
    EXPECT_EQ(wxCHK_UNCHECKED, box->Get3StateValue());
    Click(box, 7);
    EXPECT_EQ(wxCHK_CHECKED, box->Get3StateValue());
    box->Set3StateValue(wxCHK_UNDETERMINED);
    // SetValue(false) also clears the undetermined state.
    box->SetValue(false);
    EXPECT_EQ(wxCHK_UNCHECKED, box->Get3StateValue());
}

TEST_F(ToggleControls, ADisabledBoxLooksFadedAndIgnoresClicks)
{
    auto* box = new wxBitmapCheckBox(m_panel, 8, "Off", 10, false, wxPoint(10, 10));
    const wxPoint face(4, 12);
    const wxColour enabled = ScreenPixel(box, face);
    box->Disable();
    const wxColour disabled = ScreenPixel(box, face);
    ASSERT_TRUE(enabled.IsOk() && disabled.IsOk());
    // Higher luminance means a lighter pixel, which is how the faded look is detected.
    EXPECT_GT(disabled.GetLuminance(), enabled.GetLuminance()) << "faded";

    // Waits a full 300 ms to be sure no event arrives from the disabled box.
    Click(box, 0);
    ClickDown(box);
    EXPECT_FALSE(box->GetValue());
    EXPECT_TRUE(seen().empty()) << Describe(seen());

    box->Enable();
    // Once enabled again, the box reacts to the first click.
    Click(box, 1);
    EXPECT_TRUE(box->GetValue());
}

TEST_F(ToggleControls, RadioClicksSendChangingOldChangingNewThenClicked)
{
    wxBitmapRadioGroup group;
    auto* all = new wxBitmapRadioButton(m_panel, 0, "All Files", 10, false, &group, wxPoint(10, 10));
    auto* five = new wxBitmapRadioButton(m_panel, 5, "Five", 10, false, &group, wxPoint(10, 40));
    auto* nine = new wxBitmapRadioButton(m_panel, 9, "Nine", 10, false, &group, wxPoint(10, 70));
    // -1 means no button in the group is selected.
    EXPECT_EQ(-1, group.GetSelection());

    // First click in a group with nothing checked: no "old" button to announce.
    Click(five, 2);
    EXPECT_EQ("changing(5,false) clicked(5,true) ", Describe(seen()));
    EXPECT_FALSE(seen()[0].senderChecked) << "still unchecked while its changing event runs";
    EXPECT_EQ(five, seen()[0].object);
    // The selection is an index in the order buttons joined the group: all is 0, five is 1 and
    // nine is 2.
    EXPECT_EQ(1, group.GetSelection());
    seen().clear();

    Click(nine, 3);
    // The previously checked button is announced first while still checked, then the new one while
    // still unchecked, and clicked comes last.
    EXPECT_EQ("changing(5,true) changing(9,false) clicked(9,true) ", Describe(seen()));
    ASSERT_EQ(3u, seen().size());
    EXPECT_TRUE(seen()[0].senderChecked) << "the old button is still checked when it is announced";
    EXPECT_FALSE(seen()[1].senderChecked);
    EXPECT_TRUE(seen()[2].senderChecked);
    EXPECT_EQ(five, seen()[0].object);
    EXPECT_EQ(nine, seen()[1].object);
    EXPECT_EQ(nine, seen()[2].object);
    EXPECT_FALSE(all->GetValue());
    EXPECT_FALSE(five->GetValue());
    EXPECT_TRUE(nine->GetValue());
    EXPECT_EQ(2, group.GetSelection());
    seen().clear();

    // The checked button ignores clicks.
    Click(nine, 0);
    EXPECT_TRUE(seen().empty()) << Describe(seen());
    EXPECT_TRUE(nine->GetValue());

    Click(all, 3);
    EXPECT_EQ("changing(9,true) changing(0,false) clicked(0,true) ", Describe(seen()));
    EXPECT_TRUE(all->GetValue());
    EXPECT_FALSE(nine->GetValue());
}

// A long row of tag pills is one Tab stop, as a toolkit radio group is: Tab lands on the
// checked pill (the first while none is) and leaves the group with the next Tab.
TEST_F(ToggleControls, TabStopsOncePerRadioGroupAtTheCheckedButton)
{
    // Tab order is: before, the three buttons, then after.
    auto* before = new wxTextCtrl(m_panel, wxID_ANY, "", wxPoint(10, 10));
    wxBitmapRadioGroup group;
    auto* all = new wxBitmapRadioButton(m_panel, 0, "All Files", 10, false, &group, wxPoint(10, 50));
    auto* five = new wxBitmapRadioButton(m_panel, 5, "Five", 10, false, &group, wxPoint(10, 80));
    new wxBitmapRadioButton(m_panel, 9, "Nine", 10, false, &group, wxPoint(10, 110));
    auto* after = new wxTextCtrl(m_panel, wxID_ANY, "", wxPoint(10, 150));
    PumpEvents(100);
    wxUIActionSimulator sim;
    // Each key press is followed by 150 ms of pumping so focus changes settle.
    auto press = [&](int key, int modifiers = wxMOD_NONE) {
        sim.Char(key, modifiers);
        PumpEvents(150);
    };

    before->SetFocus();
    PumpEvents(100);
    press(WXK_TAB);
    EXPECT_EQ(all, wxWindow::FindFocus()) << "nothing checked: the first button";

    // Down moves focus to five and Space checks it.
    press(WXK_DOWN);
    press(WXK_SPACE);
    ASSERT_TRUE(five->GetValue());
    before->SetFocus();
    PumpEvents(100);
    press(WXK_TAB);
    EXPECT_EQ(five, wxWindow::FindFocus()) << "the checked button, chosen after the window was made";
    press(WXK_TAB);
    EXPECT_EQ(after, wxWindow::FindFocus()) << "one Tab leaves the group";
    press(WXK_TAB, wxMOD_SHIFT);
    EXPECT_EQ(five, wxWindow::FindFocus()) << "Shift+Tab comes back to the checked button";
    press(WXK_DOWN);
    // Arrow keys move focus within the group even though Tab skips the unchecked buttons.
    EXPECT_NE(five, wxWindow::FindFocus()) << "arrows still reach the others";
    press(WXK_TAB);
    EXPECT_EQ(after, wxWindow::FindFocus()) << "Tab from any button leaves the group";
    // Shift+Tab returns to the checked five, Up moves to all, and a second Shift+Tab leaves the
    // group backwards to before.
    press(WXK_TAB, wxMOD_SHIFT);
    press(WXK_UP);
    ASSERT_EQ(all, wxWindow::FindFocus());
    press(WXK_TAB, wxMOD_SHIFT);
    EXPECT_EQ(before, wxWindow::FindFocus()) << "and Shift+Tab the other way";
}

TEST_F(ToggleControls, ButtonCreatedCheckedTakesTheSelectionBeforeItsConstructorReturns)
{
    wxBitmapRadioGroup group;
    // A button created checked sends its own changing event during construction but no clicked
    // event; there is no old button to announce.
    auto* first = new wxBitmapRadioButton(m_panel, 1, "First", 10, true, &group, wxPoint(10, 10));
    EXPECT_EQ("changing(1,false) ", Describe(seen()));
    EXPECT_TRUE(first->GetValue());
    new wxBitmapRadioButton(m_panel, 2, "Unchecked", 10, false, &group, wxPoint(10, 40));
    EXPECT_EQ("changing(1,false) ", Describe(seen())) << "an unchecked newcomer changes nothing";

    seen().clear();
    // A newcomer created checked first announces the current holder (1,true), then itself. The
    // selection becomes 2, the newcomer's index in the group.
    auto* third = new wxBitmapRadioButton(m_panel, 3, "Third", 10, true, &group, wxPoint(10, 70));
    EXPECT_EQ("changing(1,true) changing(3,false) ", Describe(seen()));
    EXPECT_FALSE(first->GetValue());
    EXPECT_TRUE(third->GetValue());
    EXPECT_EQ(2, group.GetSelection());
}

TEST_F(ToggleControls, ButtonsAndGroupMayGoInEitherOrder)
{
    // The group is held in a unique_ptr so it can be destroyed while its buttons still exist.
    auto group = std::make_unique<wxBitmapRadioGroup>();
    auto* a = new wxBitmapRadioButton(m_panel, 1, "A", 10, false, group.get(), wxPoint(10, 10));
    auto* b = new wxBitmapRadioButton(m_panel, 2, "B", 10, true, group.get(), wxPoint(10, 40));
    auto* c = new wxBitmapRadioButton(m_panel, 3, "C", 10, false, group.get(), wxPoint(10, 70));
    EXPECT_EQ(1, group->GetSelection());

    // The checked button goes: the group no longer has a selection, and the others still work.
    b->Destroy();
    // Destroying the checked button clears the selection as soon as Destroy returns.
    EXPECT_EQ(-1, group->GetSelection());
    seen().clear();
    Click(c, 2);
    EXPECT_EQ("changing(3,false) clicked(3,true) ", Describe(seen()));
    // After b is removed, c moves from index 2 to index 1.
    EXPECT_EQ(1, group->GetSelection()) << "C is now the second of two";

    // A button before the selected one goes: the selection follows its button.
    a->Destroy();
    // Removing a shifts c down to index 0.
    EXPECT_EQ(0, group->GetSelection());

    // The group goes first (as when the tag strip rebuilds): its buttons forget it.
    group.reset();
    // A button created without a group works alone: clicking it checks it.
    auto* lone = new wxBitmapRadioButton(m_panel, 4, "Lone", 10, false, nullptr, wxPoint(10, 100));
    seen().clear();
    Click(lone, 2);
    EXPECT_EQ("changing(4,false) clicked(4,true) ", Describe(seen()));
    EXPECT_TRUE(lone->GetValue());
    seen().clear();
    // c stays checked after its group is gone, so the click changes nothing and sends nothing.
    Click(c, 0);
    EXPECT_TRUE(seen().empty()) << "C was checked already";
}

TEST(ToggleEvents, ValueSurvivesCloningSoQueuedEventsKeepIt)
{
    wxBmpCheckBoxEvent clicked(wxEVT_BMPCHECKBOX_CLICKED, 12);
    clicked.value = true;
    // Clone must carry value, id and type, so an event queued as a copy reports what the original
    // held. IsAllowed is true on a fresh event.
    std::unique_ptr<wxEvent> clickedCopy(clicked.Clone());
    auto* c1 = dynamic_cast<wxBmpCheckBoxEvent*>(clickedCopy.get());
    ASSERT_NE(nullptr, c1);
    EXPECT_TRUE(c1->value);
    EXPECT_EQ(12, c1->GetId());
    EXPECT_TRUE(c1->IsAllowed());

    wxBmpRadioButtonEvent changing(wxEVT_BMPRADIOBUTTON_CHANGING, 7);
    changing.value = true;
    std::unique_ptr<wxEvent> changingCopy(changing.Clone());
    auto* c2 = dynamic_cast<wxBmpRadioButtonEvent*>(changingCopy.get());
    ASSERT_NE(nullptr, c2);
    EXPECT_TRUE(c2->GetValue());
    EXPECT_EQ(wxEVT_BMPRADIOBUTTON_CHANGING, c2->GetEventType());

    // The two event types must be distinct, otherwise the panel's table entries would catch each
    // other's events.
    EXPECT_NE(wxEVT_BMPCHECKBOX_CLICKED, wxEVT_BMPRADIOBUTTON_CHANGING);
}
