// The folder dialog as the user meets it: what it shows, what it refuses, how it ends.
#include "tests/folders/FolderGuiSupport.h"

#include "folders/FolderNameRules.h"

#include <wx/dcscreen.h>
#include <wx/dcmemory.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <set>

namespace {

// Converts to UTF-8 for SCOPED_TRACE and failure output.
std::string s(const wxString& w) { return w.utf8_string(); }

} // namespace

TEST(FolderDialogTest, ShowsTheNameTheIconsAndOK)
{
    // The constructor argument becomes the prefilled name.
    FolderDialog dlg("Projects");
    EXPECT_EQ(dlg.GetTitle(), "Create new folder");
    EXPECT_EQ(dlg.GetNameCtrl()->GetValue(), "Projects");
    EXPECT_EQ(dlg.GetOkButton()->GetLabel(), "OK");
    // OK has id 0, while an accepted dialog returns 1 and a cancelled one returns 0, as the tests
    // below expect.
    EXPECT_EQ(dlg.GetOkButton()->GetId(), 0);
    // As the default item, OK is what Enter activates in KeyboardAlone.
    EXPECT_EQ(dlg.GetDefaultItem(), dlg.GetOkButton());
    EXPECT_TRUE(dlg.HasFlag(wxCLOSE_BOX));
    EXPECT_FALSE(dlg.HasFlag(wxRESIZE_BORDER));

    std::vector<wxString> labels;
    for (wxWindow* child : dlg.GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            labels.push_back(text->GetLabel());
    EXPECT_EQ(labels, (std::vector<wxString>{"Folder name", "Desktop icon"}));

    // 23 different 32 x 32 pictures, the first one chosen.
    wxBitmapComboBox* icons = dlg.GetIconCombo();
    ASSERT_EQ(icons->GetCount(), 23u);
    EXPECT_EQ(icons->GetSelection(), 0);
    std::set<std::string> pictures;
    for (unsigned i = 0; i < icons->GetCount(); ++i) {
        const wxBitmap bmp = icons->GetItemBitmap(i);
        ASSERT_TRUE(bmp.IsOk()) << i;
        EXPECT_EQ(bmp.GetSize(), wxSize(32, 32)) << i;
        EXPECT_EQ(icons->GetString(i), "");
        const wxImage img = bmp.ConvertToImage();
        // Each picture's raw RGB bytes (32 * 32 * 3) serve as a set key. Equal pictures collapse
        // into one entry, so a size of 23 shows that all of them differ.
        pictures.insert(std::string(reinterpret_cast<const char*>(img.GetData()), 32 * 32 * 3));
    }
    EXPECT_EQ(pictures.size(), 23u);
}

TEST(FolderDialogTest, BadNamesAreRefusedAndTheDialogStaysOpen)
{
    struct Case { wxString name; wxString message; };
    // The first two messages are spelled out so the exact wording, tab and trailing newline are
    // checked. The rest come from FolderNameRules.
    const Case cases[] = {
        {"", "Folder name is required\n"},
        {"a?b", "A folder name cannot contain any of the following characters:\n\t\\ / : * ? \" < > |\n"},
        {"x/y", FolderNameRules::kForbiddenCharactersMessage},
        {"..", FolderNameRules::kDotNameMessage},
        {wxString('n', 248), FolderNameRules::kTooLongMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(s(c.name));
        FolderDialog dlg("Old");
        int rc = -1;
        wxTEST_DIALOG(rc = dlg.ShowModal(),
                      DriveFolderDialog([&](FolderDialog& d) {
                          d.GetNameCtrl()->SetValue(c.name);
                          PressOK(d);
                          // Still open, nothing taken, the name field ready for a new try.
                          EXPECT_TRUE(d.IsShown());
                          EXPECT_EQ(d.GetReturnCode(), 0);
                          // A refused name leaves GetFolderName empty.
                          EXPECT_EQ(d.GetFolderName(), "");
                          // Focus must return to the name field within 1000 ms.
                          EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == d.GetNameCtrl(); }, 1000));
                          // The same dialog then accepts a good name, so the refusal did not end
                          // it. ShowModal returns 1.
                          Answer("Fixed", 4)(d);
                      }),
                      ExpectInputError(c.message));
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(dlg.GetFolderName(), "Fixed");
        EXPECT_EQ(dlg.GetIconIndex(), 4);
    }
}

