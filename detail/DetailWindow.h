#pragma once
// The right-hand pane beside the file list: a browser that previews the selected file above
// the DetailPanel that edits its description and tags. One exists while the main frame does;
// its browser is made the first time the pane is on screen.
#include "detail/PreviewContent.h"
#include "detail/PreviewWorker.h"
#include "storage/FolderContext.h"

#include <wx/panel.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <vector>

class DetailPanel;
class wxWebView;

class DetailWindow : public wxPanel
{
public:
    // context: the folder whose documents it shows, and the preview exclusions.
    DetailWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                 const FolderContext& context);

    // Another folder, or new preview exclusions: applies to the next document shown.
    void SetFolderContext(const FolderContext& context);

    // Previews docId and shows its details; 0 (or less) shows a blank page, an empty
    // description and no checked box.
    void ShowDocument(int docId);
    // Shows what the file list has selected: the one document, or how many when several are
    // (nothing to edit then), or nothing. The same selection is not shown again unless
    // `again` (a file was renamed, or tags changed): the preview is not reloaded and the
    // description being typed is left alone.
    void ShowSelection(const std::vector<int>& docIds, bool again = false);
    // Recreates the tag boxes (after tags changed elsewhere) and, for a docId other than 0,
    // shows that document's details; with 0 the edited document and its description stay.
    void ReloadTags(int docId);

    DetailPanel* GetDetailPanel() const { return m_detailPanel; }
    // The text selected in the preview, onto the clipboard.
    void CopyFromPreview();
    // Null until the pane is first on screen (the browser is made then, not at start-up),
    // and when no browser engine could be created.
    wxWebView* GetBrowser() const { return m_browser; }
    // Calls back with the browser once it is made (at once when it exists): windows that
    // set it up from outside, such as its drop target, must not miss it.
    void CallWhenBrowserMade(std::function<void(wxWebView*)> call);
    // What the browser was last asked to show.
    const PreviewContent& GetPreview() const { return m_preview; }
    // Whether the browser has been made a mere viewer (no scripts, no network) and so may be
    // given files. Until then a file waits; should it fail, files are not previewed.
    bool IsPreviewReady() const { return m_previewReady; }

    static constexpr int kBrowserId = 501;

private:
    void OnSize(wxSizeEvent& event);
    void OnIdle(wxIdleEvent& event);
    void ShowPreview(const PreviewContent& content);
    void CreateBrowserWhenShown();
    // Shows, in place of the file at path, a page about it: for files the browser cannot show.
    void ShowPlaceholder(const wxString& path);
    // The page for a file: the file itself, or a page of ours for the kinds the browser shows
    // poorly or not at all (PDFs, pictures on white, text in other encodings than UTF-8).
    PreviewContent ForKindOfFile(const PreviewContent& file) const;
    void StartPdfPages(const wxString& path);
    // The width PDF pages are drawn at for the browser's present size, in device pixels.
    int PdfPageWidth() const;
    void OnPdfResizeTimer(wxTimerEvent& event);

    FolderContext m_context;
    std::vector<int> m_shown; // the documents last shown: none, one, or several
    DetailPanel* m_detailPanel = nullptr;
    wxWebView* m_browser = nullptr;
    std::function<void(wxWebView*)> m_browserMade;
    PreviewContent m_preview;
    unsigned m_previewSerial = 0; // counts ShowPreview calls, to drop answers about older files
    bool m_previewReady = false;
    bool m_browserTried = false;
    // Lets the browser's set-up, which finishes later, tell whether this window still exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Draws PDF pages; m_pdfJob names the drawing whose answer is awaited (0: none).
    PreviewWorker m_worker;
    unsigned m_pdfJob = 0;
    wxString m_pdfJobPath;
    unsigned m_pdfJobs = 0;
    // The PDF whose pages are on screen and the width they were drawn at: a pane made much
    // wider gets them drawn again, a moment after its size settles.
    wxString m_pdfShownPath;
    int m_pdfShownWidth = 0;
    wxTimer m_pdfResize;

    wxDECLARE_EVENT_TABLE();
};
