/*
 * Drives the main program through its dispatch interface. Requests and records travel as archived
 * variants, and a reply is decoded into a temporary before the caller's object changes. CVLServer
 * starts the program on the first method that needs it, and a successful search hands out a
 * CVLRecordSet with its own driver for the rows. A document sink is wrapped for the length of one
 * call, whereas a formatting request may outlive its call and is then watched. Recent and current
 * styles come from stored settings without starting the program.
 */
#include "VLServer.h"

#include "BusContract.h"
#include "ComRuntime.h"
#include "LinkArchive.h"
#include "LinkText.h"
#include "ProductSettings.h"
#include "TempCitationParser.h"
#include "VLSinkDispatch.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "WireArchive.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

using vlcom::CComError;
using vlcom::Variant;

namespace penroost {

namespace {

using namespace ::vlbus::Server;
using namespace ::vlbus::RecordSet;

// The record in a reply; the caller's copy changes only once it has read whole.
template <class T> void ReadReply(const Variant &reply, T &out) {
    T value{};
    try {
        TObject<T> object(&value);
        LoadObjectFromVariant(reply, object);
    } catch (const ::WT::WireError &e) {
        // An unreadable answer becomes a CComError with a readable text, so callers need not
        // handle the archive's own error type.
        throw CComError::Exception(0,
                                   std::string("The main program's answer could not be read: ") + e.what());
    }
    out = std::move(value);
}

std::vector<std::u16string> Wide(const ::WT::StringArray &a) {
    std::vector<std::u16string> out;
    out.reserve(a.size());
    for (const std::string &s : a)
        out.push_back(link::FromAnsi(s));
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    // The casts matter: std::tolower is undefined for negative char values, which bytes above 127
    // can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string WithSlash(std::string s) {
    // An empty path stays empty, since a lone slash would name the root folder.
    if (!s.empty() && s.back() != '/')
        s += '/';
    return s;
}

bool LessNoCase(const std::u16string &a, const std::u16string &b) {
    // Only ASCII letters are folded; other characters compare by their code, so an accented
    // capital and its small letter remain different.
    auto lower = [](char16_t c) { return c < 128 ? static_cast<char16_t>(std::tolower(c)) : c; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char16_t x, char16_t y) { return lower(x) < lower(y); });
}

} // namespace

// ---- Settings -------------------------------------------------------------------------

std::string AddinStylesFolder() {
    namespace product = vl::settings::product;
    // The library program works from the person's own copy of the styles (its first start
    // copies the shipped ones into the user data folder, or the folder "General"/"User Path"
    // names): the same folder here, so that names match the program's.
    std::string user = product::GetString("General", "User Path").value_or("");
    // The candidates are tried in order and the first Styles folder that exists wins: the user's,
    // the one from the machine setting, the application's, then the shared documents' one. A
    // configured user folder that does not exist is treated as if it were not set.
    if (user.empty() || !vl::os::IsFolder(user))
        user = vl::os::UserDataFolder();
    if (!user.empty()) {
        const std::string folder = WithSlash(user) + "Styles/";
        if (vl::os::IsFolder(folder))
            return folder;
    }
    const std::string content =
        product::GetMachineString(vl::settings::kMachineProductKey, "CFDIR").value_or("");
    // The value was read into a buffer of 130 characters: a longer one was never seen.
    if (!content.empty() && content.size() < 130) {
        const std::string folder = WithSlash(content) + "Styles/";
        if (vl::os::IsFolder(folder))
            return folder;
    }
    std::string app = product::GetString("", "Application Path").value_or("");
    if (app.empty())
        app = vl::os::ExecutableFolder();
    const std::string appStyles = WithSlash(app) + "Styles/";
    if (vl::os::IsFolder(appStyles))
        return appStyles;
    const std::string shared = vl::os::SharedDocumentsFolder();
    if (!shared.empty()) {
        const std::string folder = WithSlash(shared) + "Vellicor 12/Styles/";
        if (vl::os::IsFolder(folder))
            return folder;
    }
    // With no candidate found the application's path is still returned, so a caller cannot assume
    // that the folder exists.
    return appStyles;
}

