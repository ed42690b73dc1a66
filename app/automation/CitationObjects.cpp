// CitationObjects.cpp: the three older citation objects.
#include "CitationObjects.h"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include "AutomationCodes.h"
#include "AutomationHost.h"
#include "CHTMLStream.h"
#include "COutputStyleDoc.h"
#include "CRTFStream.h"
#include "CSStrRTFConverter.h"
#include "CitationText.h"
#include "RecordFeeding.h"
#include "SampleRecord.h"
#include "StyleCodes.h"
#include "VlFolders.h"
#include "WTTransport.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TAllDBMembers.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/VLDBRecord.h"

using vlcom::CComError;
using vlcom::DispArgs;
using vlcom::Variant;

namespace {

// Null when no host is set. The lookup handler accepts that and behaves as if no database were
// open.
CDBHDatabaseList *ProgramList() {
    IAutomationHost *host = GetAutomationHost();
    return host != nullptr ? host->GetDatabaseList() : nullptr;
}

// The automation error of any other failure inside a method: its own message, at most 511
// characters.
[[noreturn]] void Rethrow(const std::exception &e) {
    // An automation error is tested for first, so that it keeps its status and text. Any other
    // exception becomes one with status 0 and just its message.
    if (const auto *com = dynamic_cast<const CComError *>(&e))
        throw *com;
    throw CComError::Exception(0, std::string(e.what()).substr(0, 511));
}

// Wraps the bodies of automation methods so that standard exceptions leave them as automation
// errors. Exceptions not derived from std::exception pass through unchanged.
template <class F> void Guarded(F f) {
    try {
        f();
    } catch (const std::exception &e) {
        Rethrow(e);
    }
}

// Text without a blank stays bare. Text with one is put in double quotes, or in single quotes when
// it already holds a double quote: see also becomes "see also", and the "old" one becomes 'the
// "old" one'.
std::string QuoteIfBlank(const std::string &text) {
    if (text.find(' ') == std::string::npos)
        return text;
    const char quote = text.find('"') != std::string::npos ? '\'' : '"';
    return quote + text + quote;
}

// Reads references for the generator through the citation lookup, checking the status.
class HandlerSource : public IReferenceSource {
public:
    explicit HandlerSource(CVlOleDbHandler &handler) : m_handler(handler) {}
    // Throws on a failed read, so one unreadable reference ends the whole generation and the user
    // gets the citation access message with its code. The only value returned is therefore 0.
    int ReadRecordForStyle(uint32_t recNum, const COutputStyleDoc &style, VLDBRecord &record) override {
        TDBMDataBase *view = m_handler.View();
        const int status = view != nullptr ? LoadStyledRecordForStyle(*view, recNum, style, record) : 5;
        if (status != 0)
            throw CitationAccessError(status);
        return 0;
    }

private:
    CVlOleDbHandler &m_handler;
};

} // namespace

// Creates an empty file and returns its path, or an empty string on failure. The file exists from
// here on, so the caller has to remove it.
std::string MakeReferenceListFile() {
    std::string pattern = vl::os::TempFolder();
    if (!pattern.empty() && pattern.back() != '/')
        pattern += '/';
    pattern += "manuXXXXXX";
    // mkstemp writes the generated characters over the six X's, so it needs a writable buffer with
    // a closing null, not the string's constant text.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd < 0)
        return {};
    // Only the name is needed, as the stream opens the file itself. The file left on disk keeps
    // the name taken meanwhile.
    close(fd);
    return std::string(buffer.data());
}

// ---- CPNRTMatchCitation -------------------------------------------------------------

