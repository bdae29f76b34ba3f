#pragma once

#include "common/applog.h"

#include <QLatin1String>

namespace norva {

/// The trace markers of the quarterly table's row events, written to a log
/// (Log.txt, off unless switched on) as ">what" on entry and "<what" on exit.
/// The annual table writes none.
class WasteTrace
{
public:
    explicit WasteTrace(AppLog *log, bool enabled) : m_log(log), m_enabled(enabled) {}

    void setLog(AppLog *log) { m_log = log; }
    AppLog *log() const { return m_log; }

    /// Writes ">what" now and "<what" when it goes out of scope.
    class Scope
    {
    public:
        Scope(const WasteTrace &trace, const char *what) : m_trace(trace), m_what(what) { m_trace.mark('>', m_what); }
        ~Scope() { m_trace.mark('<', m_what); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        const WasteTrace &m_trace;
        const char *m_what;
    };

    Scope scope(const char *what) const { return Scope(*this, what); }

private:
    void mark(char edge, const char *what) const
    {
        if (m_enabled && m_log)
            m_log->write(QLatin1Char(edge) + QLatin1String(what));
    }

    AppLog *m_log;
    bool m_enabled;
};

} // namespace norva
