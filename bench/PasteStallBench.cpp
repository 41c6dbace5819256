// A big file brought into the real main window as a drop or a paste brings it (run under
// xvfb-run -a): how long the window's event loop is kept from answering while the bytes move.
// - BM_BigImportStall/mib: a file of `mib` MiB of real data (no holes) copied in; a timer
//   every 10 ms stands for the user's clicks and repaints, and the longest gap between two of
//   its ticks is the longest stall ("stall_ms", the goal is under 100). The copy's wall time is
//   timed against `cp` of the same file on the same disk, run alternately ("x_cp").
// The tag dialog is answered with OK at once, as a user who adds no tags would.
#include "app/Kestrelmoor.h"
#include "app/KestrelmoorFrame.h"
#include "filelist/DnDFile.h"
#include "filelist/TransferDialogs.h"
#include "tagging/TagDialog.h"
#include "tests/support/TestSupport.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <wx/button.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The tag dialog is answered with its OK button without being shown; any other dialog ends
// the benchmark.
class AnswerOK : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        // Anything but the tag dialog is a question or an error this benchmark does not expect.
        if (auto* message = dynamic_cast<wxMessageDialog*>(dialog)) {
            std::fprintf(stderr, "unexpected message: %s\n", message->GetMessage().utf8_str().data());
            std::abort();
        }
        // The tag dialog's OK button, clicked as the user would.
        if (auto* tags = dynamic_cast<TagDialog*>(dialog)) {
            wxCommandEvent click(wxEVT_BUTTON, tags->GetOkButton()->GetId());
            click.SetEventObject(tags->GetOkButton());
            tags->GetOkButton()->GetEventHandler()->ProcessEvent(click);
            return tags->GetReturnCode();
        }
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

void writeRealData(const std::string& path, int mib)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        std::abort();
    const std::string block(1 << 20, 'k');
    for (int i = 0; i < mib; ++i)
        if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
            std::abort();
    ::fsync(fd);
    ::close(fd);
}

void BM_BigImportStall(benchmark::State& state)
{
    const int mib = static_cast<int>(state.range(0));
    TestWorkspace* ws = new TestWorkspace("Bench");
    const std::string folder = ws->folderPath().utf8_string();
    wxGetApp().SetCore(ws->release());
    const std::string outside = makeTempDir("km-stall-");
    writeRealData(outside + "/big.bin", mib);

    auto* frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(900, 600),
                                       wxDEFAULT_FRAME_STYLE, "Main Frame");
    auto* target = new DnDFile(frame->GetListPanel());
    frame->SetDropTarget(target);
    frame->Show();
    for (int i = 0; i < 20; ++i)
        pump();
    AnswerOK answer;
    answer.Register();

    double worst = 0, importing = 0, copying = 0;
    std::string source = outside + "/big.bin";
    int round = 0;
    for (auto _ : state) {
        // A name of its own each round, so that no earlier row can ask whether to replace it.
        const std::string name = "big " + std::to_string(++round) + ".bin";
        if (::rename(source.c_str(), (outside + "/" + name).c_str()) != 0)
            std::abort();
        source = outside + "/" + name;
        BenchClock::time_point last = BenchClock::now();
        double longest = 0;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            const BenchClock::time_point now = BenchClock::now();
            longest = std::max(longest, seconds(now - last));
            last = now;
        });
        timer.Start(10);
        wxArrayString paths;
        paths.Add(wxString::FromUTF8(source));
        const Stopwatch sw;
        target->ImportFiles(paths, false, 0);
        const double took = sw.wall();
        timer.Stop();
        if (::access((folder + name).c_str(), F_OK) != 0) {
            std::fprintf(stderr, "the file was not brought in\n");
            std::abort();
        }
        importing += took;
        worst = std::max(worst, longest);
        state.SetIterationTime(took);

        // Untimed: the copy goes again, then `cp` of the same file to the same disk, for the
        // baseline.
        ::unlink((folder + name).c_str());
        for (int i = 0; i < 20; ++i)
            pump();
        const std::string copy = outside + "/cp.bin";
        const Stopwatch cp;
        const std::string command = "cp '" + source + "' '" + copy + "' && sync '" + copy + "'";
        if (std::system(command.c_str()) != 0)
            std::abort();
        copying += cp.wall();
        ::unlink(copy.c_str());
    }
    answer.Unregister();
    state.counters["stall_ms"] = 1000 * worst;
    state.counters["x_cp"] = importing / copying;
    frame->Destroy();
    for (int i = 0; i < 20; ++i)
        pump();
    wxGetApp().SetCore(nullptr);
    ::unlink(source.c_str());
    ::rmdir(outside.c_str());
}

} // namespace

BENCHMARK(BM_BigImportStall)->Arg(2048)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
