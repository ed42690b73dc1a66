// The importers behind IPombixTarget: one object per destination, made by the factory.
// The automation destinations (Tandrel 3 to 5, Vellicor 8 and this product's main program)
// share one class driven by a table of their constants; Quiverly is started with the file;
// the version-7 importer (PombixVl7.h) does its whole transfer in one step.
//
// Every method catches what goes wrong inside it, reports it by the library's rule and
// returns its failure value. An importer also tells the import flow, through the library's
// own IPombixTransferResult, whether its transfer failed in a way its ImportNext answer
// cannot say (a server that could not be created, a file that could not be copied, a
// program that is not there).
#pragma once

#include <string>

#include "BusContract.h"
#include "ComRuntime.h"
#include "Dispatch.h"
#include "IBase.h"
#include "PombixInterfaces.h"
#include "PombixSupport.h"

namespace pombix {

// The library's own interface of its importers (never handed to other programs).
extern const Guid IID_IPombixTransferResult;
class IPombixTransferResult : public vlcom::IUnknown {
public:
    virtual int32_t TransferFailed() = 0;
};

// The automation layer for the life of an importer: importers may be used by a client
// that never set it up itself.
class CComScope {
public:
    CComScope() : m_ok(vlcom::Succeeded(vlcom::ComInitialize())) {}
    ~CComScope() {
        if (m_ok)
            vlcom::ComUninitialize();
    }
    CComScope(const CComScope &) = delete;
    CComScope &operator=(const CComScope &) = delete;

private:
    bool m_ok;
};

// What every importer shares: the object count, QueryInterface and the failure mark.
class CPombixTargetBase : public IPombixTarget, public IPombixTransferResult {
public:
    HRESULT QueryInterface(const Guid &iid, void **out) override;
    int32_t TransferFailed() override { return m_failed ? 1 : 0; }

    // Defaults of the destinations that need nothing: nonzero, nothing done.
    int32_t HasOptions() override { return 0; }
    int32_t EditOptions() override { return 1; }
    void FinishImport() override {}
    int32_t GetProgressTotal() override { return 0; }
    int32_t GetProgressPosition() override { return 0; }

protected:
    void MarkFailed() { m_failed = true; }

private:
    bool m_failed = false;
    LiveObject m_live;
};

// The constants of one automation destination.
struct AutomationDestination {
    const char *subkey;                            // settings subkey
    const char *server;                            // class of the import server
    const char *programClass;                      // class whose registration names the program
    const char *programKey;                        // "LocalServer" or "LocalServer32"
    bool startCall;                                // method 1 in Connect
    bool restoreFocus;                             // give the focus back after the start call
    bool shortPaths;                               // paths handed over and stored in their short form
    vlcom::DISPID firstSetter;                     // SetDatabase; the later methods follow in order
    FileQuestion database, definition, taggedFile; // folders relative to the program folder
};

extern const AutomationDestination kTandrel3, kTandrel4, kTandrel5, kVellicor8, kVellicor9;

class CPombixAutomationTarget : public CPombixTargetBase {
public:
    explicit CPombixAutomationTarget(const AutomationDestination &d) : m_d(d) {}

    int32_t Connect() override;
    int32_t ChooseDatabase(char *buffer) override;
    int32_t SetDatabase(const char *path) override;
    int32_t ChooseDefinition(char *buffer) override;
    int32_t SetDefinition(const char *path) override;
    int32_t ChooseTaggedFile(char *buffer) override;
    int32_t SetTaggedFile(const char *path) override;
    int32_t StartImport() override;
    int32_t ImportNext() override;
    void FinishImport() override;
    int32_t GetProgressTotal() override;
    int32_t GetProgressPosition() override;

private:
    // Calls the method with the dispatch id; a failure inside throws.
    vlcom::Variant Call(vlcom::DISPID id, std::vector<vlcom::Variant> args = {});
    // The destination's dispatch id of a method of the import file object: the setters and
    // the later methods keep their order from the first setter on.
    vlcom::DISPID MethodId(vlbus::ImportFile::Id method) const;
    int32_t Choose(const FileQuestion &q, char *buffer);
    int32_t SetPath(vlcom::DISPID id, const char *path);

    CComScope m_com; // first: it outlives the server connection
    const AutomationDestination &m_d;
    vlcom::CDispatchDriver m_server;
};

class CPombixQuiverly : public CPombixTargetBase {
public:
    int32_t Connect() override { return 1; }
    int32_t ChooseDatabase(char *) override { return 1; }
    int32_t SetDatabase(const char *) override { return 1; }
    int32_t ChooseDefinition(char *) override { return 1; }
    int32_t SetDefinition(const char *) override { return 1; }
    int32_t ChooseTaggedFile(char *buffer) override;
    int32_t SetTaggedFile(const char *path) override;
    int32_t StartImport() override { return 1; }
    int32_t ImportNext() override;

private:
    std::string m_file;
};

// New importers with their first reference.
IPombixTarget *NewTd3();
IPombixTarget *NewTd4();
IPombixTarget *NewTd5();
IPombixTarget *NewVl7();
IPombixTarget *NewVl8();
IPombixTarget *NewVl9();
IPombixTarget *NewQv4();

// Takes one reference on a new object of T and returns it as IPombixTarget.
template <class T, class... Args> IPombixTarget *NewTarget(Args &&...args) {
    auto *t = new CBaseObject<T>(std::forward<Args>(args)...);
    t->AddRef();
    return t;
}

} // namespace pombix
