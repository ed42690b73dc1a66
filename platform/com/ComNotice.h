// ComNotice.h: notice windows, the programs' way to tell each other that something they
// share changed. A process makes a notice window of a class; any process of the same user
// finds every window of that class on the bus (who is connected now) and posts it a message
// number, which the window's handler receives on its automation thread. Posting never
// waits for the receiver.
//
// A window is the bus name "org.vellicor.Notice.<class>.<owner>", which the bus drops when
// its process ends; a class name is letters, digits and '_' and starts with a letter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ComTypes.h"

namespace vlcom {

inline constexpr const char *kNoticeBusPrefix = "org.vellicor.Notice.";

using NoticeHandler = std::function<void(uint32_t message)>;

// Makes a window of the class for this process; its bus name goes to *window. One window per
// class and process: a second call for the class replaces the handler. E_INVALIDARG for a
// class name that is not one; RPC_E_UNAVAILABLE without a bus.
HRESULT ComCreateNoticeWindow(const std::string &className, NoticeHandler handler, std::string *window);
HRESULT ComDestroyNoticeWindow(const std::string &window);
// The windows of the class of every process connected now, this one's included, sorted.
HRESULT ComFindNoticeWindows(const std::string &className, std::vector<std::string> &windows);
// Posts the message to a window (of this process or another). MK_E_UNAVAILABLE when the
// window is gone.
HRESULT ComPostNotice(const std::string &window, uint32_t message);

} // namespace vlcom
