/*
 * Drives QuickNoteDialog and RunQuickNote on an X display: layout and clipping, what OK hands
 * back, the discard and replace questions, refused names, the saving flow and keyboard handling.
 * Each wxTEST_DIALOG call lists expectations that are used up in order. ExpectNote acts on the
 * quick-note dialog and ExpectMessage answers one message box, so each list fixes exactly which
 * boxes appear and in what sequence. The fixture gives every test a fresh workspace and report
 * recorder; addTaggedFile and expectOldFileKept set up and then verify a file that a replacement
 * must not touch too early. Layout tests measure best sizes before showing, then check rectangles
 * and save screenshots read straight from the X server.
 */
#include "tests/support/DialogScripts.h"

#include "controls/wxBitmapCheckBox.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "filelist/QuickNoteDialog.h"
#include "tagging/TagResults.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <map>

namespace {

// Converts to UTF-8 so gtest compares against plain literals and prints failures readably.
std::string s(const wxString& w) { return w.utf8_string(); }

using ExpectNote = ExpectScripted<QuickNoteDialog>;

// Clicks the button as a user would, so the dialog's own checks on OK run instead of the dialog
// simply being ended.
void pressOK(QuickNoteDialog& dlg) { ClickButton(dlg.GetOkButton()); }

// Tag boxes carry their tag id as window id; this returns the box whose id matches, or nullptr
// when no box has that id.
wxBitmapCheckBox* boxFor(QuickNoteDialog& dlg, int tagId)
{
    for (wxBitmapCheckBox* box : dlg.GetTagBoxes())
        if (box->GetId() == tagId)
            return box;
    return nullptr;
}

// Answers one message box and checks its caption and text.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog>
{
public:
    // The caption must match exactly, while the text only has to appear somewhere in the message.
    ExpectMessage(int answer, std::string caption, std::string text)
        : m_answer(answer), m_caption(std::move(caption)), m_text(std::move(text))
    {
    }
    // Questions that can lose a file or typed text: Enter and Escape must answer No.
    // A copy, so that wxTEST_DIALOG's reference keeps it alive.
    ExpectMessage noByDefault() const
    {
        ExpectMessage copy(*this);
        copy.m_noDefault = true;
        return copy;
    }

protected:
    // Runs when the expected message box comes up; its return value stands in for that box's
    // ShowModal result.
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(s(dlg->GetCaption()), m_caption);
        // A substring test, so a message may carry more than the checked words, such as a file
        // name or an explanation.
        EXPECT_NE(s(dlg->GetMessage()).find(m_text), std::string::npos) << s(dlg->GetMessage());
        if (m_noDefault) {
            // With wxNO_DEFAULT set, Enter picks No rather than Yes.
            EXPECT_TRUE(dlg->GetMessageDialogStyle() & wxNO_DEFAULT) << "Enter would answer Yes";
        }
        return m_answer;
    }

private:
    int m_answer;
    std::string m_caption, m_text;
    // False by default, so only answers built through noByDefault check the dialog style.
    bool m_noDefault = false;
};

// For "Plans.txt" this expects the text "The folder contains a file named Plans.txt", always with
// No as the default.
ExpectMessage replaceQuestion(int answer, const std::string& fileName)
{
    return ExpectMessage(answer, "Confirm File Replace", "The folder contains a file named " + fileName).noByDefault();
}

// A picture of the window's client area as the X server shows it now (wxScreenDC would keep
// returning the first picture it took).
void saveScreenshot(wxWindow& win, const wxString& file)
{
    // Pending paints are flushed and handled first; otherwise the grab could show the window
    // before it was drawn.
    win.Update();
    PumpEvents(200);
    const wxSize size = win.GetClientSize();
    // The grab comes from the root window at the client area's screen position, so it records what
    // is actually visible there.
    const wxPoint origin = win.ClientToScreen(wxPoint(0, 0));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // A separate display connection, closed at the end, used only for this one grab.
    XImage* shot = XGetImage(display, DefaultRootWindow(display), origin.x, origin.y, size.x, size.y, AllPlanes,
                             ZPixmap);
    ASSERT_NE(shot, nullptr);
    wxImage image(size);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            // Each pixel is read as 0xRRGGBB: 0x3366CC gives red 0x33, green 0x66 and blue 0xCC.
            image.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
        }
    XDestroyImage(shot);
    XCloseDisplay(display);
    // A relative name, so the file lands in the test's working directory.
    EXPECT_TRUE(image.SaveFile(file, wxBITMAP_TYPE_PNG));
}

