// The output style file: loading every version from 0 to 7 with conversion to the
// version-6 form, saving version 6, the per-type template maps and the citation
// template lookup.
#include "COutputStyleDoc.h"

#include <cstring>
#include <memory>

#include "StyleArchive.h"
#include "VlFolders.h"
#include "database/model/VLDBRecord.h"

namespace {

// The tag before the extended citation layout of version 6, with its zero byte.
constexpr char kLayoutExTag[] = "OSCitationLayoutEx";
constexpr size_t kLayoutExTagSize = sizeof kLayoutExTag; // 19

// The closing slash matters to the prefix test in MakeProgramRelative: with it, "/opt/app/" does
// not match "/opt/app2/x".
std::string ProgramFolder() {
    std::string folder = vl::os::ExecutableFolder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The associated path is kept relative to the program folder when it lies below it.
std::string MakeProgramRelative(const std::string &path) {
    // With the program in "/opt/app/", "/opt/app/Styles/a" is stored as "Styles/a", so the link
    // survives a move of the program folder. Paths elsewhere stay absolute.
    std::string program = ProgramFolder();
    if (!program.empty() && path.compare(0, program.size(), program) == 0)
        return path.substr(program.size());
    return path;
}

// The reverse of MakeProgramRelative. An empty path stays empty, since it means that no file is
// associated; adding the folder would turn it into a path.
std::string ResolveProgramRelative(const std::string &path) {
    if (path.empty() || path[0] == '/')
        return path;
    return ProgramFolder() + path;
}

} // namespace

COutputStyleDoc::COutputStyleDoc() {
    // Templates are encoded and decoded by GetVersion(), so a new document needs the current
    // version before the first one is set.
    m_file.m_version = kStyleCurrentVersion;
}

COutputStyleDoc::~COutputStyleDoc() = default;

// These defaults also fill the gaps of older files: versions below 6 store no bibliography flag
// and keep the 1 set here, and version 0 stores no reference list style.
void COutputStyleDoc::DeleteContents() {
    FreeStyleMap(m_referenceTemplates);
    FreeStyleMap(m_firstCitations);
    FreeStyleMap(m_subsequentCitations);
    m_numericCitation = 0;
    m_citationNumberRun = CStyleRun();
    m_citationLayout = OSCitationLayout();
    m_citationLayoutEx = OSCitationLayoutEx();
    m_includeBibliography = 1;
    m_associatedPath.clear();
    m_referenceListStyle = CReferenceListStyle();
}

// ---- map entries ----

template <class Style>
bool COutputStyleDoc::LoadStyleFromMap(const StyleMap &map, uint16_t type, Style &style) const {
    // When the type has no entry, style stays as the caller passed it; the copy methods rely on
    // this to start from defaults. An entry that fails to decode also returns false, but may have
    // filled style in part.
    auto it = map.find(type);
    if (it == map.end())
        return false;
    try {
        VLArchive ar(it->second);
        style.Serialize(ar, GetVersion());
    } catch (const VLArchiveException &) {
        return false;
    }
    return true;
}

template <class Style>
int COutputStyleDoc::StoreStyleToMap(StyleMap &map, uint16_t type, const Style &style, int version) {
    VLArchive ar;
    // Serialize serves both directions and so is not const; with a storing archive it is used here
    // only to write.
    const_cast<Style &>(style).Serialize(ar, version);
    // Tested before the map is changed, so a template that is too large leaves the previous entry
    // in place.
    if (ar.Buffer().size() > kMaxStyleBlob)
        return kStyleBlobTooLarge;
    map[type] = ar.Buffer();
    return kStyleOk;
}

bool COutputStyleDoc::GetWorkformStyle(uint16_t type, CWorkformStyle &style) const {
    return LoadStyleFromMap(m_referenceTemplates, type, style);
}
int COutputStyleDoc::SetWorkformStyle(uint16_t type, const CWorkformStyle &style) {
    return StoreStyleToMap(m_referenceTemplates, type, style, GetVersion());
}
bool COutputStyleDoc::GetPrimaryCitationStyle(uint16_t type, CCitationStyle &style) const {
    return LoadStyleFromMap(m_firstCitations, type, style);
}
int COutputStyleDoc::SetPrimaryCitationStyle(uint16_t type, const CCitationStyle &style) {
    return StoreStyleToMap(m_firstCitations, type, style, GetVersion());
}
bool COutputStyleDoc::GetAlternateCitationStyle(uint16_t type, CCitationStyle &style) const {
    return LoadStyleFromMap(m_subsequentCitations, type, style);
}
int COutputStyleDoc::SetAlternateCitationStyle(uint16_t type, const CCitationStyle &style) {
    return StoreStyleToMap(m_subsequentCitations, type, style, GetVersion());
}

bool COutputStyleDoc::GetCitationStyle(uint16_t type, bool firstCitation, CCitationStyle &style) const {
    // The type's own templates come before the generic ones, and within each pair the subsequent
    // form comes before the first one. A subsequent citation of type 5 tries subsequent 5, first
    // 5, subsequent generic, first generic; a first citation tries only first 5 and first generic.
    if (!firstCitation && GetAlternateCitationStyle(type, style))
        return true;
    if (GetPrimaryCitationStyle(type, style))
        return true;
    if (!firstCitation && GetAlternateCitationStyle(kGenericRefType, style))
        return true;
    if (GetPrimaryCitationStyle(kGenericRefType, style))
        return true;
    // The caller still gets a template to show, while the false result tells it that no definition
    // was found.
    style.m_template = kNoCitationDefinition;
    return false;
}

CCitationStyle &COutputStyleDoc::GetDefaultCitationStyle() const {
    // One object serves every call and every document, so a caller that needs the value beyond the
    // next call must copy it. Changes made through the reference do not reach the document's maps.
    static CCitationStyle shared;
    GetPrimaryCitationStyle(kGenericRefType, shared);
    if (shared.m_template.IsEmpty())
        shared.m_template = kNoCitationDefinition;
    return shared;
}

void COutputStyleDoc::UpdateNumericCitation() {
    CCitationStyle style;
    GetPrimaryCitationStyle(kGenericRefType, style);
    CFieldNameTable tokens;
    BuildFieldTokens(tokens);
    CTemplateSegmentList list;
    ParseTemplateSegments(tokens, style.m_template.GetText(), list);
    // A template that is empty or does not parse is never numeric. From there on, one segment that
    // is neither a separator, an empty literal nor the citation number is enough to clear the
    // flag: the number followed by a separator gives 1, the number inside literal brackets gives
    // 0.
    bool numeric = list.error == kTemplateOk && !list.segments.empty();
    // The citation number alone, an item separator after it allowed (the new-style
    // wizard ends every field's item with one).
    for (const CTemplateSegment &s : list.segments)
        if (s.kind != kSegSeparator && !(s.kind == kSegLiteral && s.p2 <= s.p1) &&
            (s.kind != kSegField || s.code != kFieldCitationNumber))
            numeric = false;
    m_numericCitation = numeric ? 1 : 0;
    if (numeric) {
        // Only the flags of the template's first run are taken over; the rest of the run returns
        // to its defaults. For a template that is not numeric the run stays as it was.
        m_citationNumberRun = CStyleRun();
        if (style.m_template.GetRunCount() > 0)
            m_citationNumberRun.flags = style.m_template.GetRuns()[0].flags;
    }
}

// ---- file ----

// Reads a map. With `convertFrom` >= 0 every entry is decoded in that version and
// encoded again in version 6; otherwise each entry is decoded once to prove it sound.
template <class Style> void COutputStyleDoc::ReadMap(VLArchive &ar, StyleMap &map, int convertFrom) {
    // Each entry is a type word, a length word and that many bytes. If a type occurs twice, the
    // later entry replaces the earlier one.
    uint16_t count = ar.ReadWord();
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t type = ar.ReadWord();
        uint16_t length = ar.ReadWord();
        std::string blob(length, '\0');
        ar.ReadBytes(blob.data(), length);
        // A fresh object for each entry, so members that an old version does not store get
        // defaults and not the values of the entry before.
        Style style;
        try {
            VLArchive in(blob);
            style.Serialize(in, convertFrom >= 0 ? convertFrom : kStyleCurrentVersion);
        } catch (const VLArchiveException &) {
            throw StyleError(kStyleDamagedTemplate, "a stored template cannot be read");
        }
        // An entry already in the current form keeps its exact bytes; the decoded object served
        // only as the test.
        if (convertFrom < 0) {
            map[type] = std::move(blob);
        } else if (StoreStyleToMap(map, type, style, kStyleCurrentVersion) != kStyleOk) {
            throw StyleError(kStyleBlobTooLarge, "a converted template is too large");
        }
    }
}

