#pragma once
// Paired runs for the benchmarks: the program's path and its floor run one after the other in each
// repetition (their order alternating), so load from other work on the machine falls on both alike.
// The figure kept is the median of the per-pair ratios, with each side's median time beside it.
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The CPU time this process has used, all its threads together: on a machine busy with other work it
// leaves out the time spent waiting for a core, which wall time counts.
inline double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct PairedFigures {
    std::vector<double> program;  // seconds per run
    std::vector<double> floor;
    std::vector<double> ratios;  // program / floor, pair by pair

    void add(double programSeconds, double floorSeconds)
    {
        program.push_back(programSeconds);
        floor.push_back(floorSeconds);
        if (floorSeconds > 0) ratios.push_back(programSeconds / floorSeconds);
    }
    double programMedian() const { return median(program); }
    double floorMedian() const { return median(floor); }
    double ratio() const { return median(ratios); }
};

// Runs one pair: each callable does one whole run and returns the seconds it measured (so a run can
// leave its set-up and clean-up out of the figure). `pair` alternates which side goes first.
inline void runPair(PairedFigures& figures, int pair, const std::function<double()>& program,
                    const std::function<double()>& floor)
{
    double programSeconds = 0;
    double floorSeconds = 0;
    if (pair % 2 == 0) {
        floorSeconds = floor();
        programSeconds = program();
    } else {
        programSeconds = program();
        floorSeconds = floor();
    }
    figures.add(programSeconds, floorSeconds);
}

// Keeps this process on one core, the one it runs on now (or the one `taskset` already gave it), so
// both sides of a pair get the same single core on a loaded machine: a side that would otherwise
// spread over idle cores is not measured against a floor that cannot. Called first in `main`,
// before any thread starts (threads inherit the mask). Returns the core, -1 when it cannot be set.
inline int pinToOneCore()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
    int core = sched_getcpu();
    if (core < 0 || !CPU_ISSET(core, &allowed))
        for (core = 0; core < CPU_SETSIZE && !CPU_ISSET(core, &allowed); ++core) {}
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) return -1;
    std::printf("pinned to core %d\n", core);
    return core;
}

// "RATIO <name> <value>", the value always with a decimal point whatever the process locale.
inline void printRatio(const char* name, double value)
{
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 3);
    *result.ptr = '\0';
    std::printf("RATIO %s %s\n", name, digits);
    std::fflush(stdout);
}

// A number of milliseconds with a decimal point, for the summary lines.
inline void printMilliseconds(const char* label, double seconds)
{
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, seconds * 1e3, std::chars_format::fixed, 2);
    *result.ptr = '\0';
    std::printf("  %-44s %10s ms\n", label, digits);
}

}  // namespace bench
