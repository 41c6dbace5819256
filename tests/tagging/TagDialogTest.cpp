/*
 * Tests TagDialog, which lets the user pick tags, new tag names and a description for one file,
 * for several files or for a file being brought in. wxTEST_DIALOG runs ShowModal while an
 * ExpectTagDialog script clicks boxes, edits fields and presses OK, and GetResults is read
 * afterwards. The constructor's arguments decide which boxes start checked, whether boxes are
 * tri-state, and whether the save-rest check is shown. These arguments are the document id or ids,
 * the preselected tag, the multiple and oneOfMany flags, and optionally a file name and what that
 * file carries. Layout tests pin pixel positions against TagDialog::kWidth, and the results are
 * only filled, never written to the database.
 */
#include "tests/support/DialogScripts.h"

#include "controls/wxBitmapCheckBox.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "tagging/TagDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>

namespace {

// UTF-8 copy so gtest can compare and print wxString values.
std::string s(const wxString& w) { return w.utf8_string(); }

using ExpectTagDialog = ExpectScripted<TagDialog>;

// Presses OK through a simulated click, so the dialog's own OK handling, tag-length validation
// included, runs as it would for a user.
void pressOK(TagDialog& dlg) { ClickButton(dlg.GetOkButton()); }

// Each tag box carries its tag's database id as its window id, which is how a tag's box is found;
// nullptr when that tag has no box.
wxBitmapCheckBox* boxFor(TagDialog& dlg, int tagId)
{
    for (wxBitmapCheckBox* box : dlg.GetTagBoxes())
        if (box->GetId() == tagId)
            return box;
    return nullptr;
}

class TagDialogTest : public ::testing::Test
{
protected:
    AppWorkspace ws;
    ReportRecorder reports;

    // Ids of the boxes whose value is true, in the dialog's display order; callers sort before
    // comparing so only the set matters.
    std::vector<int> checkedIds(TagDialog& dlg)
    {
        std::vector<int> ids;
        for (wxBitmapCheckBox* box : dlg.GetTagBoxes())
            if (box->GetValue())
                ids.push_back(box->GetId());
        return ids;
    }
};

} // namespace

TEST_F(TagDialogTest, WithoutTagsOnlyTheFieldsAppearInOrder)
{
    const int doc = AddDocumentRow("report.pdf", "yearly numbers");
    TagDialog dlg(TestFolder(), doc, 0, false, false);

    EXPECT_EQ(dlg.GetTitle(), "Tag this file");
    EXPECT_TRUE(dlg.GetTagBoxes().empty());
    EXPECT_EQ(s(dlg.GetFileLabel()), "report.pdf");
    EXPECT_EQ(s(dlg.GetDescriptionCtrl()->GetValue()), "yearly numbers");
    EXPECT_TRUE(dlg.GetNewTagsCtrl()->GetValue().empty());
    EXPECT_FALSE(dlg.GetSaveRestCheck()->IsShown());
    EXPECT_EQ(dlg.GetClientSize().x, TagDialog::kWidth);

    // Labels above fields, nothing overlapping, OK centred below and fully inside.
    const wxRect tags = dlg.GetNewTagsCtrl()->GetRect();
    const wxRect description = dlg.GetDescriptionCtrl()->GetRect();
    const wxRect ok = dlg.GetOkButton()->GetRect();
    // The 15 px left margin and 360 px field width are the fixed geometry this test pins down; the
    // field must also be at least as tall as its best size.
    EXPECT_EQ(tags.x, 15);
    EXPECT_EQ(tags.width, 360);
    EXPECT_GE(tags.y, 75 + 10);                      // its label sits at 75
    EXPECT_GE(tags.height, dlg.GetNewTagsCtrl()->GetBestSize().y);
    EXPECT_GT(description.y, tags.GetBottom() + 10); // room for the "Description" label
    EXPECT_GT(ok.y, description.GetBottom());
    // Cancel beside OK (OK at the right), the pair centred.
    const wxWindow* cancel = dlg.FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->GetLabel(), "Cancel");
    EXPECT_EQ(cancel->GetRect().y, ok.y);
    EXPECT_LT(cancel->GetRect().GetRight(), ok.x);
    // The midpoint between Cancel's left edge and OK's right edge must be within a pixel of the
    // client centre. For example, a pair spanning x=100 to x=290 has midpoint 195, which would
    // need kWidth near 390.
    EXPECT_NEAR((cancel->GetRect().x + ok.GetRight()) / 2.0, TagDialog::kWidth / 2.0, 1);
    EXPECT_LT(ok.GetBottom(), dlg.GetClientSize().y);
    EXPECT_EQ(dlg.GetOkButton()->GetLabel(), "OK");
}