// Every test gets a new workspace and report recorder, so tags, rows and files never carry over
// from one test to the next.
class QuickNoteDialogTest : public ::testing::Test
{
protected:
    AppWorkspace ws;
    // Collects what the application reports; a clean save must leave it empty.
    ReportRecorder reports;

    // A file already in the folder, with a row, a tag and a description.
    int addTaggedFile(const wxString& name, const std::string& content)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions that
        // return void.
        EXPECT_TRUE(WriteTextFile(ws.folderPath() + name, content));
        TagDialogResults r;
        r.docId = AddDocumentRow(name);
        r.newTags = "old";
        r.description = "old description";
        // docId points at the new row, so the tag "old" and the description are attached to that
        // existing document.
        applyTagResults(TestFolder(), r);
        return r.docId;
    }
    // The old file is there untouched, with its row, tags and description.
    void expectOldFileKept(const wxString& name, int id, const std::string& content)
    {
        EXPECT_EQ(ReadTextFile(ws.folderPath() + name), content);
        // If the row is gone, ASSERT leaves this helper before the lookups below could read a
        // missing row.
        ASSERT_TRUE(DocumentRowExists(id));
        const DocumentDO doc = DocumentDAOBase::findByPrimaryKey(id, TestFolderDb());
        EXPECT_EQ(s(doc.getTags()), "old");
        EXPECT_EQ(s(doc.getDescription()), "old description");
        // Exactly one tag link is expected: the one for "old".
        EXPECT_EQ(TagDocDAO::findByType(id, TestFolderDb()).size(), 1u);
    }
    // What each child asks for while the dialog is being built. Once shown, GTK reports an
    // entry's theme minimum (34 px under Adwaita) rather than what its text needs, which a
    // field of the font's height already shows uncut (see the screenshots).
    static std::map<wxWindow*, wxSize> bestSizes(QuickNoteDialog& dlg)
    {
        std::map<wxWindow*, wxSize> sizes;
        for (wxWindow* child : dlg.GetChildren())
            sizes[child] = child->GetBestSize();
        return sizes;
    }
    // Every child inside the client area, at least as big as it asked, none overlapping.
    void expectNothingClipped(QuickNoteDialog& dlg, const std::map<wxWindow*, wxSize>& best)
    {
        // Child rectangles are in client coordinates, so the client area starts at 0,0.
        const wxRect client(wxPoint(0, 0), dlg.GetClientSize());
        std::vector<wxRect> rects;
        for (wxWindow* child : dlg.GetChildren()) {
            const wxRect r = child->GetRect();
            SCOPED_TRACE(s(child->GetName() + " " + child->GetLabel()));
            EXPECT_TRUE(client.Contains(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
            // A field shorter than it asked for would cut its text off.
            EXPECT_GE(r.height, best.at(child).y);
            if (dynamic_cast<wxTextCtrl*>(child) == nullptr) { // fields may be narrower than their text
                EXPECT_GE(r.width, best.at(child).x);
            }
            // Each child is compared with every earlier one, which covers every pair once.
            for (const wxRect& other : rects)
                EXPECT_FALSE(r.Intersects(other));
            rects.push_back(r);
        }
    }
};

} // namespace

