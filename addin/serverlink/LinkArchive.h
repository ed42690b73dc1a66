// A record as the byte-array variant that carries it to a library program, and the record
// set object a program's search answers with.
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
    auto *records = new Kestrelwood::CBaseObject<Set>(p.Detach());
    records->Retain();
    return records;
}

} // namespace penroost::link