TEST_F(TagDialogTest, ManyTagsWrapIntoRowsThirtyPixelsApart)
{
    const int doc = AddDocumentRow("a.txt");
    // A throwaway dialog with no tags gives the base height; each extra row of boxes must add
    // exactly 30 px to it.
    const int noTagsHeight = TagDialog(TestFolder(), doc, 0, false, false).GetClientSize().y;
    for (int i = 0; i < 14; ++i)
        AddTag(wxString::Format("project-%02d", i));
    TagDialog dlg(TestFolder(), doc, 0, false, false);

    const auto& boxes = dlg.GetTagBoxes();
    ASSERT_EQ(boxes.size(), 14u);
    int rows = 1;
    // The first box starts at the left margin, 35 px from the top.
    EXPECT_EQ(boxes[0]->GetPosition(), wxPoint(15, 35));
    for (size_t i = 1; i < boxes.size(); ++i) {
        const wxRect prev = boxes[i - 1]->GetRect();
        const wxRect cur = boxes[i]->GetRect();
        if (cur.y == prev.y) {
            // Boxes in one row are separated by a 6 px gap; GetRight is the last pixel of a box,
            // hence the +1.
            EXPECT_EQ(cur.x, prev.GetRight() + 1 + 6);
        } else {
            ++rows;
            EXPECT_EQ(cur.y, prev.y + 30);
            EXPECT_EQ(cur.x, 15);
            // It wrapped because it would not have fitted.
            EXPECT_GT(prev.GetRight() + 1 + 6 + cur.width + 6, TagDialog::kWidth);
        }
        // Every box, together with the 6 px after it, must end inside kWidth.
        EXPECT_LE(cur.GetRight() + 1 + 6, TagDialog::kWidth);
    }
    // Fourteen names from project-00 to project-13 are wide enough to need at least three rows.
    EXPECT_GE(rows, 3);
    // Three rows, for example, must give noTagsHeight + 60.
    EXPECT_EQ(dlg.GetClientSize().y, noTagsHeight + 30 * (rows - 1));
    EXPECT_GT(dlg.GetNewTagsCtrl()->GetPosition().y, boxes.back()->GetRect().GetBottom());
}

TEST_F(TagDialogTest, PreChecksTheFilesTagsOrTheDroppedTag)
{
    const int work = AddTag("Work");
    const int home = AddTag("home");
    const int misc = AddTag("misc");
    const int doc = AddDocumentRow("a.txt", "described");
    TagDocDAO::insert(TagDocDO(work, doc), TestFolderDb());

    // Each case gives the constructor arguments and what the dialog must show. A single file shows
    // its own links, with the preselected tag added. In oneOfMany mode only the preselected tag is
    // checked and the save-rest box appears. Multiple without oneOfMany shows "multiple files". A
    // docId of 0, or 999 with no row, shows an empty label and nothing checked.
    struct Case
    {
        const char* name;
        int docId, preselected;
        bool multiple, oneOfMany;
        std::string label, description;
        std::vector<int> checked;
        bool saveRestShown;
    } cases[] = {
        {"one file", doc, 0, false, false, "a.txt", "described", {work}, false},
        {"file with the selected tag", doc, misc, false, false, "a.txt", "described", {work, misc}, false},
        {"several selected files", 0, 0, true, false, "multiple files", "", {}, false},
        {"one file of a drop", doc, home, true, true, "a.txt", "described", {home}, true},
        {"single dropped file", doc, home, false, false, "a.txt", "described", {work, home}, false},
        {"no document", 0, 0, false, false, "", "", {}, false},
        {"a document that is gone", 999, 0, false, false, "", "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TagDialog dlg(TestFolder(), c.docId, c.preselected, c.multiple, c.oneOfMany);
        EXPECT_EQ(s(dlg.GetFileLabel()), c.label);
        EXPECT_EQ(s(dlg.GetDescriptionCtrl()->GetValue()), c.description);
        std::vector<int> expected = c.checked;
        std::vector<int> got = checkedIds(dlg);
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(dlg.GetSaveRestCheck()->IsShown(), c.saveRestShown);
    }
    // Even the missing document 999 must not produce an SQL error report.
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(TagDialogTest, OkFillsTheResultsFromWhatTheUserSet)
{
    const int work = AddTag("Work");
    const int home = AddTag("home");
    const int misc = AddTag("misc");
    const int doc = AddDocumentRow("a.txt");
    // Both multiple and oneOfMany are set with misc preselected, so misc starts as the only
    // checked box.
    TagDialog dlg(TestFolder(), doc, misc, true, true);
    {
        // ShowModal returns 1 when the dialog ends through OK; the script runs while the modal
        // loop is active.
        wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), 1), ExpectTagDialog([&](TagDialog& d) {
                          ClickDown(boxFor(d, work));  // checks it
                          ClickDown(boxFor(d, misc));  // unchecks the preselected tag
                          ClickDown(boxFor(d, home));
                          d.GetNewTagsCtrl()->ChangeValue(" new one,,Work ");
                          d.GetDescriptionCtrl()->ChangeValue("a description");
                          d.GetSaveRestCheck()->SetValue(true);
                          pressOK(d);
                      }));
    }
    const TagDialogResults& r = dlg.GetResults();
    EXPECT_EQ(r.docId, doc);
    // Display order is by lower-case name: home, misc, Work.
    EXPECT_EQ(s(r.checkedTagIds), wxString::Format("%d,%d,", home, work).utf8_string());
    // newTags is handed on exactly as typed, blanks and empty pieces included; splitting and
    // trimming happen when the results are applied.
    EXPECT_EQ(s(r.newTags), " new one,,Work ");
    EXPECT_EQ(s(r.description), "a description");
    EXPECT_TRUE(r.saveRest);
    // These stay empty for a dialog opened on an existing document id.
    EXPECT_TRUE(r.fileName.empty());
    EXPECT_TRUE(r.text.empty());
    // The dialog writes nothing itself.
    EXPECT_TRUE(TagDocDAO::findByType(doc, TestFolderDb()).empty());
}

