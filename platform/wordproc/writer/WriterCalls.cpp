// The message counts of the Writer host, by operation, printed at exit (to standard error,
// or added to the file VL_WRITER_CALLS names when it is a path).
#include "WriterCalls.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include <algorithm>
#include <atomic>

namespace wordproc::writer {

namespace {

// The bridge writes from a thread of its own while the caller waits for the reply, so the
// operation under way is kept for the process (the host makes its calls from one thread).
std::atomic<const char *> t_current{nullptr};
std::atomic<const char *> t_outer{nullptr}; // the operation the current one runs inside

struct Counts {
    std::mutex lock;
    std::map<std::string, uint64_t> byOp;
    ~Counts() {
        std::vector<std::pair<uint64_t, std::string>> rows;
        uint64_t total = 0;
        for (const auto &[op, n] : byOp) {
            rows.emplace_back(n, op);
            total += n;
        }
        std::sort(rows.rbegin(), rows.rend());
        // A path as the variable's value: the counts are added to that file.
        const char *to = std::getenv("VL_WRITER_CALLS");
        FILE *out = to && *to == '/' ? std::fopen(to, "a") : nullptr;
        FILE *f = out ? out : stderr;
        std::fprintf(f, "Writer messages: %llu\n", static_cast<unsigned long long>(total));
        for (const auto &[n, op] : rows)
            std::fprintf(f, "%10llu  %s\n", static_cast<unsigned long long>(n), op.c_str());
        if (out)
            std::fclose(out);
    }
};

Counts &TheCounts() {
    static Counts counts;
    return counts;
}

} // namespace

bool CountingCalls() {
    static const bool on = [] {
        const char *v = std::getenv("VL_WRITER_CALLS");
        if (v && *v)
            TheCounts(); // made now, so it is destroyed after everything that counts into it
        return v && *v;
    }();
    return on;
}

void CountCall() {
    Counts &c = TheCounts();
    std::lock_guard<std::mutex> hold(c.lock);
    const char *op = t_current.load(), *outer = t_outer.load();
    std::string key = op ? op : "(outside an operation)";
    if (op && outer && outer != op)
        key += std::string(" in ") + outer;
    ++c.byOp[key];
}

void CallScope::Enter(const char *what) {
    m_prev = t_current;
    m_outer = t_outer;
    t_outer = m_prev;
    t_current = what;
}

void CallScope::Leave() {
    t_current = m_prev;
    t_outer = m_outer;
}

} // namespace wordproc::writer
