/*
 * Exposes the add-in to library programs as an automation object whose methods are registered by
 * dispatch id. CreateAddinObject maps the class name to a number of changed values, and that
 * number shapes the record notification. Most handlers just queue a request; the window and key
 * binding handlers write their answer into the call's arguments.
 */
#include "AddinObjects.h"

#include "BusContract.h"
#include "DeferredRequests.h"
#include "Dispatch.h"
#include "KeyCommandPrefs.h"

#include <cstring>
#include <string>
#include <vector>

namespace penroost {

namespace {

// The function-local static is built at first use, so SetHostMainWindow works however early it is
// called.
std::function<int32_t()> &MainWindow() {
    static std::function<int32_t()> window;
    return window;
}

class CAddinObject : public vlcom::CDispatchObject {
public:
    // `changedValues`: six for this product (match flag 1), four for the sibling (flag 0).
    explicit CAddinObject(int changedValues) {
        using vlcom::DispArgs;
        using namespace vlbus::Addin;
        using vlbus::Register;
        // The window function is looked up at each call, so one set after this object was created
        // still takes effect. With none set the answer is 0.
        Register(*this, kGetMainWnd,
                 [](DispArgs &a) { a.SetResult(vlcom::Variant::I4(MainWindow() ? MainWindow()() : 0)); });
        Register(*this, kInsertCitations, [](DispArgs &) { QueueInsertCitations(); });
        Register(*this, kFormatBibliography, [](DispArgs &) { QueueFormatBibliography(); });
        Register(*this, kDisplayAddinPrefs, [](DispArgs &) { QueueDisplayAddinPrefs(); });
        Register(*this, kGetKeyboardBinding, [](DispArgs &a) {
            KeyCommandPrefs prefs;
            const HotKey key = prefs.GetHotKey(a.I2(0));
            a.Out(1) = vlcom::Variant::I2(static_cast<int16_t>(key.keyCode));
            // The mask keeps bits 8 to 10 of the modifiers: 0x0341, for example, is answered as
            // 0x0300.
            a.Out(2) = vlcom::Variant::I2(static_cast<int16_t>(key.modifiers & 0x700));
        });
        Register(*this, kImportTravelingLibrary, [](DispArgs &) { QueueImportTravelingLibrary(); });
        Register(
            *this, kNotifyChangedRecord,
            [changedValues](DispArgs &a) {
                std::vector<std::u16string> values;
                for (int i = 0; i < changedValues; ++i)
                    values.push_back(a.Str(static_cast<size_t>(i)));
                // The strings are collected during the call and moved into the queue, because the
                // action runs after the call's arguments are gone. Six values give match flag 1,
                // four give 0.
                QueueNotifyChangedRecord(std::move(values), changedValues == 6 ? 1 : 0);
            },
            changedValues);
        Register(*this, kNotifyDBStatusChanged, [](DispArgs &) { QueueNotifyDBStatusChanged(); });
        Register(*this, kNotifyChangedStyles, [](DispArgs &) { QueueNotifyChangedStyles(); });
    }
};

} // namespace

void SetHostMainWindow(std::function<int32_t()> window) { MainWindow() = std::move(window); }

// Names are compared exactly, including case, and objectClass must not be null because strcmp
// reads it.
vlcom::IDispatch *CreateAddinObject(const char *objectClass) {
    int values = 0;
    if (std::strcmp(objectClass, "VLAddin") == 0)
        values = 6;
    else if (std::strcmp(objectClass, "WTAddin") == 0)
        values = 4;
    else
        return nullptr;
    auto *object = new CBaseObject<CAddinObject>(values);
    // This reference belongs to the caller, who must release it.
    object->AddRef();
    return object;
}

} // namespace penroost
