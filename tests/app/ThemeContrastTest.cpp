// Every labelled control draws its text so that it stands out from what it is drawn on.
// Built once and run under the light and the dark Adwaita theme (GTK_THEME, see
// CMakeLists.txt), where hard-coded white grounds or black texts would vanish.
#include "app/KestrelmoorFrame.h"
#include "controls/ThemeColours.h"
#include "controls/wxBitmapCheckBox.h"
#include "detail/DetailWindow.h"
#include "folders/FolderDialog.h"
#include "storage/TagDocDAO.h"
#include "filelist/QuickNoteDialog.h"
#include "tagging/TagDialog.h"
#include "tests/app/ScreenSample.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>

namespace {

bool DarkThemeAsked()
{
    const char* theme = std::getenv("GTK_THEME");
    return theme && std::string(theme).find(":dark") != std::string::npos;
}

// The controls that show a text of their own, with the least contrast their text needs.
void CollectLabelled(wxWindow* window, std::vector<std::pair<wxWindow*, double>>& out)
{
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShownOnScreen())
            continue;
        if (dynamic_cast<wxBitmapCheckBox*>(child) || dynamic_cast<wxStaticText*>(child)
            || dynamic_cast<wxCheckBox*>(child)) {
            if (!child->GetLabel().empty())
                out.emplace_back(child, 4.5);
        } else if (auto* text = dynamic_cast<wxTextCtrl*>(child)) {
            if (!text->GetValue().empty())
                out.emplace_back(child, 4.5);
        } else if (auto* button = dynamic_cast<wxButton*>(child)) {
            if (!button->GetLabel().empty())
                out.emplace_back(child, 4.5);
        }
        CollectLabelled(child, out);
    }
}

std::string Describe(wxWindow* w)
{
    wxString text = w->GetLabel();
    if (auto* t = dynamic_cast<wxTextCtrl*>(w))
        text = t->GetValue();
    return (w->GetClassInfo()->GetClassName() + wxString(" \"") + text + "\"").utf8_string();
}

// Shows the window, then samples every labelled control in it.
void ExpectReadableText(wxWindow* top, size_t atLeast)
{
    top->Show();
    top->Raise();
    ASSERT_TRUE(PumpUntil([top] { return top->IsShownOnScreen(); }));
    // Without a window manager the window under the pointer is the active one; an inactive
    // window is drawn in the theme's dimmer backdrop colours.
    wxUIActionSimulator().MouseMove(top->GetScreenPosition() + wxPoint(5, top->GetSize().y - 5));
    PumpEvents(400);
    std::vector<std::pair<wxWindow*, double>> controls;
    CollectLabelled(top, controls);
    EXPECT_GE(controls.size(), atLeast);
    // Selected text is drawn on the selection, not on the field's ground.
    for (const auto& control : controls)
        if (auto* text = dynamic_cast<wxTextCtrl*>(control.first))
            text->SelectNone();
    PumpEvents(100);
    for (const auto& [control, needed] : controls) {
        const ScreenPixels pixels = GrabWindow(control);
        ASSERT_FALSE(pixels.empty()) << "cannot read the X screen";
        EXPECT_GE(pixels.BestContrast(), needed)
            << Describe(control) << " on " << pixels.Ground().GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
    }
    // Last: taking the picture may leave the window inactive (drawn in its backdrop colours).
    // KM_SCREENSHOT_DIR: keep a picture of each window for a person to look at.
    if (const char* dir = std::getenv("KM_SCREENSHOT_DIR")) {
        wxString name = top->GetLabel().empty() ? top->GetName() : top->GetLabel();
        name.Replace(" ", "_");
        name.Replace(":", "");
        const wxString theme = DarkThemeAsked() ? "dark" : "light";
        wxExecute(wxString::Format("import -window root %s/%s_%s.png", dir, theme, name), wxEXEC_SYNC);
    }
}

class ThemeContrastTest : public ::testing::Test
{
protected:
    AppWorkspace ws;
    int invoices = 0;
    int doc = 0;

    void SetUp() override
    {
        ASSERT_TRUE(WriteTextFile(ws.folderPath() + "report.txt", "numbers"));
        invoices = AddTag("Invoices");
        AddTag("Receipts");
        doc = AddDocumentRow("report.txt", "yearly numbers");
        TagDocDAO::insert(TagDocDO(invoices, doc), TestFolderDb());
    }
};

} // namespace

TEST_F(ThemeContrastTest, TheThemeAskedForIsTheOneInUse)
{
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const bool dark = ContrastRatio(window, *wxBLACK) < ContrastRatio(window, *wxWHITE);
    EXPECT_EQ(dark, DarkThemeAsked()) << window.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
}

TEST_F(ThemeContrastTest, MainWindowTextsStandOut)
{
    auto* frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(1000, 600),
                                       wxDEFAULT_FRAME_STYLE, "Main Frame");
    frame->Show();
    frame->TogglePreview();
    frame->GetDetailWindow()->ShowDocument(doc);
    frame->GetDetailWindow()->ReloadTags(doc);
    // "Search" (the cue), "Quick Note", "Show Preview", "All Files", "Invoices", "Receipts",
    // "Description" and the detail pane's tag boxes.
    ExpectReadableText(frame, 9);
    frame->Destroy();
    PumpEvents(50);
}

TEST_F(ThemeContrastTest, DialogTextsStandOut)
{
    {
        TagDialog dlg(TestFolder(), doc, 0, true, true); // one of many: with its check box
        dlg.GetNewTagsCtrl()->ChangeValue("typed, tags");
        ExpectReadableText(&dlg, 8);
        dlg.Hide();
    }
    {
        QuickNoteDialog dlg(CurrentFolderContext(), invoices);
        dlg.GetFileNameCtrl()->ChangeValue("note");
        ExpectReadableText(&dlg, 8);
        dlg.Hide();
    }
    {
        FolderDialog dlg("Projects");
        ExpectReadableText(&dlg, 4);
        dlg.Hide();
    }
    PumpEvents(50);
}
