// The web client's SOAP layer against the mock service behind Apache over HTTPS:
// SearchLibrary round trips per second on one kept connection, against libcurl posting the
// same envelopes on one connection (both read the result out of the answer); the longest
// stall of the waiting thread during a slow call; and how long a cancel takes to return.
#include "BenchMain.h"
#include "MockService.h"
#include "SoapThread.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <csignal>
#include <memory>

using namespace penroost;
using namespace websoaptest;
using Clock = std::chrono::steady_clock;

namespace {

// Calls made by each side in one iteration.
constexpr int kRoundTrips = 200;
const std::string kQuery = "<xml><query>+smith* +2001*</query></xml>";

// The mock and the Apache front that the benchmarks share. If the mock does not start, the
// constructor leaves early with front null and up false, so front may be used only after up has
// been checked. Being declared later, front is destroyed before the mock it forwards to.
struct World {
    MockService mock{WEBSOAP_MOCK};
    std::unique_ptr<ApacheTlsFront> front;
    bool up = false;
    World() {
        if (!mock.Start())
            return;
        mock.RecordFrom(VL_TESTDATA "/webclient/mock");
        front = std::make_unique<ApacheTlsFront>(mock.Root() + "/apache", mock.Port());
        up = front->Up();
    }
    // Makes the front's own certificate the CA file, so that a client accepts its HTTPS
    // connection. Dereferences front, so the world must be up.
    SoapClientOptions Trusting() const {
        SoapClientOptions o;
        o.caFile = front->Certificate();
        return o;
    }
};

// Built on the first call and kept until the program exits. A failed start is therefore not tried
// again, and each later benchmark is skipped with the same error.
World &TheWorld() {
    static World world;
    return world;
}

// The world once it is up; null, and the benchmark's run ended with the error, when the mock
// or Apache did not start.
World *WorldUp(benchmark::State &state) {
    World &w = TheWorld();
    if (w.up)
        return &w;
    state.SkipWithError("the mock or Apache did not start");
    return nullptr;
}

// Write callback for libcurl, which may deliver one answer in several pieces, hence the append.
// Returning any number other than size * n would make curl abort the transfer.
size_t Collect(char *data, size_t size, size_t n, void *out) {
    static_cast<std::string *>(out)->append(data, size * n);
    return size * n;
}

// The SOAP body of the logged request, and its headers for curl.
struct Envelope {
    std::string body, contentType, action;
};

// Splits the mock's last logged SearchLibrary request at the blank line that ends the headers. A
// SearchLibrary call must have been made before this, or there is no request to split.
Envelope LoggedEnvelope(const MockService &mock) {
    std::string http = mock.LastRequest("SearchLibrary");
    Envelope e;
    size_t end = http.find("\r\n\r\n");
    e.body = http.substr(end + 4);
    // The leading line break ties the name to the start of a line, and a match beyond the blank
    // line belongs to the body and is ignored. An absent header gives an empty string. The 4 added
    // to the name's length covers the line break before it and the colon and space after it.
    auto header = [&](const std::string &name) {
        size_t at = http.find("\r\n" + name + ": ");
        if (at == std::string::npos || at > end)
            return std::string();
        at += name.size() + 4;
        return http.substr(at, http.find("\r\n", at) - at);
    };
    e.contentType = header("Content-Type");
    e.action = header("SOAPAction");
    return e;
}

void BM_SearchLibraryHttpsVsCurl(benchmark::State &state) {
    World *up = WorldUp(state);
    if (up == nullptr)
        return;
    World &w = *up;
    SoapClient client(w.Trusting());
    client.SetEndpoint(w.front->Endpoint());
    // This untimed call supplies the answer that later ones are compared with, and also puts in
    // the mock's log the request that the next line reads, so it must come first.
    std::string expected = client.SearchLibrary(kQuery);
    Envelope envelope = LoggedEnvelope(w.mock);

    CURL *curl = curl_easy_init();
    std::string answer;
    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, ("Content-Type: " + envelope.contentType).c_str());
    headers = curl_slist_append(headers, ("SOAPAction: " + envelope.action).c_str());
    // A header with no value tells libcurl to leave it out. Otherwise it may send "Expect:
    // 100-continue" with a larger body and wait for the server's go-ahead, which would distort the
    // timing.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, w.front->Endpoint().c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, w.front->Certificate().c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps only the pointer to the body, so envelope must live until the last transfer is
    // done.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, envelope.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(envelope.body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);

    double soapRate = 0, curlRate = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kRoundTrips; ++i)
            if (client.SearchLibrary(kQuery) != expected)
                state.SkipWithError("SearchLibrary answered something else");
        double soapSeconds = std::chrono::duration<double>(Clock::now() - t0).count();

        t0 = Clock::now();
        for (int i = 0; i < kRoundTrips; ++i) {
            // Collect only appends, so the previous answer has to be emptied first or its result
            // tag would satisfy the check below.
            answer.clear();
            // curl reports success for an HTTP error answer as well, so the result element is
            // looked for too.
            if (curl_easy_perform(curl) != CURLE_OK || answer.find("<SearchLibraryResult>") == std::string::npos)
                state.SkipWithError("curl's round trip failed");
        }
        double curlSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
        soapRate = kRoundTrips / soapSeconds;
        curlRate = kRoundTrips / curlSeconds;
        // Above 1 means the SOAP client is faster: 200 trips in 0.4 s against 0.5 s are 500 and
        // 400 per second, a ratio of 1.25.
        vlbench::RecordRatio("SearchLibrary round trips over HTTPS", soapRate / curlRate);
    }
    long connects = 0;
    // Counts the new connections of the last transfer only; 0 shows that it reused the kept one.
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
    state.counters["soap_trips_per_s"] = soapRate;
    state.counters["curl_trips_per_s"] = curlRate;
    state.counters["curl_new_connections_last"] = static_cast<double>(connects);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}
