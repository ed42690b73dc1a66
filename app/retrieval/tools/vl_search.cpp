// vl-search: runs search lines against a native database and prints each line's hit
// count and the record numbers of the last line's hits.
//
//   vl-search DATABASE LINE...
//   LINE = KIND:CODE:CONNECTOR:TEXT  (kind 1 field group, 2 field; connector 1 AND,
//          2 OR, 3 NOT; each line is combined with the one before it)
//
// Every line is checked before the search: its form, kind, code and connector, the syntax
// of its text, and its ranges, dates, reference types, reprint statuses and reference-index
// names. A term that no index holds is noted and finds nothing.
//
// A line's text is read in the terminal's encoding (the locale's codeset, UTF-8 when none
// is set) and searched as the program's text.
//
// Exit status: 0 on success, 1 for bad arguments or a bad line (the line and the reason
// are printed), 2 when the database cannot be opened, 3 when the search fails (the
// engine code is printed).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CRTEParamCheck.h"
#include "RTEMessages.h"
#include "TRTEFieldChoices.h"
#include "TRTEFieldGroups.h"
#include "TRTEResultType.h"
#include "VlTerminalText.h"
#include "database/access/TransferIdxSys.h"
#include "database/native/TZorlDBMDbDef.h"
#include "database/native/TZorlDataBase.h"

