// The format and export services.
#include "plugins/FormatService.h"

#include "AutomationHost.h"
#include "Bibliography.h"
#include "CExportLo.h"
#include "CFormatStream.h"
#include "CHTMLStream.h"
#include "COutputStyleDoc.h"
#include "CRTFStream.h"
#include "CRefFormatter.h"
#include "ExportOutput.h"
#include "RecordFeeding.h"
#include "RecordWalk.h"
#include "StyleCodes.h"
#include "StyleFiles.h"
#include "database/access/CDBHDatabase.h"
#include "database/model/TDBMBracket.h"
#include "plugins/DatabaseList.h"
#include "plugins/DatabaseService.h"
#include "plugins/RecordService.h"
#include "plugins/ServiceXml.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

namespace KWServices {

namespace {

// Turns a plug-in's XML request and a set of references into styled text or an export. Each
// formatting call builds one CFormatRun, which owns the style, the output buffer, the stream and
// the formatter. References are all loaded first, then year letters are assigned over the whole
// set, and only then is anything formatted, because a letter depends on the other references.
// Method bodies run inside RunService, whose result is the status, and they set the out-parameter
// last, so a step that fails earlier leaves it untouched.
std::string StylesFolder() {
    IAutomationHost *host = GetAutomationHost();
    std::string folder = host ? host->GetStylesFolder() : ::GetStylesFolder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The stream of a destination: 1 RTF, 2 plain text, anything else HTML.
std::unique_ptr<CFileBasedStream> NewFormatStream(int destination) {
    switch (destination) {
    case 1:
        return std::make_unique<CRTFStream>();
    case 2:
        return std::make_unique<CTextStream>();
    default:
        return std::make_unique<CHTMLStream>();
    }
}

// One formatting call: the request, its style, the stream writing into `text` and the
// formatter.
class CFormatRun {
public:
    // `referenceCount` is the number of references asked for; it is needed for the layout before
    // any is loaded, so it can exceed Loaded() later.
    CFormatRun(const char *request, int referenceCount) {
        FormatRequest r;
        ParseFormatRequestXml(request, r);
        // The status comes back here rather than as a message box: the plug-in reports.
        int status = 0;
        // The request names a style without its extension, in the form GetStyleList returns:
        // "Name" opens "Name.os" in the styles folder.
        Require(m_style.OpenFile(StylesFolder() + r.style + ".os", kOpenForFormatting, &status));
        OSBibliographySpec layout = BibliographySpecOfStyle(m_style);
        layout.m_text = r.style;
        // An empty font name, or a size of zero or less, keeps what the style's own layout gives.
        if (!r.fontName.empty())
            layout.m_fontName = r.fontName;
        if (r.fontSize > 0)
            layout.m_fontSize = r.fontSize;
        layout.m_referenceLayout.m_title = CStyledString(r.title);
        layout.m_referenceLayout.m_numbering = r.numbering ? 1 : 0;
        layout.m_referenceLayout.m_firstNumber = r.firstNumber;
        layout.m_fieldsLayout.m_showRefId = r.recordNumber;
        layout.m_fieldsLayout.m_showNotes = r.notes;
        layout.m_fieldsLayout.m_showAbstract = r.abstract;
        layout.m_fieldsLayout.m_showReprint = r.reprintStatus;
        layout.m_fieldsLayout.m_showKeywords = r.keywords;
        m_stream = NewFormatStream(r.destination);
        m_stream->SetBuffer(&m_text);
        ApplyBibliographySpecToStream(*m_stream, layout, referenceCount);
        // The formatter receives the address of m_letters while the map is still empty.
        // AssignLetters later fills that same object, so it must run before the first Format.
        m_formatter = std::make_unique<CRefFormatter>(m_style, r.firstNumber, &m_letters);
        m_formatter->SetOutputStream(m_stream.get());
        ApplyBibliographySpecToFormatter(*m_formatter, layout, r.truncateAbstract);
    }

    // Reads one reference of a database for the run; false when it cannot be read.
    // `listNumber` names it in the run: references of several databases may share a
    // record number, and the year letters are kept by that name.
    bool Load(TDBMDataBase &db, uint32_t recNum, uint32_t listNumber) {
        auto record = std::make_unique<VLDBRecord>();
        if (LoadStyledRecordForStyle(db, recNum, m_style, *record) != 0)
            return false;
        // Renumbering has to follow the read, which needs the database's own number. Entry
        // 0x20000005 is read as record 5 and then carries 0x20000005 within the run.
        record->SetRecNum(static_cast<int32_t>(listNumber));
        m_records.push_back(std::move(record));
        return true;
    }

    // The year letters of the loaded references, as their reference list gives them:
    // two works of one author and year are told apart wherever they are formatted.
    void AssignLetters() {
        std::vector<VLDBRecord *> records;
        for (auto &r : m_records)
            records.push_back(r.get());
        m_letters = YearLettersForStyle(records, m_style);
    }

    size_t Loaded() const { return m_records.size(); }
    // Formats the loaded reference at `index`.
    void Format(size_t index) { m_formatter->FormatRecord(*m_records[index]); }

    CRefFormatter &Formatter() { return *m_formatter; }
    std::string &Text() { return m_text; }

private:
    // Members are destroyed in reverse order, so the formatter goes before the stream it writes
    // to, and the stream before its text buffer. Keep this order when adding members.
    COutputStyleDoc m_style;
    std::string m_text;
    std::unique_ptr<CFileBasedStream> m_stream;
    std::unique_ptr<CRefFormatter> m_formatter;
    std::vector<std::unique_ptr<VLDBRecord>> m_records;
    CAmbiguityMap m_letters;
};

// Writes the bytes to a new file beside `path` and moves it over `path` once complete.
void ReplaceFile(const std::string &path, const std::string &bytes) {
    Require(!path.empty());
    // The temporary file shares the target's folder, so the rename stays within one file system
    // and replaces the target in a single step.
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    Require(fd >= 0);
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may accept fewer bytes than offered, so the loop resumes at `done`. An error or
        // a zero result leaves `done` short, which the check below turns into a failure.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    // The data is flushed to disk before the rename, so the final name is not given to contents
    // still waiting to be written.
    bool ok = done == bytes.size() && ::fsync(fd) == 0;
    // close stands first in the expression so that it runs even when `ok` is already false; the
    // other way round, a failed write would leak the descriptor.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        FailService();
    }
}

} // namespace

ServiceErrorCodes IFormatServiceImp::GetStyleList(IStringList **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        std::vector<std::string> names;
        std::error_code ec;
        // With the error code passed, a folder that cannot be opened yields no entries, and the
        // call succeeds with an empty list. Names come in directory order, unsorted.
        for (const auto &entry : std::filesystem::directory_iterator(StylesFolder(), ec))
            if (entry.path().extension() == ".os")
                names.push_back(entry.path().stem().string());
        SetOut<IStringList>(out, NewServiceStringList(names));
    });
}

