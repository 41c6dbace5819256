// The detail pane driven as a user drives it: documents shown, the preview page checked in
// the real browser, clicks on tag boxes and typing in the description checked in the
// folder database.
#include "app/Kestrelmoor.h"
#include "controls/wxBitmapCheckBox.h"
#include "detail/DetailPanel.h"
#include "detail/DetailWindow.h"
#include "filelist/FolderModel.h"
#include "platform/FileTypes.h"
#include "platform/FileAttributes.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "tests/support/GuiTestSupport.h"

#include <cairo-pdf.h>
#include <gtk/gtk.h>
#include <wx/image.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

namespace {

// Fixture that gives each test a fresh workspace folder (m_ws) and a shown frame holding one
// DetailWindow. Its helpers read state back from three places: the pane's controls, the page
// inside the browser (through scripts), and the folder database. Documents are written as real
// files before their rows are added, so the preview has something to load.
class DetailWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The frame has a fixed 500 by 600 size so the layout checks start from a known width; the
        // pane asks for 400 by 100 and is then sized by the frame.
        m_frame = new wxFrame(nullptr, wxID_ANY, "detail", wxPoint(0, 0), wxSize(500, 600));
        m_detail = new DetailWindow(m_frame, wxID_ANY, wxDefaultPosition, wxSize(400, 100), CurrentFolderContext());
        m_frame->Show();
        m_frame->Raise();
        // Showing and raising only queue work, so the pump lets the frame map and the pane lay
        // itself out before a test reads sizes or simulates input.
        PumpEvents(200);
    }

    void TearDown() override
    {
        // wxWidgets destroys a frame only once pending events are processed, so the short pump
        // after Destroy lets the frame and its browser go before the next test builds its own.
        m_frame->Destroy();
        PumpEvents(50);
    }

    // Writes the file into the workspace folder first and only then adds the row. The preview then
    // finds a real file, and the returned row id serves as the document id in every test.
    int addDocument(const wxString& name, const std::string& content = "text", const wxString& description = "")
    {
        WriteTextFile(m_ws.folderPath() + name, content);
        return AddDocumentRow(name, description);
    }

    DetailPanel* panel() const { return m_detail->GetDetailPanel(); }
    wxTextCtrl* description() const { return panel()->GetDescriptionCtrl(); }

    // Tag boxes carry their tag id as window id, so the lookup goes by GetId. It returns nullptr
    // when no box has that id, which ReloadTagsWithZero checks for a newly added tag.
    wxBitmapCheckBox* box(int tagId) const
    {
        for (wxBitmapCheckBox* b : panel()->GetTagBoxes())
            if (b->GetId() == tagId)
                return b;
        return nullptr;
    }

    // Collects ids in the panel's box order, which the first test shows is tag name order.
    // Comparisons such as {alpha, gamma} depend on that order.
    std::vector<int> checkedTags() const
    {
        std::vector<int> ids;
        for (wxBitmapCheckBox* b : panel()->GetTagBoxes())
            if (b->GetValue())
                ids.push_back(b->GetId());
        return ids;
    }

    // Clicks through the real input path at the window's centre instead of setting the value, so
    // the pane's own click handler runs and writes the database. The short pump lets the pointer
    // move arrive before the click; the longer one lets the handler finish.
    void click(wxWindow* window)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(window->GetScreenPosition() + wxPoint(window->GetSize().x / 2, window->GetSize().y / 2));
        PumpEvents(30);
        sim.MouseClick();
        PumpEvents(150);
    }

    // The text the browser shows, read from the page itself.
    wxString pageText()
    {
        wxString text;
        // When no page is loaded or the script cannot run, the result is an empty string. Contains
        // is then false, and any PumpUntil built on it keeps polling until its timeout.
        if (!m_detail->GetBrowser()->RunScript("document.body ? document.body.innerText : ''", &text))
            return wxString();
        return text;
    }

    bool pageTextContains(const wxString& part)
    {
        // Pages load asynchronously, so the text is polled for up to five seconds instead of read
        // once.
        return PumpUntil([&] { return pageText().Contains(part); }, 5000);
    }

    bool browserShows(const wxString& url)
    {
        // Compares the whole URL string, so a name cut short or encoded differently does not count
        // as shown.
        return PumpUntil([&] { return m_detail->GetBrowser()->GetCurrentURL() == url; }, 5000);
    }

    AppWorkspace m_ws;
    wxFrame* m_frame = nullptr;
    DetailWindow* m_detail = nullptr;
};

