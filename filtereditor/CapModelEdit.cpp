// Editing operations on the filter model: removal with relinking, resets,
// deep copies, and the invariant check. See CapModelEdit.h.
#include "CapModelEdit.h"

#include <new>

#include "CapParseOptions.h"
#include "CapStatus.h"

namespace {

// Tests both ends, so on an empty list no index passes. The edits below lean on it to leave the
// model unchanged for a bad index.
template <typename T> bool InRange(const std::vector<T> &list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

// Entry k follows definition k of parallel lists (own tags, subfields).
void RelinkParallel(std::vector<std::unique_ptr<CCapTagDefinition>> &tags, std::vector<CCapTagInfo> &infos) {
    // Stops at the shorter list; entries beyond the last definition keep the link they had.
    for (size_t k = 0; k < infos.size() && k < tags.size(); ++k)
        infos[k].fDefinition = tags[k].get();
}

// The definition list decides: when `index` is outside it, the entries stay untouched too. Erasing
// a definition frees it, so its entry has to go in the same call or it would point at freed
// storage. Both erasures use the same index, which keeps the later pairs together.
void RemoveParallel(std::vector<std::unique_ptr<CCapTagDefinition>> &tags, std::vector<CCapTagInfo> &infos,
                    int index) {
    if (!InRange(tags, index))
        return;
    tags.erase(tags.begin() + index);
    if (InRange(infos, index))
        infos.erase(infos.begin() + index);
    RelinkParallel(tags, infos);
}

// `to` is the place the element has afterwards, in either direction. Moving 0 to 2 in A B C D
// first leaves B C D, and inserting at 2 gives B C A D. False means that nothing moved, which lets
// callers skip the follow-up on default indexes.
template <typename T> bool Move(std::vector<T> &list, int from, int to) {
    if (!InRange(list, from) || !InRange(list, to) || from == to)
        return false;
    T moving = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(moving));
    return true;
}

// Keeps a default index on the same element after element `index` was
// removed; the first element becomes the default when the default itself goes.
void FollowRemoval(int16_t &defaultIndex, int index) {
    // With default 2, removing 0 gives 1, removing 2 gives 0 and removing 3 changes nothing. An
    // emptied list also ends with default 0.
    if (defaultIndex > index)
        --defaultIndex;
    else if (defaultIndex == index)
        defaultIndex = 0;
}

// Keeps a default index on the same element after a move from `from` to `to`.
void FollowMove(int16_t &defaultIndex, int from, int to) {
    // Only elements between the two places shift, by one. With default 2, moving 0 to 3 closes the
    // gap before it and gives 1; moving 3 to 1 pushes it up to 3; moving 2 to 0 takes the default
    // along to 0.
    if (defaultIndex == from)
        defaultIndex = static_cast<int16_t>(to);
    else if (from < defaultIndex && defaultIndex <= to)
        --defaultIndex;
    else if (to <= defaultIndex && defaultIndex < from)
        ++defaultIndex;
}

// Null when the tag has another kind of parse object or none, so the result serves both as the
// test and as the access.
const CCapSourceParse *SourceParseOf(const CCapTagDefinition &tag) {
    return dynamic_cast<const CCapSourceParse *>(tag.fOptions.get());
}

// Declared ahead because the two checks call each other: a tag may hold subfields, which are tag
// definitions with entries of their own.
std::string CheckParallel(const std::vector<std::unique_ptr<CCapTagDefinition>> &tags,
                          const std::vector<CCapTagInfo> &infos, const std::string &where);

// The recursion ends at tags without a source parse, which have no inner lists to check.
std::string CheckTag(const CCapTagDefinition &tag, const std::string &where) {
    if (const CCapSourceParse *source = SourceParseOf(tag))
        return CheckParallel(source->fSubfields, source->fSubfieldInfos, where + " subfields");
    return {};
}

std::string CheckParallel(const std::vector<std::unique_ptr<CCapTagDefinition>> &tags,
                          const std::vector<CCapTagInfo> &infos, const std::string &where) {
    // Equal counts must be settled first, since the loop indexes the entries by the definitions'
    // count.
    if (tags.size() != infos.size())
        return where + ": " + std::to_string(tags.size()) + " definitions but " +
               std::to_string(infos.size()) + " entries";
    for (size_t k = 0; k < tags.size(); ++k) {
        if (!tags[k])
            return where + ": definition " + std::to_string(k) + " missing";
        if (infos[k].fDefinition != tags[k].get())
            return where + ": entry " + std::to_string(k) + " not linked to its definition";
        // `where` grows on the way down, so a break deep inside reads like "database 0 reference
        // type 1 tag 2 subfields: entry 0 not linked to its definition".
        std::string inner = CheckTag(*tags[k], where + " tag " + std::to_string(k));
        if (!inner.empty())
            return inner;
    }
    return {};
}

} // namespace

