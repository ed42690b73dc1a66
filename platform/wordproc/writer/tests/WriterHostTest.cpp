// One table of host operations run on the `.docx` backend and on a live Writer (soffice
// headless with a private profile, started here once and stopped by its pid): both give
// the same answers, and what Writer saves as `.docx` reads back here with the same fields.
#include "WriterHost.h"
#include "DocxPackage.h"
#include "WordModel.h"
#include "WriterDoc.h"

#include "../../tests/HostChecks.h"
#include "HeadlessWriter.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/script/vba/XVBACompatibility.hpp>
#include <com/sun/star/text/XFormField.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

using namespace wordproc;

namespace {

// Every edit's fields, followed by the host, are checked against a walk of the whole story.
const bool kCheckIndex = ::setenv("VL_WRITER_CHECK_INDEX", "1", 1) == 0;

std::string Show(const std::u16string &s) {
    std::string out;
    for (char16_t c : s) {
        if (c >= 32 && c < 127) {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[12];
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

std::string FieldList(Fields &fields) {
    std::ostringstream out;
    for (int i = 1; i <= fields.Count(); ++i) {
        auto f = fields.Item(i);
        out << i << ": type " << f->Type() << " code \"" << Show(f->Code()->Text()) << "\" result \""
            << Show(f->Result()->Text()) << "\" at " << f->Code()->Start() - 1 << "-"
            << f->Result()->End() + 1 << "\n";
    }
    return out.str();
}

// Writer for the whole test program.
class WriterProcess {
public:
    static WriterProcess &Get() {
        static WriterProcess process;
        return process;
    }
    bool Running() const { return m_app != nullptr; }
    const std::string &Why() const { return m_why; }
    std::shared_ptr<Application> App() const { return m_app; }
    int Port() const { return m_office.Port(); }
    // Another host on the same Writer: it reads every document afresh, as the person's
    // window sees it, and edits as the person does.
    std::shared_ptr<Application> Another() {
        // Under load the office has been seen to drop a connection it had just accepted: the
        // second host connects within the same bound as the first.
        if (!m_another)
            m_another = vltest::HeadlessWriter::ConnectWithin(
                [&] { return ConnectWriterApplication("127.0.0.1", Port(), true); }, &m_why);
        if (!m_another)
            throw std::runtime_error("a second connection to Writer failed: " + m_why);
        return m_another;
    }
    ~WriterProcess() {
        m_another.reset();
        m_app.reset();
        m_office.Stop();
    }

private:
    WriterProcess() {
        if (!vltest::HeadlessWriter::Installed()) {
            m_why = "LibreOffice is not installed (scripts/deps installs it)";
            return;
        }
        if (!m_office.StartPrepared(vltest::MakeKeptTempDir("vl-writer-profile"))) {
            m_why = "Writer did not listen on port " + std::to_string(m_office.Port());
            return;
        }
        m_app = vltest::HeadlessWriter::ConnectWithin(
            [&] { return ConnectWriterApplication("127.0.0.1", m_office.Port(), true); }, &m_why);
    }
    vltest::HeadlessWriter m_office;
    std::string m_why;
    std::shared_ptr<Application> m_app, m_another;
};

// A small document made on the `.docx` backend: text, a citation field, a bibliography
// field, a footnote, a bookmark.
std::string MakeFixture(const std::string &dir) {
    auto app = CreateFileApplication();
    auto doc = app->GetDocuments()->Add();
    doc->Content()->InsertBefore(u"See the work of Smith here.");
    doc->Content()->InsertParagraphAfter();
    auto end = doc->Content();
    end->SetRange(end->End() - 1, end->End() - 1);
    end->InsertAfter(u"References follow (in order).");
    auto at = doc->GetRange(27, 27);
    auto cite = doc->GetFields()->Add(*at, wdFieldAddin, u"TOLVEX.CITE <Cite><RecNum>12</RecNum></Cite>");
    cite->Result()->SetText(u" (Smith, 1999)");
    auto tail = doc->Content();
    tail->SetRange(tail->End() - 1, tail->End() - 1);
    auto bib = doc->GetFields()->Add(*tail, wdFieldAddin, u"TOLVEX.REFLIST");
    bib->Result()->SetText(u"Smith, J. (1999). A book.");
    doc->Footnotes()->Add(*doc->GetRange(4, 4), u"A note on it.");
    const std::string path = dir + "/fixture.docx";
    doc->SaveAs(path);
    return path;
}

// What a host reads of a document: its text, fields and bookmarks.
std::string Reading(Document &d) {
    std::string out = Show(d.Content()->Text()) + "\n" + FieldList(*d.GetFields());
    auto marks = d.GetBookmarks();
    for (int i = 1; i <= marks->Count(); ++i) {
        auto r = marks->Item(i)->GetRange();
        out += Show(marks->Item(i)->Name()) + " " + std::to_string(r->Start()) + "-" +
               std::to_string(r->End()) + "\n";
    }
    return out;
}

std::shared_ptr<Document> SameDocument(Application &app, const Document &doc) {
    return app.GetDocuments()->Item(doc.FullName());
}

struct Op {
    const char *name;
    std::function<std::string(Document &)> run;
};

const Op kOps[] = {
    {"main text", [](Document &d) { return Show(d.Content()->Text()); }},
    // The bibliography's font is read from the paragraph style at the end of the main text.
    {"font of the last paragraph's style",
     [](Document &d) {
         auto end = d.GetStoryRanges()->Item(wdMainTextStory);
         end->Collapse(wdCollapseEnd);
         const Font f = d.StyleFont(end->Style());
         return Show(end->Style()) + ": " + Show(f.Name) + " " + std::to_string(f.Size);
     }},
    {"footnotes story", [](Document &d) { return Show(d.GetStoryRanges()->Item(wdFootnotesStory)->Text()); }},
    {"footnote text", [](Document &d) { return Show(d.Footnotes()->Item(1)->GetRange()->Text()); }},
    {"footnote reference",
     [](Document &d) {
         auto r = d.Footnotes()->Item(1)->Reference();
         return std::to_string(r->Start()) + "-" + std::to_string(r->End());
     }},
    {"fields", [](Document &d) { return FieldList(*d.GetFields()); }},
    {"field kinds and walk",
     [](Document &d) {
         std::string out;
         for (auto f = d.GetFields()->Item(1); f; f = f->Next())
             out += std::to_string(f->Index()) + ":" + std::to_string(f->Kind()) + " ";
         return out;
     }},
    {"fields of a range",
     [](Document &d) { return std::to_string(d.GetRange(0, 30)->GetFields()->Count()); }},
    {"paragraphs",
     [](Document &d) {
         auto all = d.Content();
         return std::to_string(all->ParagraphsCount()) + " " + Show(all->ParagraphsItem(2)->Text());
     }},
    {"find plain",
     [](Document &d) {
         auto r = d.Content();
         FindOptions o;
         o.Text = u"smith";
         const bool found = r->Find(o);
         return std::to_string(found) + " " + std::to_string(r->Start()) + "-" + std::to_string(r->End());
     }},
    {"find wildcard",
     [](Document &d) {
         auto r = d.Content();
         FindOptions o;
         o.Text = u"\\(*\\)";
         o.MatchWildcards = true;
         const bool found = r->Find(o);
         return std::to_string(found) + " " + Show(r->Text());
     }},
    {"find none",
     [](Document &d) {
         auto r = d.Content();
         FindOptions o;
         o.Text = u"Jones";
         return std::to_string(r->Find(o)) + " " + std::to_string(r->Start());
     }},
    {"insert before, ranges follow",
     [](Document &d) {
         auto field = d.GetFields()->Item(1);
         auto result = field->Result();
         d.GetRange(0, 0)->InsertBefore(u"Note: ");
         return Show(d.Content()->Text()) + " | " + std::to_string(result->Start()) + " " +
                Show(result->Text());
     }},
    {"result set",
     [](Document &d) {
         d.GetFields()->Item(1)->Result()->SetText(u"(Smith 1999a)");
         return FieldList(*d.GetFields());
     }},
    {"code set",
     [](Document &d) {
         d.GetFields()->Item(2)->Code()->SetText(u" ADDIN TOLVEX.REFLIST <Style/> ");
         return FieldList(*d.GetFields());
     }},
    // A caret at the insertion point stays before the new text (the add-in puts the person's
    // cursor back by one); a range that starts or ends there takes the text in.
    {"ranges at an insertion point",
     [](Document &d) {
         auto caret = d.GetRange(4, 4), before = d.GetRange(0, 4), after = d.GetRange(4, 7);
         d.GetRange(4, 4)->InsertBefore(u"new ");
         std::string out;
         for (const auto &r : {caret, before, after})
             out += std::to_string(r->Start()) + "-" + std::to_string(r->End()) + " ";
         return out + Show(d.Content()->Text().substr(0, 12));
     }},
    {"field added",
     [](Document &d) {
         auto at = d.GetRange(4, 7); // "the"
         auto f = d.GetFields()->Add(*at, wdFieldAddin, u"TOLVEX.CITE");
         f->Result()->SetText(u"[1]");
         return FieldList(*d.GetFields()) + Show(d.Content()->Text());
     }},
    {"data field nested in a code, the code written twice", // a citation too long for its code
     [](Document &d) {
         auto f = d.GetFields()->Add(*d.GetRange(4, 7), wdFieldAddin, u"TOLVEX.CITE");
         f->Result()->SetText(u"(A)");
         for (const char *data : {"first data", "second data"}) {
             f->Code()->SetText(u" ADDIN TOLVEX.CITE ");
             auto at = f->Code();
             at->Collapse(wdCollapseEnd);
             auto nested = at->GetFields()->Add(*at, wdFieldAddin);
             nested->Code()->SetText(u" ADDIN QV.CITE.DATA ");
             nested->SetData(data);
         }
         std::string out = FieldList(*d.GetFields());
         auto inCode = d.GetFields()->Item(1)->Code()->GetFields();
         for (int i = 1; i <= inCode->Count(); ++i)
             out += "nested data \"" + inCode->Item(i)->Data() + "\"\n";
         return out + Show(d.Content()->Text());
     }},
    {"empty fields' codes", // what the add-in learns the field keywords from
     [](Document &d) {
         std::string out;
         for (int type : {wdFieldAddin, wdFieldQuote}) {
             auto at = d.Content();
             at->Collapse(wdCollapseEnd);
             auto f = d.GetFields()->Add(*at, type);
             f->Update();
             out += "[" + Show(f->Code()->Text()) + "] ";
             f->Delete();
         }
         return out + Show(d.Content()->Text());
     }},
    {"fields added one after another",
     [](Document &d) {
         // Each right where the one before ends, one at the very start, then the first again.
         auto first = d.GetFields()->Add(*d.GetRange(4, 4), wdFieldAddin, u"TOLVEX.CITE A");
         first->Result()->SetText(u"[1]");
         const int after = first->Result()->End() + 1;
         auto second = d.GetFields()->Add(*d.GetRange(after, after), wdFieldAddin, u"TOLVEX.CITE B");
         second->Result()->SetText(u"[2]");
         auto third = d.GetFields()->Add(*d.GetRange(0, 0), wdFieldAddin, u"TOLVEX.CITE C");
         third->Result()->InsertAfter(u"[3]");
         first->Result()->SetText(u"[1a]");
         d.GetRange(first->Result()->End() + 1, first->Result()->End() + 1)->InsertBefore(u"-");
         return FieldList(*d.GetFields()) + Show(d.Content()->Text());
     }},
    {"field unlinked",
     [](Document &d) {
         d.GetFields()->Item(1)->Unlink();
         return FieldList(*d.GetFields()) + Show(d.Content()->Text());
     }},
    {"field deleted",
     [](Document &d) {
         d.GetFields()->Item(2)->Delete();
         return FieldList(*d.GetFields()) + Show(d.Content()->Text());
     }},
    {"text replaced across paragraphs",
     [](Document &d) {
         auto r = d.GetRange(0, 4);
         r->SetText(u"One\rTwo ");
         return Show(d.Content()->Text()) + " | " + std::to_string(r->Start()) + "-" +
                std::to_string(r->End());
     }},
    {"result of many paragraphs, then of fewer",
     [](Document &d) {
         auto bib = d.GetFields()->Item(2)->Result();
         bib->SetText(u"Adams, A. (2001).\rBrown, B. (2002).\rClark, C. (2003).");
         const std::string many = FieldList(*d.GetFields());
         d.GetFields()->Item(2)->Result()->SetText(u"Adams, A. (2001).\rClark, C.");
         return many + FieldList(*d.GetFields()) + Show(d.Content()->Text());
     }},
    // Paragraphs put in are followed without reading them back: edits, fonts and fields in
    // the later ones land where they would in a document read afresh.
    {"paragraphs put in, then edited inside",
     [](Document &d) {
         d.GetFields()->Item(2)->Result()->SetText(
             u"Adams, A. (2001).\rBrown, B. (2002).\rClark, C. (2003).");
         auto at = [&](const std::u16string &word) {
             return static_cast<int>(d.Content()->Text().find(word));
         };
         Font bold;
         bold.Bold = true;
         d.GetRange(at(u"Brown"), at(u"Brown") + 5)->SetFont(bold);
         d.GetRange(at(u"A. (2001)"), at(u"A. (2001)"))->InsertBefore(u"Dr ");
         d.GetRange(at(u"C. (2003)"), at(u"C. (2003)"))->InsertBefore(u"Z. ");
         d.GetRange(at(u"(2002)"), at(u"(2002)") + 6)->SetText(u"(2012)\rEvans, E.");
         d.GetFields()->Add(*d.GetRange(at(u"Evans"), at(u"Evans")), wdFieldEmpty, u"ADDIN Note", false);
         std::string fonts;
         for (const auto &run : d.GetRange(at(u"Adams"), at(u"(2003)"))->FormattedText())
             fonts += (run.Format.Bold ? "[b]" : "[ ]") + Show(run.Text);
         return Show(d.Content()->Text()) + " | " + FieldList(*d.GetFields()) + fonts;
     }},
    {"text added at the end",
     [](Document &d) {
         auto end = d.Content();
         end->SetRange(end->End() - 1, end->End() - 1);
         end->InsertAfter(u"Last words.");
         end->InsertParagraphAfter();
         end->InsertAfter(u"After them.");
         return Show(d.Content()->Text()) + " | " + std::to_string(end->Start()) + "-" +
                std::to_string(end->End());
     }},
    {"paragraph joined",
     [](Document &d) {
         auto all = d.Content();
         const int mark = all->ParagraphsItem(1)->End() - 1;
         d.GetRange(mark, mark + 1)->Delete();
         return Show(d.Content()->Text()) + " " + std::to_string(d.Content()->ParagraphsCount()) + " | " +
                FieldList(*d.GetFields());
     }},
    {"many edits, ranges held across them",
     [](Document &d) {
         auto cite = d.GetFields()->Item(1);
         auto held = d.GetFields()->Item(2)->Result();
         for (int i = 0; i < 5; ++i) {
             cite->Result()->SetText(u"(Smith, " + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u")");
             d.GetRange(0, 0)->InsertBefore(u"x");
             held->InsertAfter(u"\ry");
         }
         return FieldList(*d.GetFields()) + Show(held->Text()) + " " + std::to_string(held->Start());
     }},
    {"plain edits where earlier ones meet the text",
     [](Document &d) {
         // "See the work of ...": a word cut, text added just after and just before what was
         // added, a deletion across old and new text, text at a paragraph's end and a field's.
         d.GetRange(10, 10)->InsertBefore(u"XY");
         d.GetRange(12, 12)->InsertBefore(u"Z");
         d.GetRange(10, 10)->InsertBefore(u"<");
         d.GetRange(9, 14)->Delete();
         d.GetRange(9, 9)->InsertAfter(u"o");
         const int mark = d.Content()->ParagraphsItem(1)->End() - 1;
         d.GetRange(mark, mark)->InsertBefore(u" Done");
         d.GetRange(mark + 5, mark + 5)->InsertBefore(u".");
         auto result = d.GetFields()->Item(1)->Result();
         result->InsertAfter(u"!");
         d.GetRange(result->Start(), result->Start())->InsertBefore(u"~");
         d.GetRange(0, 4)->SetText(u"");
         return Show(d.Content()->Text()) + " | " + FieldList(*d.GetFields());
     }},
    {"text to the story's end replaced",
     [](Document &d) {
         auto tail = d.GetRange(d.Content()->ParagraphsItem(2)->Start(), d.Content()->End());
         tail->SetText(u"Only this.");
         return Show(d.Content()->Text()) + " | " + std::to_string(tail->Start()) + "-" +
                std::to_string(tail->End()) + " " + std::to_string(d.GetFields()->Count());
     }},
    {"selection",
     [](Document &d) {
         std::string out;
         for (auto [start, end] : {std::pair{8, 12}, std::pair{0, 0}, std::pair{26, 28}, std::pair{84, 90}}) {
             d.GetRange(start, end)->Select();
             auto sel = d.Selection();
             out += std::to_string(sel->Start()) + "-" + std::to_string(sel->End()) + " ";
         }
         return out;
     }},
    {"selection kept across edits before and after it",
     [](Document &d) {
         d.GetRange(8, 12)->Select();
         d.GetRange(0, 0)->InsertBefore(u"Note: ");
         auto sel = d.Selection();
         std::string out = std::to_string(sel->Start()) + "-" + std::to_string(sel->End()) + " ";
         d.GetRange(30, 30)->InsertBefore(u"more ");
         sel = d.Selection();
         return out + std::to_string(sel->Start()) + "-" + std::to_string(sel->End());
     }},
    {"bookmark",
     [](Document &d) {
         d.GetBookmarks()->Add(u"Here", *d.GetRange(8, 12));
         auto r = d.GetBookmarks()->Item(u"Here")->GetRange();
         return std::to_string(d.GetBookmarks()->Exists(u"Here")) + " " + std::to_string(r->Start()) + "-" +
                std::to_string(r->End()) + " " + std::to_string(d.GetBookmarks()->Exists(u"There"));
     }},
    {"variable",
     [](Document &d) {
         auto vars = d.GetVariables();
         vars->Add(u"TOLVEX.Layout", u"<QVLayout/>");
         vars->Item(u"TOLVEX.Layout")->SetValue(u"<QVLayout a=\"1\"/>");
         std::string missing;
         try {
             vars->Item(u"tolvex.layout");
         } catch (const WordError &e) {
             missing = std::to_string(e.Code());
         }
         return Show(vars->Item(u"TOLVEX.Layout")->Value()) + " " + missing;
     }},
    {"bold run",
     [](Document &d) {
         Font bold;
         bold.Bold = true;
         d.GetRange(0, 3)->SetFont(bold);
         std::string out;
         for (const auto &run : d.GetRange(0, 8)->FormattedText())
             out += "[" + Show(run.Text) + (run.Format.Bold ? " b" : "") + "]";
         return out;
     }},
    {"runs across portions and a paragraph mark",
     [](Document &d) {
         // A plain paragraph before the first: an italic run inside it, then bold from within
         // that run over the paragraph's end into the next one, and the text between replaced.
         d.GetRange(0, 0)->InsertBefore(u"Alpha beta.");
         d.GetRange(0, 11)->InsertParagraphAfter();
         Font italic, bold;
         italic.Italic = true;
         bold.Bold = true;
         d.GetRange(2, 6)->SetFont(italic);
         d.GetRange(4, 15)->SetFont(bold);
         std::string out;
         // (The paragraph mark's own formatting is the file's alone: Writer keeps none.)
         for (auto [start, end] : {std::pair{0, 11}, std::pair{12, 16}})
             for (const auto &run : d.GetRange(start, end)->FormattedText())
                 out += "[" + Show(run.Text) + (run.Format.Bold ? " b" : "") +
                        (run.Format.Italic ? " i" : "") + "]";
         d.GetRange(3, 13)->SetText(u"-");
         return out + " | " + Show(d.Content()->Text().substr(0, 12));
     }},
    {"proofing off for a citation's result, on again for part of it",
     [](Document &d) {
         auto result = d.GetFields()->Item(1)->Result();
         const int start = result->Start(), end = result->End();
         result->SetNoProofing(true);
         d.GetRange(start + 1, start + 3)->SetNoProofing(false);
         std::string out;
         for (auto [a, b] : {std::pair{start, start + 1}, std::pair{start + 1, start + 3},
                             std::pair{start + 3, end}, std::pair{0, 3}})
             out += std::to_string(d.GetRange(a, b)->NoProofing()) + " ";
         // The fonts and text stay, and an edit in the result lands where it should.
         for (const auto &run : d.GetRange(start - 2, end)->FormattedText())
             out += "[" + Show(run.Text) + (run.Format.Bold ? " b" : "") + "]";
         d.GetRange(start + 2, start + 2)->InsertBefore(u"x");
         return out + " | " + Show(d.GetFields()->Item(1)->Result()->Text());
     }},
    // As the add-in writes a citation: a new field's result, its code made longer (the code
    // stands before the result), then the result's font and proofing, set through the cursor
    // the text went in with; then the same on a result written over an old one.
    {"result written, its code lengthened, then its font and proofing set",
     [](Document &d) {
         std::string out;
         auto one = [&](const std::shared_ptr<Field> &field, const std::u16string &text) {
             auto result = field->Result();
             result->SetText(text);
             auto code = field->Code();
             code->SetText(code->Text() + u"<Cite><RecNum>7</RecNum></Cite> ");
             Font bold;
             bold.Bold = true;
             result->SetFont(bold);
             result->SetNoProofing(true);
             for (const auto &run : d.GetRange(result->Start() - 1, result->End() + 3)->FormattedText())
                 out += "[" + Show(run.Text) + (run.Format.Bold ? " b" : "") + "]";
             out += std::to_string(result->NoProofing()) +
                    std::to_string(d.GetRange(result->End() + 1, result->End() + 3)->NoProofing()) + " ";
         };
         one(d.GetFields()->Add(*d.GetRange(4, 7), wdFieldAddin, u"TOLVEX.CITE"), u"[1]");
         one(d.GetFields()->Item(1), u"(Smith and Jones 1999)");
         return out + FieldList(*d.GetFields());
     }},
    {"footnote added",
     [](Document &d) {
         auto note = d.Footnotes()->Add(*d.GetRange(0, 3), u"Second note.");
         return std::to_string(d.Footnotes()->Count()) + " " + Show(note->GetRange()->Text()) + " " +
                std::to_string(note->Reference()->Start()) + " | " + Show(d.Content()->Text());
     }},
    {"paragraph added and walked",
     [](Document &d) {
         auto first = d.GetRange(0, 0);
         first->InsertParagraphAfter();
         auto next = d.GetRange(0, 1)->NextParagraph();
         return Show(d.Content()->Text()) + " | " + (next ? Show(next->Text()) : "none") + " " +
                std::to_string(d.Content()->ParagraphsCount());
     }},
    {"paragraph format",
     [](Document &d) {
         // Both indents (one attribute of Writer's) and the spacing set together, as a
         // bibliography's hanging indent is.
         ParagraphFormatChange change;
         change.Alignment = wdAlignParagraphCenter;
         change.LeftIndent = 36;
         change.FirstLineIndent = -18;
         change.SpaceAfter = 6;
         auto para = d.Content()->ParagraphsItem(2);
         para->ChangeParagraphFormat(change);
         const ParagraphFormat f = d.Content()->ParagraphsItem(2)->GetParagraphFormat();
         const ParagraphFormat first = d.Content()->ParagraphsItem(1)->GetParagraphFormat();
         return std::to_string(f.Alignment) + " " + std::to_string(std::lround(f.LeftIndent)) + " " +
                std::to_string(std::lround(f.FirstLineIndent)) + " " +
                std::to_string(std::lround(f.SpaceAfter)) + " " + std::to_string(first.Alignment) + " " +
                std::to_string(std::lround(first.LeftIndent)) + " " + Show(para->Style());
     }},
    // A numbered bibliography's entry: hanging, its tab stops at the other lines' indent,
    // counted from the margin as the word processor counts them.
    {"hanging indent with tab stops",
     [](Document &d) {
         ParagraphFormatChange change;
         change.LeftIndent = 56;
         change.FirstLineIndent = -56;
         change.AddTabStops = {{46, wdAlignTabRight}, {56, wdAlignTabLeft}};
         d.Content()->ParagraphsItem(2)->ChangeParagraphFormat(change);
         std::string out;
         for (const TabStop &t : d.Content()->ParagraphsItem(2)->GetParagraphFormat().TabStops)
             out += std::to_string(std::lround(t.Position)) + ":" + std::to_string(t.Alignment) + " ";
         return out;
     }},
    // A paragraph's range ends where the next paragraph starts: that one keeps its format.
    {"paragraph format stays in its paragraph",
     [](Document &d) {
         ParagraphFormatChange gap;
         gap.SpaceAfter = 12;
         d.Content()->ParagraphsItem(1)->ChangeParagraphFormat(gap);
         return std::to_string(std::lround(d.Content()->ParagraphsItem(1)->GetParagraphFormat().SpaceAfter)) +
                " " +
                std::to_string(std::lround(d.Content()->ParagraphsItem(2)->GetParagraphFormat().SpaceAfter));
     }},
    // The same for a paragraph's style set, or its format reset: the next paragraph keeps its own.
    {"style and format reset stay in their paragraph",
     [](Document &d) {
         auto shown = [&] {
             auto second = d.Content()->ParagraphsItem(2);
             const ParagraphFormat f = second->GetParagraphFormat();
             // The built-in style's name is spelt "caption" in a .docx, "Caption" in Writer.
             std::string style = Show(second->Style());
             std::transform(style.begin(), style.end(), style.begin(),
                            [](unsigned char c) { return std::tolower(c); });
             return style + " " + std::to_string(f.Alignment) + " " +
                    std::to_string(std::lround(f.SpaceAfter)) + " / ";
         };
         d.Content()->ParagraphsItem(2)->SetBuiltinStyle(wdStyleCaption);
         ParagraphFormatChange change;
         change.Alignment = wdAlignParagraphCenter;
         change.SpaceAfter = 12;
         d.Content()->ParagraphsItem(2)->ChangeParagraphFormat(change);
         std::string out = shown();
         d.Content()->ParagraphsItem(1)->ResetParagraphFormat();
         out += shown();
         d.Content()->ParagraphsItem(1)->SetBuiltinStyle(wdStyleNormal);
         out += shown();
         d.Content()->ParagraphsItem(1)->SetStyleOf(*d.GetRange(0, 0));
         out += shown();
         return out + Show(d.Content()->ParagraphsItem(1)->Style());
     }},
    {"text frame",
     [](Document &d) {
         auto frame = d.AddTextFrame(*d.GetRange(0, 0), u"Framed words");
         return Show(frame->Text()) + " " + std::to_string(frame->StoryType()) + " | " +
                Show(d.GetStoryRanges()->Item(wdTextFrameStory)->Text()) + " | " +
                std::to_string(d.Content()->Text().find(kObjectChar));
     }},
    {"endnote",
     [](Document &d) {
         d.Endnotes()->Add(*d.GetRange(8, 8), u"At the end.");
         return Show(d.GetStoryRanges()->Item(wdEndnotesStory)->Text()) + " " +
                Show(d.Endnotes()->Item(1)->GetRange()->Text());
     }},
    {"errors",
     [](Document &d) {
         std::string out;
         for (auto call :
              std::vector<std::function<void()>>{[&] { d.GetFields()->Item(9); }, [&] { d.GetRange(5, 2); },
                                                 [&] { d.GetBookmarks()->Item(u"none"); }}) {
             try {
                 call();
                 out += "none ";
             } catch (const WordError &e) {
                 out += std::to_string(e.Code()) + " ";
             }
         }
         return out;
     }},
};

class WriterHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WriterProcess::Get().Running())
            GTEST_SKIP() << WriterProcess::Get().Why();
    }
    vltest::TempDir dir;
};

// Screen updating turned on again when a test that turns it off ends.
struct ScreenBack {
    Application &app;
    ~ScreenBack() { app.SetScreenUpdating(true); }
};

TEST_F(WriterHost, AnswersAsTheDocxBackend) {
    const std::string fixture = MakeFixture(dir.path());
    auto file = CreateFileApplication();
    auto writer = WriterProcess::Get().App();
    // With screen updating on, and off as commands run (Writer's controllers and layout locked).
    ScreenBack back{*writer};
    for (const bool screen : {true, false})
        for (const Op &op : kOps) {
            SCOPED_TRACE(std::string(op.name) + (screen ? "" : ", screen updating off"));
            // Each operation on a fresh copy of the fixture, on both backends.
            writer->SetScreenUpdating(screen);
            auto a = file->GetDocuments()->Open(fixture);
            auto b = writer->GetDocuments()->Open(fixture);
            std::string fromFile, fromWriter;
            try {
                fromFile = op.run(*a);
            } catch (const WordError &e) {
                fromFile = std::string("error ") + e.what();
            }
            try {
                fromWriter = op.run(*b);
            } catch (const WordError &e) {
                fromWriter = std::string("error ") + e.what();
            } catch (...) {
                fromWriter = "an error other than WordError";
            }
            EXPECT_EQ(fromWriter, fromFile);
            // What the host knows after its edits is what Writer holds.
            try {
                EXPECT_EQ(Reading(*b), Reading(*SameDocument(*WriterProcess::Get().Another(), *b)));
            } catch (const WordError &e) {
                ADD_FAILURE() << "reading after the edits: " << e.what();
            }
            b->Close();
        }
}

// A copy made in memory (Remove Field Codes works on one): the unsaved edit and the fields
// come along, the copy is a new unsaved document, and the source keeps its edit and place.
// The add-in learns the field keywords from the code an empty field gets; a host that answers
// them without a field must answer what a field made in a document shows.
TEST_F(WriterHost, KnownEmptyFieldCodesAreTheCodesFieldsGet) {
    const std::string fixture = MakeFixture(dir.path());
    for (const std::shared_ptr<Application> &app : {CreateFileApplication(), WriterProcess::Get().App()}) {
        auto doc = app->GetDocuments()->Open(fixture);
        for (int type : {wdFieldAddin, wdFieldQuote}) {
            SCOPED_TRACE(type);
            auto at = doc->Content();
            at->Collapse(wdCollapseEnd);
            const std::u16string made = doc->GetFields()->Add(*at, type)->Code()->Text();
            EXPECT_EQ(app->EmptyFieldCode(type).value_or(u"none"), made);
        }
        doc->Close();
    }
}

TEST_F(WriterHost, CopyInMemoryAnswersAsTheDocxBackend) {
    const std::string fixture = MakeFixture(dir.path());
    auto file = CreateFileApplication();
    auto writer = WriterProcess::Get().App();
    auto copyOf = [&](Application &app) {
        auto source = app.GetDocuments()->Open(fixture);
        source->GetRange(0, 0)->InsertBefore(u"Unsaved words. ");
        auto copy = app.GetDocuments()->AddCopy(*source);
        auto hasPath = [](const Document &d) { return d.FullName().find(u'/') != std::u16string::npos; };
        std::string out = Show(copy->Content()->Text()) + "\n" + FieldList(*copy->GetFields()) +
                          "\ncopy has a path: " + std::to_string(hasPath(*copy)) + ", source [" +
                          Show(source->Content()->Text().substr(0, 15)) +
                          "] has a path: " + std::to_string(hasPath(*source));
        copy->Close();
        source->Close();
        return out;
    };
    const std::string fromFile = copyOf(*file), fromWriter = copyOf(*writer);
    EXPECT_NE(fromFile.find("copy has a path: 0, source [Unsaved words. ] has a path: 1"), std::string::npos)
        << fromFile;
    EXPECT_EQ(fromWriter, fromFile);
}

TEST_F(WriterHost, DocxSavedByWriterKeepsFieldsAndText) {
    const std::string fixture = MakeFixture(dir.path());
    auto writer = WriterProcess::Get().App();
    auto doc = writer->GetDocuments()->Open(fixture);
    auto f = doc->GetFields()->Add(*doc->GetRange(0, 0), wdFieldAddin, u"TOLVEX.CITE <Cite/>");
    f->Result()->SetText(u"(Added)");
    f->SetData(std::string("<Cite><RecNum>3</RecNum></Cite>\0", 32));
    doc->GetVariables()->Add(u"TOLVEX.Layout", u"<QVLayout/>");
    const std::string saved = dir / "saved.docx";
    doc->SaveAs(saved);
    const std::u16string text = doc->Content()->Text();

    // The same text, codes (with their outer blanks) and results, at the same positions.
    auto file = CreateFileApplication();
    auto back = file->GetDocuments()->Open(saved);
    EXPECT_EQ(Show(back->Content()->Text()), Show(text));
    EXPECT_EQ(FieldList(*back->GetFields()), FieldList(*doc->GetFields()));
    ASSERT_EQ(back->GetFields()->Count(), 3);
    // Field data and variables, which Writer does not write, are carried into the file.
    EXPECT_EQ(back->GetFields()->Item(1)->Data(), std::string("<Cite><RecNum>3</RecNum></Cite>\0", 32));
    EXPECT_EQ(back->GetVariables()->Item(u"TOLVEX.Layout")->Value(), u"<QVLayout/>");
    // And read back when Writer opens the file again.
    auto again = writer->GetDocuments()->Open(saved);
    EXPECT_EQ(again->GetFields()->Item(1)->Data(), std::string("<Cite><RecNum>3</RecNum></Cite>\0", 32));
    EXPECT_EQ(again->GetVariables()->Item(u"TOLVEX.Layout")->Value(), u"<QVLayout/>");
    again->Close();
    doc->Close();
}

// A 24-bit BMP of the given size, all one colour: a picture Writer can draw.
std::string Bmp(int w, int h) {
    auto le = [](uint32_t v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += char(v >> (8 * i));
        return out;
    };
    const uint32_t row = (w * 3 + 3) / 4 * 4, size = row * h;
    return "BM" + le(54 + size, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(w, 4) + le(h, 4) + le(1, 2) +
           le(24, 2) + le(0, 4) + le(size, 4) + le(2835, 4) + le(2835, 4) + le(0, 4) + le(0, 4) +
           std::string(size, '\x80');
}

// Pictures go in as graphics anchored as characters, at their size at 96 pixels to the inch;
// a linked one keeps its file's path through a save and a new opening, in Writer's own format.
TEST_F(WriterHost, PicturesAreAddedLinkedOrEmbedded) {
    auto writer = WriterProcess::Get().App();
    const std::string picture = dir / "a picture & 100%.bmp";
    std::ofstream(picture, std::ios::binary) << Bmp(96, 48);
    for (bool link : {true, false}) {
        SCOPED_TRACE(link ? "linked" : "embedded");
        auto doc = writer->GetDocuments()->Add();
        doc->Content()->InsertBefore(u"Before after.");
        auto at = doc->GetRange(7, 7);
        auto shape = at->GetInlineShapes()->AddPicture(picture, link, true, *at);
        EXPECT_EQ(shape->GetRange()->Start(), 7);
        EXPECT_NEAR(shape->Width(), 72, 0.1);
        EXPECT_NEAR(shape->Height(), 36, 0.1);
        EXPECT_EQ(shape->LinkedPath(), link ? picture : "");
        EXPECT_EQ(doc->Content()->Text(), u"Before " + std::u16string(1, kObjectChar) + u"after.\r");
        ASSERT_EQ(doc->Content()->GetInlineShapes()->Count(), 1);
        EXPECT_EQ(doc->GetRange(0, 7)->GetInlineShapes()->Count(), 0);
        const std::string saved = dir / "pictures.odt";
        doc->SaveAs(saved);
        doc->Close();

        auto again = writer->GetDocuments()->Open(saved);
        auto shapes = again->Content()->GetInlineShapes();
        ASSERT_EQ(shapes->Count(), 1);
        EXPECT_EQ(shapes->Item(1)->GetRange()->Start(), 7);
        EXPECT_EQ(shapes->Item(1)->LinkedPath(), link ? picture : "");
        shapes->Item(1)->Delete();
        EXPECT_EQ(again->Content()->GetInlineShapes()->Count(), 0);
        EXPECT_EQ(again->Content()->Text(), u"Before after.\r");
        again->Close();
    }
    // A .docx from the file backend opens in Writer with its picture: linked only, with its
    // link; linked and saved, Writer's import takes the copy kept in the file.
    auto files = CreateFileApplication();
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "docx linked and saved" : "docx linked only");
        auto file = files->GetDocuments()->Add();
        file->Content()->InsertBefore(u"Before after.");
        auto at = file->GetRange(7, 7);
        at->GetInlineShapes()->AddPicture(picture, true, save, *at);
        const std::string docx = dir / "linked.docx";
        file->SaveAs(docx);
        auto opened = writer->GetDocuments()->Open(docx);
        auto shapes = opened->Content()->GetInlineShapes();
        ASSERT_EQ(shapes->Count(), 1);
        EXPECT_EQ(shapes->Item(1)->LinkedPath(), save ? "" : picture);
        EXPECT_NEAR(shapes->Item(1)->Width(), 72, 0.1);
        opened->Close();
    }
    // What is no picture is refused, and the text stays.
    auto doc = writer->GetDocuments()->Add();
    doc->Content()->InsertBefore(u"Text.");
    const std::string text = dir / "t.png";
    std::ofstream(text) << "plain text";
    wordproc::test::ExpectFilesRefused(
        *doc, {text, dir / "missing.png"},
        [](Range &at, const std::string &path) { at.GetInlineShapes()->AddPicture(path, true, true, at); });
    doc->Close();
}

