#pragma once

// What every benchmark needs: medians, a stopwatch and the process's memory.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <vector>

namespace norva::bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// Milliseconds \a work takes: wall clock, or processor time when
/// BENCH_CLOCK=cpu (steadier on a busy machine, blind to waits for the disk).
inline double timed(const std::function<void()> &work)
{
    static const bool cpu = qEnvironmentVariable("BENCH_CLOCK") == QLatin1String("cpu");
    if (cpu) {
        timespec from{}, to{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &from);
        work();
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &to);
        return double(to.tv_sec - from.tv_sec) * 1e3 + double(to.tv_nsec - from.tv_nsec) / 1e6;
    }
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

/// "VmRSS", "VmHWM" and the like from /proc/self/status, in MiB; -1 when unknown.
inline double statusMiB(const QByteArray &key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

/// Starts the peak resident memory (VmHWM) afresh at the current size, once
/// what was freed before has gone back to the system.
inline void resetPeakMemory()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace norva::bench
