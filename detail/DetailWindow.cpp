#include "detail/DetailWindow.h"

#include "controls/ThemeColours.h"
#include "detail/DetailPanel.h"
#include "filelist/FolderModel.h"
#include "platform/Accessibility.h"
#include "platform/FileIcons.h"
#include "platform/FileTypes.h"
#include "platform/PreviewEngine.h"
#include "platform/TextDecoding.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"

#include <wx/app.h>
#include <wx/base64.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/webview.h>

namespace {

// A theme colour as CSS; text colours are made to read on the window colour.
wxString themeColour(wxSystemColour which)
{
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    wxColour colour = wxSystemSettings::GetColour(which);
    if (which != wxSYS_COLOUR_WINDOW)
        colour = ReadableOn(background, colour);
    return colour.GetAsString(wxC2S_HTML_SYNTAX);
}

} // namespace

wxBEGIN_EVENT_TABLE(DetailWindow, wxPanel)
    EVT_SIZE(DetailWindow::OnSize)
    EVT_TIMER(wxID_ANY, DetailWindow::OnPdfResizeTimer)
wxEND_EVENT_TABLE()

DetailWindow::DetailWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           const FolderContext& context)
    : wxPanel(parent, id, pos, size, wxCLIP_CHILDREN | wxNO_BORDER | wxFULL_REPAINT_ON_RESIZE, "panel"),
      m_context(context)
{
    m_pdfResize.SetOwner(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The browser's place until it is made: the first time the pane is on screen.
    sizer->AddStretchSpacer(1);
    m_detailPanel = new DetailPanel(this, wxSize(400, 100), m_context);
    sizer->Add(m_detailPanel, 0, wxEXPAND, 0);
    SetSizer(sizer);
    Layout();
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CreateBrowserWhenShown();
    });
    // A pane that is on screen from the start hears neither of those.
    Bind(wxEVT_IDLE, &DetailWindow::OnIdle, this);
}

void DetailWindow::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    CreateBrowserWhenShown();
    if (m_browserTried)
        Unbind(wxEVT_IDLE, &DetailWindow::OnIdle, this);
}

void DetailWindow::CreateBrowserWhenShown()
{
    // The browser engine starts processes of its own and takes a good part of a second: a
    // pane that starts hidden must not make the window wait for it.
    if (m_browserTried || !IsShownOnScreen())
        return;
    m_browserTried = true;
    // The engine is loaded now, on first use, not with the program.
    m_browser = CreatePreviewWebView(this, kBrowserId, "panel");
    if (!m_browser)
        return; // no browser engine: the details still work
    std::weak_ptr<bool> alive = m_alive;
    SetupPreviewWebView(m_browser, [this, alive](bool ok) {
        if (alive.expired())
            return;
        m_previewReady = ok;
        if (ok)
            ShowPreview(m_preview);  // a file asked for meanwhile
    });
    // A file the engine cannot show would leave the previous file's page on screen.
    SetPreviewUnsupportedHandler(m_browser, [this, alive](const wxString&) {
        if (alive.expired())
            return;
        const unsigned serial = m_previewSerial;
        CallAfter([this, serial] {
            if (serial == m_previewSerial && m_preview.kind == PreviewContent::Url)
                ShowPlaceholder(m_preview.path);
        });
    });
    SetAccessibleName(m_browser, _("Preview"), AccessibleRole::DocumentWeb);
    if (m_browserMade)
        m_browserMade(m_browser);
    wxSizer* sizer = GetSizer();
    sizer->Remove(0);
    sizer->Insert(0, m_browser, 1, wxEXPAND, 0);
    Layout();
    ShowPreview(m_preview);
}

void DetailWindow::CopyFromPreview()
{
    if (m_browser)
        m_browser->Copy();
}

void DetailWindow::CallWhenBrowserMade(std::function<void(wxWebView*)> call)
{
    if (m_browser)
        call(m_browser);
    else
        m_browserMade = std::move(call);
}

void DetailWindow::SetFolderContext(const FolderContext& context)
{
    m_context = context;
    m_detailPanel->SetFolderContext(context);
}

