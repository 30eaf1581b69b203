// Per-frame figures for paint benchmarks: every iteration is one frame, timed on the wall clock
// and in process CPU time (the raster engine hands large fills to helper threads), and the run
// reports the frames' median and worst beside Google Benchmark's means. On a shared machine the
// CPU figures are the steadier ones.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace orvanti::bench {

inline double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU time of the calling thread alone: the GUI thread's own work, without the workers' or the time
// other processes held the core.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The process's resident memory now (VmRSS), in MiB; 0 where /proc does not say.
inline double residentMiB()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %lf kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib / 1024;
}

class FrameStats
{
  public:
    void add(double wall, double cpu)
    {
        _wall.push_back(wall);
        _cpu.push_back(cpu);
    }

    // Times one frame.
    template <typename F> void time(F&& frame)
    {
        const double wall = wallMs(), cpu = processCpuMs();
        frame();
        add(wallMs() - wall, processCpuMs() - cpu);
    }

    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    // The value that `fraction` of `v` stay at or under (nearest rank).
    static double percentile(std::vector<double> v, double fraction)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(v.size())));
        return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
    }
    static double worst(const std::vector<double>& v)
    {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    }
    std::size_t count() const { return _wall.size(); }

    // Adds "<prefix>median_ms" and "<prefix>worst_ms" (wall) and "<prefix>cpu_median_ms" and
    // "<prefix>cpu_worst_ms" to the run's counters.
    void report(benchmark::State& state, const std::string& prefix = "") const
    {
        // ORVANTI_BENCH_FRAMES=<ms> lists the frames above that CPU time, to find which ones.
        if (const char* over = std::getenv("ORVANTI_BENCH_FRAMES")) {
            const double limit = std::atof(over);
            for (std::size_t i = 0; i < _cpu.size(); ++i)
                if (_cpu[i] > limit)
                    std::fprintf(stderr, "%sframe %zu cpu %.2f wall %.2f\n", prefix.c_str(), i, _cpu[i],
                                 _wall[i]);
        }
        state.counters[prefix + "median_ms"] = median(_wall);
        state.counters[prefix + "worst_ms"] = worst(_wall);
        state.counters[prefix + "cpu_median_ms"] = median(_cpu);
        state.counters[prefix + "cpu_worst_ms"] = worst(_cpu);
    }

  private:
    std::vector<double> _wall;
    std::vector<double> _cpu;
};

// Device pixel ratios the paint benchmarks run at, as Arg(ratio × 100).
inline double ratioOf(const benchmark::State& state, int index = 0)
{
    return static_cast<double>(state.range(index)) / 100.0;
}

} // namespace orvanti::bench
