// The `.docx` host at a thesis's size: a 300-page document with 2,000 citation fields is
// opened, every field walked (type, code, result) and the document saved; a second run also
// rewrites every field's result before saving, as a formatting pass does. The peer,
// python-docx, does the same work on the same file; both sides' field counts are compared
// and the median ratio of the rates is printed. A third finds every temporary citation of a
// long document, against Python's re.
#include "BenchMain.h"
#include "DocxPackage.h"
#include "WordModel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace wordproc;
using Clock = std::chrono::steady_clock;

// Generates its own input, times the word-processing model on it, then runs a Python script on the
// same input and records the ratio of the two times. One shared fixture holds the folder, the
// document and the peer's script; Run serves both document benchmarks, and the search for
// temporary citations builds its text and script itself. The peer runs after the timed loop and
// keeps its own time, so neither its work nor the interpreter's start enters our figure. A ratio
// is recorded only when both sides have found exactly the number of items that was written.
constexpr int kParagraphs = 3000; // ten paragraphs a page
constexpr int kFields = 2000;

struct Fixture {
    std::filesystem::path dir;
    std::string input, script;
    Fixture() {
        // The process id in the name keeps two runs at the same time from sharing a folder, which
        // the destructor removes whole.
        dir = std::filesystem::temp_directory_path() / ("vl-bench-wordproc-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        input = (dir / "thesis.docx").string();
        script = (dir / "peer.py").string();
        WriteDocument();
        WriteScript();
    }
    ~Fixture() { std::filesystem::remove_all(dir); }

    void WriteDocument() {
        const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
        const std::string ns =
            " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
            " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
        std::string body;
        int field = 0;
        for (int p = 0; p < kParagraphs; ++p) {
            body += "<w:p><w:pPr><w:spacing w:after=\"120\"/></w:pPr><w:r><w:t xml:space=\"preserve\">";
            body += "Paragraph " + std::to_string(p) +
                    " discusses the literature on the subject at some length, with the usual qualifications "
                    "about method, sample and the limits of what the evidence can show. ";
            body += "</w:t></w:r>";
            // Two paragraphs in three carry one citation, the first of every page a second one.
            const int cites = (p % 3 != 2 ? 1 : 0) + (p % 10 == 0 ? 1 : 0);
            // The pattern alone would give 23 citations in every 30 paragraphs, 2,300 in all, so
            // the second condition stops at kFields. Field 1999 falls in paragraph 2607, and the
            // paragraphs after it carry none.
            for (int c = 0; c < cites && field < kFields; ++c, ++field) {
                const std::string n = std::to_string(field);
                // A field is a run of marks in fixed order: begin, the instruction text, separate,
                // the shown result, end. The markup inside the instruction is escaped, so a reader
                // gets it back as plain text and not as elements of the document.
                body += "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
                        "xml:space=\"preserve\"> "
                        "ADDIN TOLVEX.CITE &lt;Tolvex&gt;&lt;Cite&gt;&lt;Author&gt;Author" +
                        n + "&lt;/Author&gt;&lt;Year&gt;2001&lt;/Year&gt;&lt;RecNum&gt;" + n +
                        "&lt;/RecNum&gt;&lt;DisplayText&gt;(Author" + n +
                        ", 2001)&lt;/DisplayText&gt;&lt;record&gt;&lt;rec-number&gt;" + n +
                        "&lt;/rec-number&gt;&lt;titles&gt;&lt;title&gt;A study of "
                        "things&lt;/title&gt;&lt;/titles&gt;"
                        "&lt;/record&gt;&lt;/Cite&gt;&lt;/Tolvex&gt;</w:instrText></w:r>"
                        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>(Author" +
                        n + ", 2001)</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
            }
            body += "<w:r><w:t xml:space=\"preserve\"> And so the argument continues.</w:t></w:r></w:p>";
        }
        // Three parts make up the package: the content types, the root relationship and the main
        // document. The first two both name word/document.xml, so a new name for that part has to
        // be entered in all three places.
        std::vector<std::pair<std::string, std::optional<std::string>>> parts = {
            {"[Content_Types].xml",
             decl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" "
                    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
            {"_rels/.rels",
             decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                    "2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
            {"word/document.xml",
             decl + "<w:document" + ns + "><w:body>" + body + "<w:sectPr/></w:body></w:document>"},
        };
        WritePackage(input, nullptr, parts);
    }

    void WriteScript() {
        // The script does the steps of WalkFields by hand with a stack, so a nested field would be
        // closed before the one around it. SEP and END in it are the tags of the instruction text
        // and of the shown text; the separate and end marks arrive as fldChar elements and are
        // told apart by their type. It prints the count and the median seconds in the order
        // RunPeer reads them.
        std::ofstream(script) << R"(import sys, time, statistics
import docx
from docx.oxml.ns import qn
path, out, mode, reps = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
BEGIN, SEP, END = qn('w:fldChar'), qn('w:instrText'), qn('w:t')
TYPE = qn('w:fldCharType')
times = []
for _ in range(reps):
    t0 = time.perf_counter()
    doc = docx.Document(path)
    stack, count = [], 0
    for el in doc.element.body.iter(BEGIN, SEP, END):
        if el.tag == BEGIN:
            kind = el.get(TYPE)
            if kind == 'begin':
                stack.append({'code': [], 'result': [], 'in_result': False})
            elif kind == 'separate' and stack:
                stack[-1]['in_result'] = True
            elif kind == 'end' and stack:
                f = stack.pop()
                code = ''.join(f['code'])
                kw = code.split()[0].upper() if code.split() else ''
                result = ''.join(t.text or '' for t in f['result'])
                count += 1
                if mode == 'rewrite' and f['result']:
                    f['result'][0].text = result[:-1] + '; p. 3)'
                    for t in f['result'][1:]:
                        t.text = ''
        elif el.tag == SEP and stack and not stack[-1]['in_result']:
            stack[-1]['code'].append(el.text or '')
        elif el.tag == END and stack and stack[-1]['in_result']:
            stack[-1]['result'].append(el)
    doc.save(out)
    times.append(time.perf_counter() - t0)
print(count, statistics.median(times))
)";
    }
};

// Built at the first call and shared by the benchmarks, so the document is written once and before
// any timed loop begins.
Fixture &Data() {
    static Fixture f;
    return f;
}

// Walks every field of every story; rewrites results when asked. Returns the count.
// Runs the peer's script by `cmd`; what it prints: the count it found and its median
// seconds. False when it did not run or printed something else.
bool RunPeer(const std::string &cmd, int &count, double &seconds) {
    FILE *p = popen(cmd.c_str(), "r");
    // Both numbers must be read. A script that stops with an error before its last line prints
    // neither, which is how a missing python-docx is noticed.
    const bool ok = p && std::fscanf(p, "%d %lf", &count, &seconds) == 2;
    if (p)
        pclose(p);
    return ok;
}

// Follows the chain from the first field, numbered 1, until Next gives null. The type, code and
// result of each field feed one sum that is handed to DoNotOptimize, so the compiler cannot drop
// the reads that are being timed.
int WalkFields(Document &doc, bool rewrite) {
    int count = 0;
    size_t chars = 0;
    for (auto f = doc.GetFields()->Item(1); f; f = f->Next()) {
        const int type = f->Type();
        const std::u16string code = f->Code()->Text();
        auto result = f->Result();
        const std::u16string text = result->Text();
        chars += code.size() + text.size() + static_cast<size_t>(type);
        // Puts the page before the closing bracket: (Author0, 2001) becomes (Author0, 2001; p. 3).
        // An empty result is left alone, since its size less 1 would wrap round to a huge number.
        if (rewrite && !text.empty())
            result->SetText(text.substr(0, text.size() - 1) + u"; p. 3)");
        ++count;
    }
    benchmark::DoNotOptimize(chars);
    return count;
}

// Both modes time the whole cycle from a new application to the closed document, as the script
// loads and saves anew in each of its rounds. Our figure is the mean of the iterations, the peer's
// the median of its three rounds.
void Run(benchmark::State &state, bool rewrite) {
    Fixture &fx = Data();
    const std::string out = (fx.dir / (rewrite ? "ours-rewrite.docx" : "ours-walk.docx")).string();
    double seconds = 0;
    int fields = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto app = CreateFileApplication();
        auto doc = app->GetDocuments()->Open(fx.input);
        fields = WalkFields(*doc, rewrite);
        doc->SaveAs(out);
        doc->Close();
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    const double ours = seconds / static_cast<double>(state.iterations());
    state.counters["fields/s"] = fields / ours;

    // The peer on the same file, timed inside its interpreter (start-up left out).
    const std::string peerOut = (fx.dir / "peer.docx").string();
    const std::string cmd = "/usr/bin/python3 '" + fx.script + "' '" + fx.input + "' '" + peerOut + "' " +
                            (rewrite ? "rewrite" : "walk") + " 3";
    int peerFields = 0;
    double peerSeconds = 0;
    if (!RunPeer(cmd, peerFields, peerSeconds)) {
        state.SkipWithError("python-docx did not run (scripts/deps installs python3-docx)");
        return;
    }
    // Each count is held against kFields and not only against the other, so two walks that missed
    // the same fields would still fail.
    if (fields != kFields || peerFields != kFields) {
        state.SkipWithError(("field counts differ: " + std::to_string(fields) + " here, " +
                             std::to_string(peerFields) + " python-docx")
                                .c_str());
        return;
    }
    // What we saved holds the rewritten results.
    if (rewrite) {
        // Opens the saved file with a new application, so the text comes from the disk and not
        // from the document just edited. The first field, numbered 0 by WriteDocument, stands for
        // the rest.
        auto app = CreateFileApplication();
        auto back = app->GetDocuments()->Open(out);
        if (back->GetFields()->Item(1)->Result()->Text() != u"(Author0, 2001; p. 3)") {
            state.SkipWithError("the saved document lost the rewritten results");
            return;
        }
    }
    state.counters["python-docx fields/s"] = kFields / peerSeconds;
    // Both sides handled the same number of fields, so the ratio of the rates is the peer's
    // seconds over ours: 2 would mean that we took half its time.
    vlbench::RecordRatio(rewrite ? "open, rewrite every field, save" : "open, walk every field, save",
                         peerSeconds / ours);
}

void BM_OpenWalkSave(benchmark::State &state) {
    Run(state, false);
}
void BM_OpenRewriteSave(benchmark::State &state) {
    Run(state, true);
}

// Temporary citations found one after another, as the add-in's finder does: the left
// delimiter by plain find, then the whole citation by wildcard find from there. The peer,
// Python's re, searches the same text the same two ways; both counts must be 500.
constexpr int kTempCitations = 500;

std::u16string TempCitationText() {
    std::u16string text;
    for (int p = 0; p < kParagraphs; ++p) {
        const std::string n = std::to_string(p);
        text += u"Paragraph " + std::u16string(n.begin(), n.end()) +
                u" discusses the literature on the subject at some length, with the usual qualifications "
                u"about method, sample and the limits of what the evidence can show. ";
        // Every sixth paragraph, from 0 to 2994, gets a citation such as {Author12, 2001 #12},
        // which makes exactly 500. The second condition holds the number there if kParagraphs
        // grows.
        if (p % 6 == 0 && p / 6 < kTempCitations)
            text += u"{Author" + std::u16string(n.begin(), n.end()) + u", 2001 #" +
                    std::u16string(n.begin(), n.end()) + u"} ";
        text += u"And so the argument continues.\r";
    }
    return text;
}

// The document is filled before the loop, so only the searching is timed; the script likewise
// reads its file before its clock starts.
void BM_FindTemporaryCitations(benchmark::State &state) {
    Fixture &fx = Data();
    const std::u16string text = TempCitationText();
    auto app = CreateFileApplication();
    auto doc = app->GetDocuments()->Add();
    doc->Content()->InsertBefore(text);
    int found = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Set back in every iteration, so the count checked at the end is that of one pass and not
        // the sum of five.
        found = 0;
        auto r = doc->GetRange(0, 0);
        // The first find moves the range onto a bracket; collapsing it to its start lets the
        // wildcard find begin at that bracket and take in the whole citation. The collapse stands
        // before a comma for its effect alone, and only the second find decides whether the loop
        // goes on.
        while (r->Find({u"{", false, false}) &&
               (r->Collapse(wdCollapseStart), r->Find({u"\\{(*)\\}", false, true}))) {
            ++found;
            // The next search starts behind this citation; from its start the same bracket would
            // be found again.
            r->Collapse(wdCollapseEnd);
        }
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    const double ours = seconds / static_cast<double>(state.iterations());
    state.counters["citations/s"] = found / ours;

    const std::string textFile = (fx.dir / "temp.txt").string(), script = (fx.dir / "find.py").string();
    {
        std::string utf8;
        for (char16_t c : text)
            utf8.push_back(static_cast<char>(c)); // the text is ASCII
        // Written in binary and read with newline='' so that the carriage returns ending the
        // paragraphs stay as they are and both sides search the same characters.
        std::ofstream(textFile, std::ios::binary) << utf8;
        std::ofstream(script) << R"(import sys, time, statistics, re
text = open(sys.argv[1], newline='').read()
pattern = re.compile(r'\{(.*?)\}', re.S)
times = []
for _ in range(int(sys.argv[2])):
    t0 = time.perf_counter()
    i, count = 0, 0
    while True:
        i = text.find('{', i)
        if i < 0:
            break
        m = pattern.match(text, i)
        if not m:
            break
        count += 1
        i = m.end()
    times.append(time.perf_counter() - t0)
print(count, statistics.median(times))
)";
    }
    const std::string cmd = "/usr/bin/python3 '" + script + "' '" + textFile + "' 5";
    int peerFound = 0;
    double peerSeconds = 0;
    const bool ok = RunPeer(cmd, peerFound, peerSeconds);
    // A peer that printed nothing leaves its count at 0, so the message tells that case from a
    // real difference in the counts.
    if (!ok || found != kTempCitations || peerFound != kTempCitations) {
        state.SkipWithError(("temporary citations found: " + std::to_string(found) + " here, " +
                             std::to_string(peerFound) + " by Python")
                                .c_str());
        return;
    }
    state.counters["Python re citations/s"] = kTempCitations / peerSeconds;
    vlbench::RecordRatio("find every temporary citation (peer: Python re)", peerSeconds / ours);
}

BENCHMARK(BM_FindTemporaryCitations)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
// Each of the three repetitions calls Run anew and with it the peer, so every repetition records a
// ratio of its own.
BENCHMARK(BM_OpenWalkSave)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_OpenRewriteSave)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

} // namespace

int main(int argc, char **argv) {
    return vlbench::RunBenchmarks(argc, argv, "python-docx");
}
