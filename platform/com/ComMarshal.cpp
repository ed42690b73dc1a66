// ComMarshal.cpp: automation values on the bus. Each value is one D-Bus variant:
//
//   Variant kind      D-Bus form inside the variant
//   I2                n
//   I4                i
//   BOOL              b
//   R8                d
//   BSTR              s (UTF-8)
//   byte array        ay
//   array             av
//   EMPTY             (sv) ("empty", <b false>)
//   NULL              (sv) ("null", <b false>)
//   DATE              (sv) ("date", <d days since 30 Dec 1899>)
//   ERROR             (sv) ("error", <i status>)
//   DISPATCH          (sv) ("dispatch", <(so) bus name, object path>); ("", "/") is null
//
// Reading is lenient for people calling from the command line: y becomes I2; q, u, x and t
// become I4 when they fit (else R8); o and g become strings; arrays of any element type become
// arrays of variants. A by-reference value crosses as the value it refers to.
#include "ComProxy.h"
#include "ComRuntimeImpl.h"

#include <climits>
#include <systemd/sd-bus.h>

namespace vlcom::detail {

namespace {

// The library keeps its message handle protected; byte arrays are read and written through it
// in one piece (per-element calls would cost more than the rest of a call).
struct RawMessage : sdbus::Message {
    static sd_bus_message *Get(const sdbus::Message &m) {
        return static_cast<sd_bus_message *>(m.*(&RawMessage::msg_));
    }
};

void WriteTagged(sdbus::Message &msg, const char *tag, const char *sig, const auto &write) {
    msg.openVariant("(sv)");
    msg.openStruct("sv");
    msg << std::string(tag);
    msg.openVariant(sig);
    write();
    msg.closeVariant();
    msg.closeStruct();
    msg.closeVariant();
}

// A value of one bus type in a variant of its own.
template <class T> void WritePlain(sdbus::Message &msg, const char *signature, const T &value) {
    msg.openVariant(signature);
    msg << value;
    msg.closeVariant();
}

std::pair<std::string, std::string> RefFor(BusLink &bus, IDispatch *obj, const std::string &peer) {
    if (obj == nullptr)
        return {"", "/"};
    if (auto *proxy = dynamic_cast<CDispatchProxy *>(obj)) {
        // An object of the peer itself goes back as its own reference, which the peer
        // resolves to the original object.
        if (proxy->Peer() == peer)
            return {peer, proxy->Path()};
    }
    return {bus.UniqueName(), bus.ExportFor(obj, peer)};
}

HRESULT ResolveRef(BusLink &bus, const std::string &owner, const std::string &path, const std::string &sender,
                   IDispatch **out) {
    *out = nullptr;
    if (owner.empty())
        return S_OK;
    if (owner == bus.UniqueName()) {
        IDispatch *p = bus.FindExport(path);
        if (p == nullptr)
            return RPC_E_DISCONNECTED;
        p->AddRef();
        *out = p;
        // A call this process made to itself over the bus counted a reference for itself;
        // the local pointer now carries it.
        if (sender == bus.UniqueName())
            bus.ReleaseFromPeer(path, sender, 1);
        return S_OK;
    }
    if (owner[0] != ':' || path.empty() || path[0] != '/')
        return E_INVALIDARG;
    // Only the sender's own objects carry a reference counted for us.
    *out = bus.ProxyFor(owner, path, owner == sender);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

Variant FromWide(int64_t v) {
    if (v >= INT32_MIN && v <= INT32_MAX)
        return Variant::I4(static_cast<int32_t>(v));
    return Variant::R8(static_cast<double>(v));
}

HRESULT ReadValue(BusLink &bus, sdbus::Message &msg, const std::string &sig, Variant &out,
                  const std::string &sender, int depth);

HRESULT ReadArray(BusLink &bus, sdbus::Message &msg, const std::string &elem, Variant &out,
                  const std::string &sender, int depth) {
    if (elem.empty() || elem[0] == '{')
        return DISP_E_BADVARTYPE;
    std::vector<Variant> items;
    msg.enterContainer(elem);
    while (sd_bus_message_at_end(RawMessage::Get(msg), 0) == 0) {
        Variant item;
        HRESULT hr = ReadValue(bus, msg, elem, item, sender, depth + 1);
        if (Failed(hr))
            return hr;
        items.push_back(std::move(item));
    }
    msg.exitContainer();
    out = Variant::Array(std::move(items));
    return S_OK;
}

HRESULT ReadTagged(BusLink &bus, sdbus::Message &msg, Variant &out, const std::string &sender, int depth) {
    msg.enterStruct("sv");
    std::string tag;
    msg >> tag;
    std::string type, contents;
    msg.peekType(type, contents);
    msg.enterVariant(contents);
    HRESULT hr = S_OK;
    if (tag == "empty" || tag == "null") {
        Variant ignored;
        hr = ReadValue(bus, msg, contents, ignored, sender, depth + 1);
        out = tag == "empty" ? Variant() : Variant::Null();
    } else if (tag == "date" && contents == "d") {
        double d;
        msg >> d;
        out = Variant::Date(d);
    } else if (tag == "error" && contents == "i") {
        int32_t code;
        msg >> code;
        out = Variant::Error(code);
    } else if (tag == "dispatch" && contents == "(so)") {
        std::string owner;
        sdbus::ObjectPath path;
        msg.enterStruct("so");
        msg >> owner >> path;
        msg.exitStruct();
        IDispatch *p = nullptr;
        hr = ResolveRef(bus, owner, path, sender, &p);
        if (Succeeded(hr))
            out = Variant::AdoptDispatch(p);
    } else {
        hr = DISP_E_BADVARTYPE;
    }
    if (Succeeded(hr)) {
        msg.exitVariant();
        msg.exitStruct();
    }
    return hr;
}

// One value of a basic D-Bus type from the message.
template <class T> T ReadPlain(sdbus::Message &msg) {
    T v;
    msg >> v;
    return v;
}

HRESULT ReadValue(BusLink &bus, sdbus::Message &msg, const std::string &sig, Variant &out,
                  const std::string &sender, int depth) {
    if (depth > 32)
        return DISP_E_BADVARTYPE;
    if (sig == "n") {
        out = Variant::I2(ReadPlain<int16_t>(msg));
    } else if (sig == "i") {
        out = Variant::I4(ReadPlain<int32_t>(msg));
    } else if (sig == "b") {
        out = Variant::Bool(ReadPlain<bool>(msg));
    } else if (sig == "d") {
        out = Variant::R8(ReadPlain<double>(msg));
    } else if (sig == "s") {
        out = Variant::Str(std::string_view(ReadPlain<std::string>(msg)));
    } else if (sig == "o") {
        out = Variant::Str(std::string_view(ReadPlain<sdbus::ObjectPath>(msg)));
    } else if (sig == "g") {
        out = Variant::Str(std::string_view(ReadPlain<sdbus::Signature>(msg)));
    } else if (sig == "y") {
        out = Variant::I2(ReadPlain<uint8_t>(msg));
    } else if (sig == "q") {
        out = Variant::I4(ReadPlain<uint16_t>(msg));
    } else if (sig == "u") {
        out = FromWide(ReadPlain<uint32_t>(msg));
    } else if (sig == "x") {
        out = FromWide(ReadPlain<int64_t>(msg));
    } else if (sig == "t") {
        const uint64_t v = ReadPlain<uint64_t>(msg);
        out = v <= static_cast<uint64_t>(INT32_MAX) ? Variant::I4(static_cast<int32_t>(v))
                                                    : Variant::R8(static_cast<double>(v));
    } else if (sig == "ay") {
        const void *data = nullptr;
        size_t size = 0;
        if (sd_bus_message_read_array(RawMessage::Get(msg), 'y', &data, &size) < 0)
            return E_INVALIDARG;
        const auto *bytes = static_cast<const uint8_t *>(data);
        out = Variant::Bytes(std::vector<uint8_t>(bytes, bytes + size));
    } else if (sig == "v") {
        return ReadVariant(bus, msg, out, sender);
    } else if (sig == "(sv)") {
        return ReadTagged(bus, msg, out, sender, depth);
    } else if (sig.size() > 1 && sig[0] == 'a') {
        return ReadArray(bus, msg, sig.substr(1), out, sender, depth);
    } else {
        return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

} // namespace

void WriteVariant(BusLink &bus, sdbus::Message &msg, const Variant &value, const std::string &peer) {
    const Variant &v = value.Deref();
    switch (v.Type()) {
    case VT_I2:
        WritePlain(msg, "n", v.GetI2());
        break;
    case VT_I4:
        WritePlain(msg, "i", v.GetI4());
        break;
    case VT_BOOL:
        WritePlain(msg, "b", v.GetBool());
        break;
    case VT_R8:
        WritePlain(msg, "d", v.GetR8());
        break;
    case VT_BSTR:
        WritePlain(msg, "s", Utf16ToUtf8(v.GetStr()));
        break;
    case VT_ARRAY | VT_UI1: {
        msg.openVariant("ay");
        const auto &bytes = v.GetBytes();
        static const uint8_t none = 0;
        if (sd_bus_message_append_array(RawMessage::Get(msg), 'y', bytes.empty() ? &none : bytes.data(),
                                        bytes.size()) < 0)
            throw sdbus::Error("org.freedesktop.DBus.Error.NoMemory", "Cannot append a byte array");
        msg.closeVariant();
        break;
    }
    case VT_ARRAY | VT_VARIANT:
        msg.openVariant("av");
        msg.openContainer("v");
        for (const Variant &item : v.GetArray())
            WriteVariant(bus, msg, item, peer);
        msg.closeContainer();
        msg.closeVariant();
        break;
    case VT_NULL:
        WriteTagged(msg, "null", "b", [&] { msg << false; });
        break;
    case VT_DATE:
        WriteTagged(msg, "date", "d", [&] { msg << v.GetDate(); });
        break;
    case VT_ERROR: {
        int32_t code = v.GetError();
        WriteTagged(msg, "error", "i", [&] { msg << code; });
        break;
    }
    case VT_DISPATCH: {
        // Named references, not a structured binding: clang 14, which builds the fuzz
        // targets, cannot capture a binding in the lambda below.
        const auto ref = RefFor(bus, v.GetDispatch(), peer);
        const auto &owner = ref.first;
        const auto &path = ref.second;
        WriteTagged(msg, "dispatch", "(so)", [&] {
            msg.openStruct("so");
            msg << owner << sdbus::ObjectPath(path);
            msg.closeStruct();
        });
        break;
    }
    case VT_EMPTY:
    default:
        WriteTagged(msg, "empty", "b", [&] { msg << false; });
        break;
    }
}

HRESULT ReadVariant(BusLink &bus, sdbus::Message &msg, Variant &out, const std::string &sender) {
    std::string type, contents;
    msg.peekType(type, contents);
    if (type != "v")
        return DISP_E_BADVARTYPE;
    msg.enterVariant(contents);
    HRESULT hr = ReadValue(bus, msg, contents, out, sender, 0);
    if (Succeeded(hr))
        msg.exitVariant();
    return hr;
}

HRESULT ReadVariantArray(BusLink &bus, sdbus::Message &msg, std::vector<Variant> &out,
                         const std::string &sender) {
    out.clear();
    msg.enterContainer("v");
    while (sd_bus_message_at_end(RawMessage::Get(msg), 0) == 0) {
        Variant v;
        HRESULT hr = ReadVariant(bus, msg, v, sender);
        if (Failed(hr))
            return hr;
        out.push_back(std::move(v));
    }
    msg.exitContainer();
    return S_OK;
}

void WriteVariantArray(BusLink &bus, sdbus::Message &msg, const std::vector<Variant> &values,
                       const std::string &peer) {
    msg.openContainer("v");
    for (const Variant &v : values)
        WriteVariant(bus, msg, v, peer);
    msg.closeContainer();
}

void WriteObjectRef(BusLink &bus, sdbus::Message &msg, IDispatch *obj, const std::string &peer) {
    auto [owner, path] = RefFor(bus, obj, peer);
    msg.openStruct("so");
    msg << owner << sdbus::ObjectPath(path);
    msg.closeStruct();
}

HRESULT ReadObjectRef(BusLink &bus, sdbus::Message &msg, IDispatch **out, const std::string &sender) {
    std::string owner;
    sdbus::ObjectPath path;
    msg.enterStruct("so");
    msg >> owner >> path;
    msg.exitStruct();
    return ResolveRef(bus, owner, path, sender, out);
}

std::string FormatErrorMessage(HRESULT hr, int32_t code, const std::string &text) {
    char head[48];
    std::snprintf(head, sizeof head, "[0x%08X %d] ", static_cast<uint32_t>(hr), code);
    return head + text;
}

void ParseErrorReply(const std::string &name, const std::string &message, HRESULT *hr, ExcepInfo *error) {
    HRESULT status = E_FAIL;
    int32_t code = 0;
    std::string text = message;
    if (name == kErrorName) {
        unsigned int raw = 0;
        int c = 0, used = 0;
        if (std::sscanf(message.c_str(), "[0x%8X %d] %n", &raw, &c, &used) == 2 && used > 0) {
            status = static_cast<HRESULT>(raw);
            code = c;
            text = message.substr(static_cast<size_t>(used));
        }
    } else if (name == "org.freedesktop.DBus.Error.AccessDenied") {
        status = E_ACCESSDENIED;
    } else if (name == "org.freedesktop.DBus.Error.NoReply") {
        status = message.find("timed out") != std::string::npos ? RPC_E_TIMEOUT : RPC_E_SERVER_DIED;
    } else if (name == "org.freedesktop.DBus.Error.Timeout" ||
               name == "org.freedesktop.DBus.Error.TimedOut") {
        status = RPC_E_TIMEOUT;
    } else if (name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
               name == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
               name == "org.freedesktop.DBus.Error.Disconnected") {
        status = RPC_E_SERVER_DIED;
    } else if (name == "org.freedesktop.DBus.Error.UnknownObject" ||
               name == "org.freedesktop.DBus.Error.UnknownMethod" ||
               name == "org.freedesktop.DBus.Error.UnknownInterface") {
        status = RPC_E_DISCONNECTED;
    } else if (name == "org.freedesktop.DBus.Error.InvalidArgs") {
        status = E_INVALIDARG;
    }
    if (hr != nullptr)
        *hr = status;
    if (error != nullptr) {
        error->scode = status;
        error->code = code;
        error->description = text.empty() ? HResultText(status) : text;
        error->source = name;
    }
}

} // namespace vlcom::detail