// ---- removal ----

void RemoveDatabase(CCapService &service, int index) {
    if (!InRange(service.fDatabases, index))
        return;
    service.fDatabases.erase(service.fDatabases.begin() + index);
    FollowRemoval(service.fDefaultDatabase, index);
}

void RemoveCommonTag(CCapService &service, int index) {
    if (!InRange(service.fCommonTags, index))
        return;
    service.fCommonTags.erase(service.fCommonTags.begin() + index);
    for (auto &db : service.fDatabases)
        for (auto &type : db->fRefTypes)
            RemoveCommonEntry(*type, index);
    // Must wait until the entries are erased, as it pairs by index. With common tags A B C and A
    // removed, relinking first would tie the old entry 1 to C, and erasing entry 0 would then
    // leave C's link where B's belongs.
    RelinkCommonEntries(service);
}

void RemoveRefType(CCapDatabase &database, int index) {
    if (!InRange(database.fRefTypes, index))
        return;
    database.fRefTypes.erase(database.fRefTypes.begin() + index);
    FollowRemoval(database.fDefaultRefType, index);
}

void RemoveTag(CCapRefTypeDefinition &type, int index) {
    RemoveParallel(type.fTags, type.fTagInfos, index);
}

// Touches one reference type only and leaves the filter's definitions alone. The counts match
// again only when the definition goes too, as in RemoveCommonTag, which calls this for each type.
void RemoveCommonEntry(CCapRefTypeDefinition &type, int index) {
    if (InRange(type.fCommonInfos, index))
        type.fCommonInfos.erase(type.fCommonInfos.begin() + index);
}

void RemoveSubfield(CCapSourceParse &parse, int index) {
    RemoveParallel(parse.fSubfields, parse.fSubfieldInfos, index);
}

void RemoveAt(CCapReplaceList &list, int index) {
    if (InRange(list.fItems, index))
        list.fItems.erase(list.fItems.begin() + index);
}

void RemoveAt(CCapCharRun &run, int index) {
    if (InRange(run.fSets, index))
        run.fSets.erase(run.fSets.begin() + index);
}

// ---- reordering ----

void MoveDatabase(CCapService &service, int from, int to) {
    if (Move(service.fDatabases, from, to))
        FollowMove(service.fDefaultDatabase, from, to);
}

void MoveCommonTag(CCapService &service, int from, int to) {
    if (!Move(service.fCommonTags, from, to))
        return;
    // The same two indexes apply in each reference type because entry k belongs to common
    // definition k; the order of the entries has to change exactly as that of the definitions did.
    for (auto &db : service.fDatabases)
        for (auto &type : db->fRefTypes)
            Move(type->fCommonInfos, from, to);
    RelinkCommonEntries(service);
}

void MoveRefType(CCapDatabase &database, int from, int to) {
    if (Move(database.fRefTypes, from, to))
        FollowMove(database.fDefaultRefType, from, to);
}

void MoveTag(CCapRefTypeDefinition &type, int from, int to) {
    // The entries are tested before anything moves; otherwise a definition could move while its
    // entry stayed behind, and the override texts and include flags would end up with other tags.
    if (!InRange(type.fTagInfos, from) || !InRange(type.fTagInfos, to))
        return;
    if (Move(type.fTags, from, to))
        Move(type.fTagInfos, from, to);
    RelinkParallel(type.fTags, type.fTagInfos);
}

// ---- appending ----

int AddCommonTag(CCapService &service) {
    if (!service.AddCommonTag())
        return 0;
    RelinkCommonEntries(service);
    return 1;
}

int AddSubfield(CCapSourceParse &parse) {
    return parse.AddSubfield();
}

int AddReplace(CCapReplaceList &list) {
    // A full list gets the same answer as a lack of storage: 0, with the list as it was.
    if (list.fItems.size() >= static_cast<size_t>(CCapBuffer::kMaxLength))
        return 0;
    try {
        list.fItems.emplace_back();
    } catch (const std::bad_alloc &) {
        return 0;
    }
    return 1;
}

// ---- resets ----

void Reset(CCapTagInfo &info) {
    info.fInclude = 1;
    info.fTagOverride.AssignBytes(nullptr, 0);
    info.fDestinationOverride = 0;
    info.fDefinition = nullptr;
}

void Reset(CCapTagDefinition &tag) {
    tag.fRemoveTag = 1;
    tag.fTag.AssignBytes(nullptr, 0);
    tag.fEndsBefore.AssignBytes(nullptr, 0);
    tag.fEndsAfter.AssignBytes(nullptr, 0);
    tag.fDestination = 0;
    // The method and its object are reset together, so no settings of an earlier method remain on
    // a tag that has none.
    tag.fParseMethod = kParseNone;
    tag.fOptions.reset();
    tag.fReplaceList.Clear();
}