TEST_F(TagDialogTest, AFileBeingBroughtInStartsWithWhatItCarries)
{
    const int work = AddTag("Work");
    const int tax = AddTag("Tax");
    AddTag("misc");
    // What the incoming file brings along: Tax matches an existing tag, while Home and Shared
    // match none.
    FileCarried carried;
    carried.tagNames = {"Tax", "Home", "Shared"};
    carried.description = "receipt";
    for (bool keepDescription : {true, false}) {
        SCOPED_TRACE(keepDescription ? "description left as it is" : "description cleared");
        // With document id 0 and a file name, the dialog is for a file not yet in the database,
        // and Work is preselected.
        TagDialog dlg(TestFolder(), 0, work, true, true, "scan.pdf", &carried);
        EXPECT_EQ(s(dlg.GetFileLabel()), "scan.pdf");
        std::vector<int> got = checkedIds(dlg);
        std::sort(got.begin(), got.end());
        std::vector<int> expected = {work, tax};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << "its own tags and the strip's tag";
        // Carried names that are not tags yet go into the new-tags field, joined with ", " in the
        // order carried.
        EXPECT_EQ(s(dlg.GetNewTagsCtrl()->GetValue()), "Home, Shared") << "names that are no tag yet";
        EXPECT_EQ(s(dlg.GetDescriptionCtrl()->GetValue()), "receipt");
        EXPECT_TRUE(dlg.GetSaveRestCheck()->IsShown());
        wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), 1), ExpectTagDialog([&](TagDialog& d) {
                          if (!keepDescription)
                              d.GetDescriptionCtrl()->ChangeValue(wxString());
                          pressOK(d);
                      }));
        const TagDialogResults& r = dlg.GetResults();
        EXPECT_EQ(s(r.newTags), "Home, Shared");
        // Stored as shown: the new file's row has no description of its own yet.
        EXPECT_EQ(s(r.description), keepDescription ? "receipt" : "");
        EXPECT_EQ(r.descriptionEdited, !keepDescription);
    }
}