// Checks how ShowDocument fills the fields from the row and its tag links, and that 0 or a missing
// id empties everything.
TEST_F(DetailWindowTest, ShowingADocumentShowsItsDescriptionAndTagsAndZeroClearsThem)
{
    const int alpha = AddTag("alpha");
    // "Beta" is capitalised so that a case-sensitive sort would put it before "alpha"; the
    // expected order alpha, Beta, gamma only holds if case is ignored.
    const int beta = AddTag("Beta");
    const int gamma = AddTag("gamma");
    const int doc = addDocument("report.txt", "hello", "quarterly numbers");
    TagDocDAO::insert(TagDocDO(alpha, doc), TestFolderDb());
    TagDocDAO::insert(TagDocDO(gamma, doc), TestFolderDb());
    // ReloadTags(0) builds one box per tag with none checked; the links inserted above show up
    // only once the document is shown.
    m_detail->ReloadTags(0);

    // Boxes in name order regardless of case, one per tag, window id = tag id.
    ASSERT_EQ(3u, panel()->GetTagBoxes().size());
    EXPECT_EQ(alpha, panel()->GetTagBoxes()[0]->GetId());
    EXPECT_EQ(beta, panel()->GetTagBoxes()[1]->GetId());
    EXPECT_EQ(gamma, panel()->GetTagBoxes()[2]->GetId());

    // Showing the document sets the description from the row and checks exactly the boxes of its
    // links, alpha and gamma, leaving Beta unchecked.
    m_detail->ShowDocument(doc);
    EXPECT_EQ(doc, panel()->GetDocId());
    EXPECT_EQ("quarterly numbers", description()->GetValue());
    EXPECT_EQ((std::vector<int>{alpha, gamma}), checkedTags());

    // Zero means no document: the id, description and boxes are cleared and the preview becomes
    // Blank, which the browser shows as about:blank.
    m_detail->ShowDocument(0);
    EXPECT_EQ(0, panel()->GetDocId());
    EXPECT_EQ("", description()->GetValue());
    EXPECT_TRUE(checkedTags().empty());
    EXPECT_EQ(PreviewContent::Blank, m_detail->GetPreview().kind);
    EXPECT_TRUE(browserShows("about:blank"));

    // A document that no longer exists is shown as none.
    m_detail->ShowDocument(doc + 100);
    // doc + 100 is an id with no row, and it must end in the same empty state as 0.
    EXPECT_EQ("", description()->GetValue());
    EXPECT_TRUE(checkedTags().empty());
    EXPECT_EQ(PreviewContent::Blank, m_detail->GetPreview().kind);
}

// Exclusions match the extension with its letter case. With "exe", setup.exe gets the no-preview
// page, while SETUP.EXE is not excluded and gets a Url preview of the file itself.
TEST_F(DetailWindowTest, ExcludedExtensionsShowTheNoPreviewPageAndLetterCaseCounts)
{
    // The frame hands the detail pane the new exclusions.
    wxGetApp().Core().SetPreviewExclusionText("exe");
    // The pane reads exclusions from the folder context it is handed, so the context is passed
    // again after the text changes.
    m_detail->SetFolderContext(CurrentFolderContext());
    const int lower = addDocument("setup.exe");
    const int upper = addDocument("SETUP.EXE");

    m_detail->ShowDocument(lower);
    EXPECT_EQ(PreviewContent::Page, m_detail->GetPreview().kind);
    EXPECT_TRUE(pageTextContains("no preview available"));

    m_detail->ShowDocument(upper);
    EXPECT_EQ(PreviewContent::Url, m_detail->GetPreview().kind);
    // Only the end of the URL is compared, since the folder part depends on where the workspace
    // was made.
    EXPECT_TRUE(m_detail->GetPreview().text.EndsWith("/SETUP.EXE"));

    // The same with a type the browser displays, to see the file itself arrive.
    wxGetApp().Core().SetPreviewExclusionText("exe,TXT");
    m_detail->SetFolderContext(CurrentFolderContext());
    const int shown = addDocument("notes.txt", "shown in full");
    m_detail->ShowDocument(shown);
    // Waiting for the exact preview URL, then for the file's text, shows the file itself arrived
    // rather than some page of the pane's.
    EXPECT_TRUE(browserShows(m_detail->GetPreview().text));
    EXPECT_TRUE(pageTextContains("shown in full"));
    m_detail->ShowDocument(addDocument("NOTES.TXT"));
    EXPECT_TRUE(pageTextContains("no preview available"));
}