void COutputStyleDoc::WriteMap(VLArchive &ar, const StyleMap &map) {
    ar.WriteWord(static_cast<uint16_t>(map.size()));
    for (const auto &[type, blob] : map) {
        // Needed although StoreStyleToMap has a limit too: ReadMap puts current-form entries into
        // the map without measuring them against it. The length is then written as a 16-bit word.
        if (blob.size() > kMaxStyleBlob)
            throw StyleError(kStyleBlobTooLarge, "a template is too large to store");
        ar.WriteWord(type);
        ar.WriteWord(static_cast<uint16_t>(blob.size()));
        ar.WriteBytes(blob.data(), blob.size());
    }
}

// Versions 0 to 5 keep one citation template, the generic one, inline:
//   3 to 5: template (styled), OSCitationLayout record
//   2:      OSCitationLayout record (no template)
//   0, 1:   template, left delimiter, right delimiter, separator (styled), number
//           ranges (byte), range separator (styled)
// then its field formats in the order of CCitationStyle without the template text.
// Author lists whose second abbreviation group (kept for subsequent citations)
// differs from the first make the same template the subsequent one, with the
// second group moved into place.
void COutputStyleDoc::SerializeOldCitationBlock(VLArchive &ar, int version) {
    using namespace styles_ar;
    // Collects the one inline template and its formats, which then go into the maps under the
    // generic type, where GetCitationStyle finds them for every type without an entry of its own.
    CCitationStyle generic;
    if (version >= 3) {
        Styled(ar, generic.m_template);
        m_citationLayout.Serialize(ar);
    } else if (version == 2) {
        m_citationLayout.Serialize(ar);
    } else {
        Styled(ar, generic.m_template);
        Styled(ar, m_citationLayout.m_leftDelimiter);
        Styled(ar, m_citationLayout.m_rightDelimiter);
        Styled(ar, m_citationLayout.m_citationSeparator);
        ByteInt(ar, m_citationLayout.m_numberRanges);
        Styled(ar, m_citationLayout.m_rangeSeparator);
    }
    generic.SerializeFormats(ar, version);
    // Stored before the author groups are moved below, so the first-citation template keeps its
    // own first group.
    if (StoreStyleToMap(m_firstCitations, kGenericRefType, generic, kStyleCurrentVersion) != kStyleOk)
        throw StyleError(kStyleBlobTooLarge, "a converted template is too large");
    bool changed = false;
    for (STYLDLG_Author_Manuscript &a : generic.m_authors) {
        if (a.m_list.SecondGroupDiffers()) {
            // Changes generic itself, which by now serves only as the source of the subsequent
            // template. Without a differing list no subsequent entry is made, and the lookup falls
            // back to the first-citation one.
            a.m_list.CopySecondGroupToFirst();
            changed = true;
        }
    }
    if (changed)
        StoreStyleToMap(m_subsequentCitations, kGenericRefType, generic, kStyleCurrentVersion);
    // Old files do not store the numeric flag, so it is worked out from the template. This reads
    // the map and therefore has to follow the store above.
    UpdateNumericCitation();
}