TEST_F(QuickNoteDialogTest, WithoutTagsTheFieldsFollowEachOtherAndNothingIsClipped)
{
    // Tag id 0 means no preselected tag; the wrap test shows that no box is checked in that case.
    QuickNoteDialog dlg(CurrentFolderContext(), 0);
    EXPECT_EQ(dlg.GetTitle(), "Add a Quick Note");
    EXPECT_TRUE(dlg.GetTagBoxes().empty());
    EXPECT_EQ(dlg.GetClientSize().x, QuickNoteDialog::kWidth);
    EXPECT_TRUE(dlg.GetNoteTextCtrl()->IsMultiLine());
    for (wxTextCtrl* field : {dlg.GetFileNameCtrl(), dlg.GetNoteTextCtrl(), dlg.GetNewTagsCtrl(),
                              dlg.GetDescriptionCtrl()}) {
        EXPECT_TRUE(field->GetValue().empty());
        // All four fields share one left edge at 15 px and one width of 360 px.
        EXPECT_EQ(field->GetPosition().x, 15);
        EXPECT_EQ(field->GetSize().x, 360);
    }
    EXPECT_EQ(dlg.GetNoteTextCtrl()->GetSize().y, 120);

    // Top to bottom: name, text, new tags, description, OK; each field under its label.
    std::vector<wxString> labels;
    // GetChildren follows creation order, so the labels are checked in the order they were built.
    for (wxWindow* child : dlg.GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            labels.push_back(label->GetLabel());
    EXPECT_EQ(labels, (std::vector<wxString>{"File Name", "Text", "New Tags (comma separated)", "Description"}));
    const wxRect name = dlg.GetFileNameCtrl()->GetRect();
    const wxRect text = dlg.GetNoteTextCtrl()->GetRect();
    const wxRect tags = dlg.GetNewTagsCtrl()->GetRect();
    const wxRect description = dlg.GetDescriptionCtrl()->GetRect();
    const wxRect ok = dlg.GetOkButton()->GetRect();
    EXPECT_GE(name.y, 30);
    EXPECT_GE(text.y, name.GetBottom() + 20);
    EXPECT_GE(tags.y, text.GetBottom() + 40); // the empty tag row, then the label
    EXPECT_GE(description.y, tags.GetBottom() + 20);
    EXPECT_GE(ok.y, description.GetBottom() + 20);
    // Cancel beside OK (OK at the right), the pair centred.
    const wxWindow* cancel = dlg.FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->GetLabel(), "Cancel");
    EXPECT_EQ(cancel->GetRect().y, ok.y);
    EXPECT_LT(cancel->GetRect().GetRight(), ok.x);
    // The pair's midpoint must sit within 1 px of the centre: Cancel starting at 100 and OK ending
    // at 290 give 195, which passes only for a kWidth of 389 to 391.
    EXPECT_NEAR((cancel->GetRect().x + ok.GetRight()) / 2.0, QuickNoteDialog::kWidth / 2.0, 1);
    EXPECT_EQ(dlg.GetOkButton()->GetLabel(), "OK");
    // Enter in a one-line field activates the default item, so this is what lets Enter accept.
    EXPECT_EQ(dlg.GetDefaultItem(), dlg.GetOkButton());

    // Tall letters and descenders, to see in the picture that a field's text is not cut.
    dlg.GetDescriptionCtrl()->ChangeValue(wxString::FromUTF8("Agjpq|\xc3\x89\xc3\x80 yg"));
    const auto best = bestSizes(dlg);
    dlg.Show();
    // Layout is only checked once the window is really mapped, not merely marked as shown.
    ASSERT_TRUE(PumpUntil([&] { return dlg.IsShownOnScreen(); }));
    PumpEvents(300);
    expectNothingClipped(dlg, best);
    // Focus starts in the name field, so the user can start typing at once.
    EXPECT_EQ(wxWindow::FindFocus(), dlg.GetFileNameCtrl());
    saveScreenshot(dlg, "quick-note-no-tags.png");
    dlg.Hide();
}

TEST_F(QuickNoteDialogTest, TagsWrapIntoRowsAndTheSelectedTagIsChecked)
{
    // The height without tags is the baseline that tag rows are added to.
    const int noTagsHeight = QuickNoteDialog(CurrentFolderContext(), 0).GetClientSize().y;
    std::vector<int> ids;
    // Fourteen tags named project-00 to project-13 are enough to force at least three rows.
    for (int i = 0; i < 14; ++i)
        ids.push_back(AddTag(wxString::Format("project-%02d", i)));
    const int selected = ids[5];

    // With 0, no box may be checked; with a real id, only that one box may be.
    for (int preselected : {0, selected}) {
        SCOPED_TRACE(preselected);
        QuickNoteDialog dlg(CurrentFolderContext(), preselected);
        const auto& boxes = dlg.GetTagBoxes();
        ASSERT_EQ(boxes.size(), ids.size());
        for (wxBitmapCheckBox* box : boxes)
            EXPECT_EQ(box->GetValue(), box->GetId() == preselected && preselected != 0);

        // GetBottom is the last pixel inside the rectangle, so +1 is the first pixel below the
        // note field, and the first box sits 10 px lower.
        EXPECT_EQ(boxes[0]->GetPosition(), wxPoint(15, dlg.GetNoteTextCtrl()->GetRect().GetBottom() + 1 + 10));
        int rows = 1;
        for (size_t i = 1; i < boxes.size(); ++i) {
            const wxRect prev = boxes[i - 1]->GetRect();
            const wxRect cur = boxes[i]->GetRect();
            // A change in y starts a new row: rows are 30 px apart and each starts again at x 15.
            if (cur.y != prev.y) {
                ++rows;
                EXPECT_EQ(cur.y, prev.y + 30);
                EXPECT_EQ(cur.x, 15);
            }
            // GetRight is inclusive, so +1 gives the edge, and every box keeps a 6 px margin
            // inside kWidth.
            EXPECT_LE(cur.GetRight() + 1 + 6, QuickNoteDialog::kWidth);
        }
        EXPECT_GE(rows, 3);
        // Each row beyond the first adds 30 px: three rows make the dialog 60 px taller than the
        // baseline.
        EXPECT_EQ(dlg.GetClientSize().y, noTagsHeight + 30 * (rows - 1));
        EXPECT_GT(dlg.GetNewTagsCtrl()->GetPosition().y, boxes.back()->GetRect().GetBottom() + 10);

        const auto best = bestSizes(dlg);
        dlg.Show();
        ASSERT_TRUE(PumpUntil([&] { return dlg.IsShownOnScreen(); }));
        PumpEvents(300);
        expectNothingClipped(dlg, best);
        // Only the preselected pass saves a picture, so the two passes do not overwrite one file.
        if (preselected != 0)
            saveScreenshot(dlg, "quick-note-tags.png");
        dlg.Hide();
    }
}

