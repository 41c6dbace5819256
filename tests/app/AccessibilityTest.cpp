// A real AT-SPI client (pyatspi, a separate process) reads the main window the way a screen
// reader does. Runs on its own session bus (see CMakeLists.txt), on which the accessibility
// bus starts on demand.
#include "app/KestrelmoorFrame.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "storage/TagDocDAO.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/process.h>
#include <wx/stream.h>
#include <wx/txtstrm.h>
#include <wx/utils.h>

namespace {

// Output of the client process, read while it runs.
wxString Drain(wxInputStream* in)
{
    wxString text;
    if (!in)
        return text;
    while (in->CanRead()) {
        char buffer[512];
        in->Read(buffer, sizeof buffer);
        text += wxString::FromUTF8(buffer, in->LastRead());
    }
    return text;
}

} // namespace

TEST(AccessibilityTest, AScreenReaderReadsTheListAndPressesATagPill)
{
    AppWorkspace ws;
    for (const char* name : {"beta.txt", "Alpha.txt", "gamma.txt"})
        ASSERT_TRUE(WriteTextFile(ws.folderPath() + name, name));
    const int work = AddTag("Work");
    TagDocDAO::insert(TagDocDO(work, AddDocumentRow("beta.txt")), TestFolderDb());

    auto* frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(900, 600),
                                       wxDEFAULT_FRAME_STYLE, "Main Frame");
    frame->Show();
    ASSERT_TRUE(PumpUntil([frame] { return frame->IsShownOnScreen(); }));

    wxProcess process;
    process.Redirect();
    bool ended = false;
    int status = -1;
    process.Bind(wxEVT_END_PROCESS, [&](wxProcessEvent& event) {
        ended = true;
        status = event.GetExitCode();
    });
    const wxString command = wxString::Format("/usr/bin/python3 %s/atspi_journey.py \"%s\" Work beta.txt",
                                              KM_TEST_DIR, frame->GetTitle());
    ASSERT_GT(wxExecute(command, wxEXEC_ASYNC, &process), 0) << command.utf8_string();

    // The client's questions are answered from this event loop, so keep it running.
    wxString output;
    PumpUntil([&] {
        output += Drain(process.GetInputStream());
        return ended;
    }, 90000);
    output += Drain(process.GetInputStream()) + Drain(process.GetErrorStream());
    if (!ended)
        wxProcess::Kill(process.GetPid(), wxSIGKILL);
    EXPECT_TRUE(ended) << "the client did not finish";
    EXPECT_EQ(status, 0) << output.utf8_string();
    EXPECT_EQ(frame->GetListPanel()->GetListCtrl()->GetItemCount(), 1);
    frame->Destroy();
    PumpEvents(50);
}
