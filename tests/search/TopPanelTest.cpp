// The top panel above the file list and the detail pane: typing in its search box narrows
// the list, clearing it lists everything again, and its buttons reach the main window's
// commands.
#include "app/Kestrelmoor.h"
#include "app/KestrelmoorFrame.h"
#include "app/PaneMediator.h"
#include "detail/DetailPanel.h"
#include "detail/DetailWindow.h"
#include "filelist/FolderModel.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "search/SearchLocal.h"
#include "search/SearchProvider.h"
#include "search/TopPanel.h"
#include "search/VistaSearchCtrl.h"
#include "search/VistaSearchTextCtrl.h"
#include "storage/Connection.h"
#include "storage/DocumentDAOBase.h"
#include "storage/PrefDAO.h"
#include "storage/StorageContext.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/HeldSearch.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <thread>

namespace {

// A stand-in desktop indexer, counting the searches it runs: it finds the folder's files
// whose names hold the text, by full path, and a file of the same name in a subfolder.
class CountingSearch : public Search
{
public:
    // Keeps a pointer to the fixture's m_searches rather than a copy, so the test can read every
    // text the indexer was asked for after the provider has taken ownership of this object.
    explicit CountingSearch(std::vector<wxString>* texts) : m_texts(texts) {}
    bool isAvailable() override { return true; }
    SearchResult search(const wxString& text, const wxString& folderPath) override
    {
        // Records the text before searching, so a search that finds nothing still counts.
        m_texts->push_back(text);
        SearchNames paths;
        // Matches against the names in the test folder's database rather than the files on disk,
        // ignoring case on both sides.
        for (const DocumentDO& doc : DocumentDAOBase::findAll(TestFolderDb()))
            if (doc.getName().Lower().Contains(text.Lower())) {
                paths.insert(folderPath + doc.getName());
                // Each match also yields the same name one folder down, so the tests can check
                // that the list never shows a subfolder's file.
                paths.insert(folderPath + "sub/" + doc.getName());
            }
        // Added whatever the text is. For "x" the answer is still this one path, and it must not
        // appear in the list because it lies in a subfolder.
        paths.insert(folderPath + "sub/budget.xls");
        return paths;
    }

private:
    std::vector<wxString>* m_texts;
};

class TopPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before any panel exists, so the panels open() builds search through this
        // counting indexer; a test can replace it with createSearchProvider(nullptr) before
        // calling open().
        createSearchProvider(std::make_unique<CountingSearch>(&m_searches));
        // Four files, each holding its own name. Several tests rely on that count, for example
        // expecting four rows once a search ends.
        for (const char* name : {"Report.doc", "notes.txt", "budget.xls", "other.txt"})
            ASSERT_TRUE(WriteTextFile(m_ws.folderPath() + name, name));
    }

    void TearDown() override
    {
        // Reset before the frames are destroyed, because the mediator was built over their panes.
        m_mediator.reset();
        if (m_frame)
            m_frame->Destroy();
        if (m_mainFrame)
            m_mainFrame->Destroy();
        // Destroy on a top-level window is deferred to idle time, so events are pumped before the
        // search provider goes away.
        PumpEvents(50);
        deleteSearchProvider();
    }

    // The top panel above the file list and the detail pane, as the main window holds them.
    void open()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "top", wxPoint(0, 0), wxSize(900, 500));
        // Takes the web server from the application's core. TheForumLinkShowsOnlyWithAWebServer
        // changes that preference and calls open() again to see the forum link appear.
        m_top = new TopPanel(m_frame, wxID_ANY, wxDefaultPosition, wxSize(600, 30), wxGetApp().Core().GetWebServer());
        auto* list = new ListPanel(m_frame, m_frame, CurrentFolderContext());
        m_list = list;
        auto* detail = new DetailWindow(m_frame, wxID_ANY, wxDefaultPosition, wxSize(400, 100), CurrentFolderContext());
        m_detail = detail;
        // The frame's part that carries the search from the box to the list.
        m_mediator = std::make_unique<PaneMediator>(m_frame, PaneMediator::Panes{m_frame, list, nullptr, detail, m_top});
        auto* panes = new wxBoxSizer(wxHORIZONTAL);
        panes->Add(list, 1, wxEXPAND);
        panes->Add(detail, 1, wxEXPAND);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_top, 0, wxEXPAND);
        sizer->Add(panes, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Raise();
        m_frame->Layout();
        // The list reads the folder here once; tests compare the model's loadCount() against this
        // to prove that keystrokes filter without reading again.
        list->LoadFiles(0);
        PumpEvents(200);
    }

    TopPanel* top() const { return m_top; }
    VistaSearchCtrl* searchBox() const { return top()->GetSearchBox(); }

    // Returns the first column of every row, sorted by code unit so the expectations ignore
    // display order. Capitals sort first, which is why "Report.doc" comes before "notes.txt".
    std::vector<wxString> listed() const
    {
        std::vector<wxString> out;
        MyListCtrl* ctrl = m_list->GetListCtrl();
        for (long i = 0; i < ctrl->GetItemCount(); ++i)
            out.push_back(ctrl->GetItemText(i, 0));
        std::sort(out.begin(), out.end());
        return out;
    }

    void click(wxWindow* window)
    {
        wxUIActionSimulator sim;
        // Moves to the window's centre and pumps before clicking, so the simulated click lands on
        // that window. The frame must therefore be shown and raised.
        sim.MouseMove(window->GetScreenPosition() + wxPoint(window->GetSize().x / 2, window->GetSize().y / 2));
        PumpEvents(30);
        sim.MouseClick();
        PumpEvents(200);
    }

    void typeChar(int c)
    {
        wxUIActionSimulator sim;
        // The character goes to whichever window has focus, so the tests click the search box's
        // text control before typing.
        sim.Char(c);
        PumpEvents(200);
    }

    AppWorkspace m_ws;
    wxFrame* m_frame = nullptr;
    TopPanel* m_top = nullptr;
    // Set only by the buttons test, which also points m_top at this frame's own panel; TearDown
    // destroys whichever frames are set.
    KestrelmoorFrame* m_mainFrame = nullptr;
    // TheForumLinkShowsOnlyWithAWebServer clears these by hand before it destroys the frame, so
    // nothing later touches the destroyed panes.
    ListPanel* m_list = nullptr;     // open()'s panes
    DetailWindow* m_detail = nullptr;
    std::unique_ptr<PaneMediator> m_mediator;
    std::vector<wxString> m_searches;
};