TEST_F(QuickNoteDialogTest, OkHandsBackWhatWasTypedAndWritesNothing)
{
    const int work = AddTag("Work");
    const int home = AddTag("home");
    QuickNoteDialog dlg(CurrentFolderContext(), work);
    // ShowModal returns 1 on OK; ExpectNote runs the lambda in place of a real modal loop.
    wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), 1), ExpectNote([&](QuickNoteDialog& d) {
                      d.GetFileNameCtrl()->ChangeValue("Call list");
                      d.GetNoteTextCtrl()->ChangeValue("Anna\nBen\n");
                      // Checks "home"; "Work" is already checked because it was preselected.
                      ClickDown(boxFor(d, home));
                      // The new tags are handed back untouched, with the leading space and the
                      // repeat of an existing tag.
                      d.GetNewTagsCtrl()->ChangeValue(" phone,Work");
                      d.GetDescriptionCtrl()->ChangeValue("to call back");
                      pressOK(d);
                  }));
    const TagDialogResults& r = dlg.GetResults();
    EXPECT_EQ(s(r.fileName), "Call list");
    EXPECT_EQ(s(r.text), "Anna\nBen\n");
    // Ids are joined with a trailing comma, in the order the boxes appear and not the order they
    // were checked.
    EXPECT_EQ(s(r.checkedTagIds), wxString::Format("%d,%d,", home, work).utf8_string()); // display order
    EXPECT_EQ(s(r.newTags), " phone,Work");
    EXPECT_EQ(s(r.description), "to call back");
    // docId stays 0: the dialog only collects input, and the two lines below show that nothing was
    // saved.
    EXPECT_EQ(r.docId, 0);
    EXPECT_FALSE(wxFileName::Exists(ws.folderPath() + "Call list.txt"));
    EXPECT_TRUE(DocumentDAOBase::findAll(TestFolderDb()).empty());
}

TEST_F(QuickNoteDialogTest, TheCloseBoxReturnsZero)
{
    QuickNoteDialog dlg(CurrentFolderContext(), 0);
    wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), 0), ExpectNote([](QuickNoteDialog& d) {
                      // With nothing typed, Close asks nothing and ShowModal returns 0.
                      EXPECT_TRUE(d.Close()) << "an empty note closes at once";
                  }));
    EXPECT_TRUE(dlg.GetResults().fileName.empty());
}

