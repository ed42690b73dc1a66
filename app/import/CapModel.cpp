// Records of the filter model: defaults, the add and override operations, and
// each record's values in the raw stream, in the order given in CapService.cpp.
#include "CapModel.h"

#include <ctime>
#include <new>

#include "CapFilterIO.h"
#include "CapParseOptions.h"
#include "CapStatus.h"

// ---- properties, text style, reference format ----

CCapProperties::CCapProperties() : fCreated(static_cast<int64_t>(std::time(nullptr))) {
    // Both times start out equal; Write replaces the modified one on every save.
    fModified = fCreated;
}

// Each step runs only if the one before returned 0, so the first failure ends the chain and the
// remaining fields keep their former values. The sequence is the file layout and must match Write.
int CCapProperties::Read(CCapReader &in) {
    int32_t created, modified;
    int rc;
    if ((rc = in.Flag(fReadOnly)) || (rc = in.Text(fCreatedBy)) || (rc = in.Int32(created)) ||
        (rc = in.Int16(fCreatedPlatform)) || (rc = in.Int16(fCreatedVersion)) ||
        (rc = in.Text(fModifiedBy)) || (rc = in.Int32(modified)) || (rc = in.Int16(fModifiedPlatform)) ||
        (rc = in.Int16(fModifiedVersion)) || (rc = in.Text(fDescription)))
        return rc;
    // Going through uint32_t keeps times with the top bit set positive: 0x80000000 becomes
    // 2147483648, not a negative number.
    fCreated = static_cast<uint32_t>(created);
    fModified = static_cast<uint32_t>(modified);
    return 0;
}

// Saving also changes the record in memory, since the stamps are refreshed before they are
// written. Results of the single writes are not checked here; failed writes are remembered by the
// writer.
int CCapProperties::Write(CCapWriter &out) {
    fModified = fFixedTime ? fFixedTime : static_cast<int64_t>(std::time(nullptr));
    fModifiedPlatform = 0;
    fModifiedVersion = CCapService::kVersion;
    // The created values are copied from the modified ones, so both stamps agree exactly. The flag
    // is not reset here and applies to the next save too, until someone clears it.
    if (fStampCreation) {
        fCreated = fModified;
        fCreatedPlatform = fModifiedPlatform;
        fCreatedVersion = fModifiedVersion;
    }
    out.Flag(fReadOnly);
    out.Text(fCreatedBy);
    out.Int32(static_cast<int32_t>(fCreated & 0xFFFFFFFF));
    out.Int16(fCreatedPlatform);
    out.Int16(fCreatedVersion);
    out.Text(fModifiedBy);
    out.Int32(static_cast<int32_t>(fModified & 0xFFFFFFFF));
    out.Int16(fModifiedPlatform);
    out.Int16(fModifiedVersion);
    return out.Text(fDescription);
}

int CCapTextAttribute::Read(CCapReader &in) {
    if (int rc = in.Block(fStart))
        return rc;
    return in.Block(fStop);
}

int CCapTextAttribute::Write(CCapWriter &out) const {
    out.Block(fStart);
    return out.Block(fStop);
}

int CCapTextStyle::Read(CCapReader &in) {
    if (int rc = in.Flag(fAnsi))
        return rc;
    // The stream holds no count for the attributes: exactly kStyles pairs are read in enum order.
    // Adding or reordering styles therefore changes the file layout.
    for (auto &a : fAttributes)
        if (int rc = a.Read(in))
            return rc;
    return 0;
}

int CCapTextStyle::Write(CCapWriter &out) const {
    out.Flag(fAnsi);
    for (const auto &a : fAttributes)
        if (int rc = a.Write(out))
            return rc;
    return 0;
}

int CCapRefFormat::Read(CCapReader &in) {
    int rc;
    if ((rc = fSeparator.Read(in)) || (rc = in.Flag(fSeparatorIsTag)) || (rc = in.Flag(fSeparatorBegins)))
        return rc;
    return 0;
}

int CCapRefFormat::Write(CCapWriter &out) const {
    fSeparator.Write(out);
    out.Flag(fSeparatorIsTag);
    return out.Flag(fSeparatorBegins);
}

// ---- replacements ----

