// The search box's queries and the command line over a folder of 50,000 files, headless:
//   BM_Query           a query of five terms with a size and a date, run by the folder model
//                      (setSearch: parse and evaluate over every row);
//   BM_SecondTag       a second tag added to the strip's filter (setTagFilter), Ctrl+click's
//                      work in the model;
//   BM_ListCommand     `kestrelmoor --list ID x` as a process, against `find DIR -name '*x*'`
//                      run alternately (counter x_find: wall time of the one over the other).
// The model cases report work_ms (CPU) and a ratio against a bare scan of the folder.
#include "app/AppCore.h"
#include "filelist/FolderModel.h"
#include "storage/AppServices.h"
#include "storage/Connection.h"
#include "storage/Transaction.h"
#include "tests/support/TestSupport.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFiles = 50000;

struct Fixture
{
    TestWorkspace ws{"Bench"};
    std::string dir = ws.folderPath().utf8_string();
    FolderModel model;
    int work = 0, draft = 0;

    Fixture()
    {
        makeReportFiles(dir, kFiles);
        model.setFolderPath(ws.folderPath(), ws.core().GetCurrentDatabasePath());
        model.setTypeDescriber([](const wxString& ext) { return ext == "pdf" ? "PDF document" : "plain text document"; });
        if (!model.load(0))
            std::abort();
        // Every second file is work, every third a draft.
        Connection c(ws.core().GetCurrentDatabasePath());
        {
            Transaction tx(c.db());
            c.db().ExecuteUpdate("INSERT INTO tag(name) VALUES('work')");
            c.db().ExecuteUpdate("INSERT INTO tag(name) VALUES('draft')");
            work = c.db().ExecuteScalar("SELECT id FROM tag WHERE name='work'");
            draft = c.db().ExecuteScalar("SELECT id FROM tag WHERE name='draft'");
            c.db().ExecuteUpdate(wxString::Format("INSERT INTO tag_doc(tag_id,doc_id) SELECT %d,id FROM document WHERE id%%2=0", work));
            c.db().ExecuteUpdate(wxString::Format("INSERT INTO tag_doc(tag_id,doc_id) SELECT %d,id FROM document WHERE id%%3=0", draft));
            c.db().ExecuteUpdate("UPDATE document SET tags=COALESCE((SELECT group_concat(name,',') FROM (SELECT t.name FROM tag t "
                                 "JOIN tag_doc d ON d.tag_id=t.id WHERE d.doc_id=document.id ORDER BY t.name)),'')");
            tx.commit();
        }
        if (!model.load(0))
            std::abort();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_Query(benchmark::State& state)
{
    Fixture& f = fixture();
    const wxString query = "report -draft tag:work size<1k modified>2025-01-01";
    AgainstBareScan ratio;
    double cpu = 0;
    for (auto _ : state) {
        f.model.setSearch(wxString());
        const Stopwatch sw;
        f.model.setSearch(query);
        cpu += sw.cpu();
        state.SetIterationTime(ratio.addWork(sw));
        ratio.scan(f.dir);
    }
    if (f.model.fileCount() == 0 || !f.model.searchError().empty())
        std::abort();
    state.SetLabel(wxString::Format("%d of %d files", f.model.fileCount(), kFiles).utf8_string());
    ratio.report(state);
    state.counters["work_ms"] = 1000 * cpu / static_cast<double>(state.iterations());
    f.model.setSearch(wxString());
}

void BM_SecondTag(benchmark::State& state)
{
    Fixture& f = fixture();
    AgainstBareScan ratio;
    double cpu = 0;
    for (auto _ : state) {
        f.model.setTagFilter({f.work}, {});
        const Stopwatch sw;
        f.model.setTagFilter({f.work, f.draft}, {});
        cpu += sw.cpu();
        state.SetIterationTime(ratio.addWork(sw));
        ratio.scan(f.dir);
    }
    if (f.model.fileCount() != kFiles / 6 + 1 && f.model.fileCount() != kFiles / 6)
        std::fprintf(stderr, "unexpected count %d\n", f.model.fileCount());
    ratio.report(state);
    state.counters["work_ms"] = 1000 * cpu / static_cast<double>(state.iterations());
    f.model.setTag(0);
}

// This program's environment with some variables replaced.
std::vector<std::string> environmentWith(const std::vector<std::string>& overrides)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const std::string& o : overrides)
            replaced = replaced || entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

double runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    const auto start = BenchClock::now();
    const int pid = SpawnProgram(argv, env, "/dev/null", true);
    if (pid <= 0 || WaitForExit(pid, std::chrono::seconds(120)) < 0)
        std::abort();
    return seconds(BenchClock::now() - start);
}

void BM_ListCommand(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::string id = std::to_string(f.ws.core().GetCurrentFolderId());
    const std::vector<std::string> env =
        environmentWith({"KESTRELMOOR_DATA_DIR=" + f.ws.core().GetDataDirectory().utf8_string(),
                         "HOME=" + f.ws.dir().path().utf8_string(), "DBUS_SESSION_BUS_ADDRESS=disabled:"});
    const std::vector<std::string> list{KESTRELMOOR_PATH, "--list", id, "x"};
    const std::vector<std::string> find{"/usr/bin/find", f.dir, "-name", "*x*"};
    runProcess(list, env); // the first start registers nothing new, but warms the caches
    double listTime = 0, findTime = 0;
    for (auto _ : state) {
        const double t = runProcess(list, env);
        listTime += t;
        state.SetIterationTime(t);
        findTime += runProcess(find, env);
    }
    state.counters["x_find"] = listTime / findTime;
    state.counters["find_ms"] = 1000 * findTime / static_cast<double>(state.iterations());
}

BENCHMARK(BM_Query)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SecondTag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ListCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return 2;
    benchmark::Initialize(&argc, argv);
    Services::ReportsToStderr quiet;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
