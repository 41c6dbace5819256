// One keystroke in the search box of a 10,000- and a 50,000-file folder, with the real
// windows (run under xvfb-run): the text entry's change travels through the search box and
// the top panel, the rows in memory are narrowed, the list takes its new item count and
// repaints, and the detail pane is emptied. The counter "work_ms" is the CPU time up to the
// list's new item count, the repaint left out. Timed against a bare scan of the same
// directory (readdir + stat of every entry) run alternately in the same benchmark: counters
// "x_bare_scan" (wall clock) and "cpu_x_bare_scan" (CPU time of this thread).
// Cases: a text most files match ("rep"), a text one file matches ("000123"), and deleting
// the last letter, which ends the search and lists every file.
#include "app/Kestrelmoor.h"
#include "app/PaneMediator.h"
#include "detail/DetailWindow.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "search/SearchProvider.h"
#include "search/TopPanel.h"
#include "search/VistaSearchCtrl.h"
#include "search/VistaSearchTextCtrl.h"
#include "tests/support/TestSupport.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <memory>

namespace {

// The top panel, the file list and the detail pane over a folder of `files` files named
// "report 000001.txt", "Notes 000003.pdf", ... (two in three are reports).
struct Scene
{
    std::unique_ptr<TestWorkspace> ws;
    wxFrame* frame = nullptr;
    std::unique_ptr<PaneMediator> mediator;
    TopPanel* top = nullptr;
    ListPanel* list = nullptr;
    DetailWindow* detail = nullptr;

    explicit Scene(int files)
    {
        ws = std::make_unique<TestWorkspace>("Bench");
        wxGetApp().SetCore(ws->release());
        createSearchProvider(nullptr); // the folder database search
        makeReportFiles(ws->folderPath().utf8_string(), files);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1000, 700));
        top = new TopPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(600, 30));
        list = new ListPanel(frame, frame, wxGetApp().GetFolderContext()); // gives every file its row
        detail = new DetailWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 100), wxGetApp().GetFolderContext());
        auto* panes = new wxBoxSizer(wxHORIZONTAL);
        panes->Add(list, 1, wxEXPAND);
        panes->Add(detail, 1, wxEXPAND);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(top, 0, wxEXPAND);
        sizer->Add(panes, 1, wxEXPAND);
        frame->SetSizer(sizer);
        // The main frame's part that carries the clicks and the search to the list.
        mediator = std::make_unique<PaneMediator>(frame, PaneMediator::Panes{frame, list, nullptr, detail});
        frame->Show();
        frame->Layout();
        for (int i = 0; i < 20; ++i)
            pump();
    }
    ~Scene()
    {
        mediator.reset();
        frame->Destroy();
        pump();
        deleteSearchProvider();
        wxGetApp().SetCore(nullptr);
    }

    VistaSearchTextCtrl* entry() { return top->GetSearchBox()->GetTextCtrl(); }

    // Puts text into the entry as the state before the keystroke, searching for it.
    void prepare(const wxString& text)
    {
        if (entry()->GetValue() != text)
            entry()->SetValue(text);
        pump();
    }

    // One keystroke at the end of the entry (a letter, or Backspace when `letter` is empty),
    // until the list has been repainted. Returns the CPU seconds spent before the repaint:
    // the change event's work up to the list's new item count.
    double keystroke(const wxString& letter)
    {
        const Stopwatch work;
        if (letter.empty())
            entry()->Remove(entry()->GetLastPosition() - 1, entry()->GetLastPosition());
        else
            entry()->AppendText(letter);
        const double before = work.cpu();
        list->GetListCtrl()->Update();
        return before;
    }
};

struct Case
{
    const char* before;
    const char* letter; // empty: Backspace
    int expectRows;     // -1: every file
};

const Case kCases[] = {
    {"re", "p", -2},     // two in three files
    {"00012", "3", 1},   // one file
    {"r", "", -1},       // the search ends
};

// One scene per folder size, shared by its cases: making 50,000 files and their rows costs
// far more than the keystrokes measured. Replaced when the size changes, and let go at the
// end of the program (onBenchExit).
Scene& sceneOf(int files)
{
    static std::unique_ptr<Scene> scene;
    static int sceneFiles = 0;
    static const bool cleanup = (onBenchExit([] { scene.reset(); }), true);
    (void)cleanup;
    if (!scene || sceneFiles != files) {
        scene.reset();
        scene = std::make_unique<Scene>(files);
        sceneFiles = files;
    }
    return *scene;
}

void BM_Keystroke(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    const Case& c = kCases[state.range(1)];
    Scene& scene = sceneOf(files);
    const std::string dir = scene.ws->folderPath().utf8_string();
    const int expect = c.expectRows == -1 ? files : c.expectRows == -2 ? files - (files + 2) / 3 : c.expectRows;
    AgainstBareScan ratio;
    double beforeRepaint = 0;
    for (auto _ : state) {
        scene.prepare(c.before);
        const Stopwatch sw;
        beforeRepaint += scene.keystroke(c.letter);
        const double took = ratio.addWork(sw);
        if (scene.list->GetListCtrl()->GetItemCount() != expect) {
            std::fprintf(stderr, "expected %d rows, got %d\n", expect, scene.list->GetListCtrl()->GetItemCount());
            std::abort();
        }
        state.SetIterationTime(took);
        ratio.scan(dir);
    }
    state.SetLabel(wxString::Format("\"%s\" + \"%s\"", c.before, c.letter[0] ? c.letter : "Backspace").utf8_string());
    ratio.report(state);
    // CPU milliseconds per keystroke until the list has its new item count, without the repaint.
    state.counters["work_ms"] = 1000 * beforeRepaint / static_cast<double>(state.iterations());
}

// A fixed number of keystrokes: each one also costs the state before it (a search that lists
// most files) and a bare scan, so a minimum time of keystrokes alone ran for many minutes.
BENCHMARK(BM_Keystroke)
    ->Args({10000, 0})->Args({10000, 1})->Args({10000, 2}) // size by size: one scene each
    ->Args({50000, 0})->Args({50000, 1})->Args({50000, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

} // namespace