TEST_F(TopPanelTest, EveryKeystrokeAsksTheIndexerNarrowsTheListAndEmptiesTheDetailPane)
{
    open();
    DocumentDO other = DocumentDAOBase::findByName("other.txt", TestFolderDb());
    other.setDescription("the REPORTED figures");
    DocumentDAOBase::update(other, TestFolderDb());
    // Reloads so the list holds the new description. The load count is taken after this, so only
    // keystroke-driven reads would change it.
    m_list->LoadFiles(0);
    const int loads = m_list->GetModel().loadCount();
    const std::vector<wxString> all = listed();
    ASSERT_EQ(4u, all.size());
    EXPECT_EQ("", searchBox()->GetValue()); // "Search" is only the placeholder
    EXPECT_TRUE(m_searches.empty()) << "the cue word is never searched for";

    click(searchBox()->GetTextCtrl());
    ASSERT_NE(nullptr, m_detail);
    m_detail->ShowDocument(other.getId());
    ASSERT_EQ(other.getId(), m_detail->GetDetailPanel()->GetDocId());

    typeChar('r');
    EXPECT_EQ(0, m_detail->GetDetailPanel()->GetDocId());
    typeChar('e');
    typeChar('p');
    // For "rep" the indexer answers Report.doc, sub/Report.doc and sub/budget.xls. Only Report.doc
    // lies in this folder, and other.txt comes in through its description "the REPORTED figures".
    EXPECT_EQ((std::vector<wxString>{"r", "re", "rep"}), m_searches);
    // The indexer's files of this folder (not of its subfolder), and the descriptions the
    // list holds.
    EXPECT_EQ((std::vector<wxString>{"Report.doc", "other.txt"}), listed());

    // "repx" matches no name or description, and the indexer's only answer, sub/budget.xls, lies
    // in a subfolder, so no row remains.
    typeChar('x');
    EXPECT_TRUE(listed().empty());

    // The clear button ends the search: every file again.
    click(searchBox()->GetClearButton());
    EXPECT_EQ(all, listed());
    // The four searches are "r", "re", "rep" and "repx"; clearing the box adds none.
    EXPECT_EQ(4u, m_searches.size()) << "an empty text runs no search";
    EXPECT_EQ(loads, m_list->GetModel().loadCount()) << "no keystroke reads the folder again";
}