CPNRTMatchCitation::CPNRTMatchCitation() : m_handler(ProgramList()) {
    // Each method is registered with its argument count and a lambda that unpacks the arguments.
    // Results go to the last argument through Out, so the index given there must stay one below
    // the count.
    AddInterface(automation::GuidOf(automation::kMatchCitationIid));
    AddMethod("Initialize", 0, [](DispArgs &a) { a.SetResult(Variant::Bool(true)); });
    AddMethod("FindMatchingRecords", 3, [this](DispArgs &a) {
        Guarded([&] { a.Out(2) = ObjectToVariant(FindMatchingRecords(AnsiArg(a, 0), AnsiArg(a, 1))); });
    });
    AddMethod("GetUnformattedCitation", 4, [this](DispArgs &a) {
        Guarded([&] {
            WT::DbRecordID id;
            VariantToObject(a[1], id);
            a.Out(3) = StyledStringToVariant(GetUnformattedCitation(a.I2(0) != 0, id, AnsiArg(a, 2)));
        });
    });
    AddMethod("GetMarkedRecords", 1,
              [this](DispArgs &a) { Guarded([&] { a.Out(0) = ObjectToVariant(GetMarkedRecords()); }); });
    AddMethod("GetRecordPreview", 2, [this](DispArgs &a) {
        Guarded([&] {
            WT::DbRecordID id;
            VariantToObject(a[0], id);
            a.Out(1) = BytesToVariant(GetRecordPreview(id));
            a.SetResult(Variant::Bool(true));
        });
    });
}

// With a database named, it is opened and searched alone; with an empty name all open databases
// are searched. One record that cannot be read fails the whole call, not just its own row.
WT::RecordInfoArray CPNRTMatchCitation::FindMatchingRecords(const std::string &text,
                                                            const std::string &database) {
    WT::RecordInfoArray out;
    TDBMDataBase *db = nullptr;
    if (!database.empty()) {
        // Opening comes before the search, because FindRecords looks only among open databases and
        // would otherwise find nothing.
        const int status = m_handler.OpenDatabase(WT::DatabaseDesignator{database, 3});
        if (status != 0)
            throw CitationAccessError(status);
        db = m_handler.FindDatabaseByPath(database);
    }
    CVlDbRecNumSet set;
    m_handler.FindRecords(database, text, set);
    // Checked before any record is read, so a vague text costs no reads. The caller gets the flag
    // and an empty list, not a shortened one.
    if (set.GetSize() > automation::kMaxCandidates) {
        out.TooMany = 1;
        return out;
    }
    for (uint32_t recNum : set.Numbers()) {
        // Numbers from a named database lack the member id that ReadRecord and MakeRecordID
        // expect. Those from the all-databases search already carry it, and db is null then.
        if (db != nullptr)
            recNum = TAllDBMembers::Compose(m_handler.GetDatabaseId(db), recNum);
        VLDBRecord record;
        const int status = m_handler.ReadRecord(recNum, record);
        if (status != 0)
            throw CitationAccessError(status);
        WT::RecordInfo info;
        m_handler.MakeRecordID(info.ID, recNum);
        info.RefID = ToWire(record.GetField(2));
        info.Authors = ToWire(record.GetFieldByCode(VLDBRecord::kCodeAnyAuthor));
        info.Title = ToWire(record.GetFieldByCode(VLDBRecord::kCodeAnyTitle));
        info.Date = ToWire(record.GetFieldByCode(VLDBRecord::kCodeAnyDate));
        out.Items.push_back(std::move(info));
    }
    return out;
}

// The order matters: FindRecord sees only open databases, and ReadRecord needs the number it
// finds. A failure at any of the three steps throws, so a normal return means that both record and
// recNum are filled.
void CPNRTMatchCitation::ReadRecordOfId(const WT::DbRecordID &id, VLDBRecord &record, uint32_t &recNum) {
    const int status = m_handler.OpenDatabase(id.Database);
    if (status != 0)
        throw CitationAccessError(status);
    if (!m_handler.FindRecord(recNum, id))
        throw CitationAccessError(automation::kStatusReferenceNotFound);
    const int read = m_handler.ReadRecord(recNum, record);
    if (read != 0)
        throw CitationAccessError(read);
}

// Builds the citation in braces from the record, taking only the options from the text; the words
// parsed from it are not used. With idOnly, Ref ID 12, prefix "see also" and the hidden option,
// the result is {12 /pt "see also" /h}.
CStyledString CPNRTMatchCitation::GetUnformattedCitation(bool idOnly, const WT::DbRecordID &id,
                                                         const std::string &text) {
    VLDBRecord record;
    uint32_t recNum = 0;
    ReadRecordOfId(id, record, recNum);
    CCitationSpecifier cited;
    ParseCitationText(text, cited, true);
    CStyledString out("{");
    if (idOnly)
        out += id.RefID.c_str();
    else
        out += BuildUnformattedCitation(record.GetFieldByCode(VLDBRecord::kCodeAnyDate), id.RefID,
                                        record.GetFieldByCode(VLDBRecord::kCodeAnyAuthor),
                                        record.GetFieldByCode(VLDBRecord::kCodeAnyTitle));
    // The switches are written only when set, so a citation without options ends right after its
    // reference part.
    if (!cited.prefix.IsEmpty())
        out += (" /pt " + QuoteIfBlank(cited.prefix.GetText())).c_str();
    if (!cited.suffix.IsEmpty())
        out += (" /ft " + QuoteIfBlank(cited.suffix.GetText())).c_str();
    if (cited.excludeAuthor)
        out += " /d";
    if (cited.hidden)
        out += " /h";
    out += "}";
    return out;
}

