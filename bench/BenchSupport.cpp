/*
 * Implements the benchmark helpers: wall and thread-CPU timing, the bare readdir-plus-stat scan,
 * scratch directories and files, and exit work run in reverse order. AgainstBareScan sums work and
 * scan times over all iterations, and report divides the sums, so its counters are ratios of
 * totals.
 */
#include "BenchSupport.h"

#include <wx/app.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

double seconds(BenchClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double cpuSeconds()
{
    timespec ts;
    // CLOCK_THREAD_CPUTIME_ID counts only this thread's CPU, so other threads' work is left out.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

size_t bareScan(const std::string& dir)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        std::abort();
    const int fd = ::dirfd(d);
    size_t files = 0;
    while (const dirent* e = ::readdir(d)) {
        struct stat st;
        // Flag 0 follows symlinks, so a link to a regular file counts; "." and ".." are
        // directories and never counted.
        if (::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
            ++files;
    }
    ::closedir(d);
    return files;
}

double AgainstBareScan::addWork(const Stopwatch& sw)
{
    const double took = sw.wall();
    m_workCpu += sw.cpu();
    m_work += took;
    return took;
}

void AgainstBareScan::scan(const std::string& dir)
{
    Stopwatch sw;
    benchmark::DoNotOptimize(bareScan(dir));
    m_scan += sw.wall();
    m_scanCpu += sw.cpu();
}

void AgainstBareScan::report(benchmark::State& state) const
{
    state.counters["x_bare_scan"] = m_work / m_scan;
    state.counters["cpu_x_bare_scan"] = m_workCpu / m_scanCpu;
    // Example: 0.5 s of scans over 10 iterations gives 50 ms.
    state.counters["scan_ms"] = 1000 * m_scan / static_cast<double>(state.iterations());
}

void pump()
{
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
}

std::string makeTempDir(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in place, and std::string::data() is writable since C++17.
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

void makeReportFiles(const std::string& dir, int files)
{
    // The directory may be long (a deep TMPDIR): the name is built whole, never cut.
    std::string name;
    for (int i = 0; i < files; ++i) {
        char leaf[32];
        // Example: i=0 gives "Notes 000000.pdf", i=1 "report 000001.txt", i=3 "Notes 000003.txt".
        // dir is joined without a separator, so it must end with "/".
        std::snprintf(leaf, sizeof leaf, "%s %06d.%s", i % 3 ? "report" : "Notes", i, i % 2 ? "txt" : "pdf");
        name.assign(dir).append(leaf);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            std::abort();
        ::close(fd);
    }
}

namespace {
std::vector<std::function<void()>>& benchExitWork()
{
    static std::vector<std::function<void()>> work;
    return work;
}
} // namespace

void onBenchExit(std::function<void()> work)
{
    benchExitWork().push_back(std::move(work));
}

void runBenchExit()
{
    auto& work = benchExitWork();
    // The last work registered runs first, and clear() makes a second call do nothing.
    for (auto it = work.rbegin(); it != work.rend(); ++it)
        (*it)();
    work.clear();
}