std::u16string StyleNameFromPath(const std::string &path) {
    const std::filesystem::path p(path);
    const std::string folder = WithSlash(p.parent_path().string());
    // A style inside the styles folder is known by its bare name: "Plain.sty" there becomes
    // "Plain", while the same file elsewhere keeps its full path. Both folders end in a slash, so
    // they compare equal whichever way they were stored. A value without a folder part is returned
    // unchanged.
    if (p.has_parent_path() && EqualNoCase(folder, AddinStylesFolder()))
        return link::FromAnsi(p.stem().string());
    return link::FromAnsi(path);
}

std::vector<std::u16string> ReadRecentStyles() {
    std::vector<std::u16string> styles;
    // The entries are file1 to file10; an empty one is skipped and does not end the list.
    for (int n = 1; n <= 10; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "file%d", n);
        const std::string value = vl::settings::product::GetText("Recent Styles", name);
        if (!value.empty())
            styles.push_back(StyleNameFromPath(value));
    }
    // Sorting by name gives up the order of use, except that names differing only in ASCII case
    // keep it. Duplicates are not removed.
    std::stable_sort(styles.begin(), styles.end(), LessNoCase);
    return styles;
}

std::u16string ReadCurrentStyle() {
    const std::string value =
        vl::settings::product::GetString("Penroost", "Current Style").value_or(VL::kDefaultCurrentStyle);
    return StyleNameFromPath(value);
}

// ---- Server -----------------------------------------------------------------------------

VL::IServer *CreateVLServer() {
    return Kestrelwood::NewCounted<CVLServer>();
}

void CVLServer::Connect() {
    // A start that throws leaves the driver unattached, so the next call tries again.
    if (m_driver)
        return;
    link::StartServer(m_driver, VL::kServerProgId);
    // The program that serves the class, when it is another process: a formatting request
    // watches that its owner stays on the bus.
    vlcom::ServerClassRegistration reg;
    std::string owner;
    // If any lookup fails, or the owner is this process itself, the two names are left unset here
    // and the connection still counts as made.
    if (vlcom::Succeeded(vlcom::ComLookupServerClass(VL::kServerProgId, reg)) && !reg.busName.empty() &&
        vlcom::Succeeded(vlcom::ComGetNameOwner(reg.busName, &owner)) && owner != vlcom::ComUniqueName()) {
        m_busName = reg.busName;
        m_owner = owner;
    }
}

Variant CVLServer::Call(vlcom::DISPID id, std::vector<Variant> args) {
    // Does not connect by itself: each caller runs Connect first.
    return m_driver.Call(id, std::move(args));
}

// Serves the methods whose only argument is the output; it connects on its own.
Variant CVLServer::CallForAnswer(vlcom::DISPID id) {
    Connect();
    Variant out;
    Call(id, {Variant::ByRef(&out)});
    return out;
}

bool CVLServer::SearchLibrary(const std::u16string &text, VL::IRecordSet **result, VL::IMDLSink *document) {
    Connect();
    VL::SearchSpec spec;
    spec.Text = link::ToAnsi(text);
    Variant set;
    // The smart pointer releases the wrapper on every way out, including a call that throws.
    CBasePtr<vlcom::IDispatch> sink(CVLMDLSinkDispatch::Create(document));
    const bool found = BoolOf(
        Call(kSearchLibrary, {link::Archived(spec), Variant::ByRef(&set), Variant::Dispatch(sink.Get())}));
    // When nothing is found *result is left untouched, so the caller must look at the return value
    // first. A positive answer without an object throws instead.
    if (!found)
        return false;
    *result = link::AnsweredRecordSet<CVLRecordSet>(
        set, "The main program answered the search without a record set.");
    return true;
}