TEST_F(TagDialogTest, SeveralFilesShowWhichTagsAllOrSomeCarry)
{
    // all is linked to a, b and c, some only to b, and none to nothing. So some is partly carried
    // in any selection holding b and another existing document.
    const int all = AddTag("all");
    const int some = AddTag("some");
    const int none = AddTag("none");
    const int a = AddDocumentRow("a.txt", "same");
    const int b = AddDocumentRow("b.txt", "same");
    const int c = AddDocumentRow("c.txt", "other");
    for (int doc : {a, b, c})
        TagDocDAO::insert(TagDocDO(all, doc), TestFolderDb());
    TagDocDAO::insert(TagDocDO(some, b), TestFolderDb());

    struct Case
    {
        const char* name;
        std::vector<int> docs;
        wxCheckBoxState someState;
        std::string description;
    } cases[] = {
        {"two with one description", {a, b}, wxCHK_UNDETERMINED, "same"},
        {"three with two descriptions", {a, b, c}, wxCHK_UNDETERMINED, ""},
        {"a row gone meanwhile counts for nothing", {b, 999}, wxCHK_CHECKED, "same"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TagDialog dlg(TestFolder(), k.docs);
        EXPECT_EQ(s(dlg.GetFileLabel()), "multiple files");
        EXPECT_EQ(boxFor(dlg, all)->Get3StateValue(), wxCHK_CHECKED);
        EXPECT_EQ(boxFor(dlg, some)->Get3StateValue(), k.someState);
        EXPECT_EQ(boxFor(dlg, none)->Get3StateValue(), wxCHK_UNCHECKED);
        // A description is shown only when every counted document has the same one; "same" against
        // "other" leaves the field empty.
        EXPECT_EQ(s(dlg.GetDescriptionCtrl()->GetValue()), k.description);
    }

    // OK untouched changes nothing: the undecided tag is kept, the description left alone.
    TagDialog dlg(TestFolder(), std::vector<int>{a, b});
    // With nothing touched, the undetermined box for some goes into keptTagIds rather than
    // checkedTagIds, so each document keeps its own link to it.
    wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), 1), ExpectTagDialog(pressOK));
    EXPECT_EQ(s(dlg.GetResults().checkedTagIds), wxString::Format("%d,", all).utf8_string());
    EXPECT_EQ(s(dlg.GetResults().keptTagIds), wxString::Format("%d,", some).utf8_string());
    EXPECT_FALSE(dlg.GetResults().descriptionEdited);
    // The shown "same" is not returned, because the field was left untouched.
    EXPECT_TRUE(dlg.GetResults().description.empty());

    // Deciding the undecided tag and clearing the shared description are both answers.
    TagDialog decided(TestFolder(), std::vector<int>{a, b});
    wxTEST_DIALOG(EXPECT_EQ(decided.ShowModal(), 1), ExpectTagDialog([&](TagDialog& d) {
                      ClickDown(boxFor(d, some)); // undetermined -> checked
                      d.GetDescriptionCtrl()->ChangeValue("");
                      pressOK(d);
                  }));
    EXPECT_EQ(s(decided.GetResults().checkedTagIds), wxString::Format("%d,%d,", all, some).utf8_string());
    // Once the box is decided it leaves keptTagIds and joins the checked list.
    EXPECT_TRUE(decided.GetResults().keptTagIds.empty());
    // Clearing a shared description is recorded as an edit, so it will overwrite the stored texts.
    EXPECT_TRUE(decided.GetResults().descriptionEdited);
}

TEST_F(TagDialogTest, OneFilesDescriptionClearedOnPurposeIsAnAnswerUntouchedIsNot)
{
    const int doc = AddDocumentRow("a.txt", "old text");
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "cleared" : "untouched");
        TagDialog dlg(TestFolder(), doc, 0, false, false);
        wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), 1), ExpectTagDialog([&](TagDialog& d) {
                          if (clear)
                              d.GetDescriptionCtrl()->ChangeValue("");
                          pressOK(d);
                      }));
        EXPECT_EQ(dlg.GetResults().descriptionEdited, clear);
        // The description is empty in both runs, so descriptionEdited alone tells "leave the old
        // text" apart from "clear it".
        EXPECT_TRUE(dlg.GetResults().description.empty());
    }
}

TEST_F(TagDialogTest, TooLongANameIsRefusedAndTheDialogStaysOpen)
{
    const int doc = AddDocumentRow("a.txt");
    TagDialog dlg(TestFolder(), doc, 0, false, false);
    // The limit is counted before trimming, so twenty letters plus one leading blank are already
    // too long.
    const wxString twentyWithBlank = " " + wxString(20, 'x'); // 21 characters untrimmed
    {
        wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), 1),
                      ExpectTagDialog([&](TagDialog& d) {
                          // The first OK is refused: the return code stays 0, the results stay
                          // empty and the typed text is kept. The error box it raises is answered
                          // by the second expectation.
                          d.GetNewTagsCtrl()->ChangeValue("fine," + twentyWithBlank);
                          pressOK(d);
                          EXPECT_EQ(d.GetReturnCode(), 0);
                          EXPECT_TRUE(d.GetResults().newTags.empty());
                          EXPECT_EQ(d.GetNewTagsCtrl()->GetValue(), "fine," + twentyWithBlank); // kept
                          d.GetNewTagsCtrl()->ChangeValue("fine," + wxString(20, 'x'));
                          // Exactly twenty characters pass, so this OK ends the dialog with 1.
                          pressOK(d);
                      }),
                      wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Tag error box"));
    }
    // Only the accepted text reaches the results.
    EXPECT_EQ(s(dlg.GetResults().newTags), "fine," + std::string(20, 'x'));
}

