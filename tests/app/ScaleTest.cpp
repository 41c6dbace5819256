// Run with GDK_SCALE=2 (see CMakeLists.txt): on a 1280 x 1024 screen that leaves 640 x 512
// logical pixels, where a dialog with a hundred tags must still show its fields and OK.
#include "controls/wxBitmapCheckBox.h"
#include "filelist/IconCache.h"
#include "filelist/QuickNoteDialog.h"
#include "tagging/TagDialog.h"
#include "tests/app/ScreenSample.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

namespace {

class ScaleTest : public ::testing::Test
{
protected:
    AppWorkspace ws;

    void AddTags(int count)
    {
        for (int i = 0; i < count; ++i)
            AddTag(wxString::Format("tag %03d", i));
    }

    // Shows the dialog and checks that every field and OK lie on the display.
    void ExpectOnScreen(wxDialog& dlg, std::initializer_list<wxWindow*> controls)
    {
        dlg.Show();
        ASSERT_TRUE(PumpUntil([&] { return dlg.IsShownOnScreen(); }));
        PumpEvents(300);
        const wxRect screen = wxDisplay(0u).GetGeometry();
        for (wxWindow* control : controls) {
            const wxRect at(control->GetScreenPosition(), control->GetSize());
            EXPECT_TRUE(screen.Contains(at)) << control->GetName().utf8_string() << " at " << at.x << "," << at.y
                                             << " " << at.width << "x" << at.height << " screen "
                                             << screen.width << "x" << screen.height;
        }
        EXPECT_NE(wxWindow::FindWindowByName("tagArea", &dlg), nullptr) << "the tag rows scroll";
        dlg.Hide();
    }
};

} // namespace

TEST_F(ScaleTest, WindowsRunAtScaleTwo)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "scale");
    frame->Show();
    PumpUntil([frame] { return frame->IsShownOnScreen(); });
    EXPECT_EQ(frame->GetContentScaleFactor(), 2.0);

    // The pill is drawn at the physical resolution: twice its logical size on the screen,
    // its text still sharp enough to stand out fully.
    auto* pill = new wxBitmapCheckBox(frame, 1, "Invoices", 10, true, wxPoint(10, 10));
    PumpEvents(200);
    const ScreenPixels pixels = GrabWindow(pill);
    EXPECT_EQ(pixels.width, 2 * pill->GetSize().x);
    EXPECT_GE(pixels.BestContrast(), 4.5);

    // The list's file icons and sort arrows come at the screen's resolution, not as 16-pixel
    // images blown up.
    auto* list = new wxListCtrl(frame, wxID_ANY, wxPoint(10, 60), wxSize(200, 100), wxLC_REPORT);
    {
        IconCache icons(list);
        const int pdf = icons.iconIndexFor("/tmp/report.pdf");
        ASSERT_GE(pdf, 0);
        for (int index : {int(IconCache::UpArrow), int(IconCache::DownArrow), pdf}) {
            const wxBitmap image = list->GetImageList(wxIMAGE_LIST_SMALL)->GetBitmap(index);
            EXPECT_EQ(32, image.GetWidth()) << index;
            EXPECT_EQ(2.0, image.GetScaleFactor()) << index;
        }
    }
    frame->Destroy();
    PumpEvents(50);
}

TEST_F(ScaleTest, TagDialogWithManyTagsKeepsOkOnScreen)
{
    AddTags(120);
    TagDialog dlg(TestFolder(), 0, 0, true, false);
    ExpectOnScreen(dlg, {dlg.GetNewTagsCtrl(), dlg.GetDescriptionCtrl(), dlg.GetOkButton()});
}

TEST_F(ScaleTest, QuickNoteDialogWithManyTagsKeepsOkOnScreen)
{
    AddTags(120);
    QuickNoteDialog dlg(CurrentFolderContext(), 0);
    ExpectOnScreen(dlg, {dlg.GetFileNameCtrl(), dlg.GetNoteTextCtrl(), dlg.GetNewTagsCtrl(),
                         dlg.GetDescriptionCtrl(), dlg.GetOkButton()});
}
