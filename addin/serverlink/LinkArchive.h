// A record as the byte-array variant that carries it to a library program.
#pragma once

#include "ArchiveVariant.h"

namespace penroost::link {

template <class T> vlcom::Variant Archived(const T &record) {
    vlcom::Variant v;
    SaveObjectToVariant(v, TObject<const T>(&record));
    return v;
}

} // namespace penroost::link