// A document with the word processor's own citations (content controls around CITATION
// fields, a BIBLIOGRAPHY field, the sources part), which Writer reads as bibliography marks
// and a bibliography index: opened, it holds the fields the `.docx` backend reads there, with
// the text around them whole, the file's sources, and no change to save.
TEST_F(WriterHost, WordsOwnCitationsOpenAsTheirFields) {
    auto writer = WriterProcess::Get().App();
    const std::string fixture = dir / "Word citations.docx";
    std::filesystem::copy_file(std::string(VL_TESTDATA) + "/../addin/run/tests/fixtures/WordCitations.docx",
                               fixture);
    auto doc = writer->GetDocuments()->Open(fixture);
    auto fields = doc->Content()->GetFields();
    ASSERT_EQ(fields->Count(), 3) << FieldList(*fields);
    const struct {
        int type;
        std::u16string code, result;
    } expected[] = {
        {96, u" CITATION Smi99 \\p 12 \\m Jon03 \\p 4-5 \\l 1033 ",
         u"(Smith, 1999, p. 12; Jones, 2003, pp. 4-5)"},
        {96, u" CITATION Jon03 \\n  \\l 1033 ", u"(2003)"},
        {97, u" BIBLIOGRAPHY ", u"Jones, A. (2003). Salt marshes. Leith: Firth Press."},
    };
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        auto f = fields->Item(i);
        EXPECT_EQ(f->Type(), expected[i - 1].type);
        EXPECT_EQ(Show(f->Code()->Text()), Show(expected[i - 1].code));
        EXPECT_EQ(Show(f->Result()->Text()), Show(expected[i - 1].result));
    }
    const std::u16string text = doc->Content()->Text();
    for (const char16_t *around :
         {u"Tides shape the coast ", u" and, as Jones found ", u", the birds follow them."})
        EXPECT_NE(text.find(around), std::u16string::npos) << Show(around) << "\n" << Show(text);
    const std::vector<Source> sources = doc->Sources();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].Tag, u"Smi99");
    EXPECT_NE(sources[1].XML.find("Salt marshes"), std::string::npos) << sources[1].XML;
    EXPECT_TRUE(doc->Saved());
    doc->Close();
}

