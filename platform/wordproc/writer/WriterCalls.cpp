// The message counts of the Writer host, by operation, printed at exit (to standard error,
// or added to the file VL_WRITER_CALLS names when it is a path).
#include "WriterCalls.h"

#include "Uno.h"

#include <com/sun/star/connection/ConnectionSetupException.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/task/ErrorCodeIOException.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <cppuhelper/exc_hlp.hxx>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace wordproc::writer {

namespace {

// The bridge writes from a thread of its own while the caller waits for the reply, so the
// operation under way is kept for the process (the host makes its calls from one thread).
std::atomic<const char *> t_current{nullptr};
std::atomic<const char *> t_outer{nullptr}; // the operation the current one runs inside

struct Counts {
    struct Row {
        uint64_t sent = 0, read = 0;
    };
    std::mutex lock;
    std::map<std::string, Row> byOp;
    ~Counts() {
        std::vector<std::pair<Row, std::string>> rows;
        Row total;
        for (const auto &[op, n] : byOp) {
            rows.emplace_back(n, op);
            total.sent += n.sent;
            total.read += n.read;
        }
        std::sort(rows.begin(), rows.end(),
                  [](const auto &a, const auto &b) { return a.first.sent > b.first.sent; });
        // A path as the variable's value: the counts are added to that file.
        const char *to = std::getenv("VL_WRITER_CALLS");
        FILE *out = to && *to == '/' ? std::fopen(to, "a") : nullptr;
        FILE *f = out ? out : stderr;
        // Each message arrives in two reads (its header, then its body): half the reads are
        // the replies waited for (and Writer's calls to this host's listeners).
        std::fprintf(f, "Writer messages: %llu sent, %llu received\n",
                     static_cast<unsigned long long>(total.sent),
                     static_cast<unsigned long long>(total.read / 2));
        for (const auto &[n, op] : rows)
            std::fprintf(f, "%10llu %10llu  %s\n", static_cast<unsigned long long>(n.sent),
                         static_cast<unsigned long long>(n.read / 2), op.c_str());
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

void CountCall(bool received) {
    Counts &c = TheCounts();
    std::lock_guard<std::mutex> hold(c.lock);
    const char *op = t_current.load(), *outer = t_outer.load();
    std::string key = op ? op : "(outside an operation)";
    if (op && outer && outer != op)
        key += std::string(" in ") + outer;
    auto &row = c.byOp[key];
    ++(received ? row.read : row.sent);
}

bool OfficeGone(const css::uno::Exception &e) {
    // The bridge says so in its message ("Binary URP bridge disposed during call", "... already
    // disposed"); a document or object the office closed raises DisposedException too, with
    // a message of its own.
    if (Utf8(e.Message).find("URP bridge") != std::string::npos)
        return true;
    // A socket that broke under the bridge (the exception's own type, from the one being
    // handled: this is called in its handler).
    css::uno::Any caught;
    try {
        caught = cppu::getCaughtException();
    } catch (...) {
        return false;
    }
    // A live office that cannot load or store a file says so with an ErrorCodeIOException, an
    // IOException too: that is its refusal, not a broken connection.
    if (caught.isExtractableTo(cppu::UnoType<css::task::ErrorCodeIOException>::get()))
        return false;
    return caught.isExtractableTo(cppu::UnoType<css::io::IOException>::get()) ||
           caught.isExtractableTo(cppu::UnoType<css::connection::ConnectionSetupException>::get());
}

WordError CallError(const css::uno::Exception &e, int32_t code, const std::string &text) {
    if (OfficeGone(e))
        return WordError(kErrDeleted, std::string(kWriterGone) + " (" + text + ": " + Utf8(e.Message) + ")");
    return WordError(code, text + ": " + Utf8(e.Message));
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