// A pane that starts hidden costs nothing of the browser engine; the document asked for
// while hidden is what the browser shows once the pane is.
TEST_F(DetailWindowTest, TheBrowserIsMadeTheFirstTimeThePaneIsShown)
{
    // Uses its own frame because the fixture's pane is already visible. The pane is hidden before
    // the frame is shown, so it is never on screen until Show.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "hidden pane", wxPoint(0, 0), wxSize(500, 600));
    auto* detail = new DetailWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 100), CurrentFolderContext());
    detail->Hide();
    frame->Show();
    PumpEvents(200);
    const int doc = addDocument("later.txt", "shown once visible");
    detail->ShowDocument(doc);
    PumpEvents(100);
    // While hidden, no browser exists, yet the details part has already taken the document.
    EXPECT_EQ(detail->GetBrowser(), nullptr) << "no browser while the pane is hidden";
    EXPECT_EQ(detail->GetDetailPanel()->GetDocId(), doc) << "the details do not wait for it";

    detail->Show();
    frame->Layout();
    // The browser appears some time after Show and Layout, so its creation is polled for rather
    // than expected at once.
    ASSERT_TRUE(PumpUntil([&] { return detail->GetBrowser() != nullptr; }, 5000));
    // Reads the browser widget's GTK accessibility object and expects the name "Preview" on it.
    AtkObject* accessible = gtk_widget_get_accessible(detail->GetBrowser()->GetHandle());
    ASSERT_NE(accessible, nullptr);
    EXPECT_STREQ(atk_object_get_name(accessible), "Preview") << "a screen reader names the pane";
    const wxString url = detail->GetPreview().text;
    // The URL chosen while the pane was hidden must be the one the new browser loads. The wait is
    // eight seconds because the engine starts from nothing here.
    EXPECT_TRUE(PumpUntil([&] { return detail->GetBrowser()->GetCurrentURL() == url; }, 8000)) << url.utf8_string();
    // The fixture's TearDown destroys only m_frame, so this frame is destroyed and pumped here.
    frame->Destroy();
    PumpEvents(50);
}

// Pages of our own (blank, no preview, the page about a file) are drawn in the theme's colours,
// not the engine's black on white, which in a dark theme is a white block in the window.
TEST_F(DetailWindowTest, OwnPagesTakeTheThemeColours)
{
    wxGetApp().Core().SetPreviewExclusionText("exe");
    m_detail->SetFolderContext(CurrentFolderContext());
    // The expected colour is written in the form computed styles report, e.g. a white window
    // colour gives "rgb(255, 255, 255)".
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxString expected = wxString::Format("rgb(%d, %d, %d)", window.Red(), window.Green(), window.Blue());
    auto background = [&] {
        wxString colour;
        // Reads the body's and the root element's backgrounds joined by '|', so Contains matches
        // when either carries the theme colour; a page without a body falls back to the root
        // element.
        m_detail->GetBrowser()->RunScript("getComputedStyle(document.body || document.documentElement).backgroundColor "
                                          "+ '|' + getComputedStyle(document.documentElement).backgroundColor",
                                          &colour);
        return colour;
    };
    auto themed = [&] { return background().Contains(expected); };
    const int text = addDocument("before.txt", "the previous file");
    // Writes an 8 by 8 red PNG directly and adds its row with AddDocumentRow, since addDocument
    // would overwrite the file with text.
    wxImage red(8, 8);
    red.SetRGB(wxRect(0, 0, 8, 8), 255, 0, 0);
    ASSERT_TRUE(red.SaveFile(m_ws.folderPath() + "red.png", wxBITMAP_TYPE_PNG));
    const int picture = AddDocumentRow("red.png", "");
    // One case of each kind of the pane's own page: nothing shown (0), an excluded file, a file
    // whose bytes the engine has no viewer for, and a picture. The zip bytes are given with an
    // explicit length because they contain NULs.
    const int cases[] = {0, addDocument("setup.exe"), addDocument("archive.zip", std::string("PK\x03\x04\0\0", 6)),
                         picture};
    for (int doc : cases) {
        SCOPED_TRACE(doc);
        // Every case starts from a visible text file, so a page that never replaces it fails by
        // still showing "the previous file".
        m_detail->ShowDocument(text);
        ASSERT_TRUE(pageTextContains("the previous file"));
        m_detail->ShowDocument(doc);
        // Both conditions are required together: the earlier text has gone and the page's
        // background is the theme colour.
        EXPECT_TRUE(PumpUntil([&] { return !pageText().Contains("the previous file") && themed(); }, 8000))
            << background().utf8_string() << " instead of " << expected.utf8_string();
    }
}