// A file that is no picture goes in as an object linked to it, where Writer can show the
// file; the link stays through a save and a new opening. One Writer cannot show is refused
// and the text stays.
TEST_F(WriterHost, FilesThatAreNoPicturesAreAddedAsLinkedObjects) {
    auto writer = WriterProcess::Get().App();
    const std::string table = dir / "a table & 100%.odt";
    {
        auto made = writer->GetDocuments()->Add();
        made->Content()->InsertBefore(u"Rainfall by month.");
        made->SaveAs(table);
        made->Close();
    }
    auto doc = writer->GetDocuments()->Add();
    doc->Content()->InsertBefore(u"Before after.");
    auto at = doc->GetRange(7, 7);
    ASSERT_TRUE(at->GetInlineShapes()->CanAddOLEObject());
    auto shape = at->GetInlineShapes()->AddOLEObject(table, true, *at);
    EXPECT_EQ(shape->GetRange()->Start(), 7);
    EXPECT_EQ(shape->LinkedPath(), table);
    EXPECT_GT(shape->Width(), 0);
    EXPECT_EQ(doc->Content()->Text(), u"Before " + std::u16string(1, kObjectChar) + u"after.\r");
    const std::string saved = dir / "objects.odt";
    doc->SaveAs(saved);
    doc->Close();
    auto again = writer->GetDocuments()->Open(saved);
    auto shapes = again->Content()->GetInlineShapes();
    ASSERT_EQ(shapes->Count(), 1);
    EXPECT_EQ(shapes->Item(1)->LinkedPath(), table);
    again->Close();

    auto other = writer->GetDocuments()->Add();
    other->Content()->InsertBefore(u"Text.");
    const std::string unknown = dir / "samples.dat";
    std::ofstream(unknown, std::ios::binary) << std::string("\x00\x01\x02\xff\xfe binary", 13);
    wordproc::test::ExpectFilesRefused(
        *other, {unknown, dir / "missing.ods"},
        [](Range &at, const std::string &path) { at.GetInlineShapes()->AddOLEObject(path, true, at); });
    other->Close();
}

