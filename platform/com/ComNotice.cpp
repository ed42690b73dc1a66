// Notice windows: a bus name per window, found with the bus daemon's ListNames and posted to
// with a call that expects no reply ("Notice" of the service object, carrying the window's
// name and the message).
#include "ComNotice.h"

#include "ComRuntimeImpl.h"

#include <algorithm>
#include <cctype>

namespace vlcom {

namespace {

using detail::Current;
using detail::Runtime;

bool ValidClassName(const std::string &name) {
    if (name.empty() || name.size() > 100 || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

Runtime *BusRuntime(HRESULT &hr) {
    Runtime *rt = Current(&hr);
    if (rt == nullptr)
        return nullptr;
    if (!rt->bus || rt->bus->Broken()) {
        hr = RPC_E_UNAVAILABLE;
        return nullptr;
    }
    return rt;
}

// ":1.42" as a bus-name element: "c1_42".
std::string OwnerElement(const std::string &unique) {
    std::string out = "c";
    for (char c : unique)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += c;
        else if (c == '.')
            out += '_';
    return out;
}

} // namespace

HRESULT ComCreateNoticeWindow(const std::string &className, NoticeHandler handler, std::string *window) {
    if (!ValidClassName(className) || !handler)
        return E_INVALIDARG;
    HRESULT hr;
    Runtime *rt = BusRuntime(hr);
    if (rt == nullptr)
        return hr;
    const std::string name = kNoticeBusPrefix + className + "." + OwnerElement(rt->bus->UniqueName());
    if (!rt->noticeWindows.count(name)) {
        uint32_t code = 0;
        hr = rt->bus->RequestName(name, false, &code);
        if (Failed(hr))
            return hr;
        if (code != 1 && code != 4) // 1: now the owner; 4: already the owner
            return E_FAIL;
    }
    rt->noticeWindows[name] = std::move(handler);
    if (window != nullptr)
        *window = name;
    return S_OK;
}

HRESULT ComDestroyNoticeWindow(const std::string &window) {
    HRESULT hr;
    Runtime *rt = Current(&hr);
    if (rt == nullptr)
        return hr;
    if (rt->noticeWindows.erase(window) == 0)
        return S_FALSE;
    if (rt->bus && !rt->bus->Broken())
        rt->bus->ReleaseName(window);
    return S_OK;
}

HRESULT ComFindNoticeWindows(const std::string &className, std::vector<std::string> &windows) {
    windows.clear();
    if (!ValidClassName(className))
        return E_INVALIDARG;
    HRESULT hr;
    Runtime *rt = BusRuntime(hr);
    if (rt == nullptr)
        return hr;
    std::vector<std::string> names;
    hr = rt->bus->ListNames(names);
    if (Failed(hr))
        return hr;
    const std::string prefix = kNoticeBusPrefix + className + ".";
    for (const std::string &n : names)
        if (n.size() > prefix.size() && n.compare(0, prefix.size(), prefix) == 0 &&
            n.find('.', prefix.size()) == std::string::npos)
            windows.push_back(n);
    std::sort(windows.begin(), windows.end());
    return S_OK;
}

HRESULT ComPostNotice(const std::string &window, uint32_t message) {
    if (window.compare(0, std::char_traits<char>::length(kNoticeBusPrefix), kNoticeBusPrefix) != 0)
        return E_INVALIDARG;
    HRESULT hr;
    Runtime *rt = BusRuntime(hr);
    if (rt == nullptr)
        return hr;
    if (auto own = rt->noticeWindows.find(window); own != rt->noticeWindows.end()) {
        // This process's own window hears it from its loop, as another's would.
        ComPost([window, message] {
            if (Runtime *now = Current())
                if (auto at = now->noticeWindows.find(window); at != now->noticeWindows.end())
                    at->second(message);
        });
        return S_OK;
    }
    return rt->bus->PostNotice(window, message);
}

namespace detail {

void DeliverNotice(Runtime &rt, const std::string &window, uint32_t message) {
    if (auto at = rt.noticeWindows.find(window); at != rt.noticeWindows.end()) {
        NoticeHandler handler = at->second; // the handler may destroy its window
        handler(message);
    }
}

} // namespace detail

} // namespace vlcom