void COutputStyleDoc::Serialize(VLArchive &ar) {
    using namespace styles_ar;
    if (ar.IsStoring()) {
        // Set ahead of SerializeHeader, which writes this number. The writes that follow must keep
        // the order in which the loading half reads version 6.
        m_file.m_version = kStyleCurrentVersion;
        SerializeHeader(ar);
        ar.WriteString(m_associatedPath.empty() ? std::string() : MakeProgramRelative(m_associatedPath));
        ar.WriteByte(m_numericCitation ? 1 : 0);
        ar << m_citationNumberRun;
        WriteMap(ar, m_firstCitations);
        WriteMap(ar, m_subsequentCitations);
        m_citationLayout.Serialize(ar);
        ar.WriteByte(m_includeBibliography ? 1 : 0);
        WriteMap(ar, m_referenceTemplates);
        m_referenceListStyle.Serialize(ar, kStyleCurrentVersion);
        // Marks the block that follows as present; the loading half looks for these bytes before
        // it reads the extended layout.
        ar.WriteBytes(kLayoutExTag, kLayoutExTagSize);
        m_citationLayoutEx.Serialize(ar);
        return;
    }

    SerializeHeader(ar);
    // The file's own version is kept in a local because m_version is about to change. The map
    // methods decode by GetVersion(), and the entries of a version-3 file, for example, are
    // already in the version-6 form once they are in the maps.
    const int version = m_file.m_version;
    // Templates of older files, and of version 7, are rewritten in the version-6 form.
    const int convertFrom = (version < 6 || version == 7) ? version : -1;
    // Everything kept in memory is in the current form from here on.
    m_file.m_version = kStyleCurrentVersion;
    m_associatedPath = ResolveProgramRelative(ar.ReadString());
    if (version < 6) {
        SerializeOldCitationBlock(ar, version);
    } else {
        m_numericCitation = ar.ReadByte();
        ar >> m_citationNumberRun;
        // The style type has to be named, since it cannot be deduced from the arguments.
        ReadMap<CCitationStyle>(ar, m_firstCitations, convertFrom);
        ReadMap<CCitationStyle>(ar, m_subsequentCitations, convertFrom);
        m_citationLayout.Serialize(ar);
        // Version 7 keeps these values between the citation layout and the bibliography flag,
        // where version 6 has nothing; they must be consumed here or every later read would be
        // shifted.
        if (version == 7) {
            // The byte is read only to move past it; its value is not used.
            ar.ReadByte(); // grouped citations: always off
            m_citationLayoutEx.m_groupedCitations = 0;
            Styled(ar, m_citationLayoutEx.m_groupedSeparator);
            for (int *v : {&m_citationLayoutEx.m_authorNames, &m_citationLayoutEx.m_nameFormat,
                           &m_citationLayoutEx.m_moreAuthors, &m_citationLayoutEx.m_addTitle,
                           &m_citationLayoutEx.m_addLetter, &m_citationLayoutEx.m_letterFormat})
                ByteInt(ar, *v);
        }
        m_includeBibliography = ar.ReadByte();
    }
    ReadMap<CWorkformStyle>(ar, m_referenceTemplates, convertFrom);
    // Version 0 has no such record, so reading one would run into whatever follows.
    if (version != 0)
        m_referenceListStyle.Serialize(ar, version);
    // The extended layout is optional in version 6. A file that ends after the reference list
    // style has fewer than 19 bytes left and keeps the default layout; bytes that do not match the
    // tag are left uninterpreted.
    if (version == 6 && ar.Buffer().size() - ar.Position() >= kLayoutExTagSize) {
        char tag[kLayoutExTagSize];
        ar.ReadBytes(tag, kLayoutExTagSize);
        if (std::memcmp(tag, kLayoutExTag, kLayoutExTagSize) == 0)
            m_citationLayoutEx.Serialize(ar);
    }
}

