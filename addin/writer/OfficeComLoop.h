// The add-in's automation loop (calls from the library program over the bus, what the
// background formatter's thread posts, timers) driven from the office's own event loop,
// which knows nothing of it: a watcher thread waits on the loop's descriptors and hands each
// wake-up to the office's main thread, which pumps the loop and tells the watcher what to
// wait on next. Without it the loop would run only while a command waits for an answer, and
// a request of the library program would time out while Writer is idle.
//
// Thread: made and destroyed on the office's main thread, after ComInitialize and before
// ComUninitialize.
#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <memory>
#include <thread>

namespace penroost {

class OfficeComLoop {
public:
    explicit OfficeComLoop(const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> &context);
    ~OfficeComLoop(); // stops the watcher and waits for it
    OfficeComLoop(const OfficeComLoop &) = delete;
    OfficeComLoop &operator=(const OfficeComLoop &) = delete;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::thread m_watcher;
};

} // namespace penroost
