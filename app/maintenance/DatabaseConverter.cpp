// The conversion of any database into a new native one.
#include "DatabaseConverter.h"

#include <strings.h>

#include <memory>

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

// Value kinds a field of a kind stores: its own, and any text kind in a text field
// (plain 4, free 5, number 7).
bool IsTextKind(int kind) {
    return kind == 4 || kind == 5 || kind == 7;
}
bool Stores(int fieldKind, int valueKind) {
    return fieldKind == valueKind || (IsTextKind(fieldKind) && IsTextKind(valueKind));
}

int KindOf(const TDBMRefDefType *type, int field) {
    const TDBMFieldDefType *f = type ? type->GetField(field) : nullptr;
    return f ? f->GetValueKind() : 0;
}

const std::string &LabelOf(const TDBMRefDefType *type, int field) {
    static const std::string none;
    const TDBMFieldDefType *f = type ? type->GetField(field) : nullptr;
    return f ? f->GetLabel() : none;
}
} // namespace

CFieldMap CDatabaseConverter::MapFields(const TDBMRefDefType &from, const TDBMRefDefType *to) {
    CFieldMap map{};
    std::array<bool, TDBMRefDefType::kFields + 1> taken{};
    taken[0] = true;
    std::vector<int> moved;
    // A field the destination stores under its own number keeps it.
    for (int f = 1; f <= TDBMRefDefType::kFields; ++f) {
        const int kind = KindOf(&from, f);
        if (kind == 0)
            continue;
        if (!to || Stores(KindOf(to, f), kind)) {
            map[f] = f;
            taken[f] = true;
        } else {
            moved.push_back(f);
        }
    }
    // The others go to a free field of their kind: the one of the same label (keywords
    // to "Keywords", an abstract to "Abstract") or else the first; a value no field of
    // its kind is left for goes, as text, to the first free text field.
    auto pick = [&](int f, bool asText) {
        const int kind = asText ? 5 : KindOf(&from, f);
        int first = 0;
        for (int g = 1; g <= TDBMRefDefType::kFields; ++g) {
            if (taken[g] || !Stores(KindOf(to, g), kind))
                continue;
            if (strcasecmp(LabelOf(to, g).c_str(), LabelOf(&from, f).c_str()) == 0)
                return g;
            if (!first)
                first = g;
        }
        return first;
    };
    for (bool asText : {false, true})
        for (int f : moved) {
            if (map[f] != 0)
                continue;
            if (int g = pick(f, asText)) {
                map[f] = g;
                taken[g] = true;
            }
        }
    return map;
}

// The value of `value` as a free text, for a field that cannot hold its kind.
static std::unique_ptr<TDBMBaseRefFieldType> AsFreeText(const TDBMBaseRefFieldType &value) {
    std::string text;
    if (const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(&value)) {
        for (int i = 0; i <= list->GetLastIndex(); ++i)
            if (const TDBMBasicSimpKeyType *term = list->GetTerm(i)) {
                TDBMString plain;
                term->GetText().GetPlainText(plain, 1, 0);
                if (!std::string(plain).empty())
                    text += (text.empty() ? "" : "; ") + std::string(plain);
            }
    } else {
        value.GetPlainText(text);
    }
    auto out = std::make_unique<TDBMFreeTextType>(TDBMString(text));
    out->SetEmpty(text.empty() ? 1 : 0);
    return out;
}

int CDatabaseConverter::MapReference(const TDBMDatabaseDef *sourceDef, const TDBMDatabaseDef *destDef,
                                     TDBMReference &ref) {
    const int type = ref.GetRefType();
    const TDBMRefDefType *to = destDef ? destDef->GetRefType(type) : nullptr;
    const TDBMRefDefType *from = sourceDef ? sourceDef->GetRefType(type) : nullptr;
    if (!to)
        return 0;
    // The fields as this reference holds them: a value's own kind where the definition
    // gives none or another; a field the source defines without a kind holds what the
    // destination's field of its number holds (so does every field of a source without a
    // definition), so that no value of another field takes its place.
    TDBMRefDefType described;
    for (int f = 1; f <= TDBMRefDefType::kFields; ++f) {
        const TDBMBaseRefFieldType *v = ref.GetField(f);
        int defined = KindOf(from, f);
        if (defined == 0 && (!from || from->GetField(f)))
            defined = KindOf(to, f);
        const int kind = v && !v->IsEmpty() ? v->GetKind() : defined;
        if (kind == 0)
            continue;
        TDBMFieldDefType *field = NewFieldDef(nullptr);
        field->SetLabel(LabelOf(from, f));
        field->SetValueKind(defined != 0 && Stores(defined, kind) ? defined : kind);
        described.SetField(f, field);
    }
    const CFieldMap map = MapFields(described, to);
    TDBMReference out(type);
    out.GetRecNum() = ref.GetRecNum();
    int unplaced = 0;
    for (int f = 2; f <= TDBMRefDefType::kFields; ++f) {
        const TDBMBaseRefFieldType *value = ref.GetField(f);
        if (!value || value->IsEmpty())
            continue;
        const int g = map[f];
        if (g == 0) {
            ++unplaced;
            continue;
        }
        std::unique_ptr<TDBMBaseRefFieldType> v;
        if (Stores(KindOf(to, g), value->GetKind()))
            v = value->Clone();
        if (!v)
            v = AsFreeText(*value);
        out.SetField(g, std::move(v));
    }
    ref = std::move(out);
    return unplaced;
}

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
        // A field goes where the references' values of that field go.
        const CFieldMap map = MapFields(*from, to);
        for (int f = 0; from->GetNextField(f) != 0;) {
            const TDBMFieldDefType *field = from->GetField(f);
            TDBMFieldDefType *target = map[f] ? to->GetField(map[f]) : nullptr;
            if (!field || !target)
                continue;
            target->SetLabel(field->GetLabel());
            target->SetInUse(field->GetInUse() || AlwaysIncluded(t, map[f]) ? 1 : 0);
            target->SetIsRequired(field->GetIsRequired() || map[f] == 1 || map[f] == 2 ? 1 : 0);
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
            m_counts.unplacedValues +=
                MapReference(source.GetDatabaseDef(), destination.GetDatabaseDef(), ref);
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
