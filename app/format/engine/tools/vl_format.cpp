// vl-format: formats references of a database with an output style.
//
//   vl-format [--text|--rtf|--html] [--cite ID,ID,...|--subject F,F,...] STYLE.os DATABASE.vld [RECNUM...]
//
// Without --cite it writes the reference list of the given records (all records
// when none are given) to standard output, ordered and numbered as the style says.
// With --cite it writes one in-text citation group of the references with the given
// Ref IDs, as the reference list shows them.
// With --subject it writes a subject bibliography of the given fields (numbers 1
// to 37): each term with its count, then the references that hold it.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "Bibliography.h"
#include "CHTMLStream.h"
#include "CLanguageSort.h"
#include "COutputStyleDoc.h"
#include "CRTFStream.h"
#include "RecordWalk.h"
#include "StyleCodes.h"
#include "SubjectBibliography.h"
#include "VlTerminalText.h"
#include "database/model/TDBMReference.h"
#include "database/model/VLDBRecord.h"
#include "database/native/TZorlDataBase.h"

namespace {

// The usage line: on stderr with status 1 after a wrong call, on stdout with status 0 when
// asked for with --help.
int Usage(bool asked = false) {
    std::fprintf(
        asked ? stdout : stderr,
        "usage: vl-format [--text|--rtf|--html] [--cite ID,ID,...|--subject F,F,...] STYLE.os DATABASE.vld "
        "[RECNUM...]\n");
    return asked ? 0 : 1;
}

bool ParseList(const std::string &text, std::vector<uint32_t> &out) {
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        char *end = nullptr;
        unsigned long v = std::strtoul(item.c_str(), &end, 10);
        if (item.empty() || *end || v == 0 || v > 0xFFFFFFFFul)
            return false;
        out.push_back(static_cast<uint32_t>(v));
    }
    return !out.empty();
}

// The Ref IDs of a --cite list: separated by commas, blanks around each dropped.
bool ParseRefIds(const std::string &text, std::vector<std::string> &out) {
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        const size_t a = item.find_first_not_of(" \t");
        if (a == std::string::npos)
            return false;
        out.push_back(item.substr(a, item.find_last_not_of(" \t") - a + 1));
    }
    return !out.empty();
}

bool ParseNumber(const std::string &text, uint32_t &out) {
    std::vector<uint32_t> one;
    if (text.find(',') != std::string::npos || !ParseList(text, one))
        return false;
    out = one[0];
    return true;
}

// Reports the records a walk could not read; the exit status they give.
int Unreadable(const std::vector<uint32_t> &unreadable) {
    for (uint32_t n : unreadable)
        std::fprintf(stderr, "vl-format: record %u could not be read\n", n);
    return unreadable.empty() ? 0 : 3;
}

std::unique_ptr<CFileBasedStream> OutputStream(const std::string &kind) {
    std::unique_ptr<CFileBasedStream> stream;
    if (kind == "rtf")
        stream = std::make_unique<CRTFStream>();
    else if (kind == "html")
        stream = std::make_unique<CHTMLStream>();
    else
        stream = std::make_unique<CTextStream>();
    stream->SetFile(stdout);
    return stream;
}

// The source's records planned for the style's reference list, each read once and only the
// fields its place depends on loaded: the records are not held, whatever their number.
WalkResult PlanList(TDBMDataBase &db, RecordSource &source, ReferenceListPlan &plan,
                    const std::function<void(const VLDBRecord &)> &also = {}) {
    const std::initializer_list<int> fields = {TDBMReference::kFieldRefID, ReferenceListPlan::kTitle,
                                               ReferenceListPlan::kAuthors, ReferenceListPlan::kYear};
    TDBMRefRequest request;
    for (int field : fields)
        request.Set(field, 255); // every author
    VLDBRecord record;
    return WalkReferences(
        db, source,
        [&](const TDBMReference &ref) {
            LoadStyledFields(ref, fields, record);
            plan.Add(record);
            if (also)
                also(record);
        },
        nullptr, &request);
}

