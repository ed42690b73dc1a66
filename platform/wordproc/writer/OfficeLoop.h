// Work handed to the office's event loop, run once the call under way has returned.
#pragma once

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include <functional>
#include <stdexcept>
#include <utility>

namespace wordproc::writer {

// One piece of work for the office's loop; what it throws ends there, since nothing
// waits for it.
class OfficeLoopWork : public cppu::WeakImplHelper1<com::sun::star::awt::XCallback> {
public:
    explicit OfficeLoopWork(std::function<void()> work) : m_work(std::move(work)) {}
    void SAL_CALL notify(const com::sun::star::uno::Any &) override {
        try {
            m_work();
        } catch (const std::exception &) {
        } catch (const com::sun::star::uno::Exception &) {
        } catch (...) {
        }
    }

private:
    std::function<void()> m_work;
};

// Queues `work` on the office's loop; an office that is ending takes no more work, and the
// work is then dropped.
inline void
QueueOnOfficeLoop(const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> &context,
                  std::function<void()> work) {
    try {
        rtl::Reference<OfficeLoopWork> call(new OfficeLoopWork(std::move(work)));
        com::sun::star::awt::AsyncCallback::create(context)->addCallback(call.get(),
                                                                         com::sun::star::uno::Any());
    } catch (const com::sun::star::uno::Exception &) {
    }
}

} // namespace wordproc::writer