int CCapReplace::Read(CCapReader &in) {
    uint8_t forward;
    int rc;
    if ((rc = in.Byte(forward)) || (rc = in.Block(fFindFrom)) || (rc = in.Block(fFindTo)) ||
        (rc = in.Flag(fToFieldEnd)) || (rc = in.Block(fReplaceWith)) || (rc = in.Int16(fNumberToReplace)))
        return rc;
    // Read as an unsigned byte, unlike the flags: 0xFF becomes 255 here, where Flag would give -1.
    fForward = forward;
    return 0;
}

int CCapReplace::Write(CCapWriter &out) const {
    uint8_t forward = static_cast<uint8_t>(fForward & 0xFF);
    out.Raw(&forward, 1);
    out.Block(fFindFrom);
    out.Block(fFindTo);
    out.Flag(fToFieldEnd);
    out.Block(fReplaceWith);
    return out.Int16(fNumberToReplace);
}

int CCapReplaceList::Read(CCapReader &in) {
    return ReadCounted(in, fItems);
}

int CCapReplaceList::Write(CCapWriter &out) const {
    return WriteCounted(out, fItems);
}

// ---- tags ----

CCapTagDefinition::CCapTagDefinition() = default;
CCapTagDefinition::~CCapTagDefinition() = default;

// Drops only the options and the replacements; tag texts, destination and parse method keep their
// values.
void CCapTagDefinition::Clear() {
    if (fOptions)
        fOptions->Clear();
    fOptions.reset();
    fReplaceList.Clear();
}

int CCapTagDefinition::CreateParseOptions(int method) {
    // The former options go first, so a method without options, or a failed allocation, leaves the
    // pointer null.
    fOptions.reset();
    switch (method) {
    case kParseNormal:
        fOptions.reset(new (std::nothrow) CCapNormalParse());
        break;
    case kParseMultiKey:
    // Author tags share the options class of multi-key tags; only the stored method tells them
    // apart.
    case kParseAuthor:
        fOptions.reset(new (std::nothrow) CCapMultiKeyParse());
        break;
    case kParsePeriodical:
        fOptions.reset(new (std::nothrow) CCapPeriodicalParse());
        break;
    case kParseReprint:
        fOptions.reset(new (std::nothrow) CCapReprintParse());
        break;
    case kParseSource:
        fOptions.reset(new (std::nothrow) CCapSourceParse());
        break;
    // Covers no parsing, pages and dates, and also unknown method numbers from a file: all succeed
    // without an options object.
    default:
        return 0;
    }
    return fOptions ? 0 : kCapNoMemory;
}

int CCapTagDefinition::Read(CCapReader &in) {
    int16_t dest;
    int rc;
    if ((rc = in.Flag(fRemoveTag)) || (rc = in.Block(fTag)) || (rc = in.Block(fEndsBefore)) ||
        (rc = in.Block(fEndsAfter)) || (rc = in.Int16(dest)) || (rc = in.Byte(fParseMethod)))
        return rc;
    fDestination = dest;
    // The method byte is the only hint at which options follow, so the matching object must exist
    // before its values can be read. Where there is none, the replacement list follows directly.
    if ((rc = CreateParseOptions(fParseMethod)))
        return rc;
    if (fOptions && (rc = fOptions->Read(in)))
        return rc;
    return fReplaceList.Read(in);
}

int CCapTagDefinition::Write(CCapWriter &out) const {
    out.Flag(fRemoveTag);
    out.Block(fTag);
    out.Block(fEndsBefore);
    out.Block(fEndsAfter);
    out.Int16(fDestination);
    out.Raw(&fParseMethod, 1);
    // Options are written only for methods that have them, of the kind the
    // method calls for; a reader makes them from the method.
    if (fOptions && fParseMethod >= kParseNormal && fParseMethod <= kParseSource)
        if (int rc = fOptions->Write(out))
            return rc;
    return fReplaceList.Write(out);
}

int CCapTagInfo::Read(CCapReader &in) {
    int16_t dest;
    int rc;
    if ((rc = in.Flag(fInclude)) || (rc = in.Block(fTagOverride)) || (rc = in.Int16(dest)))
        return rc;
    fDestinationOverride = dest;
    return 0;
}

