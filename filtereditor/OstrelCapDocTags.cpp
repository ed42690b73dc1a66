// COstrelCapDoc's tag operations: reading, changing, copying and walking the
// common tags, the reference types' entries for them and their own tags.
#include "CapModel.h"
#include "CapModelEdit.h"
#include "OstrelDoc.h"
#include "OstrelHiddenChars.h"
#include "OstrelStrings.h"

namespace {

bool IsFilterWide(const CTagPosition &pos) {
    return pos.fCommon && pos.fDatabase < 0;
}

// Changes a tag through its entry where it has one (a reference type's entry keeps its own
// text and field), else through its definition; false when there is neither.
template <class OnEntry, class OnDefinition>
bool ChangeTag(const COstrelTagObject &object, OnEntry onEntry, OnDefinition onDefinition) {
    if (object.fEntry)
        onEntry(*object.fEntry);
    else if (object.fDefinition)
        onDefinition(*object.fDefinition);
    else
        return false;
    return true;
}

} // namespace

int COstrelCapDoc::TagHintValue(const CTagPosition &pos) {
    return IsFilterWide(pos) ? -1 : pos.fRefType * 65536 + pos.fDatabase + 1;
}

void COstrelCapDoc::TagsChanged(const CTagPosition &pos) {
    SetModifiedFlag();
    SendHint(kHintUpdateTags, TagHintValue(pos));
}

int COstrelCapDoc::GetTagCount(const CTagPosition &pos) {
    if (pos.fCommon)
        return fService->CommonTagCount();
    const CCapRefTypeDefinition *type = fService->GetRefType(pos.fDatabase, pos.fRefType);
    return type ? type->TagCount() : 0;
}

COstrelTagObject COstrelCapDoc::GetTagObject(const CTagPosition &pos) {
    COstrelTagObject object;
    if (pos.fTag < 0)
        return object;
    size_t k = static_cast<size_t>(pos.fTag);
    if (IsFilterWide(pos)) {
        if (k < fService->fCommonTags.size())
            object.fDefinition = fService->fCommonTags[k].get();
        return object;
    }
    CCapRefTypeDefinition *type = fService->GetRefType(pos.fDatabase, pos.fRefType);
    if (!type)
        return object;
    if (pos.fCommon) {
        if (k < type->fCommonInfos.size()) {
            object.fEntry = &type->fCommonInfos[k];
            object.fDefinition = object.fEntry->fDefinition;
        }
    } else if (k < type->fTags.size() && k < type->fTagInfos.size()) {
        object.fEntry = &type->fTagInfos[k];
        object.fDefinition = type->fTags[k].get();
    }
    return object;
}

void COstrelCapDoc::AddTag(const CTagPosition &pos) {
    if (pos.fCommon) {
        if (!AddCommonTag(*fService))
            return;
    } else {
        CCapRefTypeDefinition *type = fService->GetRefType(pos.fDatabase, pos.fRefType);
        if (!type || !type->AddTag())
            return;
    }
    TagsChanged(pos);
}

void COstrelCapDoc::RemoveTag(const CTagPosition &pos) {
    if (!GetTagObject(pos))
        return;
    if (pos.fCommon)
        RemoveCommonTag(*fService, pos.fTag);
    else
        ::RemoveTag(*fService->GetRefType(pos.fDatabase, pos.fRefType), pos.fTag);
    TagsChanged(pos);
}

void COstrelCapDoc::SetTagObject(const CTagPosition &pos, const COstrelTagObject &source) {
    COstrelTagObject target = GetTagObject(pos);
    if (!target || !source)
        return;
    if (target.fEntry && source.fEntry && target.fEntry != source.fEntry) {
        CCapTagDefinition *link = target.fEntry->fDefinition;
        Assign(*target.fEntry, *source.fEntry);
        target.fEntry->fDefinition = link;
    }
    const CCapTagDefinition *from = source.fDefinition ? source.fDefinition : source.fEntry->fDefinition;
    CCapTagDefinition *to = target.fDefinition;
    if (from && to && from != to) {
        Reset(*to);
        fLastError = CopyFrom(*to, *from);
    }
    TagsChanged(pos);
}

void COstrelCapDoc::GetTag(const CTagPosition &pos, int &include, std::string &text, int &field) {
    COstrelDoc::GetTag(pos, include, text, field);
    COstrelTagObject object = GetTagObject(pos);
    if (object.fEntry) {
        include = object.fEntry->fInclude;
        text = std::string(object.fEntry->GetTag().View());
        field = object.fEntry->GetDestination();
    } else if (object.fDefinition) {
        text = std::string(object.fDefinition->fTag.View());
        field = object.fDefinition->fDestination;
    }
}

void COstrelCapDoc::SetTagInclude(const CTagPosition &pos, int include) {
    COstrelTagObject object = GetTagObject(pos);
    if (!object.fEntry)
        return;
    object.fEntry->fInclude = include ? 1 : 0;
    SetModifiedFlag();
}

