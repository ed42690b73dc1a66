// Default reference types of the first sibling product.
#include "foreign/QvlRefTypes.h"

#include "RefTypeTable.h"

namespace qvl {

static_assert(CQVRefTypeServer::kTypeCount == vl::reftypes::kTypeCount &&
              kSlotCount == vl::reftypes::kSlotCount);

const CQVRefTypeServer &CQVRefTypeServer::Instance() {
    static const CQVRefTypeServer server;
    return server;
}

void CQVRefTypeServer::LoadDefaults() {
    fGeneric.name = "Generic";
    for (int s = 0; s < kSlotCount; ++s)
        fGeneric.labels[static_cast<size_t>(s)] = vl::reftypes::kGenericLabels[s];
    for (int t = 0; t < kTypeCount; ++t) {
        CQVRefType &type = fTypes[static_cast<size_t>(t)];
        const vl::reftypes::RefType &row = vl::reftypes::kTypes[t];
        type.name = row.name;
        type.labels = fGeneric.labels;
        for (int s = 0; s < kSlotCount; ++s)
            if (vl::reftypes::SlotListed(row.unused, s))
                type.labels[static_cast<size_t>(s)].clear();
        for (const vl::reftypes::SlotLabel &own : row.own)
            type.labels[static_cast<size_t>(own.slot)] = own.label;
    }
}

const CQVRefType &CQVRefTypeServer::GetRefType(int index) const {
    return IsTypeUsed(index) ? fTypes[static_cast<size_t>(index)] : fGeneric;
}

} // namespace qvl