void DetailWindow::ShowDocument(int docId)
{
    PreviewContent content;
    if (docId >= 1) {
        try {
            const DocumentDO doc = DocumentDAOBase::findByPrimaryKey(docId, m_context.databasePath);
            if (doc.getId() == docId) {
                content = ForKindOfFile(PreviewContent::forFile(m_context.folderPath, doc.getName(),
                                                                m_context.previewExclusions));
            }
        } catch (const DBNotFound&) {
            // Gone meanwhile: shown as no document.
        }
    }
    // The same file shown again (its tags changed) keeps its page: loading it again would
    // only flicker, and a page about a file the browser cannot show would be lost.
    const bool samePage = m_shown.size() == 1 && m_shown.front() == docId && !content.path.empty()
                          && content.path == m_preview.path;
    if (!samePage)
        ShowPreview(content);
    m_detailPanel->ShowDetails(docId < 1 ? 0 : docId);
    m_shown.clear();
    if (m_detailPanel->GetDocId() != 0)
        m_shown.push_back(docId);
}

void DetailWindow::ShowSelection(const std::vector<int>& docIds, bool again)
{
    if (!again && docIds == m_shown)
        return;
    if (docIds.size() == 1) {
        ShowDocument(docIds.front());
        return;
    }
    if (docIds.empty()) {
        ShowDocument(0);
        return;
    }
    ShowPreview(PreviewContent::blank());
    m_detailPanel->ShowSeveral(static_cast<int>(docIds.size()));
    m_shown = docIds;
}

PreviewContent DetailWindow::ForKindOfFile(const PreviewContent& file) const
{
    if (file.kind != PreviewContent::Url)
        return file;
    const wxString extension = fileExtension(wxFileName(file.path).GetFullName());
    const wxString type = FileTypes::contentTypeForExtension(extension);
    if (type == "application/pdf")
        return PreviewContent::pdfWaiting(file.path);
    if (PreviewContent::isBrowserImage(type))
        return PreviewContent::image(file.path, file.text);
    if (!FileTypes::isPlainTextForExtension(extension))
        return file;
    // The engine reads text as UTF-8; other encodings are decoded here. A megabyte is more
    // than anyone reads in a preview, and quick to read.
    constexpr size_t kMaxText = 1 << 20;
    wxFile in;
    if (!in.Open(file.path))
        return file; // the engine's load fails, and says why
    std::string bytes(kMaxText + 1, '\0');
    const ssize_t read = in.Read(&bytes[0], bytes.size());
    if (read < 0)
        return file;
    bytes.resize(static_cast<size_t>(read));
    const bool cut = bytes.size() > kMaxText;
    if (cut)
        bytes.resize(kMaxText);
    const DecodedText decoded = DecodeText(bytes, cut);
    if (decoded.plainUtf8)
        return file;
    return PreviewContent::textPage(file.path, decoded.text, cut);
}

int DetailWindow::PdfPageWidth() const
{
    // Pages as wide as the pane's text, at the screen's own resolution.
    return static_cast<int>(std::max(m_browser->GetClientSize().x - 40, 200) * GetContentScaleFactor());
}

void DetailWindow::StartPdfPages(const wxString& path)
{
    const unsigned job = m_pdfJob = ++m_pdfJobs;
    m_pdfJobPath = path;
    const int width = PdfPageWidth();
    std::weak_ptr<bool> alive = m_alive;
    m_worker.Post([this, alive, path, job, width](const std::function<bool()>& superseded) {
        const PdfPages pages = RenderPreviewPdf(path, width, PreviewContent::kPdfPagesShown, superseded);
        if (superseded() || !wxTheApp)
            return;
        wxTheApp->CallAfter([this, alive, path, job, pages, width] {
            if (alive.expired() || job != m_pdfJob)
                return;
            m_pdfJob = 0;
            ShowPreview(PreviewContent::pdfPages(path, pages));
            if (pages.status == PdfPages::Drawn) {
                m_pdfShownPath = path;
                m_pdfShownWidth = width;
            }
        });
    });
}