ServiceErrorCodes IFormatServiceImp::FormatRecord(void *, IRecord *record, const char *request,
                                                  IString **out) {
    if (!record || !request || !out)
        return kServiceGeneric;
    // Carries the inner call's status out of the lambda; it stays a failure if the body ends
    // before FormatRecords is reached.
    ServiceErrorCodes status = kServiceGeneric;
    RunService([&] {
        auto *r = static_cast<IRecordImp *>(record);
        auto *records = new Kestrelwood::CBaseObject<IRecordListImp>(&r->Database());
        CServiceHold hold(records);
        // Drops the top four bits, which name a list member, because this list is made over the
        // record's own database: 0x30000007 becomes 7.
        records->Numbers().push_back(r->Reference().GetRecNum().Get() & 0x0FFFFFFFu);
        status = FormatRecords(nullptr, records, request, out);
    });
    return status;
}

ServiceErrorCodes IFormatServiceImp::FormatRecords(IDatabaseList *, IRecordList *records, const char *request,
                                                   IString **out) {
    if (!records || !request || !out)
        return kServiceGeneric;
    return RunService([&] {
        auto &list = *static_cast<IRecordListImp *>(records);
        const std::vector<uint32_t> &numbers = list.Numbers();
        CFormatRun run(request, int(numbers.size()));
        for (uint32_t n : numbers) {
            // The first entry that cannot be had ends the document; what came before stays.
            TDBMDataBase *db = nullptr;
            uint32_t local = n & 0x0FFFFFFFu;
            if (IDatabaseListImp *owner = list.GetList()) {
                // The top four bits select the member database and the low 28 the record:
                // 0x20000005 is record 5 of member 2. A member object already closed has a null
                // handle and ends the loop below.
                auto *object = static_cast<IDatabaseImp *>(owner->ObjectOf(uint16_t(n >> 28)));
                db = object ? object->GetHandle() : nullptr;
            } else {
                db = &list.Source();
            }
            if (!db)
                break;
            // Opened anew for each entry, since neighbouring entries may lie in different
            // databases.
            TDBMReadBracket read(*db);
            if (!read.IsOpen() || !run.Load(*db, local, n))
                break;
        }
        // Records were asked for and none could be read: that is a failure, as it is for
        // the record-by-record format, not an empty bibliography.
        Require(numbers.empty() || run.Loaded() > 0);
        run.AssignLetters();
        run.Formatter().BeginOutput();
        WriteBibliographyTitle(run.Formatter());
        for (size_t i = 0; i < run.Loaded(); ++i)
            run.Format(i);
        run.Formatter().EndOutput();
        SetOut<IString>(out, NewServiceString(run.Text()));
    });
}

