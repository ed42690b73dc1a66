/*
 * Puts a figure or table into a document, or lays out those it already has, and saves the result
 * under another name. Both commands share Parse and Layout and hand their work as a lambda to Run,
 * which opens the document, holds the figure link lock around the work, then saves and closes. A
 * WordError thrown inside the work lands in Run's handler, so the save is skipped and the exit
 * code is 1.
 */
#include "RunFigureCommands.h"

#include "AddinPrefs.h"
#include "DocumentXml.h"
#include "FigureLayout.h"
#include "VlCodePage.h"
#include "WordModel.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace penroost {

namespace {

struct FigureArgs {
    std::string input, record, output, after;
    bool table = false, inList = false, keepCaptions = false;
};

// The insert flag selects the grammar: --after, --table and a second bare word belong to
// insert-figure, --keep-captions to layout-figures. Used with the other command they are refused
// as unexpected.
bool Parse(const std::vector<std::string> &args, bool insert, FigureArgs &out, std::ostream &err) {
    const char *name = insert ? "insert-figure" : "layout-figures";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "-o" && i + 1 < args.size())
            out.output = args[++i];
        else if (insert && a == "--after" && i + 1 < args.size())
            out.after = args[++i];
        else if (insert && a == "--table")
            out.table = true;
        else if (a == "--in-list")
            out.inList = true;
        else if (!insert && a == "--keep-captions")
            out.keepCaptions = true;
        else if (!a.empty() && a[0] != '-' && out.input.empty())
            out.input = a;
        else if (insert && !a.empty() && a[0] != '-' && out.record.empty())
            out.record = a;
        else {
            err << "penroost-run: " << name << ": unexpected argument '" << a << "'\n";
            return false;
        }
    }
    if (out.input.empty() || out.output.empty() || (insert && out.record.empty())) {
        err << "penroost-run: " << name << ": " << (insert ? "IN.docx FIG.xml" : "IN.docx")
            << " and -o OUT.docx are needed\n";
        return false;
    }
    // Paths are compared after dot segments and links are resolved, so ./a.docx and a.docx count
    // as one existing file. weakly_canonical also accepts an output that does not exist yet.
    if (std::filesystem::weakly_canonical(out.input) == std::filesystem::weakly_canonical(out.output)) {
        err << "penroost-run: " << name << ": the output must not replace the input\n";
        return false;
    }
    return true;
}

WT::FigureLayoutSpec Layout(const FigureArgs &args) {
    WT::FigureLayoutSpec layout = DefaultFigureLayout();
    if (args.inList) {
        layout.Values[kFigurePlacement] = 1;
        layout.Values[kTablePlacement] = 1;
    }
    return layout;
}

// Runs the figure operation on the opened document and saves it; the message of a failure.
template <class Work>
int Run(const FigureArgs &args, std::ostream &err, Work work) {
    ScopedActiveApplication active(kSiblingDesktop);
    try {
        auto app = wordproc::CreateFileApplication();
        auto word = app->GetDocuments()->Open(args.input);
        auto doc = std::make_shared<WTDocumentImp>(app, word);
        {
            // The inner block ends the lock's life before the document is saved.
            CFigureLinkLock lock(*doc);
            work(*doc);
        }
        word->SaveAs(args.output);
        word->Close();
        return 0;
    } catch (const wordproc::WordError &e) {
        err << "penroost-run: " << e.what() << "\n";
        return 1;
    }
}

} // namespace

int RunInsertFigureCommand(const std::vector<std::string> &argv, std::ostream &out, std::ostream &err) {
    FigureArgs args;
    if (!Parse(argv, true, args, err))
        return 2;
    std::ifstream in(args.record, std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WT::Figure figure;
    // Reading through buffer iterators does not set the stream's state at the end of the file, so
    // !in here means that the file could not be opened.
    if (!in || !ParseFigureXml(xml, figure)) {
        err << "penroost-run: insert-figure: " << args.record << " holds no FIGURE record\n";
        return 1;
    }
    figure.Kind = args.table ? kTable : kFigure;
    figure.XMLText = vl::os::Utf8ToWide(xml);
    // Only the stored text loses its trailing line breaks; ParseFigureXml has already read the
    // full one.
    while (!figure.XMLText.empty() && (figure.XMLText.back() == u'\n' || figure.XMLText.back() == u'\r'))
        figure.XMLText.pop_back();
    // A relative picture path is joined to the record's folder: record a/rec/fig.xml with image
    // ../img/p.png gives a/img/p.png. An absolute or empty path stays as it is.
    std::filesystem::path image(vl::os::WideToUtf8(figure.ImageFile));
    if (!figure.ImageFile.empty() && image.is_relative())
        figure.ImageFile =
            vl::os::Utf8ToWide((std::filesystem::path(args.record).parent_path() / image).lexically_normal().string());
    return Run(args, err, [&](WTDocumentImp &doc) {
        auto word = doc.GetWordDocument();
        auto content = word->Content();
        int at = -1;
        if (!args.after.empty()) {
            const auto found = content->Text().find(vl::os::Utf8ToWide(args.after));
            if (found == std::u16string::npos)
                throw wordproc::WordError(wordproc::kErrNoMember, "'" + args.after + "' is not in the text");
            // The length is taken after conversion because positions count UTF-16 units: an
            // accented letter may be two bytes in UTF-8 but one unit here.
            at = static_cast<int>(found + vl::os::Utf8ToWide(args.after).size());
        } else {
            // One less than the paragraph's end keeps the caret before its closing mark, still
            // inside the first paragraph.
            at = content->ParagraphsItem(1)->End() - 1;
        }
        // InsertFigures is given no position, so the selection has to be set before it is called.
        word->GetRange(at, at)->Select();
        const WT::FigureLayoutSpec layout = Layout(args);
        // As the insert command does: insert, then lay out without rebuilding captions.
        InsertFigures(doc, {figure}, layout, false);
        FormatFiguresAndTables(doc, layout, false);
        out << "inserted " << (args.table ? "table" : "figure") << "\n";
    });
}

int RunLayoutFiguresCommand(const std::vector<std::string> &argv, std::ostream &out, std::ostream &err) {
    FigureArgs args;
    if (!Parse(argv, false, args, err))
        return 2;
    return Run(args, err, [&](WTDocumentImp &doc) {
        // The last argument asks for captions to be rebuilt, hence the negated option.
        FormatFiguresAndTables(doc, Layout(args), !args.keepCaptions);
        out << "laid out\n";
    });
}

} // namespace penroost