TEST_F(TopPanelTest, WithoutAnIndexerTheRowsInMemoryAreSearched)
{
    // Replaces the counting indexer from SetUp, so this test exercises the in-memory search only.
    createSearchProvider(nullptr);
    open();
    const int loads = m_list->GetModel().loadCount();
    click(searchBox()->GetTextCtrl());
    for (int c : {'O', 'T', 'E'})
        typeChar(c);
    // "OTE" matches "notes.txt" and nothing else: "other.txt" holds "othe", not "ote".
    EXPECT_EQ((std::vector<wxString>{"notes.txt"}), listed()) << "case ignored";
    typeChar(WXK_BACK);
    typeChar(WXK_BACK);
    // The text is now "O%", which would match every name containing an O if "%" acted as a
    // wildcard.
    typeChar('%');
    EXPECT_TRUE(listed().empty()) << "\"%\" is no wildcard";
    EXPECT_EQ(loads, m_list->GetModel().loadCount()) << "no keystroke reads the folder again";
}

TEST_F(TopPanelTest, AQueryThatCannotBeReadIsExplainedUnderTheBoxAndKeepsTheList)
{
    createSearchProvider(nullptr);
    open();
    wxStaticText* error = top()->GetSearchError();
    auto said = [error] {
        wxString text = error->GetLabel();
        text.Replace("\n", " "); // wrapped to the box's width
        return text;
    };
    EXPECT_FALSE(error->IsShown());
    click(searchBox()->GetTextCtrl());
    for (int c : {'(', 'r', 'e'})
        typeChar(c);
    EXPECT_TRUE(error->IsShown());
    // "(re" has three characters, so column 4 is the end of the text, where the closing
    // parenthesis is missing.
    EXPECT_EQ("column 4: expected ')'", said());
    EXPECT_GE(error->GetPosition().y, searchBox()->GetRect().GetBottom()) << "under the box";
    EXPECT_EQ(4u, listed().size()) << "the list stays as it was";

    typeChar(')');
    EXPECT_FALSE(error->IsShown());
    // "(re)" matches only Report.doc; other.txt has no description in this test.
    EXPECT_EQ((std::vector<wxString>{"Report.doc"}), listed());
    typeChar(' ');
    for (int c : {'o', 'r'}) { // capitals: the operator
        wxUIActionSimulator().Char(c, wxMOD_SHIFT);
        PumpEvents(200);
    }
    // "(re) OR" is seven characters long, so column 8 is again the end of the text.
    EXPECT_EQ("column 8: expected a term after OR", said());
    EXPECT_EQ((std::vector<wxString>{"Report.doc"}), listed());
    for (int c : {' ', 'n', 'o'})
        typeChar(c);
    EXPECT_FALSE(error->IsShown());
    // "(re) OR no" adds notes.txt to Report.doc.
    EXPECT_EQ((std::vector<wxString>{"Report.doc", "notes.txt"}), listed());
}

// The indexer is asked in the background: a keystroke narrows the list from memory at once,
// the indexer's answer widens it when it comes, and an answer for an older text is dropped.
TEST_F(TopPanelTest, TheIndexersAnswerWidensTheListUnlessANewerKeystrokeCameFirst)
{
    std::vector<HeldSearch::Query> queries;
    // HeldSearch keeps each query until answer() is called, so the test decides when, and in what
    // order, the indexer replies.
    createSearchProvider(std::make_unique<HeldSearch>(&queries));
    open();
    const wxString folder = m_list->GetModel().folderPath();
    auto answer = [&](size_t i) {
        queries.at(i).answer(folder + "other.txt");
        PumpEvents(100);
    };

    // Sets the text directly, without keystrokes, so no click or focus is needed.
    m_list->SetSearchText("re");
    EXPECT_EQ((std::vector<wxString>{"Report.doc"}), listed()) << "filtered in memory at once";
    m_list->SetSearchText("rep");
    ASSERT_EQ(2u, queries.size());
    EXPECT_EQ("re", queries[0].text);
    // Sending "rep" marks the query for "re" as cancelled, while the one for "rep" stays live.
    EXPECT_TRUE(queries[0].cancel->load()) << "the older query is cancelled";
    EXPECT_FALSE(queries[1].cancel->load());

    // Answers the "re" query with other.txt; the list must ignore it because "rep" is now the
    // current text.
    answer(0);
    EXPECT_EQ((std::vector<wxString>{"Report.doc"}), listed()) << "the older answer is dropped";
    answer(1);
    EXPECT_EQ((std::vector<wxString>{"Report.doc", "other.txt"}), listed()) << "the newer one widens the list";

    // Emptying the box drops what is still on its way.
    m_list->SetSearchText("budg");
    // The empty text starts no query, so queries holds three entries and index 2 below is the one
    // for "budg".
    m_list->SetSearchText("");
    answer(2);
    EXPECT_EQ(4u, listed().size());
}

