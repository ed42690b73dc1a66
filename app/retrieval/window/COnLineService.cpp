// The online service seam: the field lookups every service shares and the installed factory.
#include "COnLineService.h"

#include "RetSettings.h"
#include "RetrieveIds.h"

namespace {
// Both are filled together by SetOnlineServiceFactory; an installation replaces the factory and
// the whole name list.
COnLineServiceFactory gFactory;
std::vector<std::string> gNames;
} // namespace

// Takes the full GetFieldList, not the narrower GetSearchFieldList, and keeps its order.
std::vector<std::string> COnLineService::GetDisplayFieldList() const {
    std::vector<std::string> out;
    for (const COnLineField &f : GetFieldList())
        out.push_back(f.name);
    return out;
}

// The comparison is exact and case counts; of two fields with the same name the lower index wins.
int COnLineService::GetFieldIndex(const std::string &name) const {
    const auto &fields = GetFieldList();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// -1 stands both for an unknown name and for a field whose own code is -1; HasField tells them
// apart.
int COnLineService::GetFieldCode(const std::string &name) const {
    const int i = GetFieldIndex(name);
    return i < 0 ? -1 : GetFieldList()[size_t(i)].code;
}

void SetOnlineServiceFactory(COnLineServiceFactory factory, std::vector<std::string> names) {
    gFactory = std::move(factory);
    gNames = std::move(names);
}

std::unique_ptr<COnLineService> CreateOnlineService(const std::string &name, TDBMDataBase *target,
                                                    CFrameWnd *parent) {
    // Calling an empty std::function would throw, so a missing factory answers null instead.
    return gFactory ? gFactory(name, target, parent) : nullptr;
}

const std::vector<std::string> &GetOnlineServiceNames() {
    return gNames;
}

std::string GetLastOnlineServiceName() {
    if (gNames.empty())
        return {};
    // The default 1 means the second name; with a single installed name it is out of range and
    // becomes 0.
    int i = retset::GetInt(retwin::kSecInternetSearch, retwin::kValLastSearch, 1);
    if (i < 0 || i >= static_cast<int>(gNames.size()))
        i = 0;
    return gNames[size_t(i)];
}