// Writer's master documents (.odm) are master documents; its text documents are not.
TEST_F(WriterHost, GlobalDocumentIsAMasterDocument) {
    auto writer = WriterProcess::Get().App();
    auto doc = writer->GetDocuments()->Add();
    doc->Content()->InsertBefore(u"Chapters follow.");
    EXPECT_FALSE(doc->IsMasterDocument());
    const std::string text = dir / "plain.odt";
    doc->SaveAs(text);
    doc->Close();
    // The same package told as a master document: its type is its mimetype and manifest.
    wordproc::DocxPackage pkg;
    std::string error;
    ASSERT_TRUE(pkg.Read(text, error)) << error;
    std::string manifest = pkg.Part("META-INF/manifest.xml").value_or("");
    const std::string odt = "application/vnd.oasis.opendocument.text", odm = odt + "-master";
    const size_t root = manifest.find("\"" + odt + "\"");
    ASSERT_NE(root, std::string::npos) << manifest;
    manifest.replace(root + 1, odt.size(), odm);
    const std::string master = dir / "master.odm";
    wordproc::WritePackage(master, &pkg, {{"mimetype", odm}, {"META-INF/manifest.xml", manifest}});

    wordproc::test::ExpectMasterDocument(*writer, text, master);
}

// The person types in the window: the host reads the document again when the active
// document is asked for, and edits after that land where the person's text now puts them.
TEST_F(WriterHost, EditsMadeInTheWindowAreSeen) {
    const std::string fixture = MakeFixture(dir.path());
    auto writer = WriterProcess::Get().App();
    auto doc = writer->GetDocuments()->Open(fixture);
    auto result = doc->GetFields()->Item(1)->Result();
    result->SetText(u"(Smith 1999)");
    auto person = WriterProcess::Get().Another();
    SameDocument(*person, *doc)->GetRange(0, 0)->InsertBefore(u"Typed first. ");

    auto active = writer->ActiveDocument();
    ASSERT_EQ(active.get(), doc.get());
    EXPECT_EQ(Show(active->Content()->Text().substr(0, 16)), "Typed first. See");
    active->GetFields()->Item(1)->Result()->SetText(u"(Smith, 1999)");
    // And the person's window, asked again, sees the host's edit.
    auto seen = person->ActiveDocument();
    ASSERT_EQ(seen->FullName(), doc->FullName());
    EXPECT_EQ(Reading(*active), Reading(*seen));
    EXPECT_EQ(active->GetFields()->Item(1)->Code()->Start(), 13 + 29);
    doc->Close();
}

