// Loading a folder of 1,000, 10,000 and 50,000 files (scan, reconcile with the folder
// database, rows, sort): a first load, where every file is new and gets its row, and a warm
// load, where every row exists. Each is timed against a bare scan of the same directory
// (readdir + stat of every entry) run alternately in the same benchmark, and reported as the
// counter "x_bare_scan" (load time / scan time, wall clock) and "cpu_x_bare_scan" (the same in
// CPU time of this thread, which other work on a busy machine disturbs less). BM_LoadMemory reports the resident memory
// a loaded 50,000-file folder costs, as the program holds it (nothing handed back to the
// system behind its back), BM_ChangeToRow the time from a file created in a followed folder
// to its row in the model, BM_LoadAfterRemovals the load after files of a tagged folder were
// removed by another program. Every case leaves the shared folders as it found them.
#include "filelist/FolderModel.h"
#include "platform/DirectoryMonitor.h"
#include "storage/Bootstrap.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <wx/filefn.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of n files with a mix of extensions, name cases and sizes, and its database.
struct Folder
{
    std::string dir;
    wxString folder;   // ends with "/"
    wxString database;

    explicit Folder(int n)
    {
        dir = makeTempDir("kmbench-");
        folder = wxString::FromUTF8(dir) + "/Folder/";
        database = wxString::FromUTF8(dir) + "/Folder.db";
        fs::create_directory(dir + "/Folder");
        static const char* const extensions[] = {"txt", "pdf", "png", "JPG", "docx", "odt", "html", "xyz", "c", "zip"};
        std::string content(4096, 'x');
        std::string name;
        for (int i = 0; i < n; ++i) {
            char leaf[64];
            std::snprintf(leaf, sizeof leaf, "/Folder/%s %06d's file.%s", i % 3 ? "report" : "Notes", i,
                          extensions[i % 10]);
            name.assign(dir).append(leaf);
            int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                std::abort();
            if (::write(fd, content.data(), static_cast<size_t>(i % 4096)) < 0)
                std::abort();
            ::close(fd);
        }
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void freshDatabase() const
    {
        if (wxFileExists(database))
            wxRemoveFile(database);
        checkFolderDatabase(database);
    }
};

Folder& folderOf(int n)
{
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto& f = folders[n];
    if (!f)
        f = std::make_unique<Folder>(n);
    return *f;
}

void runLoads(benchmark::State& state, bool first)
{
    const int n = static_cast<int>(state.range(0));
    Folder& f = folderOf(n);
    const std::string dir = f.dir + "/Folder";
    f.freshDatabase();
    FolderModel model;
    model.setFolderPath(f.folder, f.database);
    if (!first && !model.load(0))
        std::abort();

    AgainstBareScan ratio;
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            f.freshDatabase();
            state.ResumeTiming();
        }
        const Stopwatch sw;
        if (!model.load(0) || model.fileCount() != n)
            std::abort();
        state.SetIterationTime(ratio.addWork(sw));
        ratio.scan(dir);
    }
    ratio.report(state);
}

void BM_FirstLoad(benchmark::State& state)
{
    runLoads(state, true);
}

void BM_WarmLoad(benchmark::State& state)
{
    runLoads(state, false);
}

// The start after another program removed 5,000 files of a 50,000-file folder whose files
// carry 25,000 tag links, against the same start in the same folder without tag links: the
// removed files' rows and links go in that load. The two alternate in each round; counter
// "x_untagged" (tagged load / untagged load, wall clock).
void BM_LoadAfterRemovals(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int removed = static_cast<int>(state.range(1));
    Folder& f = folderOf(n);
    const std::string aside = f.dir + "/aside";
    fs::create_directory(aside);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(f.dir + "/Folder")) {
        if (static_cast<int>(names.size()) == removed)
            break;
        names.push_back(entry.path().filename().string());
    }
    const wxString untaggedDb = wxString::FromUTF8(f.dir) + "/Untagged.db";
    double tagged = 0, untagged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Both databases know every file; the tagged one links every other file to a tag.
        f.freshDatabase();
        FolderModel model;
        model.setFolderPath(f.folder, f.database);
        if (!model.load(0))
            std::abort();
        {
            wxSQLite3Database db;
            db.Open(f.database);
            db.Begin();
            TagDO tag(0, "work");
            TagDAO::insert(tag, db);
            int i = 0;
            for (const DocumentDO& doc : DocumentDAOBase::findAll(db))
                if (i++ % 2 == 0)
                    TagDocDAO::insert(TagDocDO(tag.getId(), doc.getId()), db);
            db.Commit();
        }
        if (wxFileExists(untaggedDb))
            wxRemoveFile(untaggedDb);
        checkFolderDatabase(untaggedDb);
        FolderModel plain;
        plain.setFolderPath(f.folder, untaggedDb);
        if (!plain.load(0))
            std::abort();
        for (const std::string& name : names)
            fs::rename(f.dir + "/Folder/" + name, aside + "/" + name);
        state.ResumeTiming();

        Stopwatch withLinks;
        if (!model.load(0) || model.fileCount() != n - removed)
            std::abort();
        const double a = withLinks.wall();
        Stopwatch without;
        if (!plain.load(0) || plain.fileCount() != n - removed)
            std::abort();
        const double b = without.wall();
        tagged += a;
        untagged += b;
        state.SetIterationTime(a);

        state.PauseTiming();
        for (const std::string& name : names)
            fs::rename(aside + "/" + name, f.dir + "/Folder/" + name);
        state.ResumeTiming();
    }
    state.counters["x_untagged"] = tagged / untagged;
    fs::remove(aside);
    wxRemoveFile(untaggedDb);
}

