// The preview shows the previewed file and nothing else: files that would run scripts, fetch
// from a server or lead elsewhere are shown in the real browser while a server on 127.0.0.1
// records whether anything reached it.
#include "app/Kestrelmoor.h"
#include "detail/DetailWindow.h"
#include "platform/WebViewSetup.h"
#include "tests/app/TestHttpServer.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

namespace {

class PreviewGuardTest : public testing::Test
{
protected:
    // Link clicks go to a recorder instead of the user's browser. The setup then waits until the
    // browser exists and the preview reports it is ready, because every later step drives that
    // browser.
    void SetUp() override
    {
        ASSERT_TRUE(m_server.ok());
        SetPreviewLinkOpener([this](const wxString& url) { m_opened.push_back(url); });
        m_frame = new wxFrame(nullptr, wxID_ANY, "preview", wxPoint(0, 0), wxSize(700, 700));
        m_detail = new DetailWindow(m_frame, wxID_ANY, wxDefaultPosition, wxSize(400, 100), CurrentFolderContext());
        m_frame->Show();
        m_frame->Raise();
        ASSERT_TRUE(PumpUntil([this] { return m_detail->GetBrowser() != nullptr; }, 5000));
        ASSERT_TRUE(PumpUntil([this] { return m_detail->IsPreviewReady(); }, 10000));
    }

    void TearDown() override
    {
        // The opener is reset to an empty function so that nothing records into this fixture's
        // vector after the fixture is gone.
        SetPreviewLinkOpener({});
        m_frame->Destroy();
        PumpEvents(50);
    }

    // Text with "SERVER" replaced by the test server's address.
    std::string withServer(std::string text) const
    {
        const std::string server = m_server.url().utf8_string();
        // Each match is replaced by the server's address, and 6 is the length of "SERVER". The
        // next search starts where the address was put.
        for (size_t at = text.find("SERVER"); at != std::string::npos; at = text.find("SERVER", at))
            text.replace(at, 6, server);
        return text;
    }

    // Shows the file and waits until the page has been read to its end.
    wxString show(const wxString& name, const std::string& content)
    {
        WriteTextFile(m_ws.folderPath() + name, withServer(content));
        m_detail->ShowDocument(AddDocumentRow(name, ""));
        // The preview's text is the file address the browser should end up on. The wait needs that
        // address and a browser that is no longer busy, so the page has been read and not just
        // started.
        const wxString url = m_detail->GetPreview().text;
        EXPECT_TRUE(PumpUntil([&] { return m_detail->GetBrowser()->GetCurrentURL() == url
                                           && !m_detail->GetBrowser()->IsBusy(); }, 8000));
        PumpEvents(700);  // room for anything the page would still fetch
        return url;
    }

    wxString script(const wxString& js)
    {
        wxString result;
        // RunScript's result is not checked, so a failed script gives an empty string.
        m_detail->GetBrowser()->RunScript(js, &result);
        return result;
    }