// Escape, Cancel and the close box all close through Close(): typed text goes only after
// "Discard this note?" was answered Yes; No (the default) keeps the dialog and the text.
TEST_F(QuickNoteDialogTest, ClosingWithTypedTextAsksBeforeDiscardingIt)
{
    struct Case
    {
        const char* field;
        std::function<wxTextCtrl*(QuickNoteDialog&)> ctrl;
    };
    const Case cases[] = {
        {"name", [](QuickNoteDialog& d) { return d.GetFileNameCtrl(); }},
        {"note", [](QuickNoteDialog& d) { return d.GetNoteTextCtrl(); }},
        {"new tags", [](QuickNoteDialog& d) { return d.GetNewTagsCtrl(); }},
        {"description", [](QuickNoteDialog& d) { return d.GetDescriptionCtrl(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        QuickNoteDialog dlg(CurrentFolderContext(), 0);
        // Three expectations in order: the note lambda, then the first discard question answered
        // No, then the second answered Yes.
        wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), 0),
                      ExpectNote([&](QuickNoteDialog& d) {
                          c.ctrl(d)->ChangeValue("half a thought");
                          // No makes Close return false, so the dialog and its text stay.
                          EXPECT_FALSE(d.Close()) << "No keeps the dialog open";
                          EXPECT_EQ(s(c.ctrl(d)->GetValue()), "half a thought");
                          // The second Close brings the question again; only the first answer
                          // checks that No is the default.
                          EXPECT_TRUE(d.Close());
                      }),
                      ExpectMessage(wxID_NO, "Add a Quick Note", "Discard this note?").noByDefault(),
                      ExpectMessage(wxID_YES, "Add a Quick Note", "Discard this note?"));
    }
}

// The replace question is only a question: whatever the answer, the old file, its row, its
// tags and its description are all still there while the dialog is open or after it closed.
TEST_F(QuickNoteDialogTest, TheReplaceQuestionDeletesNothing)
{
    const int old = addTaggedFile("Plans.txt", "old plans");

    {
        SCOPED_TRACE("No keeps the dialog open; another name is then accepted");
        QuickNoteDialog dlg(CurrentFolderContext(), 0);
        wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), 1),
                      ExpectNote([&](QuickNoteDialog& d) {
                          // The typed "Plans" becomes Plans.txt, which already exists, so the
                          // replace question comes.
                          d.GetFileNameCtrl()->ChangeValue("Plans");
                          d.GetNoteTextCtrl()->ChangeValue("new");
                          pressOK(d);
                          // After No the dialog has not ended, so its return code is still 0.
                          EXPECT_EQ(d.GetReturnCode(), 0);
                          EXPECT_EQ(s(d.GetNoteTextCtrl()->GetValue()), "new"); // kept
                          expectOldFileKept("Plans.txt", old, "old plans");
                          // "Plans 2" clashes with nothing and is accepted without a question.
                          d.GetFileNameCtrl()->ChangeValue("Plans 2");
                          pressOK(d);
                      }),
                      replaceQuestion(wxID_NO, "Plans.txt"));
        EXPECT_EQ(s(dlg.GetResults().fileName), "Plans 2");
        // The accepted name needed no replace, so no confirmation is recorded.
        EXPECT_FALSE(dlg.IsReplaceConfirmed());
    }
    {
        SCOPED_TRACE("Yes accepts, and still nothing is deleted");
        QuickNoteDialog dlg(CurrentFolderContext(), 0);
        wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), 1), ExpectNote([](QuickNoteDialog& d) {
                          d.GetFileNameCtrl()->ChangeValue("Plans");
                          pressOK(d);
                      }),
                      replaceQuestion(wxID_YES, "Plans.txt"));
        // Yes only records the confirmation; the old file goes only when RunQuickNote writes the
        // new note, as the later test shows.
        EXPECT_TRUE(dlg.IsReplaceConfirmed());
        expectOldFileKept("Plans.txt", old, "old plans");
    }
    {
        SCOPED_TRACE("Yes, but a tag error keeps the dialog open, and then it is closed");
        QuickNoteDialog dlg(CurrentFolderContext(), 0);
        // Both checks run: the tag error first, then the replace question.
        wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), 0),
                      ExpectNote([&](QuickNoteDialog& d) {
                          d.GetFileNameCtrl()->ChangeValue("Plans");
                          // Twenty-one characters, one more than the tag limit.
                          d.GetNewTagsCtrl()->ChangeValue(wxString(21, 'x'));
                          pressOK(d);
                          EXPECT_EQ(d.GetReturnCode(), 0);
                          expectOldFileKept("Plans.txt", old, "old plans");
                          // Something is typed, so Close asks about discarding, and the answer is
                          // Yes.
                          d.Close();
                      }),
                      ExpectMessage(wxID_OK, "Tag error", "Tags can only be 20 characters or less"),
                      replaceQuestion(wxID_YES, "Plans.txt"),
                      ExpectMessage(wxID_YES, "Add a Quick Note", "Discard this note?"));
        expectOldFileKept("Plans.txt", old, "old plans");
    }
    {
        SCOPED_TRACE("Yes is asked once per name: mending the tag does not ask again");
        QuickNoteDialog dlg(CurrentFolderContext(), 0);
        wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), 1),
                      ExpectNote([&](QuickNoteDialog& d) {
                          d.GetFileNameCtrl()->ChangeValue("Plans");
                          d.GetNewTagsCtrl()->ChangeValue(wxString(21, 'x'));
                          pressOK(d);
                          // Twenty characters pass; the list holds a single replace question, so a
                          // second one would fail the test.
                          d.GetNewTagsCtrl()->ChangeValue(wxString(20, 'x'));
                          pressOK(d);
                      }),
                      ExpectMessage(wxID_OK, "Tag error", "Tags can only be 20 characters or less"),
                      replaceQuestion(wxID_YES, "Plans.txt"));
        EXPECT_TRUE(dlg.IsReplaceConfirmed());
    }
}