void Reset(CCapReplace &item) {
    item = CCapReplace();
}

void Reset(CCapRefTypeDefinition &type) {
    type.Clear();
}

void Reset(CCapDatabase &database) {
    database.Clear();
    database.fName.clear();
    database.fDefaultRefType = 0;
}

// ---- copies ----

void Assign(CCapTagInfo &target, const CCapTagInfo &source) {
    target.fInclude = source.fInclude;
    target.fTagOverride = source.fTagOverride;
    target.fDestinationOverride = source.fDestinationOverride;
    // The link still points at the source's definition. A copy that goes into another list must
    // set it to its own definition afterwards, as CopyTagList and the reference type copy do.
    target.fDefinition = source.fDefinition;
}

// Turns an allocation failure into a return code, so the larger copies can hand it up with a plain
// test of `rc`.
int CopyFrom(CCapCharRun &target, const CCapCharRun &source) {
    try {
        target.fSets = source.fSets;
    } catch (const std::bad_alloc &) {
        return kCapNoMemory;
    }
    return 0;
}

int CopyFrom(CCapReplaceList &target, const CCapReplaceList &source) {
    try {
        target.fItems = source.fItems;
    } catch (const std::bad_alloc &) {
        return kCapNoMemory;
    }
    return 0;
}

int CopyParseFrom(CCapTagDefinition &target, const CCapTagDefinition &source) {
    target.fParseMethod = source.fParseMethod;
    // Gives the target a new parse object before the settings are copied, so the two tags don't
    // share one.
    if (int rc = target.CreateParseOptions(source.fParseMethod))
        return rc;
    // When either side has no parse object there are no settings to carry over; the method alone
    // is the whole copy.
    if (!target.fOptions || !source.fOptions)
        return 0;
    // A source parse is copied through its subfields, so that each new entry points at the new
    // definition and not into the source. This recurses by way of CopyTagList and the tag copy, as
    // deep as the subfields are nested.
    if (const CCapSourceParse *from = SourceParseOf(source)) {
        auto *to = dynamic_cast<CCapSourceParse *>(target.fOptions.get());
        if (!to)
            return 0;
        to->fInOrder = from->fInOrder;
        return CopySubfieldsFrom(*to, *from);
    }
    target.fOptions->Assign(*source.fOptions);
    return 0;
}

int CopyFrom(CCapTagDefinition &target, const CCapTagDefinition &source) {
    target.fTag = source.fTag;
    target.fRemoveTag = source.fRemoveTag;
    target.fEndsBefore = source.fEndsBefore;
    target.fEndsAfter = source.fEndsAfter;
    target.fDestination = source.fDestination;
    if (int rc = CopyParseFrom(target, source))
        return rc;
    // Comes last: when the parse copy fails, the target still has the replace list it had before.
    return CopyFrom(target.fReplaceList, source.fReplaceList);
}

namespace {

// Copies the tag definitions `from` with their entries `fromInfos` onto the end of `tags`
// and `infos`, each added by add() (false: out of storage) and its entry pointing at its
// own copy.
template <class Add>
int CopyTagList(std::vector<std::unique_ptr<CCapTagDefinition>> &tags, std::vector<CCapTagInfo> &infos,
                const std::vector<std::unique_ptr<CCapTagDefinition>> &from,
                const std::vector<CCapTagInfo> &fromInfos, Add add) {
    for (size_t k = 0; k < from.size(); ++k) {
        // add() has to append to both lists, because the lines below take the last element of each
        // as the new pair.
        if (!add())
            return kCapNoMemory;
        CCapTagDefinition &tag = *tags.back();
        if (k < fromInfos.size())
            Assign(infos.back(), fromInfos[k]);
        // Follows Assign, which brought the source's link along, and precedes the tag copy, so
        // that a tag whose copy fails halfway is still properly linked.
        infos.back().fDefinition = &tag;
        if (int rc = CopyFrom(tag, *from[k]))
            return rc;
    }
    return 0;
}

} // namespace

int CopySubfieldsFrom(CCapSourceParse &target, const CCapSourceParse &source) {
    // Target and source must be two objects, since clearing the target would otherwise empty the
    // source before it is read.
    target.fSubfields.clear();
    target.fSubfieldInfos.clear();
    return CopyTagList(target.fSubfields, target.fSubfieldInfos, source.fSubfields, source.fSubfieldInfos,
                       [&] { return target.AddSubfield(); });
}

