// A record as the byte-array variant that carries it to a library program, the record set
// object a program's search answers with, and the start of a program's server.
#pragma once

#include "ArchiveVariant.h"
#include "ComRuntime.h"
#include "IBaseKestrelwood.h"

namespace penroost::link {

template <class T> vlcom::Variant Archived(const T &record) {
    vlcom::Variant v;
    SaveObjectToVariant(v, TObject<const T>(&record));
    return v;
}

// The search's answer `set` as a new `Set` with one reference, the caller's; `missing` is
// the error's text when the answer holds no object.
template <class Set> Set *AnsweredRecordSet(const vlcom::Variant &set, const char *missing) {
    CBasePtr<vlcom::IDispatch> p;
    if (vlcom::Failed(set.ToDispatch(p.Out())) || !p)
        throw vlcom::CComError(vlcom::E_INVALIDARG, missing);
    return Kestrelwood::NewCounted<Set>(p.Detach());
}

// Starts the server `progId` names and attaches `driver` to it; a failed start throws its
// error.
inline void StartServer(vlcom::CDispatchDriver &driver, const std::string &progId) {
    CBasePtr<vlcom::IDispatch> p;
    const vlcom::HRESULT hr = vlcom::ComCreateInstance(progId, p.Out());
    if (vlcom::Failed(hr) || !p)
        throw vlcom::CComError(vlcom::Failed(hr) ? hr : vlcom::E_FAIL);
    driver.Attach(p.Detach());
}

} // namespace penroost::link