TEST_F(TagDialogTest, TheTagErrorBoxSaysWhy)
{
    // Checks the caption, message and information icon of the error box, then dismisses it with
    // OK.
    class ExpectTagError : public wxExpectModalBase<wxMessageDialog>
    {
    protected:
        int OnInvoked(wxMessageDialog* dlg) const override
        {
            EXPECT_EQ(s(dlg->GetCaption()), "Tag error");
            EXPECT_EQ(s(dlg->GetMessage()), "Tags can only be 20 characters or less");
            EXPECT_TRUE(dlg->GetMessageDialogStyle() & wxICON_INFORMATION);
            return wxID_OK;
        }
    };
    // ValidateNewTags is static: for a 21-character piece it shows the box and returns false.
    // Twenty characters followed by empty pieces pass without a box.
    wxTEST_DIALOG(EXPECT_FALSE(TagDialog::ValidateNewTags(wxString(21, 'y'))), ExpectTagError());
    EXPECT_TRUE(TagDialog::ValidateNewTags(wxString(20, 'y') + ",,"));
}

TEST_F(TagDialogTest, TheCloseBoxReturnsZeroAndFillsNothing)
{
    const int work = AddTag("Work");
    TagDialog dlg(TestFolder(), AddDocumentRow("a.txt"), work, false, false);
    // Closing through the close box ends the modal loop with 0, and the typed text is not copied
    // into the results.
    wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), 0), ExpectTagDialog([](TagDialog& d) {
                      d.GetNewTagsCtrl()->ChangeValue("typed");
                      d.Close();
                  }));
    EXPECT_TRUE(dlg.GetResults().newTags.empty());
    EXPECT_TRUE(dlg.GetResults().checkedTagIds.empty());
}

TEST_F(TagDialogTest, DescriptionTakesTwoHundredCharactersNotBytes)
{
    TagDialog dlg(TestFolder(), AddDocumentRow("a.txt"), 0, false, false);
    wxTextCtrl* description = dlg.GetDescriptionCtrl();
    // Cleared first, so the character count starts from zero.
    description->SetValue(wxString());
    // Two hundred accented characters fill the limit, and the next character is refused. So the
    // limit counts characters, not the 400 UTF-8 bytes.
    const wxString full(200, wxUniChar(0x00E9)); // 400 bytes in UTF-8
    description->WriteText(full);
    EXPECT_EQ(description->GetValue(), full);
    description->WriteText("x");
    EXPECT_EQ(description->GetValue(), full);
}

// Driven from the keyboard: focus starts in the new-tags field, Enter presses OK and
// Escape closes. (Shown modelessly: the test main refuses every real modal loop.)
TEST_F(TagDialogTest, KeyboardTypesIntoNewTagsEnterAcceptsEscapeCloses)
{
    const int doc = AddDocumentRow("a.txt");
    // Each case types text, then sends Return or Escape. Return ends the dialog with 1 and fills
    // newTags, while Escape ends it with 0 and leaves newTags empty.
    struct Case
    {
        const char* keys;
        int key;
        int code;
        const char* newTags;
    } cases[] = {
        {"work, home", WXK_RETURN, 1, "work, home"},
        {"ignored", WXK_ESCAPE, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TagDialog dlg(TestFolder(), doc, 0, false, false);
        // Neither OK nor closing sets -1, so a code of 0 or 1 afterwards shows that the key ended
        // the dialog.
        dlg.SetReturnCode(-1);
        dlg.Show();
        // Waits until the dialog is mapped, so its screen rectangle is real before the pointer
        // moves there.
        ASSERT_TRUE(PumpUntil([&] { return dlg.IsShownOnScreen(); }));
        wxUIActionSimulator sim;
        // No window manager under Xvfb: the keyboard follows the pointer.
        sim.MouseMove(dlg.GetNewTagsCtrl()->GetScreenRect().GetPosition() + wxPoint(20, 8));
        // The wait's result is not asserted; the EXPECT below reports missing focus without
        // stopping the case.
        PumpUntil([&] { return wxWindow::FindFocus() == dlg.GetNewTagsCtrl(); }, 1500);
        EXPECT_EQ(wxWindow::FindFocus(), dlg.GetNewTagsCtrl());
        sim.Text(c.keys);
        // Lets the typed characters arrive before the final key is sent.
        PumpEvents(100);
        sim.Char(c.key);
        EXPECT_TRUE(PumpUntil([&] { return !dlg.IsShown(); }));
        EXPECT_EQ(dlg.GetReturnCode(), c.code);
        EXPECT_EQ(s(dlg.GetResults().newTags), c.newTags);
    }
}