int CopyFrom(CCapRefTypeDefinition &target, const CCapRefTypeDefinition &source,
             const CCapService &targetFilter) {
    target.Clear();
    target.fRefType = source.fRefType;
    if (int rc = CopyFrom(target.fIdentifier, source.fIdentifier))
        return rc;
    // Common-tag entries first, so the reference type is whole (one entry per
    // common tag) even when a tag copy below runs out of storage.
    for (int k = 0; k < targetFilter.CommonTagCount(); ++k) {
        if (!target.AddCommonInfo())
            return kCapNoMemory;
        CCapTagInfo &entry = target.fCommonInfos.back();
        // With two common tags in the target filter and three source entries, k takes 0 and 1 and
        // the third is dropped. With only one source entry, k = 1 fails this test and keeps the
        // entry as AddCommonInfo made it.
        if (static_cast<size_t>(k) < source.fCommonInfos.size())
            Assign(entry, source.fCommonInfos[static_cast<size_t>(k)]);
        // Links to the target filter's definition, also when the source belongs to another filter
        // whose definitions may be gone sooner.
        entry.fDefinition = targetFilter.fCommonTags[static_cast<size_t>(k)].get();
    }
    return CopyTagList(target.fTags, target.fTagInfos, source.fTags, source.fTagInfos,
                       [&] { return target.AddTag(); });
}

int CopyFrom(CCapDatabase &target, const CCapDatabase &source, const CCapService &targetFilter) {
    Reset(target);
    target.fName = source.fName;
    target.fDefaultRefType = source.fDefaultRefType;
    if (int rc = CopyFrom(target.fIdentifier, source.fIdentifier))
        return rc;
    for (const auto &type : source.fRefTypes) {
        // The nothrow form gives null instead of an exception, which the next test turns into the
        // return code.
        std::unique_ptr<CCapRefTypeDefinition> copy(new (std::nothrow) CCapRefTypeDefinition());
        if (!copy)
            return kCapNoMemory;
        int rc = CopyFrom(*copy, *type, targetFilter);
        // Stored before `rc` is looked at, so a reference type copied only in part stays in the
        // database, which then owns it.
        target.fRefTypes.push_back(std::move(copy));
        if (rc)
            return rc;
    }
    return 0;
}

// ---- other ----

void SetName(CCapService &service, const std::string &name) {
    service.fServiceName = name;
}

int SetTagParseMethod(CCapTagDefinition &tag, int method) {
    // The old object goes first, so its settings are lost even when `method` is the one already
    // set.
    tag.fOptions.reset();
    tag.fParseMethod = static_cast<uint8_t>(method);
    return tag.CreateParseOptions(method);
}

// Pairs purely by index, so it is right only once entries and definitions have the same order.
// Call it after a change to the common tags; entries beyond the shorter list keep their link.
void RelinkCommonEntries(CCapService &service) {
    for (auto &db : service.fDatabases)
        for (auto &type : db->fRefTypes)
            for (size_t k = 0; k < type->fCommonInfos.size() && k < service.fCommonTags.size(); ++k)
                type->fCommonInfos[k].fDefinition = service.fCommonTags[k].get();
}

std::string CheckFilterInvariants(const CCapService &service) {
    // Common tags come first: a missing one must be found here, since an entry with a null link
    // would compare equal to it further down.
    for (size_t c = 0; c < service.fCommonTags.size(); ++c) {
        if (!service.fCommonTags[c])
            return "common tag " + std::to_string(c) + " missing";
        std::string inner = CheckTag(*service.fCommonTags[c], "common tag " + std::to_string(c));
        if (!inner.empty())
            return inner;
    }
    for (size_t d = 0; d < service.fDatabases.size(); ++d) {
        const CCapDatabase *db = service.fDatabases[d].get();
        if (!db)
            return "database " + std::to_string(d) + " missing";
        for (size_t r = 0; r < db->fRefTypes.size(); ++r) {
            const CCapRefTypeDefinition *type = db->fRefTypes[r].get();
            std::string where = "database " + std::to_string(d) + " reference type " + std::to_string(r);
            if (!type)
                return where + " missing";
            std::string own = CheckParallel(type->fTags, type->fTagInfos, where);
            if (!own.empty())
                return own;
            // The counts are compared before the loop, which uses the entries' index on the common
            // tags as well.
            if (type->fCommonInfos.size() != service.fCommonTags.size())
                return where + ": " + std::to_string(type->fCommonInfos.size()) + " common-tag entries for " +
                       std::to_string(service.fCommonTags.size()) + " common tags";
            for (size_t k = 0; k < type->fCommonInfos.size(); ++k)
                if (type->fCommonInfos[k].fDefinition != service.fCommonTags[k].get())
                    return where + ": common-tag entry " + std::to_string(k) + " not linked to common tag " +
                           std::to_string(k);
        }
    }
    return {};
}