void DetailWindow::ShowPreview(const PreviewContent& content)
{
    m_preview = content;
    ++m_previewSerial;
    m_pdfShownPath.clear();
    m_pdfResize.Stop();
    if (!content.awaitingPages && m_pdfJob != 0) {
        m_pdfJob = 0;
        m_worker.Cancel();
    }
    CreateBrowserWhenShown();
    if (!m_browser)
        return;
    // A file could load whatever it names from the network until the browser is set up.
    if (content.kind == PreviewContent::Url && !m_previewReady)
        return;
    if (content.awaitingPages && (m_pdfJob == 0 || m_pdfJobPath != content.path))
        StartPdfPages(content.path);
    // A page that shows a file of the folder has that file's address as its own.
    SetPreviewAddress(m_browser, content.base.empty() ? content.address() : content.base);
    // A blank page, too, is an empty page in the theme's colours: the engine's own is white.
    if (content.kind == PreviewContent::Page || content.kind == PreviewContent::Blank)
        m_browser->SetPage(content.pageInColours(themeColour(wxSYS_COLOUR_WINDOW), themeColour(wxSYS_COLOUR_WINDOWTEXT)),
                           content.base);
    else
        m_browser->LoadURL(content.address());
}

void DetailWindow::ShowPlaceholder(const wxString& path)
{
    const wxFileName file(path);
    const wxString name = file.GetFullName();
    const wxString extension = fileExtension(name);
    PreviewPlaceholder about;
    about.name = name;
    about.typeText = FileTypes::typeTextForExtension(extension);
    if (file.FileExists()) {
        const wxULongLong size = file.GetSize();
        if (size != wxInvalidSize)
            about.sizeText = formatListSize(size.GetValue());
        const wxDateTime modified = file.GetModificationTime();
        if (modified.IsValid())
            about.dateText = formatListDate(modified);
    }

    const wxBitmap icon = FileIcons::iconForExtension(extension, about.iconSize, GetContentScaleFactor());
    if (icon.IsOk()) {
        wxMemoryOutputStream png;
        if (icon.ConvertToImage().SaveFile(png, wxBITMAP_TYPE_PNG)) {
            const wxStreamBuffer* buffer = png.GetOutputStreamBuffer();
            about.iconPngBase64 = wxBase64Encode(buffer->GetBufferStart(), buffer->GetBufferSize());
        }
    }

    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour text = ReadableOn(background, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    // The lines about the file are quieter than its name, but still read as text.
    const wxColour secondary = ReadableOn(background, BlendColours(text, background, 0.3));
    about.background = themeColour(wxSYS_COLOUR_WINDOW);
    about.foreground = themeColour(wxSYS_COLOUR_WINDOWTEXT);
    about.secondary = secondary.GetAsString(wxC2S_HTML_SYNTAX);
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    about.fontFamily = font.GetFaceName();
    about.fontPoints = font.GetPointSize();

    PreviewContent page = PreviewContent::placeholder(about);
    page.path = path;
    ShowPreview(page);
}

void DetailWindow::ReloadTags(int docId)
{
    m_detailPanel->RebuildTagBoxes();
    if (docId != 0)
        m_detailPanel->ShowDetails(docId);
    m_detailPanel->LayoutTagBoxes(GetClientSize().x);
    Layout();
}

void DetailWindow::OnSize(wxSizeEvent&)
{
    CreateBrowserWhenShown();
    m_detailPanel->LayoutTagBoxes(GetClientSize().x);
    Layout();
    // Pages drawn for a narrower pane would be stretched and blurred: draw them again once
    // the user stops dragging. A narrower pane only scales them down, which reads well.
    if (m_browser && !m_pdfShownPath.empty() && PdfPageWidth() > m_pdfShownWidth * 5 / 4)
        m_pdfResize.StartOnce(300);
}

void DetailWindow::OnPdfResizeTimer(wxTimerEvent&)
{
    // The file shown now is the one the pages were drawn for; the new drawing replaces them
    // when it is done, and another file shown meanwhile cancels it.
    if (m_browser && !m_pdfShownPath.empty() && m_pdfShownPath == m_preview.path && m_pdfJob == 0)
        StartPdfPages(m_pdfShownPath);
}