void COutputStyleDoc::InitNewContents() {
    CWorkformStyle generic;
    generic.m_template = kDefaultReferenceTemplate;
    // The default template is written in display form and has to be converted before
    // SetWorkformStyle encodes it. It goes under the generic type.
    ConvertDisplayToStored(generic.m_template, false);
    SetWorkformStyle(kGenericRefType, generic);
}

// ---- copy requests ----

uint16_t COutputStyleDoc::FindRefTypeOfName(const std::string &name) {
    int type = StyleWorkforms().FindRefType(name);
    // A name that is not found, or any result that is not positive, stands for the generic type.
    return type > 0 ? static_cast<uint16_t>(type) : kGenericRefType;
}

namespace {

// Copies one format through its archive form, so every stored member goes along.
template <class Format> void CopyFormat(const Format &from, Format &to) {
    // Writing and reading use the same version, so the copy decodes exactly what was encoded.
    VLArchive out;
    const_cast<Format &>(from).Serialize(out, kStyleCurrentVersion);
    VLArchive in(out.Buffer());
    to.Serialize(in, kStyleCurrentVersion);
}

template <class Style> void CopyFields(const COSCopyRequest &request, const Style &source, Style &target) {
    // This flag governs the template text alone; each format below follows its own entry in
    // m_fields.
    if (request.m_copyAllFields)
        target.m_template = source.m_template;
    // Field numbers paired by position with the style's arrays: a set m_fields[14] copies
    // m_authors[1], and m_fields[28] copies m_dates[1].
    const int authors[3] = {4, 14, 24}, titles[3] = {3, 13, 23}, dates[2] = {5, 28};
    for (size_t i = 0; i < 3; ++i) {
        if (request.m_fields[static_cast<size_t>(authors[i])])
            CopyFormat(source.m_authors[i], target.m_authors[i]);
        if (request.m_fields[static_cast<size_t>(titles[i])])
            CopyFormat(source.m_titles[i], target.m_titles[i]);
    }
    for (size_t i = 0; i < 2; ++i)
        if (request.m_fields[static_cast<size_t>(dates[i])])
            CopyFormat(source.m_dates[i], target.m_dates[i]);
    if (request.m_fields[11])
        CopyFormat(source.m_journal, target.m_journal);
    if (request.m_fields[9])
        CopyFormat(source.m_pages, target.m_pages);
    if (request.m_fields[7])
        CopyFormat(source.m_keyword, target.m_keyword);
}

} // namespace