// The host's first edit of a Word-format document lets Writer make the document's macro
// event processor once (it turns the Basic's VBA compatibility on and off): the document
// keeps its mode, and the edit is made.
TEST_F(WriterHost, AnEditLeavesTheDocumentsMacroModeAsItWas) {
    const std::string fixture = MakeFixture(dir.path());
    auto doc = WriterProcess::Get().App()->GetDocuments()->Open(fixture);
    auto *opened = dynamic_cast<writer::WriterDoc *>(doc.get());
    ASSERT_NE(opened, nullptr);
    css::uno::Reference<css::beans::XPropertySet> props(opened->Model(), css::uno::UNO_QUERY_THROW);
    css::uno::Reference<css::script::vba::XVBACompatibility> basic(props->getPropertyValue("BasicLibraries"),
                                                                   css::uno::UNO_QUERY_THROW);
    ASSERT_FALSE(basic->getVBACompatibilityMode());
    // Selecting changes nothing the document holds: it stays saved.
    doc->GetRange(0, 3)->Select();
    EXPECT_TRUE(doc->Saved());
    EXPECT_FALSE(basic->getVBACompatibilityMode());
    doc->GetFields()->Item(1)->Result()->SetText(u"(Smith 1999)");
    doc->GetFields()->Item(1)->Result()->SetText(u"(Smith, 1999)");
    EXPECT_FALSE(basic->getVBACompatibilityMode());
    EXPECT_EQ(Show(doc->GetFields()->Item(1)->Result()->Text()), "(Smith, 1999)");
    doc->Close();
}