int CCapTagInfo::Write(CCapWriter &out) const {
    out.Flag(fInclude);
    out.Block(fTagOverride);
    return out.Int16(fDestinationOverride);
}

// An empty override means "use the definition's tag". Without a definition the empty override
// itself is returned, so the reference always has an object behind it; it lasts only as long as
// that info or definition.
const CCapBuffer &CCapTagInfo::GetTag() const {
    if (!fTagOverride.IsEmpty() || !fDefinition)
        return fTagOverride;
    return fDefinition->fTag;
}

int CCapTagInfo::GetDestination() const {
    // An override of 0 means "inherit": with 12 in the definition, 0 gives 12, 7 gives 7 and -1
    // gives -1. An info thus cannot express "no field" against a definition that has one.
    if (fDestinationOverride != 0 || !fDefinition)
        return fDestinationOverride;
    return fDefinition->fDestination;
}

void CCapTagInfo::SetTag(const CCapBuffer &text, bool toDefinition) {
    if (toDefinition && fDefinition) {
        // The definition copies the text before the override is emptied, because `text` may be the
        // reference GetTag returned for this very override. The new tag shows in every info that
        // links to this definition and has no override of its own.
        fDefinition->fTag = text;
        fTagOverride.AssignBytes(nullptr, 0);
    } else if (fDefinition && fDefinition->fTag == text)
        fTagOverride.AssignBytes(nullptr, 0);
    else
        fTagOverride = text;
}

void CCapTagInfo::SetDestination(int field, bool toDefinition) {
    if (toDefinition && fDefinition) {
        fDefinition->fDestination = field;
        fDestinationOverride = 0;
    } else if (fDefinition && fDefinition->fDestination == field)
        fDestinationOverride = 0;
    else
        fDestinationOverride = field;
}

// ---- reference types and databases ----

void CCapRefTypeDefinition::Clear() {
    fRefType = 0;
    fIdentifier.Clear();
    // The infos hold plain pointers to these tags, so the two lists must always be emptied
    // together.
    fTags.clear();
    fTagInfos.clear();
    fCommonInfos.clear();
}

// Returns 1 for success and 0 for failure, the reverse of the import statuses. Tag and info are
// appended together, so the same index in both lists belongs to one tag.
int AppendTagDefinition(std::vector<std::unique_ptr<CCapTagDefinition>> &tags,
                        std::vector<CCapTagInfo> &infos) {
    if (tags.size() >= static_cast<size_t>(CCapBuffer::kMaxLength))
        return 0;
    std::unique_ptr<CCapTagDefinition> tag(new (std::nothrow) CCapTagDefinition());
    if (!tag)
        return 0;
    CCapTagInfo info;
    // Taken before the move below; the pointer stays valid because moving a unique_ptr does not
    // move the object it owns.
    info.fDefinition = tag.get();
    tags.push_back(std::move(tag));
    infos.push_back(std::move(info));
    return 1;
}

// Works in two passes because the file holds all definitions first and all infos after them. The
// first pass already appends the linked infos, the second fills in their values.
int ReadTagDefinitions(CCapReader &in, std::vector<std::unique_ptr<CCapTagDefinition>> &tags,
                       std::vector<CCapTagInfo> &infos) {
    int count;
    if (int rc = in.Count(count))
        return rc;
    for (int i = 0; i < count; ++i) {
        // The append does not tell a full list from a lack of memory, so both end as kCapNoMemory.
        if (!AppendTagDefinition(tags, infos))
            return kCapNoMemory;
        if (int rc = tags.back()->Read(in))
            return rc;
    }
    // Infos are addressed from index 0, so both lists must be empty on entry. With two tags
    // already present and a count of 3, infos 0 to 2 would be filled instead of 2 to 4.
    for (int i = 0; i < count; ++i)
        if (int rc = infos[static_cast<size_t>(i)].Read(in))
            return rc;
    return 0;
}

int WriteTagDefinitions(CCapWriter &out, const std::vector<std::unique_ptr<CCapTagDefinition>> &tags,
                        const std::vector<CCapTagInfo> &infos) {
    out.Int16(static_cast<int>(tags.size()));
    for (const auto &t : tags)
        if (int rc = t->Write(out))
            return rc;
    for (const auto &info : infos)
        info.Write(out);
    return 0;
}

