// The add-in's own loops driven from the office's event loop, which knows nothing of them:
// the automation loop (calls from the library program over the bus, what the background
// formatter's thread posts, its timers) and the window layer's queue (its posted messages and
// timers, which run the library program's deferred requests). A watcher thread waits on the
// automation loop's descriptors until the next timer of either falls due, and hands each
// wake-up to the office's main thread, which pumps both and tells the watcher what to wait on
// next. Without it they would run only while a command waits for an answer or shows a
// dialog: a request of the library program would time out, or never run, while Writer is
// idle, and instant formatting would never step.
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