// Collects the marked records of the current database in list order. No list, or a list with no
// databases, gives an empty result and no error.
std::vector<WT::DbRecordID> CPNRTMatchCitation::GetMarkedRecords() {
    std::vector<WT::DbRecordID> ids;
    CDBHDatabaseList *list = m_handler.List();
    if (list == nullptr || list->GetCount() == 0)
        return ids;
    const WORD_ID current = list->GetCurrentId();
    int position = 0;
    // position is passed to both calls and carries the walk from one marked record to the next, so
    // it must not be changed inside the loop.
    for (int rc = list->FindFirstMarked(current, position, 1); rc == 0;
         rc = list->FindNextMarked(current, position, 1)) {
        TDBMRecNum rec;
        WORD_ID member = 0;
        // The current database may be a view over several, so the member id is asked for each
        // record and composed with its number before the record id is made.
        const int status = list->GetRecNumAndMemberAt(current, position, rec, member, 1);
        if (status != 0)
            throw CitationAccessError(status);
        WT::DbRecordID id;
        m_handler.MakeRecordID(id, TAllDBMembers::Compose(member, rec.Get()));
        ids.push_back(std::move(id));
    }
    return ids;
}

std::string CPNRTMatchCitation::GetRecordPreview(const WT::DbRecordID &id) {
    VLDBRecord record;
    uint32_t recNum = 0;
    ReadRecordOfId(id, record, recNum);
    // This finds the database because ReadRecordOfId has just opened it. Its definition supplies
    // the field order and labels; without a reference type the preview has no field lines.
    TDBMDataBase *db = m_handler.FindDatabaseByPath(id.Database.Name);
    const TDBMDatabaseDef *definition = db != nullptr ? db->GetDatabaseDef() : nullptr;
    const TDBMRefDefType *type =
        definition != nullptr ? definition->GetRefType(record.GetRefType()) : nullptr;
    IAutomationHost *host = GetAutomationHost();
    const int numbered = host != nullptr ? host->GetSettingInt("General", "View Field Number", 0) : 0;
    return RecordPreviewRtf(record, type, numbered);
}

// Writes a line for each filled field, with a bold label, a tab and the value in its own styles.
// The type decides which fields appear and in what order, and a null type gives a document with an
// empty body.
std::string RecordPreviewRtf(const VLDBRecord &record, const TDBMRefDefType *type, int numbered) {
    static const char *const kFace = "MS Sans Serif";
    constexpr int kSize = 8, kColumn = 2160;
    std::string rtf;
    CRichEditStream stream;
    std::vector<CInstalledFont> fonts = GetPrinterFontFamilies();
    // The preview's own face is put at the front of the font list, ahead of the printer fonts, and
    // is used as the base face below.
    fonts.insert(fonts.begin(), {kFace, 0x22});
    stream.SetInstalledFonts(std::move(fonts));
    stream.SetBuffer(&rtf);
    stream.m_setup.baseFace = kFace;
    stream.m_setup.baseSize = kSize;
    stream.m_font = {kFace, 0, kSize};
    // The two indents make a hanging layout: the first line starts at 2160 - 2160 = 0 with the
    // label, the tab goes to 2160, and wrapped lines of the value start at 2160 too.
    stream.m_para.leftIndent = kColumn;
    stream.m_para.firstIndent = -kColumn;
    stream.m_para.AddTabStop(kColumn, kTabLeft);
    stream.BeginDocument();
    stream.BeginBody();
    int field = 0;
    while (type != nullptr && type->GetNextField(field) != 0) {
        // The range is tested before GetField is called with the number, as the type's field list
        // need not stay within the record's fields. Empty fields get no line.
        if (field < 1 || field > VLDBRecord::kFields || record.GetField(field).IsEmpty())
            continue;
        std::string label;
        if (const TDBMFieldDefType *def = type->GetField(field))
            def->GetLabelText(field, numbered, label, 0);
        stream.m_font = {kFace, kFontBold, kSize};
        stream.Write(label);
        stream.m_font = {kFace, 0, kSize};
        stream.WriteChar('\t');
        const CStyledString &value = record.GetField(field);
        const CStyleRunArray &runs = value.GetRuns();
        // A value without style runs is written whole in the plain font set above; the loop below
        // then has nothing to do.
        if (runs.GetSize() == 0)
            stream.Write(value.GetText());
        int at = 0;
        for (int i = 0; i < runs.GetSize(); ++i) {
            // Each run covers the next run.length bytes. Runs of 5 and 3 write bytes 0 to 4 and 5
            // to 7, with at moving from 0 to 5 to 8. A run without a face or size falls back to
            // the preview's own.
            const CStyleRun &run = runs[i];
            const std::string face = run.GetFace();
            stream.m_font = {face.empty() ? kFace : face, StyleBitsFromRunFlags(run.flags),
                             run.size > 0 ? run.size : kSize};
            stream.Write(value.GetText().data() + at, run.length);
            at += run.length;
        }
        // Goes back to the plain font before the line ends, so that the style of the last run does
        // not reach the paragraph end.
        stream.m_font = {kFace, 0, kSize};
        stream.WriteChar('\r');
    }
    stream.EndBody();
    stream.EndDocument();
    return rtf;
}