TEST_F(QuickNoteDialogTest, NamesThatWouldLeaveTheFolderOrNameASubfolderAreRefused)
{
    // A directory named Archive.txt, so the name "Archive" would point at a subfolder once .txt is
    // added.
    wxFileName::Mkdir(ws.folderPath() + "Archive.txt");
    struct Case
    {
        const char* typed;
        const char* message;
    } cases[] = {
        {"", "needs a file name"}, // not the hidden file ".txt"
        {"../escape", "cannot contain \"/\""},
        {"sub/note", "cannot contain \"/\""},
        {"Archive", "subfolder named \"Archive.txt\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QuickNoteDialog dlg(CurrentFolderContext(), 0);
        wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), 1),
                      ExpectNote([&](QuickNoteDialog& d) {
                          d.GetFileNameCtrl()->ChangeValue(c.typed);
                          pressOK(d);
                          EXPECT_EQ(d.GetReturnCode(), 0);
                          // A refused name stays in the field, so the user can correct it.
                          EXPECT_EQ(s(d.GetFileNameCtrl()->GetValue()), c.typed);
                          d.GetFileNameCtrl()->ChangeValue("fine");
                          pressOK(d);
                      }),
                      ExpectMessage(wxID_OK, "Add a Quick Note", c.message));
        // The results hold the name as typed; the .txt is added when the note is saved.
        EXPECT_EQ(s(dlg.GetResults().fileName), "fine");
    }
}

