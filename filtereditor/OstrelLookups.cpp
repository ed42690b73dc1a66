// Lookups of field and reference-type names in the built-in definition, and
// the destination and parse-method questions. See OstrelLookups.h.
#include "OstrelLookups.h"

#include <vector>

#include "CapModel.h"
#include "OstrelStrings.h"
#include "database/model/TDBMDefinition.h"
#include "database/native/TZorlDBMDbDef.h"
#include "ui_listctrls.h"
#include "ui_types.h"

namespace {

// Turns field and reference-type numbers into the labels of the built-in definition, turns list
// names back into numbers, and asks before some changes of destination or parse method. A label
// lookup walks from the definition to the reference type and, for a field, on to the field; a gap
// at any step ends in the same "none specified" string. The lists, the choice strings and the
// reverse lookups build their names through the same helpers, so a name taken from a list matches
// when it is compared again.
const TDBMFieldDefType *FindField(int refType, int field) {
    const TDBMDatabaseDef *def = GetDefaultDatabaseDef();
    const TDBMRefDefType *type = def ? def->GetRefType(refType) : nullptr;
    return type ? type->GetField(field) : nullptr;
}

bool AskYesNo(const std::string &text) {
    return OstrelMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Field value kinds of the definition.
enum {
    kKindRefId = 2,
    kKindTermList = 3,
    kKindString = 4,
    kKindText = 5,
    kKindDate = 6,
    kKindUnused = 7,
    kKindPeriodical = 8,
    kKindReprint = 9
};

} // namespace

// `out` is overwritten and returned by reference, so two calls that share one string leave only
// the later name. -1 is answered before the definition is asked, and a field the definition lacks
// gets no number even with `withNumber`.
std::string &GetFieldName(int field, std::string &out, int refType, bool withNumber) {
    if (field == kSourceField) {
        out = OstrelString(kStrSource);
        return out;
    }
    const TDBMFieldDefType *def = FindField(refType, field);
    if (!def) {
        out = OstrelString(kStrNoneSpecified);
        return out;
    }
    out = def->GetLabel();
    if (withNumber)
        out += (field < 10 ? " [0" : " [") + std::to_string(field) + "]";
    return out;
}

std::string &GetRefTypeName(int refType, std::string &out) {
    const TDBMDatabaseDef *def = GetDefaultDatabaseDef();
    const TDBMRefDefType *type = def ? def->GetRefType(refType) : nullptr;
    out = type && !type->GetLabel().empty() ? type->GetLabel() : OstrelString(kStrNoneSpecified);
    return out;
}

const std::string &GetParseMethodName(int method) {
    static const std::string kNone;
    // The method number is added to the base id, so the string ids must lie in the order of the
    // method numbers.
    return method >= kParseNormal && method <= kParseDate ? OstrelString(kStrParseMethodBase + method)
                                                          : kNone;
}

int GetDefaultParseMethod(int field) {
    if (field == kSourceField)
        return kParseSource;
    const TDBMFieldDefType *def = FindField(kGenericRefType, field);
    if (!def)
        return kParseNone;
    switch (def->GetValueKind()) {
    case kKindRefId:
    case kKindString:
    case kKindText:
    case kKindUnused:
        // Fields 9 and 10 take page parsing only when their kind is one of these four; a date kind
        // in field 9 would still give kParseDate.
        return field == 9 || field == 10 ? kParsePages : kParseNormal;
    case kKindTermList:
        return def->GetIsAuthorField() ? kParseAuthor : kParseMultiKey;
    case kKindDate:
        return kParseDate;
    case kKindPeriodical:
        return kParsePeriodical;
    case kKindReprint:
        return kParseReprint;
    default:
        return kParseNone;
    }
}

bool ConfirmSourceChange(int oldField, int oldMethod, int newField, int newMethod, int refType) {
    if (oldField == 0)
        return true;
    if (oldField == newField)
        return false;
    std::string label;
    // Only a step into or out of source parsing is asked about; going from field 4 to field 7 with
    // ordinary methods falls through to true.
    if (newMethod == kParseSource)
        return AskYesNo(
            FormatOstrelString(kStrChangeToSource, {GetFieldName(oldField, label, refType, true)}));
    if (oldMethod == kParseSource)
        return AskYesNo(
            FormatOstrelString(kStrChangeFromSource, {GetFieldName(newField, label, refType, true)}));
    return true;
}

bool ConfirmParseMethodChange(int currentMethod, int field, int defaultMethod, int refType) {
    if (currentMethod == kParseNone)
        return true;
    if (currentMethod == defaultMethod || field == 0)
        return false;
    // ConfirmSourceChange holds the question for steps into or out of source parsing, so none is
    // asked here.
    if (currentMethod == kParseSource || defaultMethod == kParseSource)
        return true;
    std::string label;
    const std::string &name = GetParseMethodName(defaultMethod);
    return AskYesNo(
        FormatOstrelString(kStrChangeParseMethod, {GetFieldName(field, label, refType, true), name, name}));
}

namespace {
// The fields of the lists, in list order.
std::vector<int> ListFields(bool withSource) {
    // Field 1 is left out: with the source the list is 0, -1, 2, 3 and so on up to 37, which makes
    // 38 entries, otherwise 37.
    std::vector<int> fields{0};
    if (withSource)
        fields.push_back(kSourceField);
    for (int field = 2; field <= kMaxField; ++field)
        fields.push_back(field);
    return fields;
}
} // namespace

std::string FieldChoiceName(int field, int refType) {
    std::string label;
    return GetFieldName(field, label, refType, field != 0);
}

void FillFieldList(CComboBox &list, int refType, bool withSource) {
    list.ResetContent();
    for (int field : ListFields(withSource)) {
        int index = list.AddString(FieldChoiceName(field, refType));
        // The data goes to the index AddString returned, not to a running count, so name and
        // number stay paired in a sorted list; a negative index means nothing was added. -1 is
        // sign-extended, so readers must cast the data back to a signed type.
        if (index >= 0)
            list.SetItemData(index, static_cast<std::uintptr_t>(static_cast<intptr_t>(field)));
    }
}

std::string FieldChoiceList(int refType, bool withSource) {
    std::string out;
    for (int field : ListFields(withSource))
        out += (out.empty() ? "" : "\n") + FieldChoiceName(field, refType);
    return out;
}

int FieldOfChoice(const std::string &name, int refType, bool withSource, int current) {
    if (FieldChoiceName(current, refType) == name)
        return current;
    for (int field : ListFields(withSource))
        if (FieldChoiceName(field, refType) == name)
            return field;
    return current;
}

void FillRefTypeList(CComboBox &list) {
    list.ResetContent();
    std::string name;
    for (int type = 1; type <= kMaxRefType; ++type) {
        int index = list.AddString(GetRefTypeName(type, name));
        if (index >= 0)
            list.SetItemData(index, static_cast<std::uintptr_t>(type));
    }
}

std::string RefTypeChoiceList() {
    std::string out, name;
    for (int type = 1; type <= kMaxRefType; ++type)
        out += (type == 1 ? "" : "\n") + GetRefTypeName(type, name);
    return out;
}

int RefTypeOfChoice(const std::string &name, int current) {
    std::string own;
    // The range test keeps a current number outside 1..35 from matching through the shared name
    // and being handed back.
    if (current >= 1 && current <= kMaxRefType && GetRefTypeName(current, own) == name)
        return current;
    for (int type = 1; type <= kMaxRefType; ++type)
        if (GetRefTypeName(type, own) == name)
            return type;
    return 0;
}
