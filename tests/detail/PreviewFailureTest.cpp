// A file the preview cannot read shows a page of ours that names it, says why in plain words
// and what to do, never the engine's raw "Error opening file ..." page.
#include "detail/DetailWindow.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/frame.h>
#include <wx/webview.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class PreviewFailureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "detail", wxPoint(0, 0), wxSize(500, 600));
        m_detail = new DetailWindow(m_frame, wxID_ANY, wxDefaultPosition, wxSize(400, 100), CurrentFolderContext());
        m_frame->Show();
        // Pumping lets the frame appear before the first document is shown.
        PumpEvents(200);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        PumpEvents(50);
    }
    // Reads the page as the user sees it, through a script. A missing browser, a failed script or
    // a page without a body all give an empty string, so the wait below just keeps polling.
    wxString pageText()
    {
        wxString text;
        if (!m_detail->GetBrowser() || !m_detail->GetBrowser()->RunScript("document.body ? document.body.innerText : ''", &text))
            return wxString();
        return text;
    }

    AppWorkspace m_ws;
    wxFrame* m_frame = nullptr;
    DetailWindow* m_detail = nullptr;
};

TEST_F(PreviewFailureTest, AFileThatCannotBeReadIsNamedWithTheReasonAndWhatToDo)
{
    struct Case
    {
        const char* name;
        const char* reason;
        const char* advice;
        bool unreadable; // else gone
    };
    std::vector<Case> cases = {
        {"gone away.txt", "No such file or directory", "no longer in the folder", false},
    };
    if (::geteuid() != 0) // root reads every file
        cases.push_back({"secret.txt", "Permission denied", "permissions can be changed", true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = m_ws.folderPath() + c.name;
        // The file is written and given its row while it can still be read, then removed or
        // locked, so the preview meets the failure only when it is asked to show the file.
        ASSERT_TRUE(WriteTextFile(path, "words"));
        const int doc = AddDocumentRow(c.name);
        // Mode 0 takes away read permission even from the file's owner.
        if (c.unreadable)
            ASSERT_EQ(0, ::chmod(path.fn_str(), 0));
        else
            ASSERT_TRUE(wxRemoveFile(path));
        m_detail->ShowDocument(doc);
        // For the first case the page must say "\"gone away.txt\" cannot be shown here: No such
        // file or directory.", where the reason is the system's text for the error.
        const wxString expected = wxString::Format("\"%s\" cannot be shown here: %s.", c.name, c.reason);
        EXPECT_TRUE(PumpUntil([&] { return pageText().Contains(expected); }, 8000)) << pageText().utf8_string();
        const wxString shown = pageText();
        EXPECT_TRUE(shown.Contains(c.advice)) << shown.utf8_string();
        EXPECT_FALSE(shown.Contains("Error opening file")) << shown.utf8_string();
        EXPECT_FALSE(shown.Contains(m_ws.folderPath())) << "the name, not the engine's path";
        ::chmod(path.fn_str(), 0644);
    }
}

} // namespace