TEST(FolderDialogTest, NamesAreTakenExactlyAsTyped)
{
    // Blanks, non-ASCII text and "..." are all kept unchanged, whereas ".." is refused.
    for (const wxString& name : {wxString(" padded "), wxString::FromUTF8("Café ☕"), wxString("...")}) {
        FolderDialog dlg("Old");
        int rc = -1;
        wxTEST_DIALOG(rc = dlg.ShowModal(), DriveFolderDialog(Answer(name, 22)));
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(dlg.GetFolderName(), name);
        EXPECT_EQ(dlg.GetIconIndex(), 22);
    }
}

TEST(FolderDialogTest, TheCloseBoxCancels)
{
    FolderDialog dlg("Old");
    int rc = -1;
    wxTEST_DIALOG(rc = dlg.ShowModal(), DriveFolderDialog([](FolderDialog& d) {
                      d.GetNameCtrl()->SetValue("Typed but not accepted");
                      // Closing discards the typed name: the return code is 0 and no name is
                      // taken.
                      d.Close();
                  }));
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(dlg.GetFolderName(), "");
}

TEST(FolderDialogTest, KeyboardAlone)
{
    // Typing a name and pressing Enter accepts it.
    {
        FolderDialog dlg("");
        int rc = -1;
        wxTEST_DIALOG(rc = dlg.ShowModal(), DriveFolderDialog([](FolderDialog& d) {
                          // Simulated keys go to whichever window has focus, so the test waits for
                          // the name field to get it.
                          ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == d.GetNameCtrl(); }, 1000));
                          wxUIActionSimulator sim;
                          sim.Text("Typed");
                          sim.Char(WXK_RETURN);
                          // This waits up to 2000 ms for the dialog to hide before the driver
                          // returns.
                          PumpUntil([&] { return !d.IsShown(); }, 2000);
                      }));
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(dlg.GetFolderName(), "Typed");
    }
    // Escape closes it.
    {
        FolderDialog dlg("Old");
        int rc = -1;
        wxTEST_DIALOG(rc = dlg.ShowModal(), DriveFolderDialog([](FolderDialog& d) {
                          ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == d.GetNameCtrl(); }, 1000));
                          wxUIActionSimulator sim;
                          sim.Char(WXK_ESCAPE);
                          PumpUntil([&] { return !d.IsShown(); }, 2000);
                      }));
        EXPECT_EQ(rc, 0);
    }
}

// Nothing is cut off or overlapping with the theme's real control sizes; the picture is kept
// for a look by eye (folder-dialog.png in the test's directory).
TEST(FolderDialogTest, NothingIsClipped)
{
    FolderDialog dlg("A rather long folder name to see the field");
    // Shown without being modal so that the real sizes of the theme's controls are in place; the
    // pump lets the layout settle.
    dlg.Show();
    PumpEvents(300);

    const wxRect client(wxPoint(0, 0), dlg.GetClientSize());
    std::vector<wxRect> rects;
    for (wxWindow* child : dlg.GetChildren()) {
        const wxRect r = child->GetRect();
        SCOPED_TRACE(s(child->GetName()));
        EXPECT_TRUE(client.Contains(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        const wxSize best = child->GetBestSize();
        EXPECT_GE(r.height, best.y);
        // Each child must lie inside the client area, be at least as tall as its best size and
        // overlap none of the children checked before it.
        if (child != dlg.GetNameCtrl()) { // a text field may be narrower than its text
            EXPECT_GE(r.width, best.x);
        }
        for (const wxRect& other : rects)
            EXPECT_FALSE(r.Intersects(other));
        rects.push_back(r);
    }
    EXPECT_GE(dlg.GetClientSize().x, 400);
    EXPECT_GE(dlg.GetClientSize().y, 160);

    const wxSize size = dlg.GetClientSize();
    // Copies the dialog's client area from the screen into a bitmap. The memory DC's scope ends
    // before SaveFile writes the PNG into the current directory.
    wxBitmap shot(size);
    {
        wxMemoryDC mem(shot);
        wxScreenDC screen;
        const wxPoint origin = dlg.ClientToScreen(wxPoint(0, 0));
        mem.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
    }
    EXPECT_TRUE(shot.SaveFile("folder-dialog.png", wxBITMAP_TYPE_PNG));
    dlg.Hide();
}