// A file the engine has no viewer for gets a page about it, never the page of the file shown
// before; its name reaches the page as text, whatever it holds.
TEST_F(DetailWindowTest, FilesTheBrowserCannotShowGetAPageAboutThemNotThePreviousFile)
{
    wxGetApp().Core().SetPreviewExclusionText("exe");
    m_detail->SetFolderContext(CurrentFolderContext());
    // Shows the text file once before the loop, so the first case already has a previous page to
    // replace.
    const int text = addDocument("before.txt", "the previous file");
    m_detail->ShowDocument(text);
    ASSERT_TRUE(pageTextContains("the previous file"));

    // The length 10 is given explicitly because the bytes contain NULs, which the plain string
    // constructor would stop at.
    const std::string zip("PK\x03\x04\x14\0\0\0\0\0", 10);
    // The name is made of markup characters, ampersand and quotes. The test checks that it reaches
    // the page only as text: the title equals it and no script or b element appears.
    const wxString hostile = "<script>alert(1)<b> & \"q\" 'a'.bin";
    struct Case
    {
        wxString name;
        std::string content;
    };
    const Case cases[] = {
        {"archive.zip", zip},
        {"report.odt", zip},
        {hostile, std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.utf8_string());
        m_detail->ShowDocument(text);
        ASSERT_TRUE(pageTextContains("the previous file"));
        m_detail->ShowDocument(addDocument(c.name, c.content));
        auto title = [&] {
            wxString t;
            m_detail->GetBrowser()->RunScript("document.title", &t);
            return t;
        };
        // The title must equal the name exactly, so every special character has to come back as
        // itself and not as markup or entity text.
        EXPECT_TRUE(PumpUntil([&] { return title() == c.name; }, 8000)) << title().utf8_string();
        EXPECT_EQ(PreviewContent::Page, m_detail->GetPreview().kind);
        const wxString shown = pageText();
        EXPECT_FALSE(shown.Contains("the previous file"));
        EXPECT_TRUE(shown.Contains(c.name)) << shown.utf8_string();
        // The type and size as the list writes them.
        EXPECT_TRUE(shown.Contains(FileTypes::typeTextForExtension(fileExtension(c.name)))) << shown.utf8_string();
        EXPECT_TRUE(shown.Contains(formatListSize(c.content.size()))) << shown.utf8_string();
        wxString elements;
        // "0 true" means no script or b element exists, and the page has exactly one image that
        // decoded (naturalWidth above 0), the file's icon.
        auto readElements = [&] {
            m_detail->GetBrowser()->RunScript("String(document.querySelectorAll('script,b').length) + ' ' + "
                                              "String(document.images.length == 1 && document.images[0].naturalWidth > 0)",
                                              &elements);
            return elements == "0 true";
        };
        EXPECT_TRUE(PumpUntil(readElements, 3000)) << "no element from the name, and the icon drawn: "
                                                    << elements.utf8_string();
    }

    // Files it can show still show themselves, and excluded ones keep their page.
    m_detail->ShowDocument(text);
    EXPECT_TRUE(pageTextContains("the previous file"));
    // setup.exe is given the zip bytes and still gets the no-preview page, so the exclusion
    // decides before the file's content is looked at.
    m_detail->ShowDocument(addDocument("setup.exe", zip));
    EXPECT_TRUE(pageTextContains("no preview available"));
}

// A picture sits on the theme's background, and is drawn.
TEST_F(DetailWindowTest, PicturesAreShownInAPageOfOurs)
{
    // The name holds a space and a '#', which the picture page has to reference correctly. A
    // naturalWidth of 8, the PNG's width, shows the image decoded rather than a broken link.
    wxImage red(8, 8);
    red.SetRGB(wxRect(0, 0, 8, 8), 255, 0, 0);
    ASSERT_TRUE(red.SaveFile(m_ws.folderPath() + "red #1.png", wxBITMAP_TYPE_PNG));
    m_detail->ShowDocument(AddDocumentRow("red #1.png", ""));
    EXPECT_EQ(PreviewContent::Page, m_detail->GetPreview().kind);
    wxString drawn;
    EXPECT_TRUE(PumpUntil([&] {
        m_detail->GetBrowser()->RunScript("String(document.images.length == 1 && document.images[0].naturalWidth)", &drawn);
        return drawn == "8";
    }, 5000)) << drawn.utf8_string();
}

