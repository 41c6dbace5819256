// Thousands of tags: the strip, the detail pane and the tag dialog make windows only for the
// pills in view, and every pill is still reached by keyboard and by the strip's own calls;
// one file's attributes bring at most a hundred new tags, and the rest are named.
#include "tests/support/DialogScripts.h"

#include "app/PaneMediator.h"
#include "controls/wxBitmapCheckBox.h"
#include "controls/wxBitmapRadioButton.h"
#include "detail/DetailPanel.h"
#include "detail/DetailWindow.h"
#include "filelist/FolderModel.h"
#include "filelist/ListPanel.h"
#include "platform/FileAttributes.h"
#include "storage/Connection.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/Transaction.h"
#include "tagging/TagDialog.h"
#include "tagging/TagPanel.h"
#include "tagging/TagResults.h"
#include "tagging/TagWindow.h"

#include <wx/frame.h>
#include <wx/sizer.h>

namespace {

std::string s(const wxString& w) { return w.utf8_string(); }

// Many tags in one transaction; their ids in name order.
std::vector<int> AddManyTags(int count)
{
    std::vector<int> ids;
    Connection c(TestFolderDb());
    Transaction tx(c.db());
    for (int i = 0; i < count; ++i) {
        TagDO tag(0, wxString::Format("tag %05d", i));
        TagDAO::insert(tag, c.db());
        ids.push_back(tag.getId());
    }
    tx.commit();
    return ids;
}

void PressKey(wxWindow* w, int key, int modifiers = 0)
{
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = key;
    down.SetControlDown(modifiers & wxMOD_CONTROL);
    down.SetShiftDown(modifiers & wxMOD_SHIFT);
    down.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(down);
}

wxWindow* Focused() { return wxWindow::FindFocus(); }

class TagScaleTest : public ::testing::Test
{
protected:
    static constexpr int kTags = 1500;
    AppWorkspace ws;
    ReportRecorder reports;
    wxFrame* frame = nullptr;
    ListPanel* list = nullptr;
    DetailWindow* detail = nullptr;
    TagWindow* strip = nullptr;
    std::unique_ptr<PaneMediator> mediator;
    std::vector<int> tags;

    void SetUp() override
    {
        for (const char* name : {"a.txt", "b.txt"})
            WriteTextFile(ws.folderPath() + name, name);
        frame = new wxFrame(nullptr, wxID_ANY, "test", wxPoint(0, 0), wxSize(900, 500));
        list = new ListPanel(frame, frame, CurrentFolderContext());
        tags = AddManyTags(kTags);
        TagDialogResults r;
        r.docId = DocumentDAOBase::findByName("b.txt", TestFolderDb()).getId();
        r.checkedTagIds = wxString::Format("%d,", tags[kTags - 3]);
        applyTagResults(TestFolder(), r);
        list->LoadFiles(0);
        detail = new DetailWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(250, 400), CurrentFolderContext());
        strip = new TagWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(100, 6000), TestFolder());
        mediator = std::make_unique<PaneMediator>(frame, PaneMediator::Panes{frame, list, strip, detail});
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(strip, 0, wxEXPAND);
        sizer->Add(list, 1, wxEXPAND);
        sizer->Add(detail, 0, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        PumpEvents(100);
    }
    void TearDown() override
    {
        mediator.reset();
        frame->Destroy();
        PumpEvents(50);
    }
    int docId(const wxString& name) { return DocumentDAOBase::findByName(name, TestFolderDb()).getId(); }
};

} // namespace

