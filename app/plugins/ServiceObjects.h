// ServiceObjects.h: what every service shares: the string objects, the stack of running
// service operations (so that call-backs can tell a plug-in its own changes), the mapping of
// database file names to database kinds, and the failure helper of the status convention.
#pragma once

#include "plugins/KWServices.h"

#include <string>
#include <vector>

namespace KWServices {

class IStringImp : public IString {
public:
    void Set(const char *text) override;
    const char *Get() override { return m_text.c_str(); }
    int GetLength() override { return int(m_text.size()); }

protected:
    ~IStringImp() = default;

private:
    std::string m_text;
};

class IStringListImp : public IStringList {
public:
    void Add(const char *text) override;
    int GetCount() override { return int(m_texts.size()); }
    const char *Get(int index) override;

protected:
    ~IStringListImp() = default;

private:
    std::vector<std::string> m_texts;
};

// New objects with count 0.
IString *NewServiceString(const std::string &text);
IStringList *NewServiceStringList(const std::vector<std::string> &texts = {});

// Keeps an object alive for a scope: while a call-back runs (the plug-in may release it
// meanwhile) or while a new object (count 0) is filled before it is handed out.
class CServiceHold {
public:
    explicit CServiceHold(Kestrelwood::IBase *object) : m_object(object) { m_object->Retain(); }
    ~CServiceHold() { m_object->Release(); }
    CServiceHold(const CServiceHold &) = delete;
    CServiceHold &operator=(const CServiceHold &) = delete;

private:
    Kestrelwood::IBase *m_object;
};

// Throws the failure that the status convention turns into the method's failure status.
[[noreturn]] void FailService();
inline void Require(bool condition) {
    if (!condition)
        FailService();
}

// Kinds of running service operations.
enum ServiceOperation : int {
    kOpAddRecord = 1,
    kOpRewriteRecord = 2,
    kOpDeleteRecord = 3,
    kOpOpenDatabase = 4, // also creating
    kOpCloseDatabase = 5,
};

// Pushes one operation for a plug-in while it exists (popped also on failure).
class CServiceOperationGuard {
public:
    CServiceOperationGuard(int pluginNumber, int kind);
    ~CServiceOperationGuard();
    CServiceOperationGuard(const CServiceOperationGuard &) = delete;
    CServiceOperationGuard &operator=(const CServiceOperationGuard &) = delete;
};

// The plug-in number of the innermost running operation when it is of `kind` (a running
// add also counts as a rewrite), else -1.
int GetCurrentServiceOperation(int kind);

// Database kinds of the file names that the database service opens.
struct NormalizedDatabasePath {
    std::string path; // native databases and other kinds without their extension
    int kind;         // 3 native, 1 older format, 5 and 6 the sibling products', 2 other
};
// By the extension, compared without case: none or ".vld" native, ".vl" older format,
// ".qvl" 5 and ".tdt" 6 (both handed on with the extension), anything else 2.
NormalizedDatabasePath NormalizeDatabasePath(const std::string &path);

} // namespace KWServices