// PDFs are drawn as pages (scripts stay off), and text in other encodings than UTF-8 reads as
// the text it is: never a blank page, never the page of the file before.
TEST_F(DetailWindowTest, PdfPagesAndTextInOtherEncodingsAreShownReadable)
{
    const wxString pdf = m_ws.folderPath() + "two pages.pdf";
    // Cairo writes a real two-page PDF of 200 by 300 points, each page a filled square. The
    // context is destroyed before the surface, and destroying the surface finishes writing the
    // file.
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf.fn_str(), 200, 300);
    cairo_t* cr = cairo_create(surface);
    for (int page = 0; page < 2; ++page) {
        cairo_rectangle(cr, 10, 10, 100, 100);
        cairo_fill(cr);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    const int text = addDocument("before.txt", "the previous file");
    struct Case
    {
        wxString name;
        std::string content; // empty: the PDF above
        wxString shows;
    };
    const Case cases[] = {
        {"two pages.pdf", "", "Page 2 of 2"},
        {"broken.pdf", "%PDF-1.4\nnothing more\n", "damaged"},
        {"latin1.txt", "caf\xe9 na\xefve", wxString::FromUTF8("caf\xc3\xa9 na\xc3\xafve")},
        {"utf16.txt", std::string("\xff\xfe" "c\0" "\xe9\0" "!\0", 8), wxString::FromUTF8("c\xc3\xa9!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.utf8_string());
        m_detail->ShowDocument(text);
        ASSERT_TRUE(pageTextContains("the previous file"));
        // An empty content means the PDF written above, which is already on disk, so only its row
        // is added.
        m_detail->ShowDocument(c.content.empty() ? AddDocumentRow(c.name, "") : addDocument(c.name, c.content));
        EXPECT_TRUE(pageTextContains(c.shows)) << pageText().utf8_string();
        EXPECT_FALSE(pageText().Contains("the previous file"));
    }
    // Both pages arrived as pictures, as wide as the pane's text.
    m_detail->ShowDocument(text);
    ASSERT_TRUE(pageTextContains("the previous file"));
    // findByName fetches the id of the PDF row added inside the loop.
    m_detail->ShowDocument(DocumentDAOBase::findByName("two pages.pdf", TestFolderDb()).getId());
    wxString drawn;
    EXPECT_TRUE(PumpUntil([&] {
        // Expects two images with the second more than 100 pixels wide. The pages are therefore
        // drawn at the pane's width, not at a small fixed size.
        m_detail->GetBrowser()->RunScript("String(document.images.length) + ' ' + "
                                          "String(document.images.length && document.images[1].naturalWidth > 100)", &drawn);
        return drawn == "2 true";
    }, 8000)) << drawn.utf8_string();

    // A pane made much wider gets its pages drawn again at the new width, not stretched.
    const auto pageWidth = [&] {
        wxString width;
        m_detail->GetBrowser()->RunScript("String(document.images.length ? document.images[0].naturalWidth : 0)", &width);
        long value = 0;
        width.ToLong(&value);
        return value;
    };
    const long narrow = pageWidth();
    m_frame->SetClientSize(1100, 600);
    // The new natural width must exceed one and a half times the old, e.g. 380 must grow past 570.
    // CSS stretching alone would leave naturalWidth where it was.
    EXPECT_TRUE(PumpUntil([&] { return pageWidth() > narrow * 3 / 2; }, 8000)) << narrow << " " << pageWidth();
}

TEST_F(DetailWindowTest, FileNamesWithURLCharactersAndUTF8TextPreviewTheRightFile)
{
    // The name holds a space, '#', '%' and '?', all reserved in URLs; the content is UTF-8 with
    // two accented letters and a euro sign.
    const int doc = addDocument("notes #1 100% done?.txt", "caf\xc3\xa9 na\xc3\xafve \xe2\x82\xac");
    m_detail->ShowDocument(doc);
    ASSERT_EQ(PreviewContent::Url, m_detail->GetPreview().kind);
    const wxString url = m_detail->GetPreview().text;
    // Each reserved character is percent-encoded: space as %20, '#' as %23, '%' as %25 and '?' as
    // %3F.
    EXPECT_TRUE(url.EndsWith("/notes%20%231%20100%25%20done%3F.txt")) << url.utf8_string();
    EXPECT_TRUE(browserShows(url));
    // The whole name reached the browser (a "#" cut short would load another address), and
    // the text reads as UTF-8, not as Latin-1.
    EXPECT_TRUE(pageTextContains(wxString::FromUTF8("caf\xc3\xa9 na\xc3\xafve \xe2\x82\xac")))
        << pageText().utf8_string();
}

// Covers the link rows and the document's tags text as boxes are clicked on and off.
TEST_F(DetailWindowTest, ClickingATagBoxAddsOrRemovesThatLinkAndTheTagsText)
{
    const int alpha = AddTag("alpha");
    const int beta = AddTag("beta");
    const int doc = addDocument("a.txt");
    const int other = addDocument("b.txt");
    // A link on a second document is added so the final check can show the clicks on doc left it
    // alone.
    TagDocDAO::insert(TagDocDO(beta, other), TestFolderDb());
    m_detail->ReloadTags(0);
    m_detail->ShowDocument(doc);

    click(box(alpha));
    EXPECT_TRUE(box(alpha)->GetValue());
    ASSERT_EQ(1u, TagDocDAO::findByType(doc, TestFolderDb()).size());
    EXPECT_EQ(alpha, TagDocDAO::findByType(doc, TestFolderDb())[0].getTagId());
    // The document row keeps a comma-joined text of its tag names, "alpha" here and "alpha,beta"
    // after the next click, kept in step with the link rows.
    EXPECT_EQ("alpha", DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getTags());

    click(box(beta));
    EXPECT_EQ("alpha,beta", DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getTags());

    click(box(alpha));
    EXPECT_FALSE(box(alpha)->GetValue());
    ASSERT_EQ(1u, TagDocDAO::findByType(doc, TestFolderDb()).size());
    EXPECT_EQ("beta", DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getTags());
    // Nothing else changed.
    EXPECT_EQ(1u, TagDocDAO::findByType(other, TestFolderDb()).size());
}

// Nothing shown (at start, after a search, a tag click, a folder switch, or for a file
// that is gone): the fields take no edits, which would be thrown away.
TEST_F(DetailWindowTest, WithNoDocumentShownTheFieldsAreDisabled)
{
    // Checks that with nothing shown the fields take no edits: no stored change, and the boxes and
    // description disabled.
    const int alpha = AddTag("alpha");
    const int doc = addDocument("a.txt", "x", "kept");
    m_detail->ReloadTags(0);
    auto enabled = [&] {
        std::vector<bool> states{description()->IsEnabled()};
        for (wxBitmapCheckBox* b : panel()->GetTagBoxes())
            states.push_back(b->IsEnabled());
        return states;
    };
    // The first entry is the description, then one per tag box; with one tag that makes two
    // entries.
    const std::vector<bool> off{false, false}, on{true, true};
    EXPECT_EQ(off, enabled()) << "at start";

    m_detail->ShowDocument(doc);
    EXPECT_EQ(on, enabled());
    // Rebuilding the boxes while a document is still shown must leave them enabled.
    m_detail->ReloadTags(0); // the same file is still shown
    EXPECT_EQ(on, enabled());

    m_detail->ShowDocument(0);
    EXPECT_EQ(off, enabled());
    // A click on a disabled box changes neither the box nor the links.
    click(box(alpha));
    EXPECT_FALSE(box(alpha)->GetValue());
    AddTag("beta");
    m_detail->ReloadTags(0); // new boxes while nothing is shown
    // After "beta" is added there are three entries, and the new boxes start disabled as well.
    EXPECT_EQ((std::vector<bool>{false, false, false}), enabled());
    EXPECT_TRUE(TagDocDAO::findByType(doc, TestFolderDb()).empty());
    EXPECT_EQ("kept", DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getDescription());

    // A missing id disables the fields the same way 0 does.
    m_detail->ShowDocument(doc + 100);
    EXPECT_FALSE(description()->IsEnabled());
}

TEST_F(DetailWindowTest, ATagBoxOfALinkMadeElsewhereStaysConsistent)
{
    // The pane shows the file unlinked, then another window links it: checking the box
    // must keep the one link, not fail on the duplicate.
    const int alpha = AddTag("alpha");
    const int doc = addDocument("a.txt");
    m_detail->ReloadTags(0);
    m_detail->ShowDocument(doc);
    // The link is inserted directly in the database after the pane showed the box unchecked.
    TagDocDAO::insert(TagDocDO(alpha, doc), TestFolderDb());

    ReportRecorder reports;
    click(box(alpha));
    // No report means the click on an already linked tag raised no error.
    EXPECT_TRUE(reports.texts().empty());
    EXPECT_EQ(1u, TagDocDAO::findByType(doc, TestFolderDb()).size());
    EXPECT_EQ("alpha", DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getTags());
}

TEST_F(DetailWindowTest, TypingStoresTheDescriptionAfterEveryKeystroke)
{
    // The text is typed as simulated key presses into the focused field, so the pane's change
    // handler runs for each character.
    const int doc = addDocument("a.txt", "x", "old");
    m_detail->ShowDocument(doc);
    description()->SetFocus();
    description()->SetInsertionPointEnd();
    PumpEvents(100);

    wxUIActionSimulator sim;
    sim.Char('x');
    // After each character the stored description already matches the field, without focus leaving
    // it.
    PumpUntil([&] { return description()->GetValue() == "oldx"; });
    EXPECT_EQ("oldx", DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getDescription());
    sim.Char('y');
    PumpUntil([&] { return description()->GetValue() == "oldxy"; });
    EXPECT_EQ("oldxy", DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getDescription());

    // Clear also goes through the change path, storing the empty text.
    description()->Clear();
    EXPECT_EQ("", DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getDescription());
}

TEST_F(DetailWindowTest, TheDescriptionHoldsAtMost200CharactersNotBytes)
{
    const int doc = addDocument("a.txt");
    m_detail->ShowDocument(doc);
    // 'é' is one wxString character but two UTF-8 bytes, so 200 characters are 400 bytes; a limit
    // counted in bytes would already stop at 100.
    const wxString e = wxString::FromUTF8("\xc3\xa9"); // two bytes in UTF-8
    // wxString(ch, n) repeats the character n times; 199 leaves room for one more.
    description()->AppendText(wxString(e[0], 199));
    EXPECT_EQ(199u, DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getDescription().length());
    description()->AppendText(e);
    EXPECT_EQ(wxString(e[0], 200), DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getDescription());
    description()->AppendText(e);
    // The 201st character does not enter the control, and the stored text stays at 200.
    EXPECT_EQ(wxString(e[0], 200), description()->GetValue()) << "the 201st character is refused";
    EXPECT_EQ(wxString(e[0], 200), DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getDescription());
}

TEST_F(DetailWindowTest, ShowingADocumentNeverRewritesIt)
{
    // Stored by an older version without the limit: selecting the file must not cut it.
    const wxString longText(wxT('d'), 260);
    // The stored text is 260 characters, beyond the 200 the field accepts.
    const int doc = addDocument("a.txt", "x", longText);
    m_detail->ShowDocument(doc);
    EXPECT_EQ(longText, description()->GetValue());
    EXPECT_EQ(longText, DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getDescription());
    // The next file gets the usual limit again.
    const int next = addDocument("b.txt");
    m_detail->ShowDocument(next);
    // Switching documents must not write the previous field's text, cut to the limit, into the new
    // row.
    EXPECT_EQ("", DocumentDAOBase::findByPrimaryKey(next, TestFolderDb()).getDescription()) << "a.txt's text, cut, landed on b.txt";
    description()->AppendText(wxString(wxT('d'), 200));
    // The second append would make 201 characters and is refused, leaving 200 stored.
    description()->AppendText("d");
    EXPECT_EQ(200u, DocumentDAOBase::findByPrimaryKey(next, TestFolderDb()).getDescription().length());
}

// The pane says what its fields edit: one file by its name, or how many are selected (and
// then it edits none of them), or that none is.
TEST_F(DetailWindowTest, ThePaneNamesTheFileItEditsAndEditsNoneOfSeveral)
{
    const int alpha = AddTag("alpha");
    // The '&' in the name must come back unchanged from GetShownName rather than be taken as
    // markup.
    const int a = addDocument("R&D notes.txt", "x", "about a");
    const int b = addDocument("b.txt", "y", "about b");
    TagDocDAO::insert(TagDocDO(alpha, a), TestFolderDb());
    m_detail->ReloadTags(0);
    EXPECT_EQ("No file selected", panel()->GetShownName());

    m_detail->ShowSelection({a});
    EXPECT_EQ("R&D notes.txt", panel()->GetShownName());
    EXPECT_EQ(a, panel()->GetDocId());
    EXPECT_EQ(std::vector<int>{alpha}, checkedTags());

    // With two files selected, no document is edited: id 0, empty disabled fields, Blank preview.
    // Clicking a box then changes neither file's links.
    m_detail->ShowSelection({a, b});
    EXPECT_EQ("2 files selected", panel()->GetShownName());
    EXPECT_EQ(0, panel()->GetDocId());
    EXPECT_EQ("", description()->GetValue());
    EXPECT_TRUE(checkedTags().empty());
    EXPECT_FALSE(description()->IsEnabled());
    EXPECT_EQ(PreviewContent::Blank, m_detail->GetPreview().kind);
    click(box(alpha));
    EXPECT_EQ(1u, TagDocDAO::findByType(a, TestFolderDb()).size());
    EXPECT_TRUE(TagDocDAO::findByType(b, TestFolderDb()).empty());

    m_detail->ShowSelection({b});
    EXPECT_EQ("b.txt", panel()->GetShownName());
    EXPECT_EQ("about b", description()->GetValue());
    // An empty selection gives the same label and id as nothing selected.
    m_detail->ShowSelection({});
    EXPECT_EQ("No file selected", panel()->GetShownName());
    EXPECT_EQ(0, panel()->GetDocId());
}

TEST_F(DetailWindowTest, EditsOfADocumentRemovedMeanwhileStoreNothing)
{
    const int alpha = AddTag("alpha");
    const int doc = addDocument("a.txt", "x", "desc");
    m_detail->ReloadTags(0);
    m_detail->ShowDocument(doc);
    // The row is removed after the pane has shown it, so the following edits target a document
    // that no longer exists.
    DocumentDAOBase::remove(DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()), TestFolderDb());

    ReportRecorder reports;
    // Neither the description edit nor the box click may bring the row back, leave a link, or
    // raise a report.
    description()->AppendText("more");
    click(box(alpha));
    EXPECT_TRUE(DocumentDAOBase::findAll(TestFolderDb()).empty());
    EXPECT_TRUE(TagDocDAO::findByType(doc, TestFolderDb()).empty()); // the link was rolled back
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(DetailWindowTest, ReloadTagsWithZeroKeepsTheDescriptionAndUnchecksEveryBox)
{
    const int alpha = AddTag("alpha");
    const int doc = addDocument("a.txt", "x", "kept");
    TagDocDAO::insert(TagDocDO(alpha, doc), TestFolderDb());
    m_detail->ReloadTags(0);
    m_detail->ShowDocument(doc);
    ASSERT_EQ(std::vector<int>{alpha}, checkedTags());

    // A new tag is added while doc is shown with alpha checked.
    const int fresh = AddTag("fresh");
    m_detail->ReloadTags(0);
    EXPECT_EQ(2u, panel()->GetTagBoxes().size());
    EXPECT_NE(nullptr, box(fresh));
    // ReloadTags(0) rebuilds the boxes all unchecked, but keeps the shown document and its
    // description.
    EXPECT_TRUE(checkedTags().empty());
    EXPECT_EQ("kept", description()->GetValue());
    EXPECT_EQ(doc, panel()->GetDocId());

    // Passing the document id checks the boxes from its links again.
    m_detail->ReloadTags(doc);
    EXPECT_EQ(std::vector<int>{alpha}, checkedTags());
}

TEST_F(DetailWindowTest, TagBoxesWrapIntoRows30PixelsApartAndTheBrowserGivesWay)
{
    for (const char* name : {"one", "two", "three", "four", "five", "six", "seven", "eight"})
        AddTag(name);
    m_detail->ReloadTags(0);

    m_frame->SetClientSize(600, 500);
    PumpEvents(150);
    // Counts distinct box y positions, which is the number of rows at 600 pixels width.
    const int wideRows = [&] {
        std::set<int> ys;
        for (wxBitmapCheckBox* b : panel()->GetTagBoxes())
            ys.insert(b->GetPosition().y);
        return int(ys.size());
    }();
    const int wideBrowser = m_detail->GetBrowser()->GetSize().y;

    // At 200 pixels, rows start at x = 5, each row is 30 pixels below the last, boxes in a row are
    // 5 apart, and none passes the pane's edge.
    m_frame->SetClientSize(200, 500);
    PumpEvents(150);
    std::set<int> ys;
    int previousRight = 0, previousY = -1;
    for (wxBitmapCheckBox* b : panel()->GetTagBoxes()) {
        const wxRect r = b->GetRect();
        if (r.y != previousY) {
            EXPECT_EQ(5, r.x) << "a row starts at x = 5";
            if (previousY >= 0) {
                EXPECT_EQ(previousY + 30, r.y);
            }
        } else {
            EXPECT_EQ(previousRight + 5, r.x);
        }
        EXPECT_LE(r.GetRight(), 200) << "no box runs past the pane";
        // GetRight is the last pixel inside the box, so adding 1 gives the first pixel after it.
        // E.g. a box spanning 5..84 gives 85, and the next box must start at 90.
        previousRight = r.GetRight() + 1;
        previousY = r.y;
        ys.insert(r.y);
    }
    const int narrowRows = int(ys.size());
    EXPECT_GT(narrowRows, wideRows);
    // The browser gives up 30 pixels per added row, e.g. going from 2 rows to 4 makes it 60 pixels
    // shorter.
    EXPECT_EQ(wideBrowser - 30 * (narrowRows - wideRows), m_detail->GetBrowser()->GetSize().y);
    // The description field sits above the first row, whole.
    // (The boxes sit in the rows' own scrolling area: compare in the panel's coordinates.)
    const wxWindow* firstBox = panel()->GetTagBoxes().front();
    // The boxes sit in a scrolled child window, so the first box's screen position is mapped into
    // the panel's coordinates before comparing.
    EXPECT_LE(description()->GetRect().GetBottom(), panel()->ScreenToClient(firstBox->GetScreenPosition()).y);
    EXPECT_LE(description()->GetRect().GetRight(), 200);
}

} // namespace

TEST_F(DetailWindowTest, TagBoxesAndTypingAreCopiedOntoTheFile)
{
    const wxString file = m_ws.folderPath() + "a.txt";
    const int doc = addDocument("a.txt", "x", "old");
    // Skips when the folder's filesystem keeps no user extended attributes; the check comes after
    // addDocument so the file already exists.
    if (!FileAttributes::supportedIn(m_ws.folderPath()))
        GTEST_SKIP() << "the test directory keeps no user extended attributes";
    const int alpha = AddTag("alpha");
    m_detail->ReloadTags(0);
    m_detail->ShowDocument(doc);

    click(box(alpha));
    EXPECT_EQ("alpha", FileAttributes::read(file, FileAttributes::kTags).value_or("<none>"));
    description()->SetFocus();
    description()->SetInsertionPointEnd();
    PumpEvents(100);
    wxUIActionSimulator sim;
    sim.Char('x');
    PumpUntil([&] { return description()->GetValue() == "oldx"; });
    EXPECT_EQ("oldx", FileAttributes::read(file, FileAttributes::kComment).value_or("<none>"));

    click(box(alpha));
    description()->Clear();
    // Unchecking the last tag and clearing the text remove both attributes entirely rather than
    // leaving them empty.
    EXPECT_FALSE(FileAttributes::read(file, FileAttributes::kTags));
    EXPECT_FALSE(FileAttributes::read(file, FileAttributes::kComment));
    // The file's content is still "x", so the attributes are written beside the content, never
    // into it.
    EXPECT_EQ("x", ReadTextFile(file));
}
