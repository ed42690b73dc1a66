// The conversion of any database into a new native one.
#include "DatabaseConverter.h"

#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlCodes.h"

namespace {
constexpr int kGeneric = TDBMDataBase::kGenericType;
bool AlwaysIncluded(int type, int field) {
    return type == kGeneric || field == 1 || field == 2;
}
} // namespace

int CDatabaseConverter::CopyDefinition(const TDBMDatabaseDef &source, TDBMDatabaseDef &destination) {
    for (int t = 1; t <= TDBMDatabaseDef::kTypes; ++t)
        if (TDBMRefDefType *type = destination.GetRefType(t)) {
            type->SetInUse(t == kGeneric ? 1 : 0);
            for (int f = 1; f <= TDBMRefDefType::kFields; ++f)
                if (TDBMFieldDefType *field = type->GetField(f))
                    field->SetInUse(AlwaysIncluded(t, f) ? 1 : 0);
        }
    for (int t = 0; source.GetNextRefType(t) != 0;) {
        const TDBMRefDefType *from = source.GetRefType(t);
        TDBMRefDefType *to = destination.GetRefType(t);
        if (!from || !to)
            continue;
        to->SetLabel(from->GetLabel());
        to->SetInUse(from->GetInUse() || t == kGeneric ? 1 : 0);
        for (int f = 0; from->GetNextField(f) != 0;) {
            const TDBMFieldDefType *field = from->GetField(f);
            TDBMFieldDefType *target = to->GetField(f);
            if (!field || !target)
                continue;
            target->SetLabel(field->GetLabel());
            target->SetInUse(field->GetInUse() || AlwaysIncluded(t, f) ? 1 : 0);
            target->SetIsRequired(field->GetIsRequired() || f == 1 || f == 2 ? 1 : 0);
        }
    }
    return destination.Save();
}

int CDatabaseConverter::ApplySortOrder(TDBMDataBase &destination, const int32_t order[6]) {
    auto *native = dynamic_cast<TZorlDataBase *>(&destination);
    if (!native)
        return 0;
    native->SetStoredSortOrder(order);
    return native->RebuildSortOrderIndex(nullptr, nullptr);
}

int CDatabaseConverter::CopyReferences(TDBMDataBase &source, TDBMDataBase &destination) {
    m_counts = {};
    m_counts.total = static_cast<long>(source.GetRecordCount());
    TDBMWriteBracket bracket(destination);
    if (bracket.BeginResult() != 0)
        return bracket.BeginResult();
    int rc = 0;
    TDBMRecNum rec;
    for (int r = source.GetFirstRecNum(rec, 0); r == 0; r = source.GetNextRecNum(rec, 0)) {
        ++m_counts.done;
        TDBMReference ref;
        if (source.ReadWholeReference(rec, ref) != 0) {
            ++m_counts.readFailures;
        } else {
            ref.GetRecNum() = TDBMRecNum(0u); // the destination numbers it
            if (m_transform)
                m_transform(ref);
            TDBMRecNum added;
            if ((rc = destination.AddReference(added, ref)) != 0)
                break;
            ++m_counts.added;
        }
        if (m_progress && !m_progress(m_counts.done, m_counts.total)) {
            rc = kZorlCancelled;
            break;
        }
    }
    const int end = bracket.End();
    return rc != 0 ? rc : end;
}
