// The base behaviour of the filter document's editing interface: what a
// document without a filter answers, and the labels every list and grid shows.
#include "OstrelDoc.h"

#include <ctime>

#include "CapModel.h"
#include "OstrelHiddenChars.h"
#include "OstrelLookups.h"
#include "OstrelStrings.h"

// Getters here clear their outputs or fill in neutral values, while the changing methods store
// nothing: they mark a document modified and send its views a hint. The label methods are not
// virtual but read through the virtual getters, so a derived document changes its labels by
// overriding GetDatabase, GetRefType or GetTag. Tag changes share this class's own AddTag, which
// packs the position into the hint value. SendHint passes an object on its own stack, so a view
// must not keep the pointer after the update call returns.
void COstrelDoc::SendHint(int hint, int value) {
    COstrelHintValue carried(value);
    UpdateAllViews(nullptr, hint, &carried);
}

std::string &COstrelDoc::GetDatabaseLabel(int database, std::string &out) {
    std::string identifier;
    GetDatabase(database, identifier, out);
    // The description was read straight into out and wins when present; the quoted identifier is
    // the second choice, and the none-specified text appears only when both are empty.
    if (out.empty())
        out = identifier.empty() ? OstrelString(kStrNoneSpecified) : "\"" + identifier + "\"";
    return out;
}

void COstrelDoc::GetDatabase(int, std::string &identifier, std::string &description) {
    identifier.clear();
    description.clear();
}

void COstrelDoc::CopyDatabase(int, COstrelDoc *target) {
    // The source is left untouched, so only the target is marked and its views told; a null target
    // makes the call do nothing.
    if (target) {
        target->SetModifiedFlag();
        target->SendHint(kHintUpdateDatabases);
    }
}

void COstrelDoc::SetDatabaseIdentifier(int database, const std::string &) {
    SetModifiedFlag();
    SendHint(kHintDatabaseIdentifier, database);
}

void COstrelDoc::SetDatabaseDescription(int database, const std::string &) {
    SetModifiedFlag();
    SendHint(kHintDatabaseDescription, database);
}

void COstrelDoc::GetReferenceSeparator(int &kind, std::string &text) {
    kind = 0;
    text.clear();
}

void COstrelDoc::GetServiceName(std::string &name, std::string &description) {
    name.clear();
    description.clear();
}

void COstrelDoc::GetCreated(std::string &name, int64_t &time, int &version, int &revision) {
    name.clear();
    time = static_cast<int64_t>(std::time(nullptr));
    version = 0;
    revision = 201;
}

void COstrelDoc::GetModified(std::string &name, int64_t &time, int &version, int &revision) {
    // The qualified call bypasses an overridden GetCreated, so this default stays an empty name
    // and the current time in a derived class too.
    COstrelDoc::GetCreated(name, time, version, revision);
}

std::string &COstrelDoc::GetRefTypeLabel(int database, int refType, std::string &out) {
    std::string identifier;
    int number = 0;
    GetRefType(database, refType, identifier, number);
    std::string name;
    GetRefTypeName(number, name);
    // A number in range is not enough: if its name is the none-specified text, the label falls
    // back to the quoted identifier.
    if (number >= 1 && number <= kMaxRefType && name != OstrelString(kStrNoneSpecified))
        out = name;
    else
        out = identifier.empty() ? OstrelString(kStrNoneSpecified) : "\"" + identifier + "\"";
    return out;
}

void COstrelDoc::CopyRefType(int, int, COstrelDoc *target, int targetDatabase) {
    if (target) {
        target->SetModifiedFlag();
        target->SendHint(kHintUpdateRefTypes, targetDatabase);
    }
}

void COstrelDoc::MoveRefType(int database, int, int) {
    SetModifiedFlag();
    SendHint(kHintRefTypeMove, database);
}

void COstrelDoc::GetRefType(int, int, std::string &identifier, int &number) {
    identifier.clear();
    number = 0;
}

void COstrelDoc::SetRefTypeIdentifier(int database, int refType, const std::string &) {
    SetModifiedFlag();
    // Both numbers travel in one int, the database in the low 16 bits: type 2 of database 1 gives
    // 131073.
    SendHint(kHintRefTypeIdentifier, refType * 65536 + database);
}

void COstrelDoc::SetRefTypeNumber(int database, int refType, int) {
    SetModifiedFlag();
    SendHint(kHintRefType, refType * 65536 + database);
}

std::string &COstrelDoc::GetTagLabel(const CTagPosition &pos, std::string &out, int refType) {
    int include = 1, field = 0;
    std::string text;
    GetTag(pos, include, text, field);
    if (!text.empty())
        out = "\"" + DisplayText(text) + "\"";
    else
        GetFieldName(field, out, refType, false);
    return out;
}

void COstrelDoc::AddTag(const CTagPosition &pos) {
    SetModifiedFlag();
    // Positions count from 0, so the database is raised by one but the type is not: type index 2
    // in database index 0 gives 131073. The filter's common tags belong to no database and send
    // -1.
    SendHint(kHintUpdateTags,
             pos.fCommon && pos.fDatabase < 0 ? -1 : pos.fRefType * 65536 + pos.fDatabase + 1);
}

void COstrelDoc::RemoveTag(const CTagPosition &pos) {
    COstrelDoc::AddTag(pos);
}

void COstrelDoc::SetTagObject(const CTagPosition &pos, const COstrelTagObject &) {
    COstrelDoc::AddTag(pos);
}

void COstrelDoc::GetTag(const CTagPosition &, int &include, std::string &text, int &field) {
    include = 1;
    text.clear();
    field = 0;
}

void COstrelDoc::SetTagText(const CTagPosition &pos, const std::string &) {
    COstrelDoc::AddTag(pos);
}

void COstrelDoc::SetTagField(const CTagPosition &pos, int) {
    COstrelDoc::AddTag(pos);
}

void COstrelDoc::CopyTag(const CTagPosition &, COstrelDoc *target, const CTagPosition &targetPos) {
    // The qualified call keeps an override of AddTag in the target from running, so the target is
    // only marked and its views told.
    if (target)
        target->COstrelDoc::AddTag(targetPos);
}

int COstrelDoc::NextTag(CTagPosition &, int &include, std::string &text, int &field) {
    include = 1;
    text.clear();
    field = 0;
    return -1;
}

int COstrelDoc::NextTagOverall(CTagPosition &, std::string &text) {
    text.clear();
    return -1;
}

void COstrelDoc::GetStyleSequences(int, std::string &start, std::string &stop) {
    start.clear();
    stop.clear();
}

int COstrelDoc::GetAccessStringId() {
    if (!IsEditable())
        return kStrAccessMaker;
    const std::string &path = GetPathName();
    if (IsReadOnlyFilterFile(path))
        return kStrAccessReadOnly;
    return kStrAccessReadWrite;
}
