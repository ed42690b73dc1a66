// Round trips of the public web service through Apache 2.4 on localhost: GetOutputStyles
// answered by the stand-in request object over the bus, against a CGI that answers at once
// under the same Apache (the cost of the web server and of starting a CGI process).
#include "ServiceWorld.h"

#include "EndpointWire.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <filesystem>
#include <memory>

namespace {

const std::string kRequest =
    "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns2=\"" +
    std::string(vl::wpendpoint::kServiceSchema) +
    "\"><e:Body><ns2:GetOutputStyles><version>12</version></ns2:GetOutputStyles></e:Body></e:Envelope>";

const std::string kReply =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\""
    "http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><SOAPSDK4:GetOutputStylesResults "
    "xmlns:SOAPSDK4=\"urn:KWSoap1.0\"><SOAPSDK4:Count>3</SOAPSDK4:Count><SOAPSDK4:List><SOAPSDK4:Item>APA"
    "</SOAPSDK4:Item><SOAPSDK4:Item>Chicago</SOAPSDK4:Item><SOAPSDK4:Item>Vancouver</SOAPSDK4:Item>"
    "</SOAPSDK4:List></SOAPSDK4:GetOutputStylesResults></SOAP-ENV:Body></SOAP-ENV:Envelope>";

// curl may deliver one reply in several pieces, so each is appended. Returning any other number
// than the bytes received would make curl abort the transfer.
size_t Collect(char *data, size_t size, size_t count, void *out) {
    static_cast<std::string *>(out)->append(data, size * count);
    return size * count;
}

// The world: bus, stand-in and one Apache serving the service and the immediate CGI.
struct World {
    vltest::TempDir dir;
    std::unique_ptr<vlwptest::PrivateBus> bus;
    std::unique_ptr<vlwptest::StubHost> stub;
    std::unique_ptr<vlwptest::ApacheServer> service, floor;

    World() {
        bool drop = vlwptest::RunningAsRoot();
        vlwptest::OpenToAll(dir.path());
        vltest::WriteWholeFile(dir / "GetOutputStyles.reply", kReply);
        bus = std::make_unique<vlwptest::PrivateBus>(drop);
        stub = std::make_unique<vlwptest::StubHost>(VLWP_STUB_HOST, dir.path(), bus->address(), drop);
        for (const char *name : {"service", "floor"}) {
            std::filesystem::create_directories(dir / name);
            vlwptest::OpenToAll(dir / name);
        }
        service = std::make_unique<vlwptest::ApacheServer>(dir / "service", VLWP_SERVICE, bus->address(),
                                                           std::vector<std::string>{}, 1u << 20);
        floor = std::make_unique<vlwptest::ApacheServer>(dir / "floor", VLWP_ECHO_CGI, bus->address(),
                                                         std::vector<std::string>{}, 1u << 20);
    }
    bool Ready() const { return stub->ready() && service->up() && floor->up(); }
};

World &TheWorld() {
    static World world;
    return world;
}

// The world once it is up; null, and the benchmark ended with the reason, where it is not.
World *ReadyWorld(benchmark::State &state) {
    World &w = TheWorld();
    if (w.Ready())
        return &w;
    state.SkipWithError("Apache, the bus or the stand-in could not be started");
    return nullptr;
}

void RoundTrips(benchmark::State &state, const std::string &url, const char *expected) {
    // One handle serves the whole loop, so curl can reuse a connection that Apache keeps open
    // instead of making a new one for each request.
    CURL *curl = curl_easy_init();
    curl_slist *headers = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // curl keeps this pointer and does not copy the text; kRequest lives as long as the program,
    // so it outlasts every transfer.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, kRequest.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(kRequest.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        // Collect only appends, so without this an earlier reply would still satisfy the search
        // for the expected text.
        body.clear();
        long status = 0;
        if (curl_easy_perform(curl) != CURLE_OK ||
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200 ||
            body.find(expected) == std::string::npos) {
            state.SkipWithError("the request failed");
            // Leaves the loop rather than the function, so the header list and the handle are
            // still freed below.
            break;
        }
    }
    state.counters["round_trips"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

void BM_ServiceGetOutputStyles(benchmark::State &state) {
    if (World *w = ReadyWorld(state))
        RoundTrips(state, w->service->url(), "<Item>Vancouver</Item>");
}
// Real time is needed because the client mostly waits: its CPU time would leave out the work done
// in Apache and the CGI, and make the rate far too high.
BENCHMARK(BM_ServiceGetOutputStyles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImmediateCgi(benchmark::State &state) {
    if (World *w = ReadyWorld(state))
        RoundTrips(state, w->floor->url(), "<Envelope/>");
}
BENCHMARK(BM_ImmediateCgi)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
