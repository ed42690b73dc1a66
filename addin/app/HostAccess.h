// The add-in's two process-wide references to the word processor (its Application object
// and its ribbon), the version helpers, the ribbon refresh helpers and ComEntryGuard, the
// rule every COM entry of the add-in runs inside. The connection object fills and empties
// the references; everything else only reads them.
//
// Thread: user-interface thread.
#pragma once

#include "ComTypes.h"
#include "WordModel.h"

#include <memory>
#include <string>

namespace penroost {

// The ribbon object as the add-in uses it.
class IRibbonUI {
public:
    virtual ~IRibbonUI() = default;
    virtual void Invalidate() = 0;
    virtual void InvalidateControl(const std::u16string &controlId) = 0;
};

std::shared_ptr<wordproc::Application> HostApplication();
void SetHostApplication(std::shared_ptr<wordproc::Application> app); // also forgets the version
std::shared_ptr<IRibbonUI> HostRibbonUI();
void SetHostRibbonUI(std::shared_ptr<IRibbonUI> ribbon);

// The leading digits of the Application's Version, read once and kept; a failed read is
// thrown and tried again at the next call. No Application: E_POINTER.
int GetWordMajorVersion();
bool IsWordVersion10OrLater();
bool IsWordVersion12OrLater();

void InvalidateWholeRibbon();
// The style list control (the product's prefix + "StyleList") on a ribbon-bearing host.
void InvalidateStyleList();

// Runs a COM entry's body: a failure shows what the error ladder shows and gives E_FAIL;
// success gives S_OK. Never throws.
template <class Body> vlcom::HRESULT ComEntryGuard(Body &&body);

void ReportComEntryFailure(std::exception_ptr failure);

template <class Body> vlcom::HRESULT ComEntryGuard(Body &&body) {
    try {
        body();
        return vlcom::S_OK;
    } catch (...) {
        ReportComEntryFailure(std::current_exception());
        return vlcom::E_FAIL;
    }
}

} // namespace penroost