ServiceErrorCodes IFormatServiceImp::FormatRecordIds(IDatabaseList *databases, const char *recordIds,
                                                     const char *request, IStringList **out) {
    if (!databases || !recordIds || !request || !out)
        return kServiceGeneric;
    return RunService([&] {
        auto &list = *static_cast<IDatabaseListImp *>(databases);
        std::vector<uint32_t> numbers;
        ThrowServiceError(ParseRecordIdsXml(recordIds, numbers,
                                            [&](const std::string &name) { return list.MemberIdOf(name); }));
        // One view serves all members, so the full number, member bits included, is both the
        // record to read and its name in the run.
        TDBMDataBase *view = list.Set().View();
        Require(view != nullptr);
        CFormatRun run(request, int(numbers.size()));
        IStringList *texts = NewServiceStringList();
        CServiceHold hold(texts);
        {
            TDBMReadBracket read(*view);
            Require(read.IsOpen());
            // One unreadable record fails the whole call: texts are matched to ids by position,
            // and a skipped one would shift those after it.
            for (uint32_t n : numbers)
                Require(run.Load(*view, n, n));
        }
        run.AssignLetters();
        run.Formatter().BeginOutput();
        for (size_t i = 0; i < run.Loaded(); ++i) {
            // Clearing before each record keeps every text to its own reference; the first clear
            // also discards whatever BeginOutput wrote.
            run.Text().clear();
            run.Format(i);
            texts->Add(run.Text().c_str());
        }
        SetOut<IStringList>(out, texts);
    });
}

ServiceErrorCodes IExportServiceImp::Export(IDatabaseList *, IRecordList *records, const char *request,
                                            IString **out) {
    // `out` must be non-null even for output type 1, which never writes to it.
    if (!records || !request || !out)
        return kServiceGeneric;
    return RunService([&] {
        ExportRequest r;
        ParseExportRequestXml(request, r);
        // Checked before any record is read, so a file export without a path fails at once.
        Require(r.outputType != 1 || !r.pathname.empty());
        auto &list = *static_cast<IRecordListImp *>(records);
        TDBMDataBase &db = list.Source();
        CExportMemFile memory;
        CExportLo writer;
        writer.Init(&db, &memory, r.outputFormat);
        {
            TDBMReadBracket read(db);
            Require(read.IsOpen());
            int sequence = 0;
            for (uint32_t n : list.Numbers()) {
                TDBMReference ref;
                TDBMRecNum rec(n);
                // A record that cannot be read abandons the export; nothing has left memory by
                // then.
                ThrowServiceError(db.ReadWholeReference(rec, ref));
                Require(writer.ExportReference(ref, ++sequence));
            }
        }
        // Finish must succeed before the bytes are taken, so neither the text nor the file is made
        // from an incomplete export.
        Require(writer.Finish() && !memory.Failed());
        if (r.outputType == 0)
            SetOut<IString>(out, NewServiceString(memory.GetBytes()));
        else if (r.outputType == 1)
            ReplaceFile(r.pathname, memory.GetBytes());
    });
}

} // namespace KWServices