bool CVLServer::ResolveUnformatted(const std::u16string &text, VL::Citation &citation, VL::IMDLSink *document,
                                   int background) {
    Connect();
    const std::u16string prefix = TempCitationParser().NotePrefix;
    // An empty prefix would match every text, so it is ruled out first. A text shorter than the
    // prefix simply does not match.
    const bool note = !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
    // In the foreground a note needs no lookup: the text after the prefix is the whole answer.
    // Were the prefix "#", "#see above" would give the note "see above".
    if (note && background == 0) {
        citation.Note = link::ToRecordText(text.substr(prefix.size()));
        return true;
    }
    // This variant goes both ways: it carries the citation out, and the answer is read back from
    // it.
    Variant cite = link::Archived(citation);
    CBasePtr<vlcom::IDispatch> sink(CVLMDLSinkDispatch::Create(document));
    const bool ok =
        BoolOf(Call(kResolveUnformatted, {Variant::Str(note ? std::u16string() : text), Variant::ByRef(&cite),
                                          Variant::Dispatch(sink.Get()), Variant::Bool(background != 0)}));
    if (note) {
        // A note: the call only lets the main program read the document's records.
        citation.Note = link::ToRecordText(text.substr(prefix.size()));
        // A note succeeds whatever the call answered, and the returned citation is not read.
        return true;
    }
    // On a negative answer the caller's citation stays as it was.
    if (ok)
        ReadReply(cite, citation);
    return ok;
}

void CVLServer::FormatBibliography(const VL::FormatSpec &spec, VL::IFormatSink *sink) {
    Connect();
    Variant request = link::Archived(spec);
    CVLFormatSinkDispatch *object = CVLFormatSinkDispatch::Create(sink);
    CBasePtr<vlcom::IDispatch> hold;
    // Create hands out a borrowed pointer. This reference of our own keeps the object alive for
    // the calls below, even if the request ends inside Call.
    hold.Share(object);
    try {
        Call(kFormatBibliography, {std::move(request), Variant::Dispatch(object)});
    } catch (...) {
        // The request never started: end it now, or the sink would wait for ever.
        object->AbortRequest();
        throw;
    }
    // The request may already have finished during the call. Otherwise the sink watches the
    // serving process, so that the program's disappearance can end the wait.
    if (!object->IsFinished() && object->IsRegistered())
        object->Watch(m_busName, m_owner);
}

void CVLServer::EditRefs(const std::vector<VL::Citation> &citations) {
    Connect();
    Call(kEditRefs, {link::Archived(citations)});
}

int32_t CVLServer::GetMainWnd() {
    Connect();
    return IntOf(Call(kGetMainWnd));
}

void CVLServer::GetSelectedRefs(std::vector<VL::Citation> &citations) {
    ReadReply(CallForAnswer(kGetSelectedRefs), citations);
}

void CVLServer::Help(int32_t topic) {
    Connect();
    Call(kHelp, {Variant::I4(topic)});
}

void CVLServer::GetStyleList(std::vector<std::u16string> &styles) {
    // Replaces the caller's list with the stored recent styles, sorted by name; the main program
    // is not asked.
    styles = ReadRecentStyles();
}

std::u16string CVLServer::GetCurrentStyle() {
    return ReadCurrentStyle();
}

bool CVLServer::ValidateStyle(const std::u16string &style) {
    Connect();
    return BoolOf(Call(kValidateStyle, {Variant::Str(style)}));
}

bool CVLServer::ValidateDelimiterPrefs(const std::u16string &left, const std::u16string &right) {
    Connect();
    return BoolOf(Call(kValidateDelimiterPrefs, {Variant::Str(left), Variant::Str(right)}));
}

void CVLServer::SetDelimiterPrefs(const std::u16string &left, const std::u16string &right) {
    Connect();
    Call(kSetDelimiterPrefs, {Variant::Str(left), Variant::Str(right)});
}

void CVLServer::GetLayoutDefaults(VL::LayoutSpec &layout) {
    Connect();
    // The caller's layout is sent along and the same variant brings the defaults back; if the
    // reply cannot be read, the layout keeps its values.
    Variant v = link::Archived(layout);
    Call(kGetLayoutDefaults, {Variant::ByRef(&v)});
    ReadReply(v, layout);
}

void CVLServer::GetStylePaths(std::u16string &folder) {
    // Read into a local first, so a failure leaves the caller's folder unchanged.
    std::u16string text;
    LoadStringFromVariant(CallForAnswer(kGetStylePaths), text);
    folder = std::move(text);
}