// The person moves the selection in the window: the host asks Writer again.
TEST_F(WriterHost, SelectionMovedInTheWindowIsSeen) {
    const std::string fixture = MakeFixture(dir.path());
    auto doc = WriterProcess::Get().App()->GetDocuments()->Open(fixture);
    doc->GetRange(8, 12)->Select();
    EXPECT_EQ(doc->Selection()->Start(), 8);
    auto person = SameDocument(*WriterProcess::Get().Another(), *doc);
    person->GetRange(0, 3)->Select();
    auto sel = doc->Selection();
    EXPECT_EQ(std::to_string(sel->Start()) + "-" + std::to_string(sel->End()), "0-3");
    // And a select of this host where the person's selection stands still reaches Writer.
    doc->GetRange(8, 12)->Select();
    person->GetRange(8, 12)->Select();
    doc->GetRange(0, 3)->Select();
    sel = person->Selection();
    EXPECT_EQ(std::to_string(sel->Start()) + "-" + std::to_string(sel->End()), "0-3");
    doc->Close();
}

TEST_F(WriterHost, DocumentsAndErrors) {
    auto writer = WriterProcess::Get().App();
    const int before = writer->GetDocuments()->Count();
    auto doc = writer->GetDocuments()->Add();
    EXPECT_EQ(writer->GetDocuments()->Count(), before + 1);
    EXPECT_TRUE(writer->IsObjectValid(*doc));
    doc->Content()->InsertBefore(u"Fresh");
    EXPECT_EQ(Show(doc->Content()->Text()), "Fresh\\x0d");
    EXPECT_FALSE(doc->Saved());
    try {
        writer->GetDocuments()->Open(dir / "missing.docx");
        ADD_FAILURE() << "a missing file opened";
    } catch (const WordError &e) {
        EXPECT_EQ(e.Code(), kErrFile);
    }
    auto held = doc->Content();
    auto fields = doc->GetFields();
    doc->Close();
    EXPECT_EQ(writer->GetDocuments()->Count(), before);
    EXPECT_FALSE(writer->IsObjectValid(*doc));
    // What was handed out of a closed document fails with the model's error, nothing else.
    EXPECT_THROW(held->SetText(u"late"), WordError);
    EXPECT_THROW(doc->Content(), WordError);
    EXPECT_THROW(fields->Add(*held, wdFieldAddin), WordError);
    EXPECT_THROW(doc->GetVariables()->Add(u"late", u"x"), WordError);
    EXPECT_THROW(ConnectWriterApplication("127.0.0.1", vltest::FreeLoopbackPort()), WordError);
}

} // namespace