int CCapRefTypeDefinition::AddTag() {
    return AppendTagDefinition(fTags, fTagInfos);
}

int CCapRefTypeDefinition::AddCommonInfo() {
    if (fCommonInfos.size() >= static_cast<size_t>(CCapBuffer::kMaxLength))
        return 0;
    fCommonInfos.emplace_back();
    return 1;
}

int CCapRefTypeDefinition::Read(CCapReader &in, const CCapService &service) {
    Clear();
    int16_t type;
    int rc;
    if ((rc = in.Int16(type)) || (rc = fIdentifier.Read(in)))
        return rc;
    fRefType = type;
    if ((rc = ReadTagDefinitions(in, fTags, fTagInfos)))
        return rc;
    // The file has no count for these infos; their number is that of the service's common tags.
    // With four common tags exactly four infos are read, so the common tags must be in place
    // before any reference type is read.
    for (int i = 0; i < service.CommonTagCount(); ++i) {
        if (!AddCommonInfo())
            return kCapNoMemory;
        // The link goes by position alone, so the order of the common tags must be the same as
        // when the file was written.
        fCommonInfos.back().fDefinition = service.fCommonTags[static_cast<size_t>(i)].get();
        if ((rc = fCommonInfos.back().Read(in)))
            return rc;
    }
    return 0;
}

int CCapRefTypeDefinition::Write(CCapWriter &out) const {
    int16_t type = static_cast<int16_t>(fRefType);
    // Low byte first, the same two bytes Int16 would write, which is why Read can use Int16: type
    // 300 gives 0x2C, 0x01.
    uint8_t raw[2] = {static_cast<uint8_t>(type & 0xFF), static_cast<uint8_t>((type >> 8) & 0xFF)};
    out.Raw(raw, 2);
    fIdentifier.Write(out);
    if (int rc = WriteTagDefinitions(out, fTags, fTagInfos))
        return rc;
    // Written without a count, so the list must hold one info for each common tag, in the same
    // order.
    for (const auto &info : fCommonInfos)
        info.Write(out);
    return 0;
}

// The name and the default type index survive; Read overwrites both when it succeeds.
void CCapDatabase::Clear() {
    fIdentifier.Clear();
    fRefTypes.clear();
}

int CCapDatabase::AddRefType(const CCapService &service) {
    if (fRefTypes.size() >= static_cast<size_t>(CCapBuffer::kMaxLength))
        return 0;
    std::unique_ptr<CCapRefTypeDefinition> type(new (std::nothrow) CCapRefTypeDefinition());
    if (!type)
        return 0;
    // Gives the new type one linked info per common tag, in order, as the uncounted list in the
    // file requires.
    for (const auto &tag : service.fCommonTags) {
        type->AddCommonInfo();
        type->fCommonInfos.back().fDefinition = tag.get();
    }
    fRefTypes.push_back(std::move(type));
    return 1;
}

CCapRefTypeDefinition *CCapDatabase::GetDefaultRefType() const {
    // The index comes from the file unchecked and may also point past the list, so callers must
    // expect null, as they must for an empty database.
    if (fDefaultRefType < 0 || fDefaultRefType >= RefTypeCount())
        return nullptr;
    return fRefTypes[static_cast<size_t>(fDefaultRefType)].get();
}

int CCapDatabase::Read(CCapReader &in, const CCapService &service) {
    Clear();
    int rc;
    if ((rc = in.Text(fName)) || (rc = fIdentifier.Read(in)))
        return rc;
    // A type joins the list only after it has been read in full, so a failure leaves just the
    // complete ones before it.
    if ((rc = ReadOwnedList(in, fRefTypes, [&](CCapRefTypeDefinition &t) { return t.Read(in, service); })))
        return rc;
    return in.Int16(fDefaultRefType);
}

int CCapDatabase::Write(CCapWriter &out) const {
    out.Text(fName);
    fIdentifier.Write(out);
    out.Int16(RefTypeCount());
    for (const auto &t : fRefTypes)
        if (int rc = t->Write(out))
            return rc;
    return out.Int16(fDefaultRefType);
}