// The whole flow: the note lands in the folder with its tags and description.
TEST_F(QuickNoteDialogTest, RunQuickNoteSavesTheNote)
{
    const int work = AddTag("Work");
    int id = 0;
    // RunQuickNote returns the new document's id, and 0 when nothing was saved.
    wxTEST_DIALOG(id = RunQuickNote(CurrentFolderContext(), work), ExpectNote([](QuickNoteDialog& d) {
                      d.GetFileNameCtrl()->ChangeValue("Minutes");
                      d.GetNoteTextCtrl()->ChangeValue("1. budget\n2. dates");
                      d.GetNewTagsCtrl()->ChangeValue("meeting");
                      d.GetDescriptionCtrl()->ChangeValue("Monday's meeting");
                      pressOK(d);
                  }));
    ASSERT_NE(id, 0);
    EXPECT_EQ(ReadTextFile(ws.folderPath() + "Minutes.txt"), "1. budget\n2. dates");
    const DocumentDO doc = DocumentDAOBase::findByPrimaryKey(id, TestFolderDb());
    EXPECT_EQ(s(doc.getName()), "Minutes.txt");
    // The preselected tag comes first, then the newly typed one.
    EXPECT_EQ(s(doc.getTags()), "Work,meeting");
    EXPECT_EQ(s(doc.getDescription()), "Monday's meeting");
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(QuickNoteDialogTest, RunQuickNoteReplacesOnlyWhenTheNoteIsWritten)
{
    {
        SCOPED_TRACE("Yes, then OK: the new note takes the old one's place");
        const int old = addTaggedFile("Plans.txt", "old plans");
        int id = 0;
        wxTEST_DIALOG(id = RunQuickNote(CurrentFolderContext(), 0),
                      ExpectNote([](QuickNoteDialog& d) {
                          d.GetFileNameCtrl()->ChangeValue("Plans");
                          d.GetNoteTextCtrl()->ChangeValue("new plans");
                          pressOK(d);
                      }),
                      replaceQuestion(wxID_YES, "Plans.txt")); // asked once, not again on writing
        ASSERT_NE(id, 0);
        // The old file is overwritten, and its row and its tag links are gone.
        EXPECT_EQ(ReadTextFile(ws.folderPath() + "Plans.txt"), "new plans");
        EXPECT_FALSE(DocumentRowExists(old));
        EXPECT_TRUE(TagDocDAO::findByType(old, TestFolderDb()).empty());
        const DocumentDO doc = DocumentDAOBase::findByPrimaryKey(id, TestFolderDb());
        // The new document keeps none of the old one's tags or description.
        EXPECT_EQ(s(doc.getTags()), "");
        EXPECT_EQ(s(doc.getDescription()), "");
        EXPECT_EQ(DocumentDAOBase::findAll(TestFolderDb()).size(), 1u);
    }
    {
        SCOPED_TRACE("Yes, then the close box: the old note stays as it was");
        const int old = addTaggedFile("Ideas.txt", "old ideas");
        // Starting at -1, a final 0 proves that RunQuickNote really returned 0.
        int id = -1;
        wxTEST_DIALOG(id = RunQuickNote(CurrentFolderContext(), 0),
                      ExpectNote([](QuickNoteDialog& d) {
                          d.GetFileNameCtrl()->ChangeValue("Ideas");
                          d.GetNewTagsCtrl()->ChangeValue(wxString(21, 'x'));
                          pressOK(d);
                          d.Close();
                      }),
                      ExpectMessage(wxID_OK, "Tag error", "Tags can only be"),
                      replaceQuestion(wxID_YES, "Ideas.txt"),
                      ExpectMessage(wxID_YES, "Add a Quick Note", "Discard this note?"));
        EXPECT_EQ(id, 0);
        expectOldFileKept("Ideas.txt", old, "old ideas");
    }
}

// A note that cannot be written is not lost: the user is told and gets the dialog back with
// everything typed, and no document is made for a file that does not exist.
TEST_F(QuickNoteDialogTest, RunQuickNoteGivesTheDialogBackWhenTheFileCannotBeWritten)
{
    // 300 characters plus .txt make a 304-byte name, longer than the usual 255-byte limit for one
    // name on Linux file systems, so writing fails.
    const wxString tooLong(300, 'n');
    int id = -1;
    // Dialog, error, dialog again: after the failed write, RunQuickNote shows the dialog once more
    // with the typed values.
    wxTEST_DIALOG(id = RunQuickNote(CurrentFolderContext(), 0),
                  ExpectNote([&](QuickNoteDialog& d) {
                      d.GetFileNameCtrl()->ChangeValue(tooLong);
                      d.GetNoteTextCtrl()->ChangeValue("precious text");
                      d.GetNewTagsCtrl()->ChangeValue("kept");
                      pressOK(d);
                  }),
                  ExpectMessage(wxID_OK, "Add a Quick Note", "could not be written"),
                  ExpectNote([&](QuickNoteDialog& d) {
                      EXPECT_EQ(d.GetFileNameCtrl()->GetValue(), tooLong);
                      EXPECT_EQ(s(d.GetNoteTextCtrl()->GetValue()), "precious text");
                      EXPECT_EQ(s(d.GetNewTagsCtrl()->GetValue()), "kept");
                      d.GetFileNameCtrl()->ChangeValue("short");
                      pressOK(d);
                  }));
    ASSERT_GT(id, 0);
    EXPECT_EQ(ReadTextFile(ws.folderPath() + "short.txt"), "precious text");
    // One row only: the failed attempt left no document behind.
    EXPECT_EQ(DocumentDAOBase::findAll(TestFolderDb()).size(), 1u);
    EXPECT_EQ(s(DocumentDAOBase::findByPrimaryKey(id, TestFolderDb()).getTags()), "kept");
}

// From the keyboard: focus starts in the name; Enter in the note makes a new line; Enter in
// a one-line field accepts; Escape closes. (Shown modelessly: the test main refuses every
// real modal loop.)
TEST_F(QuickNoteDialogTest, KeyboardNameThenMultiLineTextThenEnterAccepts)
{
    QuickNoteDialog dlg(CurrentFolderContext(), 0);
    // -1 means not closed yet, apart from 0 (closed) and 1 (accepted).
    dlg.SetReturnCode(-1);
    dlg.Show();
    ASSERT_TRUE(PumpUntil([&] { return dlg.IsShownOnScreen(); }));
    wxUIActionSimulator sim;
    // No window manager under Xvfb: the keyboard follows the pointer.
    sim.MouseMove(dlg.GetFileNameCtrl()->GetScreenRect().GetPosition() + wxPoint(20, 8));
    // Waits up to 1500 ms for focus to follow the pointer.
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dlg.GetFileNameCtrl(); }, 1500));
    sim.Text("todo");
    PumpEvents(100);

    sim.MouseMove(dlg.GetNoteTextCtrl()->GetScreenRect().GetPosition() + wxPoint(20, 20));
    sim.MouseClick();
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dlg.GetNoteTextCtrl(); }, 1500));
    sim.Text("one");
    // Return in the multi-line note adds a new line; the dialog must stay open with its code
    // unchanged.
    sim.Char(WXK_RETURN);
    sim.Text("two");
    PumpEvents(150);
    EXPECT_TRUE(dlg.IsShown());
    EXPECT_EQ(dlg.GetReturnCode(), -1);

    sim.MouseMove(dlg.GetDescriptionCtrl()->GetScreenRect().GetPosition() + wxPoint(20, 8));
    sim.MouseClick();
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dlg.GetDescriptionCtrl(); }, 1500));
    // Return in the one-line description accepts the dialog through the default button.
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return !dlg.IsShown(); }));
    EXPECT_EQ(dlg.GetReturnCode(), 1);
    EXPECT_EQ(s(dlg.GetResults().fileName), "todo");
    EXPECT_EQ(s(dlg.GetResults().text), "one\ntwo");

    // A second dialog checks Escape with all fields still empty.
    QuickNoteDialog other(CurrentFolderContext(), 0);
    other.SetReturnCode(-1);
    other.Show();
    ASSERT_TRUE(PumpUntil([&] { return other.IsShownOnScreen(); }));
    sim.MouseMove(other.GetFileNameCtrl()->GetScreenRect().GetPosition() + wxPoint(20, 8));
    PumpUntil([&] { return wxWindow::FindFocus() == other.GetFileNameCtrl(); }, 1500);
    // Nothing was typed, so Escape closes at once with return code 0 and no question.
    sim.Char(WXK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !other.IsShown(); }));
    EXPECT_EQ(other.GetReturnCode(), 0);
}

