#include "AddinObjects.h"

#include "DeferredRequests.h"
#include "Dispatch.h"
#include "KeyCommandPrefs.h"

#include <cstring>
#include <string>
#include <vector>

namespace penroost {

namespace {

std::function<int32_t()> &MainWindow() {
    static std::function<int32_t()> window;
    return window;
}

class CAddinObject : public vlcom::CDispatchObject {
public:
    // `changedValues`: six for this product (match flag 1), four for the sibling (flag 0).
    explicit CAddinObject(int changedValues) {
        using vlcom::DispArgs;
        AddMethod("GetMainWnd", 0, [](DispArgs &a) {
            a.SetResult(vlcom::Variant::I4(MainWindow() ? MainWindow()() : 0));
        });
        AddMethod("InsertCitations", -1, [](DispArgs &) { QueueInsertCitations(); });
        AddMethod("FormatBibliography", 0, [](DispArgs &) { QueueFormatBibliography(); });
        AddMethod("DisplayAddinPrefs", 0, [](DispArgs &) { QueueDisplayAddinPrefs(); });
        AddMethod("GetKeyboardBinding", 3, [](DispArgs &a) {
            KeyCommandPrefs prefs;
            const HotKey key = prefs.GetHotKey(a.I2(0));
            a.Out(1) = vlcom::Variant::I2(static_cast<int16_t>(key.keyCode));
            a.Out(2) = vlcom::Variant::I2(static_cast<int16_t>(key.modifiers & 0x700));
        });
        AddMethod("ImportTravelingLibrary", 0, [](DispArgs &) { QueueImportTravelingLibrary(); });
        AddMethod("NotifyChangedRecord", changedValues, [changedValues](DispArgs &a) {
            std::vector<std::u16string> values;
            for (int i = 0; i < changedValues; ++i)
                values.push_back(a.Str(static_cast<size_t>(i)));
            QueueNotifyChangedRecord(std::move(values), changedValues == 6 ? 1 : 0);
        });
        AddMethod("NotifyDBStatusChanged", 0, [](DispArgs &) { QueueNotifyDBStatusChanged(); });
        AddMethod("NotifyChangedStyles", 0, [](DispArgs &) { QueueNotifyChangedStyles(); });
    }
};

} // namespace

void SetHostMainWindow(std::function<int32_t()> window) { MainWindow() = std::move(window); }

vlcom::IDispatch *CreateAddinObject(const char *objectClass) {
    int values = 0;
    if (std::strcmp(objectClass, "VLAddin") == 0)
        values = 6;
    else if (std::strcmp(objectClass, "WTAddin") == 0)
        values = 4;
    else
        return nullptr;
    auto *object = new CBaseObject<CAddinObject>(values);
    object->AddRef();
    return object;
}

} // namespace penroost
