// The styles folder, style display names and style classification.
#include "StyleFiles.h"

#include <cctype>
#include <filesystem>

#include "COutputStyleDoc.h"
#include "ProductSettings.h"
#include "StyleArchive.h"
#include "TString.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "database/model/TDBMSimpKey.h"

namespace {

// Finds the styles folder, converts between style paths and display names, and classifies styles
// for queries. For classification, templates are parsed into lists of field codes;
// ComputeStyleValues tests those lists to pick a citation kind and keeps the leading codes of a
// reference template. COutputStyleQuery::Matches then compares a query with these values alone,
// without the style document.
std::string WithSlash(std::string folder) {
    // An empty folder stays empty, so a path built on it is relative instead of starting at the
    // root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Splits a path into folder (with '/'), file name and extension (with '.').
void SplitPath(const std::string &path, std::string &folder, std::string &name, std::string &ext) {
    size_t slash = path.find_last_of('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // The dot is looked for in the file part only, so "/a.b/Modern" has no extension. A leading
    // dot does not start one either: ".os" is all name.
    size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        name = file;
        ext.clear();
    } else {
        name = file.substr(0, dot);
        ext = file.substr(dot);
    }
}

bool IsAuthorField(int code) {
    return code == 4 || code == 14 || code == 24;
}
bool IsTitleField(int code) {
    return code == 3 || code == 13 || code == 23;
}
bool IsDateField(int code) {
    return code == 5 || code == 28;
}

// The field codes of a stored template in order; false on a template error.
bool TemplateFields(const CStyledString &text, std::vector<int> &codes) {
    // The token table is built on the first call and shared by later ones.
    static const CFieldNameTable tokens = [] {
        CFieldNameTable t;
        BuildFieldTokens(t);
        return t;
    }();
    CTemplateSegmentList list;
    ParseTemplateSegments(tokens, text.GetText(), list);
    codes.clear();
    // Codes are collected even when the parser reports an error; the caller decides whether the
    // result matters.
    for (const CTemplateSegment &s : list.segments)
        if (s.kind == kSegField)
            codes.push_back(s.code);
    return list.error == kTemplateOk;
}

// Only the first two fields count, in this order: {255, 253, 3} passes, {253, 255} does not.
bool IsAuthorYear(const std::vector<int> &f) {
    return f.size() >= 2 &&
           (f[0] == kFieldAnyAuthor || f[0] == kFieldAnyAuthorTitle || IsAuthorField(f[0])) &&
           (f[1] == kFieldAnyDate || IsDateField(f[1]));
}

// Order is free here. The combined code 250 is not enough by itself: {250} fails, {250, 254}
// passes.
bool IsFullReference(const std::vector<int> &f) {
    bool author = false, title = false, either = false;
    for (int c : f) {
        author |= c == kFieldAnyAuthor || IsAuthorField(c);
        title |= c == kFieldAnyTitle || IsTitleField(c);
        either |= c == kFieldAnyAuthorTitle;
    }
    return (author && title) || (either && (author || title));
}

// Whether `test` passes for the generic first-citation template, for type 1, or,
// when type 1 has none, for any type 1 to 35.
bool AnyCitationPasses(const COutputStyleDoc &style, bool (*test)(const std::vector<int> &)) {
    auto passes = [&](uint16_t type) {
        CCitationStyle cite;
        std::vector<int> codes;
        return style.GetPrimaryCitationStyle(type, cite) && TemplateFields(cite.m_template, codes) &&
               test(codes);
    };
    if (passes(kGenericRefType) || passes(1))
        return true;
    // A type 1 template that failed the test settles the answer; the other types are tried only
    // when type 1 has no template.
    if (style.HasPrimaryCitationStyle(1))
        return false;
    for (uint16_t type = 2; type <= 35; ++type)
        if (passes(type))
            return true;
    return false;
}

// The match is one-sided: a wanted kFieldAnyAuthor accepts a stored 4, but a wanted 4 accepts only
// 4. A stored kFieldNone satisfies only a wanted kFieldNone.
bool FieldMatches(int wanted, int code) {
    switch (wanted) {
    case kFieldNone:
        return true;
    case kFieldAnyAuthorTitle:
        return code == kFieldAnyAuthorTitle || code == kFieldAnyTitle || code == kFieldAnyAuthor ||
               IsAuthorField(code) || IsTitleField(code);
    case kFieldAnyDate:
        return code == kFieldAnyDate || IsDateField(code);
    case kFieldAnyTitle:
        return code == kFieldAnyTitle || IsTitleField(code);
    case kFieldAnyAuthor:
        return code == kFieldAnyAuthor || IsAuthorField(code);
    default:
        return code == wanted;
    }
}

} // namespace

std::string LocateStylesFolder(const StylesFolderSources &s) {
    if (!s.contentFolder.empty()) {
        std::string folder = WithSlash(s.contentFolder) + "Styles/";
        if (vl::os::IsFolder(folder))
            return folder;
    }
    std::string app = WithSlash(s.applicationPath) + "Styles/";
    if (vl::os::IsFolder(app))
        return app;
    if (!s.sharedDocuments.empty()) {
        std::string shared = WithSlash(s.sharedDocuments) + "Vellicor 12/Styles/";
        if (vl::os::IsFolder(shared))
            return shared;
    }
    // No candidate exists, so the result is the application's folder, which callers may find
    // missing.
    return app;
}

std::string GetStylesFolder() {
    // A recorded path wins over the search and is returned without checking that the folder
    // exists.
    const std::string &recorded = cZorlSysInfo::Get().GetPath(4);
    if (!recorded.empty())
        return WithSlash(recorded);
    StylesFolderSources sources;
    sources.contentFolder =
        vl::settings::product::GetMachineString(vl::settings::kMachineProductKey, "CFDIR").value_or("");
    sources.applicationPath = vl::os::ExecutableFolder();
    sources.sharedDocuments = vl::os::SharedDocumentsFolder();
    return LocateStylesFolder(sources);
}

std::string MakeStyleDisplayName(const std::string &path, const std::string &stylesFolder,
                                 const std::string &defaultExtension) {
    std::string folder, name, ext;
    SplitPath(path, folder, name, ext);
    std::string styles = WithSlash(stylesFolder);
    std::string shown;
    // Both sides end in '/', so "/s/Styles2/" is not taken as lying inside "/s/Styles/". With
    // "/s/Styles", the path "/s/Styles/Sub/Modern.os" becomes "Sub/Modern".
    if (!styles.empty() && folder.size() >= styles.size() &&
        EqualsNoCase(folder.substr(0, styles.size()), styles))
        shown = folder.substr(styles.size());
    else
        shown = folder;
    shown += name;
    if (!EqualsNoCase(ext, defaultExtension))
        shown += ext;
    return shown;
}

std::string BuildStylePath(const std::string &displayName, const std::string &stylesFolder,
                           const std::string &defaultExtension) {
    if (displayName.empty())
        return {};
    // A display name that starts with '/' is already a full path, as for styles outside the styles
    // folder.
    std::string path = displayName[0] == '/' ? displayName : WithSlash(stylesFolder) + displayName;
    std::string folder, name, ext;
    SplitPath(displayName, folder, name, ext);
    // A dot inside a name is not mistaken for the extension: "Ver. 2" has the extension ". 2", so
    // it becomes "Ver. 2.os".
    if (!EqualsNoCase(ext, defaultExtension))
        path += defaultExtension;
    if (vl::os::IsRegularFile(path))
        return path;
    // Style names are matched without regard to case, as the display name drops an extension
    // of any case ("ClipRef.OS" shows as "ClipRef"): on a file system that tells cases apart,
    // the file of that name in another case is the one meant.
    std::string dir, file, fileExt;
    SplitPath(path, dir, file, fileExt);
    std::error_code ec;
    // Passing ec makes a folder that cannot be opened give an empty loop, not an exception.
    for (const auto &entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
        const std::string candidate = entry.path().filename().string();
        if (EqualsNoCase(candidate, file + fileExt) && entry.is_regular_file(ec))
            return WithSlash(dir) + candidate;
    }
    // Nothing matched, so the path as built is returned; a result does not prove that the file
    // exists.
    return path;
}

// The order of these calls is the stored layout, for reading and writing alike.
void OSQueryStyleValues::Serialize(VLArchive &ar) {
    using namespace styles_ar;
    Int(ar, citationKind);
    Int(ar, sortOrder);
    for (int &f : fields)
        Int(ar, f);
    Int(ar, timeHigh);
    Int(ar, timeLow);
}

// Leaves timeHigh and timeLow as the caller set them.
void ComputeStyleValues(const COutputStyleDoc &style, OSQueryStyleValues &values) {
    values.sortOrder = style.m_referenceListStyle.m_sortOrder;
    // The numeric flag decides before any template is parsed. Author-year is tested before full
    // reference because {255, 253, 254} passes both tests.
    if (style.m_numericCitation)
        values.citationKind = style.m_citationNumberRun.flags == 0 ? kCiteNumeric : kCiteNumericStyled;
    else if (AnyCitationPasses(style, IsAuthorYear))
        values.citationKind = kCiteAuthorYear;
    else if (AnyCitationPasses(style, IsFullReference))
        values.citationKind = kCiteFullReference;
    else
        values.citationKind = kCiteOther;
    // Filled before the lookup, so a style without a type 1 or generic reference template still
    // has defined values.
    values.fields.fill(kFieldNone);
    CWorkformStyle ref;
    if (!style.GetWorkformStyle(1, ref) && !style.GetWorkformStyle(kGenericRefType, ref))
        return;
    std::vector<int> codes;
    TemplateFields(ref.m_template, codes);
    // Two codes leave the last two slots at kFieldNone; of six codes, the last two are dropped.
    for (size_t i = 0; i < codes.size() && i < 4; ++i)
        values.fields[i] = codes[i];
}

// In the query, -1 accepts any sort order or citation kind. Fields are compared slot by slot, so
// position matters.
bool COutputStyleQuery::Matches(const OSQueryStyleValues &v) const {
    if (sortOrder != -1 && sortOrder != v.sortOrder)
        return false;
    if (citationKind != -1 && citationKind != v.citationKind)
        return false;
    for (size_t i = 0; i < 4; ++i)
        if (!FieldMatches(fields[i], v.fields[i]))
            return false;
    return true;
}

uint16_t ChooseSampleRefType(const COutputStyleDoc &style) {
    if (style.HasWorkformStyle(1))
        return 1;
    if (style.HasWorkformStyle(2))
        return 2;
    // The generic type is the fallback and is returned without checking that it has a template.
    return kGenericRefType;
}