void COstrelCapDoc::SetTagText(const CTagPosition &pos, const std::string &text) {
    const CCapBuffer stored = StoredBuffer(text);
    if (ChangeTag(
            GetTagObject(pos), [&](CCapTagInfo &entry) { entry.SetTag(stored, !pos.fCommon); },
            [&](CCapTagDefinition &definition) { definition.fTag = stored; }))
        TagsChanged(pos);
}

void COstrelCapDoc::SetTagField(const CTagPosition &pos, int field) {
    if (ChangeTag(
            GetTagObject(pos), [&](CCapTagInfo &entry) { entry.SetDestination(field, !pos.fCommon); },
            [&](CCapTagDefinition &definition) { definition.fDestination = field; }))
        TagsChanged(pos);
}

void COstrelCapDoc::CopyTag(const CTagPosition &pos, COstrelDoc *target, const CTagPosition &targetPos) {
    auto *to = dynamic_cast<COstrelCapDoc *>(target);
    COstrelTagObject source = GetTagObject(pos);
    if (!to || !source)
        return;
    // Appending may move the entries of the source's own list (a copy into the
    // same list or, for a common tag, into every reference type), so the source
    // entry is taken by value first.
    const bool hasEntry = source.fEntry != nullptr;
    CCapTagInfo sourceEntry;
    if (hasEntry)
        Assign(sourceEntry, *source.fEntry);
    const CCapTagDefinition *from = source.fDefinition ? source.fDefinition : sourceEntry.fDefinition;
    CCapService &service = *to->fService;
    CCapTagDefinition *definition = nullptr;
    CCapTagInfo *entry = nullptr;
    if (targetPos.fCommon) {
        if (!AddCommonTag(service))
            return;
        definition = service.fCommonTags.back().get();
    } else {
        CCapRefTypeDefinition *type = service.GetRefType(targetPos.fDatabase, targetPos.fRefType);
        if (!type || !type->AddTag())
            return;
        definition = type->fTags.back().get();
        entry = &type->fTagInfos.back();
    }
    if (from)
        to->fLastError = CopyFrom(*definition, *from);
    if (entry && hasEntry) {
        Assign(*entry, sourceEntry);
        entry->fDefinition = definition;
    }
    to->TagsChanged(targetPos);
}

// ---- walking ----

int COstrelCapDoc::FirstTag(CTagPosition &pos) {
    if (!IsFilterWide(pos) && !fService->GetRefType(pos.fDatabase, pos.fRefType))
        return -1;
    if (GetTagCount(pos) == 0)
        return -1;
    pos.fTag = 0;
    return 0;
}

int COstrelCapDoc::NextTag(CTagPosition &pos, int &include, std::string &text, int &field) {
    if (pos.fTag < 0 || pos.fTag >= GetTagCount(pos) ||
        (!IsFilterWide(pos) && !fService->GetRefType(pos.fDatabase, pos.fRefType)))
        return COstrelDoc::NextTag(pos, include, text, field);
    GetTag(pos, include, text, field);
    ++pos.fTag;
    return 0;
}

// The walk over the whole filter visits these lists in order: the common
// definitions; then per database and reference type, its entries for the
// common tags and its own tags. Moves `pos` to the first place at or after it
// that holds a tag; false past the end.
bool COstrelCapDoc::SettleOverall(CTagPosition &pos) const {
    for (;;) {
        if (IsFilterWide(pos)) {
            if (pos.fTag < fService->CommonTagCount())
                return true;
            pos = CTagPosition{true, 0, 0, 0};
            continue;
        }
        if (pos.fDatabase >= fService->DatabaseCount())
            return false;
        const CCapDatabase &db = *fService->fDatabases[static_cast<size_t>(pos.fDatabase)];
        if (pos.fRefType >= db.RefTypeCount()) {
            pos = CTagPosition{true, pos.fDatabase + 1, 0, 0};
            continue;
        }
        const CCapRefTypeDefinition &type = *db.fRefTypes[static_cast<size_t>(pos.fRefType)];
        int count = pos.fCommon ? static_cast<int>(type.fCommonInfos.size()) : type.TagCount();
        if (pos.fTag < count)
            return true;
        if (pos.fCommon)
            pos = CTagPosition{false, pos.fDatabase, pos.fRefType, 0};
        else
            pos = CTagPosition{true, pos.fDatabase, pos.fRefType + 1, 0};
    }
}

int COstrelCapDoc::FirstTagOverall(CTagPosition &pos) {
    pos = CTagPosition{};
    return SettleOverall(pos) ? 0 : -1;
}

int COstrelCapDoc::NextTagOverall(CTagPosition &pos, std::string &text) {
    if (pos.fTag < 0 || !SettleOverall(pos))
        return COstrelDoc::NextTagOverall(pos, text);
    int include = 1, field = 0;
    GetTag(pos, include, text, field);
    ++pos.fTag;
    return 0;
}

void COstrelCapDoc::MoveTag(const CTagPosition &pos, int to) {
    CTagPosition target = pos;
    target.fTag = to;
    if (!GetTagObject(pos) || !GetTagObject(target))
        return;
    if (pos.fCommon)
        MoveCommonTag(*fService, pos.fTag, to);
    else
        ::MoveTag(*fService->GetRefType(pos.fDatabase, pos.fRefType), pos.fTag, to);
    TagsChanged(pos);
}
