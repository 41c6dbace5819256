// One search over a folder of 10,000 files: through an indexer store holding them
// (SearchTracker) and through the folder database holding the same names (SearchLocal, the
// baseline). Prints the ratio of the two mean times measured in this run.
#include "search/SearchLocal.h"
#include "search/SearchTracker.h"

#include "storage/Bootstrap.h"
#include "storage/Connection.h"
#include "storage/DocumentDAOBase.h"
#include "storage/Transaction.h"
#include "TrackerTestStore.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kFiles = 10000;
const char kText[] = "report";

// Every tenth file matches, by name or (for half of those) by content or description.
void describe(int i, wxString& name, wxString& text)
{
    // Multiples of 20 are also multiples of 10, so this test must come first. Over 1..10000 that
    // gives 500 "Report" names (i = 40 lands here) and 500 "notes" files whose text holds the word
    // (i = 30 lands below).
    if (i % 20 == 0) {
        name = wxString::Format("Report %05d.txt", i);
        text = "monthly figures";
    } else if (i % 10 == 0) {
        name = wxString::Format("notes %05d.txt", i);
        text = "draft of the yearly report";
    } else {
        name = wxString::Format("file %05d.txt", i);
        text = "nothing to see";
    }
}

// Both stores hold the same 10,000 names and texts, so the two searches answer the same question.
struct Fixture
{
    std::string dir;
    wxString folder;
    std::unique_ptr<TrackerTestStore> store;
    std::unique_ptr<SearchTracker> tracker;
    std::unique_ptr<SearchLocal> local;

    Fixture()
    {
        dir = makeTempDir("kmbench-");
        // The indexer store's paths are this folder plus each name, so a search scoped to it sees
        // every file.
        folder = wxString::FromUTF8(dir) + "/Folder/";

        const wxString database = wxString::FromUTF8(dir) + "/Folder.db";
        local = std::make_unique<SearchLocal>(database);
        createFolderDatabase(database);
        std::vector<TrackerTestStore::File> files;
        {
            // One transaction for all 10,000 inserts. The scope closes the connection after the
            // commit and before the indexer store is filled.
            Connection c(database);
            Transaction t(c.db());
            for (int i = 1; i <= kFiles; ++i) {
                wxString name, text;
                describe(i, name, text);
                DocumentDO doc(0, name, text, "");
                DocumentDAOBase::insert(doc, c.db());
                files.push_back({folder + name, text});
            }
            t.commit();
        }
        store = std::make_unique<TrackerTestStore>();
        if (!store->add(files))
            std::abort();
        tracker = SearchTracker::forConnection(store->connection(), 10000);
    }
    ~Fixture()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Fixture& fixture()
{
    // Built on first use by whichever benchmark runs first, then shared by both. Its destructor
    // removes the temporary directory at program exit.
    static Fixture f;
    return f;
}

void check(const SearchResult& r, benchmark::State& state)
{
    // A null result or any count other than kFiles / 10 = 1000 marks the run as failed, without
    // stopping it.
    if (!r || r->size() != kFiles / 10)
        state.SkipWithError("wrong number of matches");
}

void BM_SearchLocal(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        SearchResult r = f.local->search(kText, f.folder);
        check(r, state);
        // Keeps the result alive so the search cannot be optimised away.
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SearchLocal)->Unit(benchmark::kMillisecond);

void BM_SearchTracker(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        SearchResult r = f.tracker->search(kText, f.folder);
        check(r, state);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SearchTracker)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return 2;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto local = reporter.times.find("BM_SearchLocal");
    const auto tracker = reporter.times.find("BM_SearchTracker");
    // Either benchmark may have been filtered out, and a zero baseline would divide by zero, so
    // the ratio is printed only when both times exist and the local one is positive.
    if (local != reporter.times.end() && tracker != reporter.times.end() && local->second > 0)
        std::printf("SearchTracker / SearchLocal, %d files: %.2f\n", kFiles,
                    tracker->second / local->second);
    benchmark::Shutdown();
    return 0;
}