TEST_F(TopPanelTest, DeletingTheLastLetterEndsTheSearch)
{
    open();
    click(searchBox()->GetTextCtrl());
    typeChar('b');
    // The indexer's answer for "b" adds only sub/budget.xls, a subfolder path, beyond budget.xls
    // itself, so one row remains.
    EXPECT_EQ(std::vector<wxString>{"budget.xls"}, listed());
    typeChar(WXK_BACK);
    EXPECT_EQ(4u, listed().size());
}

TEST_F(TopPanelTest, TheButtonsRunTheMainWindowsCommands)
{
    // The main window's own top panel: its clicks travel up to the frame.
    m_mainFrame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(800, 570),
                                       wxDEFAULT_FRAME_STYLE, "Main Frame");
    m_mainFrame->Show();
    m_mainFrame->Raise();
    m_top = m_mainFrame->GetTopPanel();
    PumpEvents(200);
    // m_top now points at the main frame's panel, so top() reaches its buttons.
    wxButton* button = top()->GetPreviewButton();
    EXPECT_EQ("Show Preview", button->GetLabel());
    ASSERT_FALSE(m_mainFrame->IsPreviewShown());

    // Each click toggles the main frame's preview, as the two following checks show.
    click(button);
    EXPECT_TRUE(m_mainFrame->IsPreviewShown());
    click(button);
    EXPECT_FALSE(m_mainFrame->IsPreviewShown());

    // Sets the label directly; the check then shows that the panel makes room for the wider text.
    top()->SetPreviewButtonLabel("Hide Preview");
    EXPECT_EQ("Hide Preview", button->GetLabel());
    EXPECT_LE(button->GetRect().GetRight(), top()->GetSearchBox()->GetPosition().x) << "the longer label fits";
}

TEST_F(TopPanelTest, TheForumLinkShowsOnlyWithAWebServer)
{
    open();
    EXPECT_EQ(nullptr, top()->GetForumLink());
    // Cleared before the frame is destroyed, so the second open() and TearDown never use panes
    // that no longer exist.
    m_detail = nullptr;
    m_list = nullptr;
    m_mediator.reset();
    m_frame->Destroy();
    m_frame = nullptr;
    PumpEvents(50);

    {
        // Scoped so the connection to the application database closes before open() builds a new
        // panel and reads the preference.
        Connection app(StorageContext::appDatabasePath());
        PrefDAO::setValue("webServer", "http://example.org", app.db());
    }
    open();
    ASSERT_NE(nullptr, top()->GetForumLink());
    EXPECT_EQ("issues,bugs,new features?", top()->GetForumLink()->GetLabel());
    // The link's address is the preference's value with "/forum/" appended.
    EXPECT_EQ("http://example.org/forum/", top()->GetForumLink()->GetURL());
}

TEST_F(TopPanelTest, WideningTheWindowKeepsTheButtonsAndSearchBoxAtTheRightEdge)
{
    open();
    for (int width : {800, 1100}) {
        SCOPED_TRACE(width);
        m_frame->SetSize(width, 570);
        PumpEvents(200);
        const wxSize panel = top()->GetClientSize();
        const wxRect box = searchBox()->GetRect();
        const wxRect preview = top()->GetPreviewButton()->GetRect();
        const wxRect quick = top()->GetQuickNoteButton()->GetRect();
        // GetRight() + 1 is the first column past a rectangle, so this leaves a 5-pixel margin: a
        // client width of 800 puts the box's last column at 794.
        EXPECT_EQ(panel.x - 5, box.GetRight() + 1);
        // A 30-pixel gap lies between the preview button and the box, and a 10-pixel gap between
        // the quick-note and preview buttons.
        EXPECT_EQ(box.x - 30, preview.GetRight() + 1);
        EXPECT_EQ(preview.x - 10, quick.GetRight() + 1);
        // Both controls are centred vertically in the strip to within one pixel.
        EXPECT_NEAR(panel.y / 2.0, box.y + box.height / 2.0, 1.0);
        EXPECT_NEAR(panel.y / 2.0, preview.y + preview.height / 2.0, 1.0);
        EXPECT_LE(preview.GetBottom(), panel.y - 1) << "the buttons fit in the strip";
    }
}

} // namespace