    TestHttpServer m_server;
    AppWorkspace m_ws;
    wxFrame* m_frame = nullptr;
    DetailWindow* m_detail = nullptr;
    std::vector<wxString> m_opened;
};

TEST_F(PreviewGuardTest, PreviewedFilesReachNoServerAndRunNoScript)
{
    struct Case
    {
        const char* name;
        const char* file;
        const char* content;
    };
    // Each case is one way a page could reach out: script tags and handlers, a remote image, style
    // sheets with imports, fonts and backgrounds, frames, objects and video, a refresh, and SVG
    // images in both href forms.
    const Case cases[] = {
        {"script", "script.html",
         "<html><body><script src='SERVER/script.js'></script>"
         "<script>document.body.setAttribute('data-ran', '1'); new Image().src = 'SERVER/inline';</script>"
         "<img src='x' onerror=\"document.body.setAttribute('data-ran', '1')\">page</body></html>"},
        {"remote image", "image.html", "<html><body><img src='SERVER/image.png'>page</body></html>"},
        {"style sheet, background and font", "style.html",
         "<html><head><link rel='stylesheet' href='SERVER/style.css'>"
         "<style>@import url('SERVER/import.css'); @font-face { font-family: f; src: url('SERVER/font.woff'); }"
         " body { font-family: f; }</style></head>"
         "<body><div style=\"background: url('SERVER/bg.png'); height: 20px\">page</div></body></html>"},
        {"frame and object", "frame.html",
         "<html><body><iframe src='SERVER/frame.html'></iframe><object data='SERVER/object'></object>"
         "<video src='SERVER/video.webm' autoplay></video>page</body></html>"},
        {"page that moves itself on", "refresh.html",
         "<html><head><meta http-equiv='refresh' content='0; url=SERVER/refresh'></head><body>page</body></html>"},
        {"drawing", "drawing.svg",
         "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='50' height='50'>"
         "<image href='SERVER/svg.png' width='50' height='50'/>"
         "<image xlink:href='SERVER/svg-xlink.png' width='50' height='50'/></svg>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.clearRequests();
        const wxString url = show(c.file, c.content);
        // The streamed message is built only when the check fails, so the first request is read
        // only when there is one.
        EXPECT_TRUE(m_server.requests().empty()) << m_server.requests()[0].path;
        EXPECT_EQ(m_detail->GetBrowser()->GetCurrentURL(), url) << "the file stays shown";
        EXPECT_TRUE(m_opened.empty()) << "nothing was clicked";
        // Only the HTML cases have a body holding "page" and a data-ran attribute that a script
        // would set; the SVG case is judged by the server alone.
        if (wxString(c.file).EndsWith(".html")) {
            EXPECT_TRUE(PumpUntil([&] { return script("document.body.textContent").Contains("page"); }, 3000));
            EXPECT_EQ(script("document.body.getAttribute('data-ran') || 'no'"), "no");
        }
    }

    // The server sees what an unguarded browser fetches from the same file, so the silence
    // above is the guard's doing.
    auto* plain = wxWebView::New(m_frame, wxID_ANY, m_detail->GetPreview().text);
    ASSERT_TRUE(plain);
    m_server.clearRequests();
    plain->LoadURL(show("image.html", "<html><body><img src='SERVER/image.png'>page</body></html>"));
    EXPECT_TRUE(PumpUntil([&] { return !m_server.requests().empty(); }, 8000));
    plain->Destroy();
}

TEST_F(PreviewGuardTest, LocalPicturesStillShow)
{
    // A 1x1 PNG beside the page.
    static const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4,
        0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
        0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
        0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The bytes are written through WriteTextFile with the array's full size, so the zero bytes
    // inside the picture are kept.
    WriteTextFile(m_ws.folderPath() + "dot.png", std::string(reinterpret_cast<const char*>(png), sizeof png));
    show("local.html", "<html><body><img src='dot.png'>page</body></html>");
    // naturalWidth becomes 1 only once the picture has decoded. With no image the && gives 0, and
    // String() turns either result into text for the comparison.
    EXPECT_TRUE(PumpUntil([&] { return script("String(document.images.length && document.images[0].naturalWidth)") == "1"; }, 5000));
}

// A click on a link leaves the preview where it is; a web link opens in the user's browser,
// anything else nowhere.
TEST_F(PreviewGuardTest, ClickedLinksDoNotNavigateThePreview)
{
    struct Case
    {
        const char* name;
        const char* link;
        bool opened;
    };
    const Case cases[] = {
        {"web link", "<a href='SERVER/clicked'", true},
        {"web link for a new window", "<a target='_blank' href='SERVER/new-window'", true},
        {"local directory", "<a href='file:///etc'", false},
        {"script address", "<a href='javascript:document.body.setAttribute(\"data-ran\",\"1\")'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_opened.clear();
        m_server.clearRequests();
        // The link is a full-width block 300 pixels high at the page's top left, with no margin,
        // so a click 60 pixels in from the browser's corner lands on it.
        const std::string page =
            std::string("<html><body style='margin:0'>") + c.link
            + " style='display:block; width:100%; height:300px; font-size:60px'>LINK</a>page</body></html>";
        const wxString url = show("link.html", page);

        wxWebView* browser = m_detail->GetBrowser();
        wxUIActionSimulator sim;
        sim.MouseMove(browser->GetScreenPosition() + wxPoint(60, 60));
        PumpEvents(100);
        sim.MouseClick();
        // Only the cases expected to open something wait for the recorder. The pause after that
        // gives any navigation time to happen before the checks.
        if (c.opened) {
            EXPECT_TRUE(PumpUntil([&] { return !m_opened.empty(); }, 5000));
        }
        PumpEvents(800);

        EXPECT_EQ(browser->GetCurrentURL(), url);
        EXPECT_TRUE(script("document.body.innerText").Contains("LINK")) << "the page is still shown";
        EXPECT_EQ(script("document.body.getAttribute('data-ran') || 'no'"), "no");
        // A web link goes to the opener, not to the server, so the preview itself fetches nothing
        // even in the cases where something is opened.
        EXPECT_TRUE(m_server.requests().empty());
        if (c.opened) {
            ASSERT_EQ(m_opened.size(), 1u);
            // The recorded address starts with the server's own address because the link's
            // "SERVER" was replaced by it.
            EXPECT_TRUE(m_opened[0].StartsWith(m_server.url()));
        } else {
            EXPECT_TRUE(m_opened.empty());
        }
    }
}

} // namespace