// ---- CPNRTGenerateBibliography ------------------------------------------------------

CPNRTGenerateBibliography::CPNRTGenerateBibliography() : m_handler(ProgramList()) {
    // Clients add citations and set the format first, then generate, and only then ask for
    // formatted citations and the file name. The methods share this state through the object.
    AddInterface(automation::GuidOf(automation::kGenerateBibliographyIid));
    AddMethod("Initialize", 0, [](DispArgs &a) { a.SetResult(Variant::Bool(true)); });
    AddMethod("AddCitation", 3, [this](DispArgs &a) {
        Guarded([&] {
            WT::DbRecordID id;
            VariantToObject(a[0], id);
            AddCitation(id, AnsiArg(a, 1), a.Bool(2) ? 1 : 0);
        });
    });
    AddMethod("SpecifyReferenceListFormat", 2, [this](DispArgs &a) {
        Guarded([&] {
            const std::string bytes = VariantToBytes(a[0]);
            VLArchive ar(bytes);
            // Read into a local first, so that an archive that fails halfway leaves the earlier
            // settings whole.
            OSReferenceListSpec settings;
            settings.Serialize(ar);
            m_settings = settings;
            m_kind = a.I2(1);
        });
    });
    AddMethod("GenerateCitationsAndList", 0,
              [this](DispArgs &) { Guarded([&] { GenerateCitationsAndList(); }); });
    // Has no Guarded wrapper; a bad index is reported in the returned text and not as an error.
    AddMethod("GetFormattedCitation", 2,
              [this](DispArgs &a) { a.Out(1) = StyledStringToVariant(GetFormattedCitation(a.I2(0))); });
    AddMethod("GetReferenceListFilename", 1,
              [this](DispArgs &a) { a.Out(0) = Variant::Str(ToAutomationText(m_listFile)); });
    AddMethod("GetDefaultLayouts", 3, [](DispArgs &a) {
        Guarded([&] {
            // Works on the style file alone and touches nothing of the object, so it can be called
            // before or after a generation.
            COutputStyleDoc style;
            if (!style.OpenFile(AnsiArg(a, 0), kOpenReadOnly))
                throw std::runtime_error("The output style could not be opened.");
            VLArchive reference, citation;
            OSReferenceLayout layout = style.m_referenceListStyle;
            layout.Serialize(reference);
            OSCitationLayout citations = style.m_citationLayout;
            citations.Serialize(citation);
            a.Out(1) = BytesToVariant(reference.Buffer());
            a.Out(2) = BytesToVariant(citation.Buffer());
        });
    });
    AddMethod("GetPreviewData", 2, [](DispArgs &a) {
        // The style's sample reference, as the RTF bytes of a memory file.
        std::string rtf;
        const bool rendered = RenderStyleSample(AnsiArg(a, 0), rtf);
        // The data argument is set only when the sample was rendered, so callers must look at the
        // result before using it.
        if (rendered)
            a.Out(1) = BytesToVariant(rtf);
        a.SetResult(Variant::Bool(rendered));
    });
}

