// vlwp_stub_host: a stand-in for the program's Web Publisher request object. It registers
// an object with the method "SoapHandler" under the request object's identifier, answers
// every call with the canned reply FOLDER/<operation>.reply (the empty reply when there is
// none) and keeps what it received in FOLDER/<operation>.request and FOLDER/<operation>.port.
// It prints "ready" once registered and ends after --lifetime milliseconds or when killed.
//
//   vlwp_stub_host FOLDER [--lifetime MS] [--no-method]
#include "ComRuntime.h"
#include "Dispatch.h"
#include "RequestObjectId.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace vlcom;

namespace {

std::string g_folder;

// The operation's local name: the first element inside the Body.
std::string OperationOf(const std::string &envelope) {
    size_t body = envelope.find("<SOAP-ENV:Body>");
    if (body == std::string::npos)
        return "unknown";
    size_t start = body + 16;
    size_t end = envelope.find_first_of(" >/", start);
    std::string name = envelope.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

void Save(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

class CStubRequestObject : public CDispatchObject {
public:
    explicit CStubRequestObject(bool withMethod) {
        if (!withMethod) {
            AddMethod("Other", 0, [](DispArgs &) {});
            return;
        }
        AddMethod("SoapHandler", 3, [](DispArgs &a) {
            std::string envelope = a.Utf8(0), port = a.Utf8(2);
            std::string op = OperationOf(envelope);
            Save(g_folder + "/" + op + ".request", envelope);
            Save(g_folder + "/" + op + ".port", port);
            std::ifstream in(g_folder + "/" + op + ".reply", std::ios::binary);
            std::stringstream reply;
            reply << in.rdbuf();
            a.Out(1) = Variant::Str(std::string_view(reply.str()));
            a.SetResult(Variant::Str(std::string_view(reply.str())));
        });
    }
};

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vlwp_stub_host FOLDER [--lifetime MS] [--no-method]\n");
        return 2;
    }
    g_folder = argv[1];
    uint32_t lifetimeMs = 120000;
    bool withMethod = true;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--lifetime" && i + 1 < argc)
            lifetimeMs = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--no-method")
            withMethod = false;
    }
    if (ComInitialize() != S_OK) {
        std::fprintf(stderr, "vlwp_stub_host: no session bus\n");
        return 2;
    }
    auto *object = new CBaseObject<CStubRequestObject>(withMethod);
    object->AddRef();
    ComRegisterActiveObject(static_cast<IDispatch *>(object), vl::wpendpoint::kRequestObjectId, nullptr);
    object->Release();
    ComSetTimer(lifetimeMs, [] { ComQuit(0); });
    std::printf("ready\n");
    std::fflush(stdout);
    int code = ComRun();
    ComUninitialize();
    return code;
}
