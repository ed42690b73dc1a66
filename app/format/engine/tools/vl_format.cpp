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
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <strings.h>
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
    RecordFeed feed = wanted.empty() ? FeedDatabase(db) : FeedRecords(db, wanted);
    for (uint32_t n : feed.unreadable)
        std::fprintf(stderr, "vl-format: record %u could not be read\n", n);

    std::vector<VLDBRecord *> records;
    for (VLDBRecord &r : feed.records)
        records.push_back(&r);

    int rc = feed.unreadable.empty() ? 0 : 3;
    if (!cite.empty()) {
        // Numbers follow the reference list of all fed records.
        std::vector<uint32_t> order = SortRecordsForStyle(records, style);
        std::map<uint32_t, int> numberOf;
        for (size_t k = 0; k < order.size(); ++k)
            numberOf[static_cast<uint32_t>(records[order[k]]->GetRecNum())] =
                style.m_referenceListStyle.m_firstNumber + static_cast<int>(k);
        std::vector<CitedRecord> group;
        std::vector<std::string> cited;
        if (!ParseRefIds(cite, cited))
            return Usage();
        for (const std::string &id : cited) {
            VLDBRecord *found = nullptr;
            for (VLDBRecord *r : records)
                if (strcasecmp(r->GetField(2).GetText().c_str(), id.c_str()) == 0) {
                    found = r;
                    break;
                }
            auto it = found ? numberOf.find(static_cast<uint32_t>(found->GetRecNum())) : numberOf.end();
            if (it == numberOf.end()) {
                std::fprintf(stderr, "vl-format: no reference with Ref ID %s in the list\n", id.c_str());
                rc = 3;
                continue;
            }
            group.push_back({found, it->second});
        }
        CAmbiguityMap letters = YearLettersForStyle(records, style);
        std::printf("%s\n", FormatCitationGroup(style, group, &letters).c_str());
        return rc;
    }

    std::unique_ptr<CFileBasedStream> stream;
    if (kind == "rtf")
        stream = std::make_unique<CRTFStream>();
    else if (kind == "html")
        stream = std::make_unique<CHTMLStream>();
    else
        stream = std::make_unique<CTextStream>();
    stream->SetFile(stdout);
    if (!subjectFields.empty()) {
        SubjectBibController subjects;
        SubjectBibSetup setup;
        setup.showCounts = 1;
        subjects.SetSetup(setup);
        subjects.CollectTerms(std::move(feed.records), subjectFields);
        subjects.SelectAll();
        StreamingSubjectBibliography run(subjects, style, *stream, BibliographySpecOfStyle(style));
        run.WriteAll();
        std::fflush(stdout);
        return rc;
    }
    BibliographyRun run;
    run.style = &style;
    run.stream = stream.get();
    FormatBibliography(run, records);
    std::fflush(stdout);
    return rc;
}