void COutputStyleDoc::CopyWorkformDefinitions(const COSCopyRequest &request) {
    const uint16_t sourceType = FindRefTypeOfName(request.m_sourceType);
    CWorkformStyle source;
    // If the source type has no entry, source keeps its defaults and those are what gets copied.
    GetWorkformStyle(sourceType, source);
    for (uint16_t target : request.m_targetTypes) {
        // The source type may be among the targets; copying it onto itself would change nothing.
        if (target == sourceType)
            continue;
        CWorkformStyle style;
        // Loaded first so that everything the request does not select stays as the target had it.
        GetWorkformStyle(target, style);
        CopyFields(request, source, style);
        SetWorkformStyle(target, style);
    }
    SetModifiedFlag(TRUE);
}

// A target without a citation template of its own starts from the defaults.
void COutputStyleDoc::CopyCitationDefinitions(const COSCopyRequest &request, uint16_t sourceType,
                                              StyleMap &map) {
    CCitationStyle source;
    // Looks only in the given map, without the fallbacks of GetCitationStyle, so first and
    // subsequent templates are never mixed.
    LoadStyleFromMap(map, sourceType, source);
    for (uint16_t target : request.m_targetTypes) {
        if (target == sourceType)
            continue;
        CCitationStyle style;
        LoadStyleFromMap(map, target, style);
        CopyFields(request, source, style);
        // Encoded in the document's version, the one LoadStyleFromMap decodes with.
        StoreStyleToMap(map, target, style, GetVersion());
    }
    SetModifiedFlag(TRUE);
}

void COutputStyleDoc::CopyAllCitationDefinitions(const COSCopyRequest &request) {
    // Resolved once, so both maps copy from the same type.
    const uint16_t sourceType = FindRefTypeOfName(request.m_sourceType);
    CopyCitationDefinitions(request, sourceType, m_firstCitations);
    CopyCitationDefinitions(request, sourceType, m_subsequentCitations);
    SetModifiedFlag(TRUE);
}