// Started by holding N: while N is still held its repeats do not land in the name; once it is
// released, n types as usual. Released before the dialog came, nothing is ignored.
TEST_F(QuickNoteDialogTest, TheKeyHeldAtStartUpIsNotTypedIntoTheName)
{
    for (bool stillHeld : {true, false}) {
        SCOPED_TRACE(stillHeld ? "still held" : "released before");
        wxUIActionSimulator sim;
        if (stillHeld) {
            // The key goes down with no window to receive it, as when the shortcut that opened the
            // dialog is still held.
            sim.KeyDown('N'); // pressed before there was a window
            PumpEvents(50);
        }
        QuickNoteDialog dlg(CurrentFolderContext(), 0);
        // The dialog only ignores the key if it is down at this moment, as the next check shows
        // for both cases.
        dlg.IgnoreHeldKey('N');
        EXPECT_EQ(dlg.IsIgnoringHeldKey(), stillHeld);
        dlg.Show();
        ASSERT_TRUE(PumpUntil([&] { return dlg.IsShownOnScreen(); }));
        sim.MouseMove(dlg.GetFileNameCtrl()->GetScreenRect().GetPosition() + wxPoint(20, 8));
        EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dlg.GetFileNameCtrl(); }, 1500));
        if (stillHeld) {
            // Key presses without releases stand for the held key's auto-repeat.
            for (int i = 0; i < 3; ++i)
                sim.KeyDown('N'); // the repeats of the held key
            // The long wait gives any repeat time to reach the name field if it were typed.
            PumpEvents(800);
            EXPECT_EQ(s(dlg.GetFileNameCtrl()->GetValue()), "");
            sim.KeyUp('N');
            // Releasing the key ends the ignoring.
            EXPECT_TRUE(PumpUntil([&] { return !dlg.IsIgnoringHeldKey(); }));
        }
        // "notes" starts with n, so after the release a lowercase n must type as usual.
        sim.Text("notes");
        EXPECT_TRUE(PumpUntil([&] { return dlg.GetFileNameCtrl()->GetValue() == "notes"; }));
        EXPECT_EQ(s(dlg.GetFileNameCtrl()->GetValue()), "notes");
        dlg.Hide();
    }
}
