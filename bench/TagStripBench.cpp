// The tag strip on a large folder, with the real windows (run under xvfb-run):
// - a click on a tag button of a 10,000- and a 50,000-file folder whose tag a tenth of the
//   files carry, and a click back on "All Files": each narrows the rows in memory, gives the
//   list its new item count and repaints it. The counter "work_ms" is the CPU time up to the
//   list's new item count, the repaint left out. Timed against a bare scan of the same directory (readdir + stat of
//   every entry) run alternately in the same benchmark: counters "x_bare_scan" (wall clock)
//   and "cpu_x_bare_scan" (CPU time of this thread).
// - the same click on a 10,000-file folder with 5,000 tags (the strip holds a button window
//   only for the tags in view), and making the strip with 50, 500 and 5,000 tags (counter
//   "x_50_tags": against making it with 50 tags in the same run).
#include "app/Kestrelmoor.h"
#include "app/PaneMediator.h"
#include "controls/wxBitmapRadioButton.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "storage/Connection.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/Transaction.h"
#include "tagging/TagPanel.h"
#include "tagging/TagWindow.h"
#include "tests/support/TestSupport.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <memory>

namespace {

// A main window's panes over a folder of `files` files, `tagged` of which carry the tag
// "chosen", and `extraTags` further tags.
struct Scene
{
    std::unique_ptr<TestWorkspace> ws;
    wxFrame* frame = nullptr;
    std::unique_ptr<PaneMediator> mediator;
    ListPanel* list = nullptr;
    TagWindow* strip = nullptr;
    int chosen = 0;

    Scene(int files, int tagged, int extraTags)
    {
        ws = std::make_unique<TestWorkspace>("Bench");
        wxGetApp().SetCore(ws->release());
        makeReportFiles(ws->folderPath().utf8_string(), files);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1000, 700));
        list = new ListPanel(frame, frame, wxGetApp().GetFolderContext()); // gives every file its row

        {
            Connection c(wxGetApp().GetCurrentDatabasePath());
            Transaction tx(c.db());
            TagDO tag(0, "chosen");
            TagDAO::insert(tag, c.db());
            chosen = tag.getId();
            for (int i = 0; i < extraTags; ++i) {
                TagDO extra(0, wxString::Format("tag %03d", i));
                TagDAO::insert(extra, c.db());
            }
            const auto docs = DocumentDAOBase::findAll(c.db());
            for (int i = 0; i < tagged && i < static_cast<int>(docs.size()); ++i) {
                const int doc = docs[static_cast<size_t>(i) * docs.size() / static_cast<size_t>(tagged)].getId();
                c.db().ExecuteUpdate(wxString::Format("INSERT INTO tag_doc VALUES(%d,%d)", chosen, doc));
                c.db().ExecuteUpdate(wxString::Format("UPDATE document SET tags='chosen' WHERE id=%d", doc));
            }
            tx.commit();
        }
        list->LoadFiles(0); // the tag links made behind the list's back

        strip = new TagWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(100, 6000), wxGetApp().GetFolderContext());
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(strip, 0, wxEXPAND);
        sizer->Add(list, 1, wxEXPAND);
        frame->SetSizer(sizer);
        // The main frame's part that carries the clicks and the search to the list.
        mediator = std::make_unique<PaneMediator>(frame, PaneMediator::Panes{frame, list, strip, nullptr});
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
        wxGetApp().SetCore(nullptr);
    }

    wxBitmapRadioButton* button(int id)
    {
        if (wxBitmapRadioButton* b = strip->GetTagPanel()->ShowButton(id))
            return b;
        std::abort();
    }
    // A left click on the button, until the list has been repainted. Returns the CPU seconds
    // spent before the repaint.
    double click(int id)
    {
        wxBitmapRadioButton* b = button(id);
        const Stopwatch work;
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetEventObject(b);
        b->GetEventHandler()->ProcessEvent(down);
        const double before = work.cpu();
        list->GetListCtrl()->Update();
        return before;
    }
};

void runClicks(benchmark::State& state, bool toTag)
{
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                state.range(2) > 0 ? static_cast<int>(state.range(2)) : 0);
    const std::string dir = scene.ws->folderPath().utf8_string();
    const int from = toTag ? 0 : scene.chosen;
    const int to = toTag ? scene.chosen : 0;
    const int expect = toTag ? static_cast<int>(state.range(1)) : static_cast<int>(state.range(0));
    AgainstBareScan ratio;
    double beforeRepaint = 0;
    for (auto _ : state) {
        if (scene.strip->GetSelectedTag() != from)
            scene.click(from);
        pump();
        const Stopwatch sw;
        beforeRepaint += scene.click(to);
        const double took = ratio.addWork(sw);
        if (scene.list->GetListCtrl()->GetItemCount() != expect)
            std::abort();
        state.SetIterationTime(took);
        ratio.scan(dir);
    }
    ratio.report(state);
    state.counters["work_ms"] = 1000 * beforeRepaint / static_cast<double>(state.iterations());
}

void BM_ClickTag(benchmark::State& state) { runClicks(state, true); }
void BM_ClickAllFiles(benchmark::State& state) { runClicks(state, false); }

// Makes the strip anew (a rebuild, as after tagging) with `tags` tags, against 50 tags in
// the same run: what a start or a tagging costs the strip.
void BM_RebuildStrip(benchmark::State& state)
{
    const int tags = static_cast<int>(state.range(0));
    // One rebuild with `tags` tags, then one with 50 in a scene of its own (each scene is the
    // current folder while it lives), alternately.
    auto rebuild = [](int count) {
        Scene scene(10, 0, count - 1);
        const Stopwatch sw;
        scene.strip->RebuildTags(false, true);
        scene.strip->Update();
        const double took = sw.wall();
        if (scene.strip->GetTagPanel()->GetCount() != static_cast<size_t>(count) + 1)
            std::abort();
        return took;
    };
    double big = 0;
    double base = 0;
    for (auto _ : state) {
        const double took = rebuild(tags);
        big += took;
        state.SetIterationTime(took);
        base += rebuild(50);
    }
    state.counters["x_50_tags"] = big / base;
}

BENCHMARK(BM_ClickTag)->Args({10000, 1000, 0})->Args({50000, 5000, 0})->Args({10000, 1000, 5000})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ClickAllFiles)->Args({10000, 1000, 0})->Args({50000, 5000, 0})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RebuildStrip)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
