// Imports timed against the command a user would run instead, alternately in one benchmark:
// a copy against `cp`, a move against `mv` (within one file system, where both are renames).
// One drop of a folder of 1,000 small files ("Save rest of files with same info" ticked in
// the first tag dialog, a tag and a description for all of them), and one big file. The
// counters "x_cp" and "x_mv" are import time / command time (wall clock) over all rounds, with
// the smallest and the median ratio of single rounds beside them ("_min", "_median").
#include "filelist/FileTransfer.h"
#include "storage/Bootstrap.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

class SaveRest : public TransferQuestions
{
public:
    bool askYesNo(const wxString&, const wxString&) override { std::abort(); }
    std::optional<TagDialogResults> askTags(int, const wxString&, int, bool) override
    {
        TagDialogResults r;
        r.newTags = "Imported";
        r.description = "one drop";
        r.saveRest = true;
        return r;
    }
    void error(const wxString& text) override
    {
        std::fprintf(stderr, "%s\n", text.utf8_string().c_str());
        std::abort();
    }
};

struct Workspace
{
    std::string dir;
    explicit Workspace(int n)
    {
        dir = makeTempDir("kmbench-transfer-");
        refill(n);
    }
    wxString database() const { return wxString::FromUTF8(dir + "/Folder.db"); }
    ~Workspace()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static void writeFile(const std::string& path, const std::string& content)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
            std::abort();
        ::close(fd);
    }
    // An empty folder and an empty database.
    void reset()
    {
        std::error_code ec;
        fs::remove_all(dir + "/Folder", ec);
        fs::remove_all(dir + "/copy", ec);
        fs::remove(dir + "/Folder.db", ec);
        fs::create_directory(dir + "/Folder");
        checkFolderDatabase(database());
    }
    // Makes the dropped folder, or puts it back after a move.
    void refill(int n)
    {
        if (fs::exists(dir + "/drop"))
            return;
        fs::create_directory(dir + "/drop");
        const std::string content(1024, 'x');
        for (int i = 0; i < n; ++i)
            writeFile(dir + "/drop/" + std::to_string(i) + " small file.txt", content);
    }
};

void run(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    int status = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0
        || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
}

enum class Load { SmallFiles, BigFile };

// Puts the dropped tree back: the big file once made is kept between runs (moved back).
void refillFor(Workspace& ws, Load load, int n)
{
    if (load == Load::SmallFiles) {
        ws.refill(n);
        return;
    }
    if (fs::exists(ws.dir + "/drop/big.bin"))
        return;
    fs::create_directories(ws.dir + "/drop");
    const int fd = ::open((ws.dir + "/drop/big.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string block(1 << 20, 'b');
    for (int i = 0; i < n; ++i)
        if (fd < 0 || ::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
            std::abort();
    ::fsync(fd);
    ::close(fd);
}

// One import (copy or move) and the user's command for the same files, alternately.
void importAgainstCommand(benchmark::State& state, Load load, bool move)
{
    const int n = static_cast<int>(state.range(0));
    Workspace ws(load == Load::SmallFiles ? n : 0);
    if (load == Load::BigFile)
        fs::remove_all(ws.dir + "/drop");
    TransferTarget target;
    target.folderPath = wxString::FromUTF8(ws.dir + "/Folder/");
    target.databasePath = ws.database();
    target.protectedDirectories = {"/", wxString::FromUTF8(ws.dir + "/Folder")};
    const std::string drop = ws.dir + "/drop";
    const std::string dropped = load == Load::SmallFiles ? drop : drop + "/big.bin";

    double importTotal = 0, commandTotal = 0;
    // Each round's import over its own command: on a busy machine the rounds drift apart.
    std::vector<double> ratios;
    for (auto _ : state) {
        state.PauseTiming();
        ws.reset();
        refillFor(ws, load, n);
        ::sync();
        state.ResumeTiming();

        SaveRest questions;
        auto t0 = BenchClock::now();
        if (!importPaths({wxString::FromUTF8(dropped)}, 0, move, target, questions))
            std::abort();
        const double import = seconds(BenchClock::now() - t0);
        importTotal += import;
        state.SetIterationTime(import);

        state.PauseTiming();
        if (move) {
            if (fs::exists(dropped))
                std::abort(); // a moved file or folder must be gone
            // The same files go back for the command: renamed, not made again.
            run({"sh", "-c", load == Load::SmallFiles ? "mkdir -p \"$1\" && mv \"$0\"/* \"$1\"/"
                                                      : "mkdir -p \"$1\" && mv \"$0\"/big.bin \"$1\"/",
                 ws.dir + "/Folder", drop});
        }
        std::error_code ec;
        fs::remove_all(ws.dir + "/copy", ec);
        fs::create_directory(ws.dir + "/copy");
        ::sync();
        state.ResumeTiming();
        t0 = BenchClock::now();
        if (move && load == Load::SmallFiles)
            run({"sh", "-c", "mv \"$0\"/* \"$1\"/ && rmdir \"$0\"", drop, ws.dir + "/copy"});
        else if (move)
            run({"mv", dropped, ws.dir + "/copy/"});
        else
            run({"cp", "-r", dropped, ws.dir + "/copy/"});
        const double command = seconds(BenchClock::now() - t0);
        commandTotal += command;
        ratios.push_back(import / command);
        state.PauseTiming();
        if (move) {
            // Back where the next round takes them from.
            run({"sh", "-c", "mkdir -p \"$1\" && mv \"$0\"/* \"$1\"/", ws.dir + "/copy", drop});
        }
        state.ResumeTiming();
    }
    const char* ratio = move ? "x_mv" : "x_cp";
    state.counters[ratio] = importTotal / commandTotal;
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty()) {
        state.counters[std::string(ratio) + "_min"] = ratios.front();
        state.counters[std::string(ratio) + "_median"] = ratios[ratios.size() / 2];
    }
    state.counters["import_ms"] = importTotal * 1000 / static_cast<double>(state.iterations());
    state.counters[move ? "mv_ms" : "cp_ms"] = commandTotal * 1000 / static_cast<double>(state.iterations());
}

void BM_ImportCopy(benchmark::State& state) { importAgainstCommand(state, Load::SmallFiles, false); }
void BM_ImportMove(benchmark::State& state) { importAgainstCommand(state, Load::SmallFiles, true); }
// The argument is the file's size in MiB.
void BM_ImportBigCopy(benchmark::State& state) { importAgainstCommand(state, Load::BigFile, false); }
void BM_ImportBigMove(benchmark::State& state) { importAgainstCommand(state, Load::BigFile, true); }

} // namespace

BENCHMARK(BM_ImportCopy)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ImportMove)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ImportBigCopy)->Arg(512)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportBigMove)->Arg(512)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
