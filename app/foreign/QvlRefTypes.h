// The first sibling product's reference types: the names of its 25 types and
// the labels each gives the 38 slots of a record (empty for a slot the type
// does not use), plus the generic type that index 31 and unknown indexes use.
//
// Contract: the default table is built once and never changes; read-only
// afterwards, so it may be read from any thread.
#pragma once

#include <array>
#include <string>

#include "foreign/QvlFile.h"

namespace qvl {

struct CQVRefType {
    std::string name;
    std::array<std::string, kSlotCount> labels;
};

class CQVRefTypeServer {
public:
    static constexpr int kTypeCount = 25;

    // The process-wide server holding the default types.
    static const CQVRefTypeServer &Instance();

    CQVRefTypeServer() { LoadDefaults(); }
    void LoadDefaults();
    // The type of an index; the generic type for 31 and for indexes outside 0 .. 24.
    const CQVRefType &GetRefType(int index) const;
    bool IsTypeUsed(int index) const { return index >= 0 && index < kTypeCount; }
    // The generic label of a slot.
    const std::string &GenericLabel(int slot) const { return fGeneric.labels.at(static_cast<size_t>(slot)); }

private:
    CQVRefType fGeneric;
    std::array<CQVRefType, kTypeCount> fTypes;
};

} // namespace qvl
