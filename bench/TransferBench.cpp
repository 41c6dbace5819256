// One drop of a folder of 1,000 small files, copied in with "Save rest of files with same
// info" ticked in the first tag dialog (a tag and a description for all of them), timed
// against `cp -r` of the same folder run alternately in the same benchmark. Reported as
// the counter "x_cp_r" (import time / cp time, wall clock). BM_ImportMove does the same
// as a move (every copy synced before its source goes) against `cp -r` followed by `rm -r`.
#include "filelist/FileTransfer.h"
#include "storage/Bootstrap.h"
#include "storage/StorageContext.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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
        StorageContext::setFolderDatabasePath(wxString::FromUTF8(dir + "/Folder.db"));
    }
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
        checkFolderDatabase();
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

void importAgainstCp(benchmark::State& state, bool move)
{
    const int n = static_cast<int>(state.range(0));
    Workspace ws(n);
    TransferTarget target;
    target.folderPath = wxString::FromUTF8(ws.dir + "/Folder/");
    target.protectedDirectories = {"/", wxString::FromUTF8(ws.dir + "/Folder")};
    const wxString dropped = wxString::FromUTF8(ws.dir + "/drop");

    double importTotal = 0, cpTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ws.reset();
        ws.refill(n);
        state.ResumeTiming();

        SaveRest questions;
        auto t0 = BenchClock::now();
        if (!importPaths({dropped}, 0, move, target, questions))
            std::abort();
        const double import = seconds(BenchClock::now() - t0);
        importTotal += import;
        state.SetIterationTime(import);

        state.PauseTiming();
        if (move && fs::exists(ws.dir + "/drop"))
            std::abort(); // a moved folder must be gone
        ws.refill(n);
        state.ResumeTiming();
        t0 = BenchClock::now();
        run({"cp", "-r", ws.dir + "/drop", ws.dir + "/copy"});
        if (move)
            run({"rm", "-r", ws.dir + "/copy"});
        cpTotal += seconds(BenchClock::now() - t0);
    }
    state.counters["x_cp_r"] = importTotal / cpTotal;
    state.counters["import_ms"] = importTotal * 1000 / static_cast<double>(state.iterations());
    state.counters["cp_r_ms"] = cpTotal * 1000 / static_cast<double>(state.iterations());
}

void BM_ImportCopy(benchmark::State& state) { importAgainstCp(state, false); }
void BM_ImportMove(benchmark::State& state) { importAgainstCp(state, true); }

} // namespace

BENCHMARK(BM_ImportCopy)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ImportMove)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
