// The main frame's mediation: panes made from a FolderContext alone, and what follows a
// pane's report of changed documents.
#include "app/Kestrelmoor.h"
#include "app/PaneMediator.h"
#include "controls/wxBitmapCheckBox.h"
#include "controls/wxBitmapRadioButton.h"
#include "detail/DetailPanel.h"
#include "detail/DetailWindow.h"
#include "filelist/FolderModel.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "tagging/DocumentEdits.h"
#include "tagging/TagPanel.h"
#include "tagging/TagWindow.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/filefn.h>

#include <sys/xattr.h>

namespace {

std::vector<wxString> column(ListPanel* list, int col)
{
    std::vector<wxString> out;
    for (long i = 0; i < list->GetListCtrl()->GetItemCount(); ++i)
        out.push_back(list->GetListCtrl()->GetItemText(i, col));
    return out;
}

} // namespace

TEST(PaneMediator, PanesWorkFromTheirContextAloneAndAReportRefreshesTheOthersWithoutAFullLoad)
{
    // The application object knows no folder: the panes have only the context.
    wxGetApp().SetCore(nullptr);
    TestWorkspace ws("Alone");
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "a.txt", "a"));
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "b.txt", "b"));
    const FolderContext context = ws.core().GetFolderContext();

    auto* frame = new wxFrame(nullptr, wxID_ANY, "panes", wxPoint(0, 0), wxSize(900, 500));
    auto* strip = new TagWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(100, 6000), TestFolder());
    auto* list = new ListPanel(frame, frame, context);
    auto* detail = new DetailWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(250, 400), context);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(strip, 0, wxEXPAND);
    sizer->Add(list, 1, wxEXPAND);
    sizer->Add(detail, 0, wxEXPAND);
    frame->SetSizer(sizer);
    // The detail pane is on screen beside the list, as the preview is when shown.
    auto mediator = std::make_unique<PaneMediator>(frame, PaneMediator::Panes{frame, list, strip, detail},
                                                   [] { return true; });
    frame->Show();
    PumpEvents(50);
    EXPECT_EQ(column(list, FolderModel::ColName), (std::vector<wxString>{"a.txt", "b.txt"}));
    const int loads = list->GetModel().loadCount();

    // Behind the panes' back: a new file, and a new tag on a.txt.
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "c.txt", "c"));
    const int urgent = AddTag("urgent");
    const int a = FindDocumentRow("a.txt").getId();
    ASSERT_TRUE(setDocumentTag(TestFolder(), a, urgent, true));
    list->SelectDocument(a);

    // Reported synchronously, before the folder's monitor could say anything.
    PaneEvent changed(EVT_PANE_DOCUMENTS_CHANGED);
    changed.names = {"c.txt"};
    changed.docIds = {a};
    ReportFromPane(list, changed);

    EXPECT_EQ(column(list, FolderModel::ColName), (std::vector<wxString>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(column(list, FolderModel::ColTags), (std::vector<wxString>{"urgent", "", ""}));
    EXPECT_EQ(list->GetModel().loadCount(), loads) << "the folder was not read again";
    std::vector<wxString> labels;
    for (auto* button : strip->GetTagPanel()->GetButtons())
        labels.push_back(button->GetLabel());
    EXPECT_EQ(labels, (std::vector<wxString>{"All Files", "urgent"}));
    ASSERT_EQ(detail->GetDetailPanel()->GetTagBoxes().size(), 1u);
    EXPECT_EQ(detail->GetDetailPanel()->GetTagBoxes()[0]->GetId(), urgent);
    EXPECT_TRUE(detail->GetDetailPanel()->GetTagBoxes()[0]->GetValue()) << "the selected document's tags are shown";

    // The monitor's news of the same file adds no second row.
    PumpEvents(600);
    EXPECT_EQ(column(list, FolderModel::ColName), (std::vector<wxString>{"a.txt", "b.txt", "c.txt"}));

    mediator.reset();
    frame->Destroy();
    PumpEvents(50);
}

// A file that brings tags in its attributes while the folder is shown (moved in by another
// program, restored from the Trash): the monitor adopts them, and the tag strip and the
// detail pane show the new tags without a folder switch.
TEST(PaneMediator, TagsAdoptedByTheMonitorReachTheStripAndTheDetailPane)
{
    wxGetApp().SetCore(nullptr);
    TestWorkspace ws("Adopting");
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "a.txt", "a"));
    const FolderContext context = ws.core().GetFolderContext();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "panes", wxPoint(0, 0), wxSize(900, 500));
    auto* strip = new TagWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(100, 6000), TestFolder());
    auto* list = new ListPanel(frame, frame, context);
    auto* detail = new DetailWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(250, 400), context);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(strip, 0, wxEXPAND);
    sizer->Add(list, 1, wxEXPAND);
    sizer->Add(detail, 0, wxEXPAND);
    frame->SetSizer(sizer);
    auto mediator = std::make_unique<PaneMediator>(frame, PaneMediator::Panes{frame, list, strip, detail});
    frame->Show();
    PumpEvents(50);

    const wxString outside = ws.dir().file("tagged.txt");
    ASSERT_TRUE(WriteTextFile(outside, "t"));
    if (::setxattr(outside.fn_str(), "user.xdg.tags", "Receipts", 8, 0) != 0)
        GTEST_SKIP() << "no user attributes here";
    ASSERT_TRUE(wxRenameFile(outside, ws.folderPath() + "tagged.txt"));
    auto labels = [&] {
        std::vector<wxString> out;
        for (auto* button : strip->GetTagPanel()->GetButtons())
            out.push_back(button->GetLabel());
        return out;
    };
    EXPECT_TRUE(PumpUntil([&] { return labels() == std::vector<wxString>{"All Files", "Receipts"}; }))
        << labels().size();
    EXPECT_EQ(column(list, FolderModel::ColTags), (std::vector<wxString>{"", "Receipts"}));
    ASSERT_EQ(detail->GetDetailPanel()->GetTagBoxes().size(), 1u) << "the detail pane offers the new tag";

    mediator.reset();
    frame->Destroy();
    PumpEvents(50);
}