// Ref IDs compared as strcasecmp compares them: byte by byte, each folded by tolower.
std::string FoldedId(const std::string &id) {
    std::string out(id);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// One citation group of the references with the given Ref IDs (the first record of each ID
// in the source's order), numbered and lettered as the reference list of the whole source.
int WriteCitationGroup(TDBMDataBase &db, RecordSource &source, const COutputStyleDoc &style,
                       const std::vector<std::string> &cited) {
    std::unordered_map<std::string, size_t> positionOf; // folded Ref ID -> first position
    for (const std::string &id : cited)
        positionOf.emplace(FoldedId(id), SIZE_MAX);
    ReferenceListPlan plan(style, true);
    int rc = Unreadable(PlanList(db, source, plan, [&](const VLDBRecord &record) {
                            auto it = positionOf.find(
                                FoldedId(record.GetField(TDBMReference::kFieldRefID).GetText()));
                            if (it != positionOf.end() && it->second == SIZE_MAX)
                                it->second = plan.Size() - 1;
                        }).unreadable);
    // A record's number is its place in the list (the last place, should a record be named twice).
    const std::vector<uint32_t> order = plan.Order();
    std::unordered_map<int32_t, int> numberOf;
    numberOf.reserve(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        numberOf[plan.RecNumAt(order[k])] = style.m_referenceListStyle.m_firstNumber + static_cast<int>(k);
    std::map<size_t, VLDBRecord> records; // the cited ones, read whole
    std::vector<CitedRecord> group;
    for (const std::string &id : cited) {
        const size_t at = positionOf[FoldedId(id)];
        VLDBRecord *found = nullptr;
        if (at != SIZE_MAX) {
            auto [it, fresh] = records.try_emplace(at);
            if (fresh && LoadStyledRecord(db, static_cast<uint32_t>(plan.RecNumAt(at)), it->second) != 0) {
                records.erase(it);
                std::fprintf(stderr, "vl-format: record %d could not be read\n", plan.RecNumAt(at));
                rc = 3;
                continue;
            }
            found = &records.at(at);
        }
        if (!found) {
            std::fprintf(stderr, "vl-format: no reference with Ref ID %s in the list\n", id.c_str());
            rc = 3;
            continue;
        }
        group.push_back({found, numberOf[found->GetRecNum()]});
    }
    CAmbiguityMap letters = plan.YearLetters(order);
    std::printf("%s\n", FormatCitationGroup(style, group, &letters).c_str());
    return rc;
}

// The reference list of the source: planned in one pass, then each record read again and
// written in list order, so that only one is held at a time.
int WriteReferenceList(TDBMDataBase &db, RecordSource &source, const COutputStyleDoc &style,
                       const std::string &kind) {
    ReferenceListPlan plan(style, true);
    int rc = Unreadable(PlanList(db, source, plan).unreadable);
    const std::vector<uint32_t> order = plan.Order();
    CAmbiguityMap letters = plan.YearLetters(order);
    std::unique_ptr<CFileBasedStream> stream = OutputStream(kind);
    BibliographyRun run;
    run.style = &style;
    run.stream = stream.get();
    size_t at = 0;
    VLDBRecord record;
    WriteBibliography(run, static_cast<int>(plan.Size()), letters, [&]() -> VLDBRecord * {
        for (; at < order.size(); ++at) {
            const int32_t recNum = plan.RecNumAt(order[at]);
            if (LoadStyledRecord(db, static_cast<uint32_t>(recNum), record) == 0) {
                ++at;
                return &record;
            }
            std::fprintf(stderr, "vl-format: record %d could not be read\n", recNum);
            rc = 3;
        }
        return nullptr;
    });
    std::fflush(stdout);
    return rc;
}

// A subject bibliography of the given fields over the source's records.
int WriteSubjectBibliography(TDBMDataBase &db, RecordSource &source, const COutputStyleDoc &style,
                             const std::string &kind, const std::vector<int> &fields) {
    RecordFeed feed = FeedSource(db, source);
    const int rc = Unreadable(feed.unreadable);
    std::unique_ptr<CFileBasedStream> stream = OutputStream(kind);
    SubjectBibController subjects;
    SubjectBibSetup setup;
    setup.showCounts = 1;
    subjects.SetSetup(setup);
    subjects.CollectTerms(std::move(feed.records), fields);
    subjects.SelectAll();
    StreamingSubjectBibliography run(subjects, style, *stream, BibliographySpecOfStyle(style));
    run.WriteAll();
    std::fflush(stdout);
    return rc;
}

} // namespace

int main(int argc, char **argv) {
    // Sort keys as the program makes them: language order, case and accents aside.
    InitLanguageSorting();
    std::string kind = "text";
    std::string cite;
    std::vector<int> subjectFields;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
        std::string opt = argv[i];
        if (opt == "--help")
            return Usage(true);
        if (opt == "--text" || opt == "--rtf" || opt == "--html")
            kind = opt.substr(2);
        else if (opt == "--cite" && i + 1 < argc)
            cite = vl::os::ArgumentText(argv[++i]); // Ref IDs in the terminal's encoding
        else if (opt == "--subject" && i + 1 < argc) {
            std::vector<uint32_t> fields;
            if (!ParseList(argv[++i], fields))
                return Usage();
            for (uint32_t f : fields) {
                if (f > VLDBRecord::kFields)
                    return Usage();
                subjectFields.push_back(static_cast<int>(f));
            }
        } else
            return Usage();
    }
    if (argc - i < 2)
        return Usage();
    const std::string stylePath = argv[i++];
    std::string base = argv[i++];
    std::vector<uint32_t> wanted;
    for (; i < argc; ++i) {
        uint32_t n = 0;
        if (!ParseNumber(argv[i], n))
            return Usage();
        wanted.push_back(n);
    }

    COutputStyleDoc style;
    int status = 0;
    if (!style.OpenFile(stylePath, kOpenForFormatting, &status)) {
        std::fprintf(stderr, "vl-format: cannot open style %s (code %d)\n", stylePath.c_str(),
                     style.LastStatus());
        return 2;
    }
    TZorlDataBase db;
    if (const int rc = OpenZorlDatabaseForReading(db, base); rc != 0) {
        std::fprintf(stderr, "vl-format: %s\n", ZorlOpenFailureText(base, rc).c_str());
        return 2;
    }
    std::unique_ptr<RecordSource> source;
    if (wanted.empty())
        source = std::make_unique<DatabaseSource>(db);
    else
        source = std::make_unique<RecNumSource>(wanted);
    if (!subjectFields.empty())
        return WriteSubjectBibliography(db, *source, style, kind, subjectFields);
    if (!cite.empty()) {
        std::vector<std::string> cited;
        if (!ParseRefIds(cite, cited))
            return Usage();
        return WriteCitationGroup(db, *source, style, cited);
    }
    return WriteReferenceList(db, *source, style, kind);
}
