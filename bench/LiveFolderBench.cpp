// A large folder kept live, with the real windows (run under xvfb-run -a): what another
// program does in the folder, until the list shows it and has been repainted.
// - BM_OutsideChange/n: one file made in a folder of n files, until its row is listed; then
//   the file is removed again, untimed, until its row is gone.
// - BM_OutsideDeletions/n/k: k files of a folder of n files removed at once, until every one
//   has left the list; they are made again, untimed, between iterations.
// Both go through the monitor's batching wait, which is part of what the user waits for.
// Timed against a bare scan of the same directory (readdir + stat of every entry) run
// alternately in the same benchmark: counters "x_bare_scan" and "cpu_x_bare_scan"; "ms" is
// the mean time to the repaint.
#include "app/Kestrelmoor.h"
#include "app/PaneMediator.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "platform/DirectoryMonitor.h"
#include "tagging/TagWindow.h"
#include "tests/support/TestSupport.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The list and the tag strip of a main window over a folder of `files` files.
struct Scene
{
    std::unique_ptr<TestWorkspace> ws;
    wxFrame* frame = nullptr;
    std::unique_ptr<PaneMediator> mediator;
    ListPanel* list = nullptr;
    TagWindow* strip = nullptr;
    std::string dir;

    explicit Scene(int files)
    {
        ws = std::make_unique<TestWorkspace>("Bench");
        wxGetApp().SetCore(ws->release());
        dir = ws->folderPath().utf8_string();
        makeReportFiles(dir, files);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1000, 700));
        list = new ListPanel(frame, frame, wxGetApp().GetFolderContext());
        strip = new TagWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(100, 600), wxGetApp().GetFolderContext());
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(strip, 0, wxEXPAND);
        sizer->Add(list, 1, wxEXPAND);
        frame->SetSizer(sizer);
        mediator = std::make_unique<PaneMediator>(frame, PaneMediator::Panes{frame, list, strip, nullptr});
        frame->Show();
        frame->Layout();
        for (int i = 0; i < 20; ++i)
            pump();
        if (count() != files)
            std::abort();
    }
    ~Scene()
    {
        mediator.reset();
        frame->Destroy();
        pump();
        wxGetApp().SetCore(nullptr);
    }

    int count() const { return list->GetListCtrl()->GetItemCount(); }

    // Runs the main context until the list holds `expect` items (at most 30 s), then repaints.
    void waitFor(int expect)
    {
        // No wx event loop runs here, so the folder's monitor is driven through GLib's
        // main context directly.
        DirectoryMonitor::pump(30000, [&] { return count() == expect; });
        if (count() != expect) {
            std::fprintf(stderr, "the list shows %d files, not %d\n", count(), expect);
            std::abort();
        }
        list->GetListCtrl()->Update();
    }
};

void touch(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        std::abort();
    ::close(fd);
}

void BM_OutsideChange(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Scene scene(n);
    AgainstBareScan ratio;
    double total = 0;
    int i = 0;
    for (auto _ : state) {
        const std::string name = scene.dir + "made outside " + std::to_string(i++) + ".txt";
        const Stopwatch sw;
        touch(name);
        scene.waitFor(n + 1);
        const double took = ratio.addWork(sw);
        total += took;
        state.SetIterationTime(took);
        ::unlink(name.c_str());
        scene.waitFor(n);
        ratio.scan(scene.dir);
    }
    ratio.report(state);
    state.counters["ms"] = 1000 * total / static_cast<double>(state.iterations());
}

void BM_OutsideDeletions(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    Scene scene(n);
    std::vector<std::string> names;
    for (int j = 0; j < k; ++j)
        names.push_back(scene.dir + "deleted outside " + std::to_string(j) + ".txt");
    AgainstBareScan ratio;
    double total = 0;
    double unlinking = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const std::string& name : names)
            touch(name);
        scene.waitFor(n + k);
        for (int j = 0; j < 20; ++j)
            pump();
        state.ResumeTiming();
        const Stopwatch sw;
        for (const std::string& name : names)
            ::unlink(name.c_str());
        unlinking += sw.wall();
        scene.waitFor(n);
        const double took = ratio.addWork(sw);
        total += took;
        state.SetIterationTime(took);
        ratio.scan(scene.dir);
    }
    ratio.report(state);
    state.counters["ms"] = 1000 * total / static_cast<double>(state.iterations());
    // Of that, the other program's own work.
    state.counters["unlink_ms"] = 1000 * unlinking / static_cast<double>(state.iterations());
}

BENCHMARK(BM_OutsideChange)->Arg(50000)->Arg(200000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutsideDeletions)->Args({50000, 5000})->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