void CVLServer::SetStyleList(const std::vector<std::u16string> &styles) {
    Connect();
    ::WT::StringArray narrow;
    // The list travels as byte strings, so a character that Windows-1252 lacks arrives as '?'.
    for (const std::u16string &s : styles)
        narrow.push_back(link::ToAnsi(s));
    Call(kSetStyleList, {link::Archived(narrow)});
}

void CVLServer::EditStyle(const std::u16string &style) {
    Connect();
    Call(kEditStyle, {Variant::Str(style)});
}

void CVLServer::GetRefTypes(std::u16string &xml) {
    std::u16string text;
    LoadStringFromVariant(CallForAnswer(kGetRefTypes), text);
    xml = std::move(text);
}

void CVLServer::GetLibList(std::vector<std::u16string> &libraries) {
    ::WT::StringArray names;
    ReadReply(CallForAnswer(kGetLibList), names);
    // Reached only after the names have been read whole; the caller's list is replaced, not
    // extended.
    libraries = Wide(names);
}

bool CVLServer::ImportMDL(int32_t destination, const std::u16string &libraryPath, VL::IMDLSink *document) {
    Connect();
    CBasePtr<vlcom::IDispatch> sink(CVLMDLSinkDispatch::Create(document));
    return BoolOf(Call(kImportMDL,
                       {Variant::I4(destination), Variant::Str(libraryPath), Variant::Dispatch(sink.Get())}));
}

void CVLServer::OpenLibrary(const std::u16string &path) {
    Connect();
    Call(kOpenLibrary, {Variant::Str(path)});
}

std::u16string CVLServer::GetDefaultLibraryFolder() {
    Connect();
    return TextOf(Call(kGetDefaultLibraryFolder));
}

// ---- Record set -------------------------------------------------------------------------

void CVLRecordSet::GetRow(int32_t index, VL::RecordSetRow &row) {
    // The driver already holds the object that the search returned, so the record set's methods
    // need no Connect.
    Variant out;
    m_driver.Call(kGetRow, {Variant::I4(index), Variant::ByRef(&out)});
    ReadReply(out, row);
}

void CVLRecordSet::GetRange(int32_t first, int32_t last, std::vector<VL::RecordSetRow> &rows) {
    Variant out;
    m_driver.Call(kGetRange, {Variant::I4(first), Variant::I4(last), Variant::ByRef(&out)});
    // The rows replace whatever the vector held before.
    ReadReply(out, rows);
}

int32_t CVLRecordSet::Find(int32_t startRow, int32_t second, const std::u16string &text) {
    return IntOf(m_driver.Call(kFind, {Variant::I4(startRow), Variant::I4(second), Variant::Str(text)}));
}

void CVLRecordSet::Sort(int16_t column, bool ascending) {
    m_driver.Call(kSort, {Variant::I2(column), Variant::Bool(ascending)});
}

int32_t CVLRecordSet::GetCount() {
    return IntOf(m_driver.Call(kGetCount));
}

std::u16string CVLRecordSet::GetDatabase(const VL::RecordID &id) {
    return TextOf(m_driver.Call(kGetDatabase, {link::Archived(id)}));
}

VL::Citation CVLRecordSet::GetCitation(const VL::RecordID &id) {
    Variant out;
    m_driver.Call(kGetCitation, {link::Archived(id), Variant::ByRef(&out)});
    VL::Citation citation;
    ReadReply(out, citation);
    return citation;
}

void CVLRecordSet::GetPreview(const VL::RecordID &id, std::vector<CStyledString> &lines) {
    Variant out;
    m_driver.Call(kGetPreview, {link::Archived(id), Variant::ByRef(&out)});
    ::WT::StyledArray styled;
    ReadReply(out, styled);
    // Converted into a separate vector, so the caller's lines change only after every line has
    // been converted.
    std::vector<CStyledString> converted;
    converted.reserve(styled.size());
    for (const ::WT::StyledText &s : styled)
        converted.push_back(VL::FromMainStyled(s));
    lines = std::move(converted);
}

} // namespace penroost
