// Definition copy and merge between databases (and from the built-in definition).
#include "DefinitionMerge.h"

#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/native/TZorlDBMDbDef.h"

namespace {
// These four fields are treated apart from the rest because an order taken from elsewhere may end
// at field 33.
constexpr int kFirstLateField = 34;
constexpr int kLastLateField = 37;
} // namespace

// The value kind is left alone, so the target goes on storing what it stored before; only what a
// user can choose for the field changes.
void CopyFieldChoices(const TDBMFieldDefType &from, TDBMFieldDefType &to) {
    to.SetLabel(from.GetLabel());
    to.SetInUse(from.GetInUse());
    to.SetIsRequired(from.GetIsRequired());
}

void AddLateFieldsToOrder(TDBMDatabaseDef &definition) {
    for (int type = 0; definition.GetNextRefType(type) != 0;) {
        TDBMRefDefType *def = definition.GetRefType(type);
        if (!def)
            continue;
        // The loop has to run upward: each field is placed behind its predecessor, so 34 must be
        // in the order before 35 can follow it.
        for (int field = kFirstLateField; field <= kLastLateField; ++field)
            def->InsertFieldAfter(field - 1, field);
    }
}

int CopyDefinitionWithLateFields(const TDBMDatabaseDef *source, TDBMDatabaseDef *destination) {
    if (!source || !destination || source == destination)
        return 0;
    // Everything goes out of use first, so a type or field that the source does not list ends up
    // unused instead of keeping its old flag.
    for (int t = 1; t <= TDBMDatabaseDef::kTypes; ++t)
        if (TDBMRefDefType *type = destination->GetRefType(t)) {
            type->SetInUse(0);
            for (int f = 1; f <= TDBMRefDefType::kFields; ++f)
                if (TDBMFieldDefType *field = type->GetField(f))
                    field->SetInUse(0);
        }
    for (int t = 0; source->GetNextRefType(t) != 0;) {
        const TDBMRefDefType *from = source->GetRefType(t);
        TDBMRefDefType *to = destination->GetRefType(t);
        if (!from || !to)
            continue;
        to->SetLabel(from->GetLabel());
        to->SetInUse(from->GetInUse());
        // The old order is wiped before the new one is written. A source order of 20 fields fills
        // positions 1 to 20, and without this the destination's former entries would stay behind
        // it from 21 on.
        for (int position = 1; position <= TDBMRefDefType::kFields; ++position)
            to->SetFieldAt(0, position);
        int position = 0;
        for (int f = 0; from->GetNextField(f) != 0;) {
            // The position advances for every field the source lists, even when one side has no
            // definition to copy choices between, so the order itself is carried over whole.
            ++position;
            const TDBMFieldDefType *field = from->GetField(f);
            TDBMFieldDefType *target = to->GetField(f);
            if (field && target)
                CopyFieldChoices(*field, *target);
            to->SetFieldAt(f, position);
        }
    }
    // This comes after the copy because the loop above has just replaced each order with the
    // source's, which may lack the late fields.
    AddLateFieldsToOrder(*destination);
    return destination->Save();
}

int MergeDatabaseDefinition(const TDBMDatabaseDef *source, TDBMDatabaseDef *destination) {
    if (!source || !destination || source == destination)
        return 0;
    const TDBMDatabaseDef *builtIn = GetDefaultDatabaseDef();
    for (int t = 0; source->GetNextRefType(t) != 0;) {
        const TDBMRefDefType *from = source->GetRefType(t);
        TDBMRefDefType *to = destination->GetRefType(t);
        if (!from || !to)
            continue;
        for (int f = 0; from->GetNextField(f) != 0;) {
            const TDBMFieldDefType *field = from->GetField(f);
            // A field the destination already defines is passed over with its label and flags
            // untouched, so merging the same source again adds nothing.
            if (!field || to->GetField(f))
                continue;
            TDBMFieldDefType *added = NewFieldDef(destination->GetFieldDefPool());
            const TDBMRefDefType *model = builtIn ? builtIn->GetRefType(t) : nullptr;
            // The built-in definition of the same type and field serves as the model, and a
            // general default stands in where it has none.
            if (const TDBMFieldDefType *given = model ? model->GetField(f) : nullptr)
                added->CopyFrom(*given);
            else
                MakeDefaultFieldDef(added, f);
            // The source's label and flags go on last, since filling in the model or the default
            // first would otherwise overwrite them.
            CopyFieldChoices(*field, *added);
            to->SetField(f, added);
        }
    }
    AddLateFieldsToOrder(*destination);
    return destination->Save();
}

bool LacksLateFields(TDBMDataBase &db) {
    const TDBMDatabaseDef *def = db.GetDatabaseDef();
    const TDBMRefDefType *generic = def ? def->GetRefType(TDBMDataBase::kGenericType) : nullptr;
    // A database without a definition or without the generic type answers false, so it is not
    // taken for one that needs the merge.
    return generic && !generic->HasField(kFirstLateField);
}

int MergeBuiltInDefinition(TDBMDataBase &db) {
    return MergeDatabaseDefinition(GetDefaultDatabaseDef(), db.GetDatabaseDef());
}
