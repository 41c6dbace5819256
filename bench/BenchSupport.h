#pragma once
// What the benchmarks share: timing in wall clock and thread CPU time, the bare directory
// scan most of them are measured against, and scratch folders of files.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

using BenchClock = std::chrono::steady_clock;

double seconds(BenchClock::duration d);
// CPU time of this thread, which other work on a busy machine disturbs less than the wall clock.
double cpuSeconds();

// The baseline: what any listing of the directory has to do (readdir + stat of every entry).
// Returns the number of regular files.
size_t bareScan(const std::string& dir);

// Wall clock and thread CPU time since it was made.
class Stopwatch
{
public:
    Stopwatch() : m_cpu(cpuSeconds()), m_wall(BenchClock::now()) {}
    double wall() const { return seconds(BenchClock::now() - m_wall); }
    double cpu() const { return cpuSeconds() - m_cpu; }

private:
    double m_cpu;
    BenchClock::time_point m_wall;
};

// Measured work and a bare scan of the same directory, run alternately in one benchmark.
// report() sets the counters "x_bare_scan" (work / scan, wall clock), "cpu_x_bare_scan" (the
// same in thread CPU time) and "scan_ms".
class AgainstBareScan
{
public:
    // Adds the work timed by `sw`; returns its wall time, for State::SetIterationTime.
    double addWork(const Stopwatch& sw);
    void scan(const std::string& dir);
    void report(benchmark::State& state) const;

private:
    double m_work = 0, m_workCpu = 0, m_scan = 0, m_scanCpu = 0;
};

// Work to do when the benchmarks have run, before the toolkit is shut down (fixtures kept
// across cases); GuiBenchMain runs it.
void onBenchExit(std::function<void()> work);
void runBenchExit();

// Runs the pending events and one idle round of the application object.
void pump();

// A new empty directory under the system's temporary one, named from `prefix` (aborts if it
// cannot be made).
std::string makeTempDir(const std::string& prefix);

// `files` empty files in `dir` (which ends with "/"), named "report 000001.txt",
// "Notes 000003.pdf", ... : two in three are reports, every other one a .txt.
void makeReportFiles(const std::string& dir, int files);
