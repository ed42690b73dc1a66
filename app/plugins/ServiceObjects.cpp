// Strings, the operation stack and database file names of the services.
#include "plugins/ServiceObjects.h"

#include <strings.h>

namespace KWServices {

void IStringImp::Set(const char *text) {
    // Null keeps the text the object already has instead of emptying it.
    if (text)
        m_text = text;
}

void IStringListImp::Add(const char *text) {
    // A null text still takes a place, as an empty string, so that the caller's indexes stay in
    // step.
    m_texts.emplace_back(text ? text : "");
}

const char *IStringListImp::Get(int index) {
    if (index < 0 || size_t(index) >= m_texts.size())
        return nullptr;
    // The pointer leads into the list's own string; a later Add may move the strings and leave it
    // dangling.
    return m_texts[size_t(index)].c_str();
}

IString *NewServiceString(const std::string &text) {
    auto *s = new Kestrelwood::CBaseObject<IStringImp>();
    s->Set(text.c_str());
    return s;
}

IStringList *NewServiceStringList(const std::vector<std::string> &texts) {
    auto *list = new Kestrelwood::CBaseObject<IStringListImp>();
    for (const std::string &t : texts)
        list->Add(t.c_str());
    return list;
}

// RunService drops the status thrown here and answers its own failure value.
void FailService() {
    throw CServiceError(kServiceGeneric);
}

namespace {

struct RunningOperation {
    int pluginNumber;
    int kind;
};

std::vector<RunningOperation> &Operations() {
    static std::vector<RunningOperation> operations;
    return operations;
}

} // namespace

CServiceOperationGuard::CServiceOperationGuard(int pluginNumber, int kind) {
    Operations().push_back({pluginNumber, kind});
}

// Removes whatever entry is last, so guards must end in the reverse order of their making, as
// scoped locals do.
CServiceOperationGuard::~CServiceOperationGuard() {
    Operations().pop_back();
}

int GetCurrentServiceOperation(int kind) {
    if (Operations().empty())
        return -1;
    // An outer operation is not looked at: while an add runs inside an open, asking for
    // kOpOpenDatabase gives -1.
    const RunningOperation &op = Operations().back();
    if (op.kind == kind || (kind == kOpRewriteRecord && op.kind == kOpAddRecord))
        return op.pluginNumber;
    return -1;
}

NormalizedDatabasePath NormalizeDatabasePath(const std::string &path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // In "/d.dir/Refs" the last dot, at 2, comes before the last slash, at 6, so it belongs to the
    // folder and the name has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {path, 3};
    const char *ext = path.c_str() + dot;
    std::string stem = path.substr(0, dot);
    if (strcasecmp(ext, ".vld") == 0)
        return {stem, 3};
    if (strcasecmp(ext, ".vl") == 0)
        return {stem, 1};
    if (strcasecmp(ext, ".qvl") == 0)
        return {path, 5};
    if (strcasecmp(ext, ".tdt") == 0)
        return {path, 6};
    return {stem, 2};
}

} // namespace KWServices