// The office ends (it crashed, or the person quit it) while the host holds a document: every
// call made afterwards fails with the model's error that says so, and the process lives on.
TEST(WriterGone, EveryCallAfterTheOfficeEndsFailsWithTheModelsError) {
    if (!vltest::HeadlessWriter::Installed())
        GTEST_SKIP() << "LibreOffice is not installed (scripts/deps installs it)";
    vltest::TempDir dir;
    const std::string fixture = MakeFixture(dir.path());
    vltest::HeadlessWriter office;
    ASSERT_TRUE(office.StartPrepared(dir / "profile")) << "Writer did not listen";
    std::shared_ptr<Application> writer = vltest::HeadlessWriter::ConnectWithin(
        [&] { return ConnectWriterApplication("127.0.0.1", office.Port(), true); });
    ASSERT_TRUE(writer) << "Writer did not answer";
    auto doc = writer->GetDocuments()->Open(fixture);
    auto content = doc->Content();
    auto fields = doc->GetFields();
    ASSERT_EQ(fields->Count(), 2);
    auto field = fields->Item(1);
    office.Kill();
    // The host learns of it at its next call into the office.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (writer->IsObjectValid(*doc) && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(writer->IsObjectValid(*doc));

    const std::pair<const char *, std::function<void()>> calls[] = {
        {"read the text", [&] { (void)doc->Content()->Text(); }},
        {"a held range's text", [&] { (void)content->Text(); }},
        {"write into a held range", [&] { content->InsertBefore(u"late"); }},
        {"count fields", [&] { (void)doc->GetFields()->Count(); }},
        {"a held field's code", [&] { (void)field->Code()->Text(); }},
        {"set a field's result", [&] { field->Result()->SetText(u"(late)"); }},
        {"add a field", [&] { doc->GetFields()->Add(*doc->GetRange(0, 0), wdFieldAddin, u"TOLVEX.CITE"); }},
        {"add a variable", [&] { doc->GetVariables()->Add(u"late", u"x"); }},
        {"ask whether saved", [&] { (void)doc->Saved(); }},
        {"save", [&] { doc->Save(); }},
        {"list documents", [&] { (void)writer->GetDocuments()->Count(); }},
        {"the active document", [&] { (void)writer->ActiveDocument(); }},
        {"open a document", [&] { writer->GetDocuments()->Open(fixture); }},
    };
    for (const auto &[what, call] : calls) {
        SCOPED_TRACE(what);
        try {
            call();
            ADD_FAILURE() << "succeeded with the office gone";
        } catch (const WordError &e) {
            EXPECT_NE(std::string(e.what()).find("Writer has closed; the document was not changed"),
                      std::string::npos)
                << e.what();
        } catch (...) {
            ADD_FAILURE() << "an error other than WordError";
        }
    }
    // Closing what the office no longer holds, and letting go of the host, end quietly.
    EXPECT_NO_THROW(doc->Close());
    field.reset();
    fields.reset();
    content.reset();
    doc.reset();
    writer.reset();
}