double residentMB()
{
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f || std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
        std::abort();
    std::fclose(f);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Resident memory of a loaded folder, as a program that has just started holds it: a new
// process of this program loads the folder once and reports how much its resident set grew
// ("load_MB", and "bytes_per_row" per file). The benchmark hands nothing back to the system
// itself: what is returned is what the program's own load returns (after a big load it gives
// back its scratch memory), and the memory earlier cases of this run freed is not there to be
// reused.
void BM_LoadMemory(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Folder& f = folderOf(n);
    f.freshDatabase();
    {
        FolderModel warmup; // the database rows exist
        warmup.setFolderPath(f.folder, f.database);
        warmup.load(0);
    }
    double loadMB = 0;
    for (auto _ : state) {
        const std::string command = "/proc/" + std::to_string(::getpid()) + "/exe --memory-of '" + f.folder.utf8_string()
                                    + "' '" + f.database.utf8_string() + "'";
        FILE* child = ::popen(command.c_str(), "r");
        if (!child || std::fscanf(child, "%lf", &loadMB) != 1 || ::pclose(child) != 0)
            std::abort();
    }
    state.counters["load_MB"] = loadMB;
    state.counters["bytes_per_row"] = loadMB * 1024.0 * 1024.0 / n;
}

// The child of BM_LoadMemory: loads the folder and prints the growth of its resident set in MB.
int measureMemory(const char* folder, const char* database)
{
    FolderModel model;
    model.setFolderPath(wxString::FromUTF8(folder), wxString::FromUTF8(database));
    const double before = residentMB();
    if (!model.load(0))
        return 1;
    std::printf("%f\n", residentMB() - before);
    return 0;
}

// A file created in a followed folder of n files, until its row is in the model: the
// monitor's batching wait plus the work of applying the change. Reported in milliseconds
// ("to_row_ms") and against a bare scan of the folder.
void BM_ChangeToRow(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Folder& f = folderOf(n);
    f.freshDatabase();
    FolderModel model;
    model.setFolderPath(f.folder, f.database);
    bool changed = false;
    model.watch([&] { changed = true; });
    if (!model.load(0))
        std::abort();
    const std::string dir = f.dir + "/Folder";
    AgainstBareScan ratio;
    int i = 0;
    double total = 0;
    for (auto _ : state) {
        const std::string name = dir + "/new " + std::to_string(i++) + ".txt";
        const int expect = model.fileCount() + 1;
        changed = false;
        const Stopwatch sw;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            std::abort();
        ::close(fd);
        DirectoryMonitor::pump(5000, [&] { return changed && model.fileCount() == expect; });
        if (model.fileCount() != expect)
            std::abort();
        const double took = ratio.addWork(sw);
        total += took;
        state.SetIterationTime(took);
        ratio.scan(dir);
    }
    ratio.report(state);
    state.counters["to_row_ms"] = state.iterations() ? 1000.0 * total / static_cast<double>(state.iterations()) : 0;
    // The folder is shared with the other cases, which count its files.
    model.stopWatching();
    for (int j = 0; j < i; ++j)
        ::unlink((dir + "/new " + std::to_string(j) + ".txt").c_str());
}

BENCHMARK(BM_ChangeToRow)->Arg(10000)->Arg(50000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLoad)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmLoad)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAfterRemovals)->Args({50000, 5000})->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMemory)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return 2;
    if (argc == 4 && std::string(argv[1]) == "--memory-of")
        return measureMemory(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