// One iteration already holds 200 calls per side, and each repetition records its own ratio. Real
// time is used because the calls mostly wait, which CPU time would not show.
BENCHMARK(BM_SearchLibraryHttpsVsCurl)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Pumps as the add-in's progress does, without a screen.
class PumpProgress : public ISoapProgress {
public:
    void SetStatus(int) override {}
    // Returns false once, at the first poll after cancelAfter has passed, and notes that moment
    // just before returning. A zero cancelAfter means the wait is never cancelled.
    bool ContinueWait() override {
        if (cancelAfter.count() && !cancelled && Clock::now() - started >= cancelAfter) {
            cancelled = true;
            cancelledAt = Clock::now();
            return false;
        }
        return true;
    }
    // The clock for cancelAfter starts when the object is made, so make it right before the call.
    Clock::time_point started = Clock::now(), cancelledAt;
    std::chrono::milliseconds cancelAfter{0};
    bool cancelled = false;
};

// The world's calls made on a SOAP thread that trusts its front, while the mock answers
// `operation` only after `delayMs`; the delay is forgotten again when this goes.
struct DelayedCalls {
    // Members are initialised in the order they are declared below: key, thread, then endpoint.
    // For "SearchLibrary" the key is "SearchLibrary.delay".
    DelayedCalls(World &w, const std::string &operation, const char *delayMs)
        : world(w), key(operation + ".delay"), thread(Options(w)), endpoint(w.front->Endpoint()) {
        world.mock.Record(key, delayMs);
    }
    // The mock is shared, so a delay left behind would slow the benchmarks that follow.
    ~DelayedCalls() { world.mock.Forget(key); }
    static SoapThreadOptions Options(const World &w) {
        SoapThreadOptions options;
        options.client = w.Trusting();
        return options;
    }

    World &world;
    const std::string key;
    SoapThread thread;
    const std::string endpoint;
};

void BM_WaitingThreadLongestStall(benchmark::State &state) {
    World *up = WorldUp(state);
    if (up == nullptr)
        return;
    DelayedCalls calls(*up, "FormatBibliography", "300");
    SoapThread &thread = calls.thread;
    const std::string &endpoint = calls.endpoint;
    double longest = 0;
    for (auto _ : state) {
        PumpProgress progress;
        std::string result;
        thread.Call(kCallFormatBibliography,
                    [&](SoapClient &c) {
                        c.SetEndpoint(endpoint);
                        result = c.FormatBibliography("<REQUEST/>");
                    },
                    progress);
        benchmark::DoNotOptimize(result);
        // Read after each call and divided by 1000 for a counter in milliseconds: 2500 becomes
        // 2.5. The worst of all iterations is kept.
        longest = std::max(longest, thread.LastLongestStall().count() / 1000.0);
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_WaitingThreadLongestStall)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CancelLatency(benchmark::State &state) {
    World *up = WorldUp(state);
    if (up == nullptr)
        return;
    // The 5000 ms delay is far longer than the 100 ms before the cancel, so the answer cannot
    // arrive first.
    DelayedCalls calls(*up, "SearchLibrary", "5000");
    SoapThread &thread = calls.thread;
    const std::string &endpoint = calls.endpoint;
    double worst = 0, total = 0;
    int runs = 0;
    for (auto _ : state) {
        PumpProgress progress;
        progress.cancelAfter = std::chrono::milliseconds(100);
        int code = 0;
        try {
            thread.Call(kCallSearchLibrary,
                        [&](SoapClient &c) {
                            c.SetEndpoint(endpoint);
                            c.SearchLibrary(kQuery);
                        },
                        progress);
        } catch (const CSoapException &e) {
            code = e.code;
        }
        // Measured from the moment ContinueWait returned false until the exception has been caught
        // here, so the 100 ms wait is not included.
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - progress.cancelledAt).count();
        if (code != kSoapCancelled)
            state.SkipWithError("the call was not cancelled");
        worst = std::max(worst, ms);
        total += ms;
        ++runs;
    }
    state.counters["cancel_ms_worst"] = worst;
    state.counters["cancel_ms_mean"] = runs ? total / runs : 0;
}
BENCHMARK(BM_CancelLatency)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    // By default, writing to a connection the other end has closed would kill the process;
    // ignored, it becomes an ordinary write error.
    std::signal(SIGPIPE, SIG_IGN); // the client is also called outside the SOAP thread
    // Done before any benchmark runs, because libcurl's global setup should precede its other use
    // and the start of other threads.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const int rc = vlbench::RunBenchmarks(argc, argv, "curl");
    curl_global_cleanup();
    return rc;
}