namespace {
const char kUsage[] = "usage: vl-search DATABASE KIND:CODE:CONNECTOR:TEXT...\n"
                      "  KIND 1 field group, 2 field; CODE the group or field number;\n"
                      "  CONNECTOR 1 AND, 2 OR, 3 NOT with the line before;\n"
                      "  TEXT terms in braces or plain, * as wildcard, e.g. 1:1:2:{smith*}\n";

int Usage() {
    std::fputs(kUsage, stderr);
    std::fputs("vl-search --help lists the codes of the field groups and fields\n", stderr);
    return 1;
}

// The usage with every code a line can name: the field groups (kind 1) and the
// generic fields (kind 2) with the labels of the generic reference type.
int Help() {
    std::fputs(kUsage, stdout);
    std::puts("\nField groups (KIND 1):");
    for (int code = rte::kGroupAuthors; code <= rte::kGroupAllNonIndexed; ++code)
        if (const CRetFieldGroup *g = FindFieldGroup(code))
            std::printf("  %2d  %s%s\n", code, g->name, std::string(g->suffix) == " " ? "" : g->suffix);
    std::puts("\nFields (KIND 2):");
    const TDBMDatabaseDef *def = GetDefaultDatabaseDef();
    const TDBMRefDefType *generic = def ? def->GetRefType(33) : nullptr;
    for (int field = 1; field <= rte::kFieldCount; ++field) {
        const TDBMFieldDefType *f = generic ? generic->GetField(field) : nullptr;
        std::printf("  %2d  %s\n", field, f ? f->GetLabel().c_str() : "");
    }
    std::puts("\nExit status: 0 success, 1 bad arguments or line, 2 database not opened, 3 search failed.");
    return 0;
}

struct Line {
    int kind = 0, code = 0, connector = 0;
    std::string text;
};

bool ParseNumber(const std::string &text, int low, int high, int &out) {
    if (text.empty() || text.size() > 3)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    out = std::atoi(text.c_str());
    return out >= low && out <= high;
}

// Splits and range-checks one argument; the reason is left in `why` when it fails.
bool SplitLine(const std::string &arg, Line &line, std::string &why) {
    const size_t a = arg.find(':'), b = a == std::string::npos ? a : arg.find(':', a + 1),
                 c = b == std::string::npos ? b : arg.find(':', b + 1);
    if (c == std::string::npos) {
        why = "expected KIND:CODE:CONNECTOR:TEXT";
        return false;
    }
    if (!ParseNumber(arg.substr(0, a), rte::kKindGroup, rte::kKindField, line.kind)) {
        why = "KIND must be 1 (field group) or 2 (field)";
        return false;
    }
    const int last = line.kind == rte::kKindGroup ? rte::kGroupAllNonIndexed : rte::kFieldCount;
    if (!ParseNumber(arg.substr(a + 1, b - a - 1), 1, last, line.code)) {
        why = "CODE must be 1.." + std::to_string(last);
        return false;
    }
    if (!ParseNumber(arg.substr(b + 1, c - b - 1), rte::kAnd, rte::kNot, line.connector)) {
        why = "CONNECTOR must be 1 (AND), 2 (OR) or 3 (NOT)";
        return false;
    }
    line.text = arg.substr(c + 1);
    if (line.text.empty()) {
        why = "no text";
        return false;
    }
    return true;
}

// Checks the text of a line as the retrieval window does before a search, and gives the line
// the text the check made of it (a surname alone completed to "Surname,*"), as the window's
// cell takes it. False for a line that cannot be searched; a term missing from the index is
// only noted.
bool CheckLine(TDBMDataBase &db, int n, Line &line) {
    CRTEParseParameter parser;
    if (!parser.Parse(line.text, IsIndexed(line.kind, line.code))) {
        std::fprintf(stderr, "vl-search: line %d: %s (engine code %d, characters %d-%d)\n", n,
                     RetrievalErrorText(parser.GetError()).c_str(), parser.GetError(),
                     parser.GetErrorStart() + 1, parser.GetErrorEnd());
        return false;
    }
    CRTEParamCheck check(&db);
    if (line.kind == rte::kKindGroup && line.code == rte::kGroupRefIndex) {
        std::vector<std::string> names;
        GetTransferIdxSys().Enumerate(names);
        check.SetReferenceIndexes(std::move(names));
    }
    const std::vector<int> keys = TRTEGeneralToSpecific::KeyKinds(&db, line.kind, line.code);
    const int rc = check.CheckParameter(line.kind, line.code, keys.empty() ? 0 : keys.front(), parser);
    if (rc == 0 || (rc > rte::kNotFoundBase && rc < rte::kNoFirstElement))
        parser.GetLineText(line.text);
    if (rc == 0)
        return true;
    std::fprintf(stderr, "vl-search: line %d: %s (engine code %d)\n", n, RetrievalErrorText(rc).c_str(), rc);
    return rc > rte::kNotFoundBase && rc < rte::kNoFirstElement;
}
} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))
        return Help();
    if (argc < 3)
        return Usage();
    if (argc - 2 > rte::kMaxLines) {
        std::fprintf(stderr, "vl-search: at most %d lines\n", rte::kMaxLines);
        return 1;
    }
    std::vector<Line> lines;
    for (int i = 2; i < argc; ++i) {
        Line line;
        std::string why;
        if (!SplitLine(vl::os::ArgumentText(argv[i]), line, why)) {
            std::fprintf(stderr, "vl-search: line %d (%s): %s\n", i - 1, argv[i], why.c_str());
            return Usage();
        }
        lines.push_back(std::move(line));
    }
    std::string base = argv[1];
    TZorlDataBase db;
    if (const int rc = OpenZorlDatabaseForReading(db, base); rc != 0) {
        std::fprintf(stderr, "vl-search: %s\n", ZorlOpenFailureText(argv[1], rc).c_str());
        return 2;
    }
    TRTEResultType driver;
    if (const int rc = driver.SetDatabase(&db); rc != 0) {
        std::fprintf(stderr, "vl-search: engine code %d\n", rc);
        return 3;
    }
    int line = 0;
    for (Line &l : lines) {
        ++line;
        if (!CheckLine(db, line, l))
            return 1;
        if (const int rc = driver.Params().AddParameter(line - 1, l.connector, l.kind, l.code, l.text, line);
            rc != 0) {
            std::fprintf(stderr, "vl-search: line %d: %s (engine code %d)\n", line,
                         RetrievalErrorText(rc).c_str(), rc);
            return 1;
        }
    }
    if (const int rc = driver.BuildTasks(); rc != 0) {
        std::fprintf(stderr, "vl-search: engine code %d\n", rc);
        return 3;
    }
    if (const int rc = driver.Execute(); rc != 0) {
        std::fprintf(stderr, "vl-search: engine code %d\n", rc);
        return 3;
    }
    for (int l = 1; l <= line; ++l) {
        uint32_t count = 0;
        driver.GetStepHitCount(l, count);
        std::printf("line %d: %u hits\n", l, count);
    }
    // The last line's hits in record order, in one pass over the result set (asking for the
    // n-th hit would walk its page again for each one).
    // Formatted into one buffer and written in large blocks: a hundred thousand hits
    // through printf cost more than the search.
    const uint16_t bit = uint16_t(1u << line);
    std::string out;
    out.reserve(1 << 16);
    driver.Results().ForEachHeld([&](uint32_t rec, uint16_t &steps) {
        if (steps & bit) {
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, rec).ptr;
            out.append(digits, end);
            out += '\n';
            if (out.size() >= (1 << 16) - 16) {
                std::fwrite(out.data(), 1, out.size(), stdout);
                out.clear();
            }
        }
        return 0;
    });
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (driver.GetUnreadable() > 0)
        std::fprintf(stderr, "vl-search: %u records could not be read\n", driver.GetUnreadable());
    return 0;
}