// The list file lives no longer than this object. A client must read or copy it before letting the
// object go.
CPNRTGenerateBibliography::~CPNRTGenerateBibliography() {
    if (!m_listFile.empty())
        std::remove(m_listFile.c_str());
}

// Checks the reference now, so that a missing one is reported for its own citation and not during
// generation. Nothing is added when it throws.
void CPNRTGenerateBibliography::AddCitation(const WT::DbRecordID &id, const std::string &text, int flag) {
    const int status = m_handler.OpenDatabase(id.Database);
    if (status != 0)
        throw CitationAccessError(status);
    uint32_t recNum = 0;
    if (!m_handler.FindRecord(recNum, id))
        throw CitationAccessError(automation::kStatusReferenceNotFound);
    CCiteElement e;
    e.recNum = recNum;
    ParseCitationText(text, e.cited, true);
    e.callerNumber = flag;
    // The order of the calls is the citation order that the generator numbers by. The same
    // reference may be added repeatedly, one element for each citation.
    m_elements.push_back(std::move(e));
}

// Writes the list to a new file and takes over the results only when all steps have succeeded.
// After a failure the earlier file and formatted citations are still in place.
void CPNRTGenerateBibliography::GenerateCitationsAndList() {
    std::unique_ptr<CFileBasedStream> stream;
    // The stream is chosen before the file is made, so an unsupported kind leaves no file behind.
    switch (m_kind) {
    case 0:
        stream = std::make_unique<CRTFStream>(0);
        break;
    case 1:
        stream = std::make_unique<CRTFStream>(1);
        break;
    case 2:
        stream = std::make_unique<CHTMLStream>();
        break;
    case 3:
        stream = std::make_unique<CTextStream>();
        break;
    default:
        throw std::runtime_error("This output kind is not supported.");
    }
    const std::string file = MakeReferenceListFile();
    if (file.empty())
        throw std::runtime_error("No temporary file could be made for the reference list.");
    std::vector<CStyledString> formatted;
    try {
        stream->OpenFile(file);
        HandlerSource source(m_handler);
        CFormatHook hook(*stream, m_settings);
        // The generator fills in numbers as it works, so it gets a copy. The stored elements stay
        // as they were added and can be generated again.
        std::vector<CCiteElement> elements = m_elements;
        CGenBib().Generate(source, m_settings, elements, formatted, *stream, hook);
        // Kept inside the try block, so that a failure while finishing the document also removes
        // the new file.
        stream->EndDocument();
    } catch (...) {
        // m_listFile does not name the new file yet, so the destructor would not remove it; it has
        // to be deleted here.
        std::remove(file.c_str());
        throw;
    }
    // The earlier run's file goes; the new one replaces it.
    if (!m_listFile.empty())
        std::remove(m_listFile.c_str());
    m_listFile = file;
    m_formatted = std::move(formatted);
}

CStyledString CPNRTGenerateBibliography::GetFormattedCitation(int index) const {
    // Indexes count from 0. After three citations 0 to 2 are valid and 3 returns the error text;
    // before the first generation every index does.
    if (index < 0 || index >= static_cast<int>(m_formatted.size()))
        return CStyledString("***ERROR: Citation #" + std::to_string(index) + " - number out of range***");
    return m_formatted[static_cast<size_t>(index)];
}

// ---- CPNRTDataExchange --------------------------------------------------------------

CPNRTDataExchange::CPNRTDataExchange() {
    // Both conversions work only on their arguments and capture nothing of the object, so calls do
    // not depend on each other or on their order.
    AddInterface(automation::GuidOf(automation::kDataExchangeIid));
    AddMethod("StyledStringToRTF", 2, [](DispArgs &a) {
        CStyledString styled;
        VariantToStyledString(a[0], styled);
        std::string rtf;
        StyledStringToRTF(rtf, styled);
        a.Out(1) = Variant::Str(ToAutomationText(rtf));
    });
    AddMethod("RTFToStyledString", 2, [](DispArgs &a) {
        CStyledString styled;
        RTFToStyledString(styled, AnsiArg(a, 0), 1);
        a.Out(1) = StyledStringToVariant(styled);
    });
}