TEST_F(TagScaleTest, TheStripMakesTheButtonsInViewAndReachesEveryTagByKeyAndClick)
{
    TagPanel* panel = strip->GetTagPanel();
    EXPECT_EQ(panel->GetCount(), static_cast<size_t>(kTags + 1));
    EXPECT_LT(panel->GetButtons().size(), 200u) << "one window per tag";
    EXPECT_GT(panel->GetVirtualSize().y, kTags * 24);

    // Arrows walk on past the buttons made so far, making and showing the next ones.
    wxBitmapRadioButton* all = panel->ShowButton(0);
    ASSERT_NE(all, nullptr);
    all->SetFocus();
    for (int i = 0; i < 120; ++i)
        PressKey(Focused(), WXK_DOWN);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(s(Focused()->GetLabel()), "tag 00119");
    const wxRect shown = Focused()->GetRect();
    EXPECT_GE(shown.y, 0);
    EXPECT_LE(shown.GetBottom(), panel->GetClientSize().y) << "the focused button is scrolled into view";
    // Space on it filters the list, as with a few tags.
    PressKey(Focused(), WXK_SPACE);
    EXPECT_EQ(strip->GetSelectedTag(), tags[119]);
    EXPECT_EQ(list->GetModel().fileCount(), 0);

    // A tag near the end, as a click would choose it.
    wxBitmapRadioButton* last = panel->ShowButton(tags[kTags - 3]);
    ASSERT_NE(last, nullptr);
    ClickDown(last);
    EXPECT_EQ(strip->GetSelectedTag(), tags[kTags - 3]);
    EXPECT_EQ(list->GetModel().fileCount(), 1);

    // A rebuild keeps the selection, whose button is made even when out of view.
    panel->Scroll(0, 0);
    strip->RebuildTags(false, true);
    EXPECT_LT(panel->GetButtons().size(), 200u);
    int checked = 0;
    for (wxBitmapRadioButton* b : panel->GetButtons())
        if (b->GetValue()) {
            ++checked;
            EXPECT_EQ(b->GetId(), tags[kTags - 3]);
        }
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(TagScaleTest, TheDetailPaneMakesTheBoxesInViewAndShowsAFarTagChecked)
{
    DetailPanel* panel = detail->GetDetailPanel();
    detail->ReloadTags(0);
    detail->ShowDocument(docId("b.txt"));
    EXPECT_LT(panel->GetTagBoxes().size(), 400u) << "one window per tag";
    wxBitmapCheckBox* far = panel->ShowTagBox(tags[kTags - 3]);
    ASSERT_NE(far, nullptr);
    EXPECT_TRUE(far->GetValue());
    EXPECT_TRUE(far->IsEnabled());
    // Unchecking the far box removes the link, as with a few tags.
    ClickDown(far);
    EXPECT_FALSE(far->GetValue());
    EXPECT_TRUE(DocumentDAOBase::findByName("b.txt", TestFolderDb()).getTags().empty());
    wxBitmapCheckBox* near = panel->ShowTagBox(tags[0]);
    ASSERT_NE(near, nullptr);
    EXPECT_FALSE(near->GetValue());
}

TEST_F(TagScaleTest, TheTagDialogMakesTheBoxesInViewAndKeepsEveryTagsState)
{
    const int b = docId("b.txt");
    TagDialog dlg(TestFolder(), b, tags[5], false, false);
    EXPECT_LT(dlg.GetTagBoxes().size(), 400u) << "one window per tag";
    EXPECT_LT(dlg.GetClientSize().y, 2000);
    // The file's far tag and the preselected one are checked without their boxes being made.
    wxBitmapCheckBox* preselected = nullptr;
    for (wxBitmapCheckBox* box : dlg.GetTagBoxes())
        if (box->GetId() == tags[5])
            preselected = box;
    ASSERT_NE(preselected, nullptr);
    EXPECT_TRUE(preselected->GetValue());
    // Unchecking the preselected box counts; the far one, never made, stays checked.
    {
        wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), 1), ExpectScripted<TagDialog>([&](TagDialog& d) {
                          ClickDown(preselected);
                          ClickButton(d.GetOkButton());
                      }));
    }
    EXPECT_EQ(s(dlg.GetResults().checkedTagIds), s(wxString::Format("%d,", tags[kTags - 3])));
}

TEST_F(TagScaleTest, OneFileBringsAtMostAHundredNewTagsAndTheRestAreNamedInOneMessage)
{
    const wxString path = ws.folderPath() + "archive.txt";
    WriteTextFile(path, "x");
    if (FileAttributes::write(path, FileAttributes::kTags, "probe") != FileAttributes::Outcome::Done)
        GTEST_SKIP() << "no user extended attributes here";
    // An existing tag among 250 others: it is linked whatever the count.
    wxString carried = "tag 00000";
    for (int i = 0; i < 250; ++i)
        carried << wxString::Format(",new %03d", i);
    ASSERT_EQ(FileAttributes::write(path, FileAttributes::kTags, carried), FileAttributes::Outcome::Done);

    list->LoadFiles(0); // takes the file in and adopts what it carries
    strip->RebuildTags(false, true);
    PumpUntil([&] { return !reports.texts().empty(); }, 2000);

    EXPECT_EQ(static_cast<int>(TagDAO::findByAll(TestFolderDb()).size()), kTags + 100);
    const wxString text = DocumentDAOBase::findByName("archive.txt", TestFolderDb()).getTags();
    EXPECT_TRUE(text.StartsWith("new 000,")) << s(text.Left(40));
    EXPECT_NE(text.Find("tag 00000"), wxNOT_FOUND);
    EXPECT_EQ(text.Find("new 100"), wxNOT_FOUND);
    // One message names the file and every tag left out.
    ASSERT_EQ(reports.texts().size(), 1u);
    const wxString& said = reports.texts()[0];
    EXPECT_NE(said.Find("archive.txt"), wxNOT_FOUND);
    EXPECT_NE(said.Find("new 100"), wxNOT_FOUND);
    EXPECT_NE(said.Find("new 249"), wxNOT_FOUND);
    EXPECT_EQ(said.Find("new 099"), wxNOT_FOUND);
    // The file keeps all it carries.
    std::optional<wxString> tagsNow;
    std::optional<wxString> comment;
    FileAttributes::readTagsAndComment(path, tagsNow, comment);
    ASSERT_TRUE(tagsNow.has_value());
    EXPECT_EQ(s(*tagsNow), s(carried));
}
