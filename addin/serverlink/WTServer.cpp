/*
 * Carries the add-in's server requests to the library program as automation calls. Simple
 * arguments travel as variants and records as archives; replies arrive in by-reference variants
 * and are unpacked into the caller's types. WTServer's requests go through Call, which connects on
 * first use, while record sets and notification sinks call through drivers of their own.
 * Formatting is the one request that goes on after its call returns, reporting through a sink
 * object that is watched until it ends. The style list and current style are read from preferences
 * without starting the program.
 */
#include "WTServer.h"

#include "AddinPrefs.h"
#include "AddinSinks.h"
#include "BusContract.h"
#include "ComRuntime.h"
#include "LinkArchive.h"
#include "WireArchive.h"

#include <cstdio>

using vlcom::CComError;
using vlcom::Variant;

namespace penroost {

namespace {

// Gives the caller a CComError, the same kind of error as a failed call, in place of the archive
// reader's own.
[[noreturn]] void ThrowUnreadable(const ::WT::WireError &e) {
    throw CComError::Exception(0, std::string("The library program's answer could not be read: ") + e.what());
}

// Reads with `load` into a fresh value; the caller's copy changes only once it read whole.
template <class T, class Load> void ReadWith(const Variant &reply, T &out, Load &&load) {
    // A reply that is no byte array fails here, outside the try, so that error is not reworded as
    // an unreadable answer. The reader works on a view of these bytes, so the reply has to stay
    // unchanged until load is done.
    const std::vector<uint8_t> &bytes = ByteArrayOf(reply);
    ::WT::WireReader r(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    T value{};
    try {
        load(r, value);
    } catch (const ::WT::WireError &e) {
        ThrowUnreadable(e);
    }
    out = std::move(value);
}

// For types that TObject can serialize; string arrays and styled lines go through ReadWith with
// loaders of their own.
template <class T> void ReadReply(const Variant &reply, T &out) {
    ReadWith(reply, out, [](::WT::WireReader &r, T &v) {
        TObject<T> object(&v);
        object.Serialize(r);
    });
}

// The class library's string array: its count, then the strings.
void LoadStringArray(::WT::WireReader &r, std::vector<std::u16string> &v) {
    // The strings are appended, so v must come in empty, as the fresh value of ReadWith does.
    const uint32_t n = r.Count(1);
    for (uint32_t i = 0; i < n; ++i)
        v.push_back(r.WideString());
}

void LoadStyledLines(::WT::WireReader &r, std::vector<CStyledString> &v) {
    LoadStyledVector(r, v);
}

// A document sink as the program sees it: a new dispatch object per call, or null.
Variant SinkArg(WT::IMDLSink *sink, CBasePtr<vlcom::IDispatch> &hold) {
    // The caller declares hold next to its call, so the sink object stays alive until the program
    // has answered.
    hold.Reset(WrapMDLSinkDispatch(sink));
    return Variant::Dispatch(hold.Get());
}

// Folds only A to Z; other letters compare as they are.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

} // namespace

// Removes one trailing extension whatever its case: for "Numbered.QVS", 12 characters long, the
// last 4 are compared from position 8 and the name is cut to "Numbered". A name shorter than the
// extension, or with another ending, comes back unchanged.
std::u16string WithoutStyleExtension(std::u16string name) {
    static const std::u16string ext = u".qvs";
    if (name.size() >= ext.size()) {
        bool same = true;
        for (size_t i = 0; i < ext.size(); ++i)
            same = same && Lower(name[name.size() - ext.size() + i]) == ext[i];
        if (same)
            name.resize(name.size() - ext.size());
    }
    return name;
}

// Starts nothing yet: the program is reached at the first request that needs it.
WT::IServer *CreateWTServer() {
    return Kestrelwood::NewCounted<WTServer>();
}

void WTServer::Connect() {
    if (m_driver)
        return;
    link::StartServer(m_driver, kSiblingServerProgId);
}

Variant WTServer::Call(vlcom::DISPID id, std::vector<Variant> args) {
    Connect();
    return m_driver.Call(id, std::move(args));
}

bool WTServer::SearchLibrary(const WT::SearchSpec &spec, WT::IRecordSet **result, WT::IMDLSink *document) {
    // Connecting first lets a failed start throw before anything is archived or a sink object is
    // made.
    Connect();
    Variant set;
    CBasePtr<vlcom::IDispatch> sink;
    // The sink argument is built before the argument list and moved into it, while sink keeps the
    // object until this method returns.
    Variant sinkArg = SinkArg(document, sink);
    if (!BoolOf(Call(vlbus::SiblingServer::kSearchLibrary,
                     {link::Archived(spec), Variant::ByRef(&set), std::move(sinkArg)})))
        return false;
    *result = link::AnsweredRecordSet<WTRecordSet>(
        set, "The library program answered the search without a record set.");
    return true;
}

bool WTServer::ResolveUnformatted(const std::u16string &text, WT::Citation &citation, WT::IMDLSink *document,
                                  int background) {
    Connect();
    // One variant serves both ways: it carries the caller's citation out and holds the program's
    // version after the call.
    Variant cite = link::Archived(citation);
    CBasePtr<vlcom::IDispatch> sink;
    Variant sinkArg = SinkArg(document, sink);
    const bool ok = BoolOf(Call(
        vlbus::SiblingServer::kResolveUnformatted,
        {Variant::Str(text), Variant::ByRef(&cite), std::move(sinkArg), Variant::Bool(background != 0)}));
    // The citation comes back as the program left it, whatever the answer.
    ReadReply(cite, citation);
    return ok;
}

void WTServer::FormatBibliography(WT::FormatSpec &spec) {
    Connect();
    // Archived before the sink object exists, so a failure here leaves no registration behind.
    Variant request = link::Archived(spec);
    WTFormatSink *object = WTFormatSink::Create(spec.Sink);
    CBasePtr<vlcom::IDispatch> hold;
    // Create's pointer is borrowed. The request can end while the call is still running, and
    // without this reference the object could be gone before AbortRequest or Watch is called on
    // it.
    hold.Share(object);
    try {
        Call(vlbus::SiblingServer::kFormatBibliography, {std::move(request), Variant::Dispatch(object)});
    } catch (...) {
        object->AbortRequest(); // never started: nothing else would end it
        throw;
    }
    // With an empty bus name no owner is checked, so only the idle time-out ends a request whose
    // program has stopped calling.
    object->Watch({}, {});
}

void WTServer::EditRefs(const std::vector<WT::Citation> &citations) {
    Call(vlbus::SiblingServer::kEditRefs, {link::Archived(citations)});
}

uint32_t WTServer::GetMainWnd() {
    // The bits of the signed answer are kept: -1 would come back as 4294967295.
    return static_cast<uint32_t>(IntOf(Call(vlbus::SiblingServer::kGetMainWnd)));
}

void WTServer::GetSelectedRefs(std::vector<WT::Citation> &citations) {
    Variant out;
    Call(vlbus::SiblingServer::kGetSelectedRefs, {Variant::ByRef(&out)});
    ReadReply(out, citations);
}

// The window answer is not used, but a failure to get it throws before the help request is sent.
void WTServer::Help(int topic) {
    // The program's window would come forward here; on this system its help opens itself.
    GetMainWnd();
    Call(vlbus::SiblingServer::kHelp, {Variant::I4(topic)});
}

void WTServer::GetStyleList(std::vector<std::u16string> &styles) {
    styles.clear();
    // Entries are numbered from Style1 without gaps: with Style1, Style2 and Style4 set, the list
    // ends after two. The longest name, "Style" with ten digits and the terminator, takes 16 of
    // the 24 characters.
    for (int n = 1;; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "Style%d", n);
        const std::u16string value = CProfileWString("Favorite Styles", name, u"").GetValue();
        if (value.empty())
            break;
        styles.push_back(WithoutStyleExtension(value));
    }
    if (styles.empty())
        styles = {u"Annotated", u"Author-Date", u"Numbered"};
}

std::u16string WTServer::GetCurrentStyle() {
    const std::u16string value = Common::CPrefString("Preferences", "PrefsString(002)", u"").GetValue();
    // The fallback is also the first name of GetStyleList's default list, so the two agree when
    // nothing is set.
    return value.empty() ? u"Annotated" : WithoutStyleExtension(value);
}

bool WTServer::ValidateStyle(const std::u16string &style) {
    return BoolOf(Call(vlbus::SiblingServer::kValidateStyle, {Variant::Str(style)}));
}

bool WTServer::ValidateDelimiterPrefs(const std::u16string &left, const std::u16string &right) {
    return BoolOf(
        Call(vlbus::SiblingServer::kValidateDelimiterPrefs, {Variant::Str(left), Variant::Str(right)}));
}

// Sends the pair as given; ValidateDelimiterPrefs is a separate call that the caller makes when it
// wants an answer first.
void WTServer::SetDelimiterPrefs(const std::u16string &left, const std::u16string &right) {
    Call(vlbus::SiblingServer::kSetDelimiterPrefs, {Variant::Str(left), Variant::Str(right)});
}

void WTServer::GetStylePaths(std::u16string &folder, std::vector<std::u16string> &names,
                             std::vector<std::u16string> &categories) {
    Variant path, a, b;
    Call(vlbus::SiblingServer::kGetStylePaths,
         {Variant::ByRef(&path), Variant::ByRef(&a), Variant::ByRef(&b)});
    // Both arrays are read into locals before an output is touched, so if the second does not
    // read, the caller keeps its old folder, names and categories together.
    std::vector<std::u16string> n, c;
    ReadWith(a, n, LoadStringArray);
    ReadWith(b, c, LoadStringArray);
    folder = TextOf(path);
    names = std::move(n);
    categories = std::move(c);
}

void WTServer::SelectStyle(const std::u16string &style) {
    Call(vlbus::SiblingServer::kSelectStyle, {Variant::Str(style)});
}

void WTServer::GetLibList(std::vector<std::u16string> &libraries) {
    Variant out;
    Call(vlbus::SiblingServer::kGetLibList, {Variant::ByRef(&out)});
    ReadWith(out, libraries, LoadStringArray);
}

bool WTServer::ExportToLibrary(int destination, const std::u16string &libraryPath,
                               const std::vector<WT::Citation> &citations) {
    return BoolOf(Call(vlbus::SiblingServer::kExportToLibrary,
                       {Variant::I4(destination), Variant::Str(libraryPath), link::Archived(citations)}));
}

void WTServer::OpenLibrary(const std::u16string &libraryPath) {
    Call(vlbus::SiblingServer::kOpenLibrary, {Variant::Str(libraryPath)});
}

std::u16string WTServer::GetDefaultLibraryFolder() {
    return TextOf(Call(vlbus::SiblingServer::kGetDefaultLibraryFolder));
}

bool WTServer::IsLibraryOpen() {
    return BoolOf(Call(vlbus::SiblingServer::kIsLibraryOpen));
}

void WTServer::GetRefTypes(std::u16string &xml) {
    Variant out;
    Call(vlbus::SiblingServer::kGetRefTypes, {Variant::ByRef(&out)});
    // Read into a local first, so that xml keeps its old text when the reply does not read.
    std::u16string text;
    LoadStringFromVariant(out, text);
    xml = std::move(text);
}

bool WTServer::GetFigureLayout(const std::u16string &style, WT::FigureLayoutSpec &layout) {
    Variant out;
    // On a refusal the reply is not read and the caller's layout stays as it was.
    if (!BoolOf(Call(vlbus::SiblingServer::kGetFigureLayout, {Variant::Str(style), Variant::ByRef(&out)})))
        return false;
    ReadReply(out, layout);
    return true;
}

void WTServer::GetRecordPreview(const std::u16string &recordXml, std::vector<CStyledString> &lines) {
    Variant out;
    Call(vlbus::SiblingServer::kGetRecordPreview, {Variant::Str(recordXml), Variant::ByRef(&out)});
    ReadWith(out, lines, LoadStyledLines);
}

// ---- Record set -------------------------------------------------------------------------

void WTRecordSet::GetRow(int index, WT::RecordSetRow &row) {
    // Record set calls use the driver of the set itself, which came with the search answer, so
    // there is no connecting step here.
    Variant out;
    m_driver.Call(vlbus::SiblingRecordSet::kGetRow, {Variant::I4(index), Variant::ByRef(&out)});
    ReadReply(out, row);
}

// Fetches a block of rows in one call, which spares a round trip per row; rows is replaced, not
// appended to.
void WTRecordSet::GetRange(int first, int last, std::vector<WT::RecordSetRow> &rows) {
    Variant out;
    m_driver.Call(vlbus::SiblingRecordSet::kGetRange,
                  {Variant::I4(first), Variant::I4(last), Variant::ByRef(&out)});
    ReadReply(out, rows);
}

int WTRecordSet::Find(int startRow, int column, const std::u16string &text) {
    return IntOf(m_driver.Call(vlbus::SiblingRecordSet::kFind,
                               {Variant::I4(startRow), Variant::I4(column), Variant::Str(text)}));
}

// The column goes out as a 16-bit value here, while Find sends its column as 32 bits.
void WTRecordSet::Sort(int16_t column, bool ascending) {
    m_driver.Call(vlbus::SiblingRecordSet::kSort, {Variant::I2(column), Variant::Bool(ascending)});
}

int WTRecordSet::GetCount() {
    return IntOf(m_driver.Call(vlbus::SiblingRecordSet::kGetCount));
}

std::u16string WTRecordSet::GetDatabase(const WT::RecordID &id) {
    return TextOf(m_driver.Call(vlbus::SiblingRecordSet::kGetDatabase, {link::Archived(id)}));
}

void WTRecordSet::GetCitation(const WT::RecordID &id, WT::Citation &citation) {
    Variant out;
    m_driver.Call(vlbus::SiblingRecordSet::kGetCitation, {link::Archived(id), Variant::ByRef(&out)});
    // Cleared once the call has succeeded, so an unreadable reply leaves an empty citation and not
    // the previous record's; a failed call leaves the old one.
    citation = WT::Citation();
    ReadReply(out, citation);
}

void WTRecordSet::GetPreview(const WT::RecordID &id, std::vector<CStyledString> &lines) {
    Variant out;
    m_driver.Call(vlbus::SiblingRecordSet::kGetPreview, {link::Archived(id), Variant::ByRef(&out)});
    ReadWith(out, lines, LoadStyledLines);
}

void WTRecordSet::GetFigure(const WT::RecordID &id, WT::Figure &figure) {
    Variant out;
    m_driver.Call(vlbus::SiblingRecordSet::kGetFigure, {link::Archived(id), Variant::ByRef(&out)});
    std::vector<CStyledString> lines;
    ReadWith(out, lines, LoadStyledLines);
    // The record is a list of lines known by position: XML text, image file, caption and an
    // optional kind. The first three are required, which makes the indexing below valid.
    if (lines.size() < 3)
        throw CComError::Exception(0, "The library program's figure record is incomplete.");
    WT::Figure f;
    f.XMLText = lines[0].Text();
    f.ImageFile = lines[1].Text();
    // The caption keeps its styling, while the other lines are reduced to plain text.
    f.Caption = lines[2];
    if (lines.size() > 3) {
        int32_t kind = 0;
        // Reads leading digits only: "12a" goes 1, then 1 * 10 + 2 = 12, and stops at the letter.
        // A line without a leading digit gives 0, and a record without the fourth line keeps the
        // kind of a new Figure.
        for (char16_t c : lines[3].Text()) {
            if (c < u'0' || c > u'9')
                break;
            kind = kind * 10 + (c - u'0');
        }
        f.Kind = kind;
    }
    figure = std::move(f);
}

// ---- Notifications ----------------------------------------------------------------------

void IServerSinkImp::OnChangePrefs() {
    // Notifications go straight to the driver the object was made with, so sending one does not
    // start the program through Connect.
    m_driver.Call(vlbus::ServerSink::kOnChangePrefs);
}

void IServerSinkImp::OnDocumentClosed(int32_t documentId) {
    m_driver.Call(vlbus::ServerSink::kOnDocumentClosed, {Variant::I4(documentId)});
}

void IServerSinkImp::OnRequestExit() {
    m_driver.Call(vlbus::ServerSink::kOnRequestExit);
}

// Only looks for a program that is already registered; null means there is nobody to notify, which
// is not an error.
WT::IServerSink *GetRunningServerSink(const vlcom::Guid &programId) {
    CBasePtr<vlcom::IDispatch> p;
    if (vlcom::Failed(vlcom::ComGetActiveObject(programId, p.Out())) || !p)
        return nullptr;
    // Detach gives up p's reference without releasing it, so it passes to the new object.
    return new Kestrelwood::CBaseObject<IServerSinkImp>(p.Detach());
}

} // namespace penroost
