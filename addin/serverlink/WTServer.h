// The add-in's client of the sibling desktop program's add-in server "Quiverly12.AddinServer":
// WTServer (WT::IServer) calls the program's dispatch members by id, WTRecordSet
// (WT::IRecordSet) its record set, IServerSinkImp (WT::IServerSink) the running program's
// notification object. Records cross as archived byte arrays of the add-in's own records,
// texts as strings; the style list and the current style come from the add-in's profile.
//
// Contract: creating a WTServer does not contact the program; every other operation connects
// first (the object model starts the program when needed) and passes failures through as
// vlcom::CComError. A reply that does not read throws and leaves the caller's out argument as
// it was. User-interface thread only.
#pragma once

#include "Dispatch.h"
#include "ServerInterfaces.h"

namespace penroost {

inline constexpr const char kSiblingServerProgId[] = "Quiverly12.AddinServer";

class WTServer : public WT::IServer {
public:
    virtual ~WTServer() = default;

    PENROOST_DECLARE_WT_SERVER

private:
    vlcom::Variant Call(vlcom::DISPID id, std::vector<vlcom::Variant> args = {});
    vlcom::CDispatchDriver m_driver;
};

class WTRecordSet : public WT::IRecordSet {
public:
    // Adopts one reference of `set`.
    explicit WTRecordSet(vlcom::IDispatch *set) { m_driver.Attach(set); }
    virtual ~WTRecordSet() = default;

    // GetFigure needs at least three lines (XML, image file, caption; a fourth is the kind).
    PENROOST_DECLARE_WT_RECORD_SET

private:
    vlcom::CDispatchDriver m_driver;
};

class IServerSinkImp : public WT::IServerSink {
public:
    // Adopts one reference of `program`.
    explicit IServerSinkImp(vlcom::IDispatch *program) { m_driver.Attach(program); }
    virtual ~IServerSinkImp() = default;
    void OnChangePrefs() override;
    void OnDocumentClosed(int32_t documentId) override;
    void OnRequestExit() override;

private:
    vlcom::CDispatchDriver m_driver;
};

// A new server with one reference; nothing is contacted yet.
WT::IServer *CreateWTServer();
// The running program's notification object found in the running-object table under
// `programId` (count 0: the caller adds its own reference), or null when it is not running.
// Nothing is started.
WT::IServerSink *GetRunningServerSink(const vlcom::Guid &programId);

// The style name without a final ".qvs" (in any case).
std::u16string WithoutStyleExtension(std::u16string name);

} // namespace penroost