// The main text as Writer itself holds it, read afresh: each paragraph's portions, a field
// mark's start (with its code), separator and end shown as [code | ].
std::string WritersOwnText(const css::uno::Reference<css::text::XTextDocument> &model) {
    namespace container = css::container;
    std::string out;
    css::uno::Reference<container::XEnumerationAccess> paras(model->getText(), css::uno::UNO_QUERY_THROW);
    for (auto p = paras->createEnumeration(); p->hasMoreElements();) {
        css::uno::Reference<container::XEnumerationAccess> portions(p->nextElement(), css::uno::UNO_QUERY);
        if (!portions.is())
            continue;
        for (auto e = portions->createEnumeration(); e->hasMoreElements();) {
            css::uno::Reference<css::beans::XPropertySet> portion(e->nextElement(),
                                                                  css::uno::UNO_QUERY_THROW);
            rtl::OUString type;
            portion->getPropertyValue("TextPortionType") >>= type;
            if (type == "TextFieldStart") {
                rtl::OUString code;
                css::uno::Reference<css::text::XFormField> mark(portion->getPropertyValue("Bookmark"),
                                                                css::uno::UNO_QUERY);
                if (mark.is() &&
                    mark->getParameters()->hasByName(rtl::OUString::createFromAscii(writer::kCodeParam)))
                    mark->getParameters()->getByName(rtl::OUString::createFromAscii(writer::kCodeParam)) >>=
                        code;
                out += "[" + std::string(rtl::OUStringToOString(code, RTL_TEXTENCODING_UTF8).getStr());
            } else if (type == "TextFieldSeparator")
                out += "|";
            else if (type == "TextFieldEnd")
                out += "]";
            else
                out += rtl::OUStringToOString(
                           css::uno::Reference<css::text::XTextRange>(portion, css::uno::UNO_QUERY_THROW)
                               ->getString(),
                           RTL_TEXTENCODING_UTF8)
                           .getStr();
        }
        out += "\n";
    }
    return out;
}

// Writer's Undo after the host's edits, as a person presses it after a command: each step
// leaves the office running, and undoing them all gives the document as it was. A field
// mark made, deleted or its code changed, Writer cannot undo: after it Undo has nothing to
// take back, and the document keeps the edit. Edits made while screen updating is off (a
// command's pass) are all dropped from undo when it comes back on.
TEST_F(WriterHost, UndoTakesBackTheHostsEditsOrNothing) {
    const std::string fixture = MakeFixture(dir.path());
    struct Edit {
        const char *name;
        bool undone; // whether Undo takes the edit back, or has nothing to undo
        std::function<void(Document &)> run;
    };
    const Edit edits[] = {
        {"result rewritten", true,
         [](Document &d) { d.GetFields()->Item(1)->Result()->SetText(u"(Smith and Jones, 1999)"); }},
        {"result shortened", true, [](Document &d) { d.GetFields()->Item(1)->Result()->SetText(u"[1]"); }},
        {"result rewritten and formatted", true,
         [](Document &d) {
             d.GetFields()->Item(1)->Result()->SetText(u"(Smith)");
             Font bold;
             bold.Bold = true;
             d.GetFields()->Item(1)->Result()->SetFont(bold);
             d.GetFields()->Item(1)->Result()->SetNoProofing(true);
         }},
        {"code changed", false,
         [](Document &d) {
             auto code = d.GetFields()->Item(1)->Code();
             code->SetText(code->Text() + u"<x/>");
         }},
        {"field deleted", false, [](Document &d) { d.GetFields()->Item(1)->Delete(); }},
        {"bibliography rewritten in paragraphs", true,
         [](Document &d) {
             d.GetFields()->Item(2)->Result()->SetText(u"Works Cited\r\rSmith, J. 1999. A book.\r");
             ParagraphFormatChange hang;
             hang.LeftIndent = 36;
             hang.FirstLineIndent = -36;
             d.Content()->ParagraphsItem(3)->ChangeParagraphFormat(hang);
         }},
        {"field made over a typed citation", false,
         [](Document &d) { d.GetFields()->Add(*d.GetRange(16, 21), wdFieldAddin, u"TOLVEX.CITE"); }},
    };
    auto writer = WriterProcess::Get().App();
    ScreenBack back{*writer};
    for (const bool screen : {true, false})
        for (const Edit &edit : edits) {
            SCOPED_TRACE(std::string(edit.name) + (screen ? "" : ", screen updating off"));
            auto doc = writer->GetDocuments()->Open(fixture);
            auto *opened = dynamic_cast<writer::WriterDoc *>(doc.get());
            ASSERT_NE(opened, nullptr);
            const std::string before = WritersOwnText(opened->Model());
            writer->SetScreenUpdating(screen);
            edit.run(*doc);
            writer->SetScreenUpdating(true);
            const std::string edited = WritersOwnText(opened->Model());
            ASSERT_NE(edited, before);
            css::uno::Reference<css::document::XUndoManager> undo(
                css::uno::Reference<css::document::XUndoManagerSupplier>(opened->Model(),
                                                                         css::uno::UNO_QUERY_THROW)
                    ->getUndoManager());
            int steps = 0;
            std::string trace;
            try {
                for (; undo->isUndoPossible() && steps < 200; ++steps) {
                    trace += rtl::OUStringToOString(undo->getCurrentUndoActionTitle(), RTL_TEXTENCODING_UTF8)
                                 .getStr();
                    undo->undo();
                    trace += ": " + WritersOwnText(opened->Model());
                }
            } catch (const css::uno::Exception &e) {
                FAIL() << "undo step " << steps + 1 << ": " << e.Message << "\n" << trace;
            }
            EXPECT_EQ(WritersOwnText(opened->Model()), edit.undone && screen ? before : edited) << trace;
            doc->Close();
        }
}
