// The object model on both backends: each case builds a document through the model and
// checks it, once on a document in memory and once on a `.docx` document that is saved and
// opened again before the check.
#include "WordModel.h"
#include "FileDocument.h"
#include "VlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace wordproc;

namespace {

// The whole range of a field as the add-in computes it.
std::pair<int, int> WholeField(const Field &f) {
    // A citation field sits inside a content control, so two marks lie on each side of its code
    // and result. Other fields have just their own begin and end mark. With code at 100 and result
    // end at 130 this gives 98 to 132 for a citation and 99 to 131 otherwise.
    const int widen = f.Type() == wdFieldCitation ? 2 : 1;
    return {f.Code()->Start() - widen, f.Result()->End() + widen};
}

// On the `.docx` backend `build` and `check` get different document objects, so `check` must look
// everything up again by index or name and cannot lean on ranges or fields made in `build`. `name`
// is also the stem of the saved file, so keep it unique and fit for a file name.
struct Case {
    const char *name;
    std::function<void(Document &)> build;
    std::function<void(Document &)> check;
};

// The parameter picks the backend: false keeps the document in memory, true goes through a
// `.docx`. One application and one folder serve all the cases of a backend, and documents opened
// by earlier cases may still be open in it.
class BothBackends : public ::testing::TestWithParam<bool> {
protected:
    std::shared_ptr<Application> app = CreateFileApplication();
    vltest::TempDir dir;

    // Runs a case: in memory, or on a `.docx` that is saved and opened again.
    void Run(const Case &c) {
        // All cases share one test, so this trace is what tells which of them a failure belongs
        // to.
        SCOPED_TRACE(c.name);
        if (!GetParam()) {
            auto doc = app->GetDocuments()->Add();
            c.build(*doc);
            c.check(*doc);
            return;
        }
        // Start from a package written here, so that the edits run on the file backend.
        const std::string empty = dir / "empty.docx";
        app->GetDocuments()->Add()->SaveAs(empty);
        auto doc = app->GetDocuments()->Open(empty);
        c.build(*doc);
        const std::string path = dir / (std::string(c.name) + ".docx");
        doc->SaveAs(path);
        // The edited document is closed before the path is opened, so what `check` sees has been
        // read back from the saved package.
        doc->Close();
        auto again = app->GetDocuments()->Open(path);
        c.check(*again);
    }
};

// A field with the code " ADDIN X" starting at 100 and a result ending at 130.
void FieldAt100(Document &d, int type) {
    // The filler is one letter shorter for a citation because the control's start mark takes a
    // place of its own: 98 letters fill 0 to 97, the control mark is at 98, the begin mark at 99
    // and the code starts at 100. Otherwise 99 letters put the begin mark at 99.
    auto r = d.Content();
    r->Collapse(wdCollapseStart);
    r->InsertAfter(std::u16string(type == wdFieldCitation ? 98 : 99, u'a'));
    auto at = d.GetRange(r->End(), r->End());
    auto f = d.GetFields()->Add(*at, type, type == wdFieldCitation ? u"Smi99 \\l 1033" : u"TOLVEX.CITE");
    // The result's start depends on the length of the code, so the filler is sized from it and the
    // result ends at 130 whatever the code is. A code long enough to push the start past 130 would
    // break this.
    f->Result()->SetText(std::u16string(130 - f->Result()->Start(), u'r'));
}

// Positions in these cases count the marks of fields, controls and notes as one character each,
// and field codes count too. Inserting a field therefore shifts what follows by more than the
// length of its visible result.
const Case kCases[] = {
    {"positions_count_field_characters", [](Document &d) { FieldAt100(d, wdFieldAddin); },
     [](Document &d) {
         auto f = d.GetFields()->Item(1);
         EXPECT_EQ(f->Code()->Start(), 100);
         EXPECT_EQ(f->Result()->End(), 130);
         // Ends are exclusive: the end mark is the character at 130, so the whole field stops at
         // 131.
         EXPECT_EQ(WholeField(*f), std::make_pair(99, 131));
         const std::u16string text = d.Content()->Text();
         EXPECT_EQ(text[99], kFieldBegin);
         EXPECT_EQ(text[130], kFieldEnd);
     }},
    {"own_citation_sits_in_a_content_control", [](Document &d) { FieldAt100(d, wdFieldCitation); },
     [](Document &d) {
         auto f = d.GetFields()->Item(1);
         EXPECT_EQ(f->Type(), wdFieldCitation);
         EXPECT_EQ(f->Code()->Start(), 100);
         EXPECT_EQ(f->Result()->End(), 130);
         // The control's end mark follows the field's own end mark, at 131, which puts the end of
         // the whole at 132.
         EXPECT_EQ(WholeField(*f), std::make_pair(98, 132));
         const std::u16string text = d.Content()->Text();
         EXPECT_EQ(text[98], kContentControlStart);
         EXPECT_EQ(text[131], kContentControlEnd);
     }},
    {"empty_addin_and_quote_fields",
     [](Document &d) {
         auto end = d.Content();
         end->InsertBefore(u"Start ");
         end->Collapse(wdCollapseEnd);
         auto r = d.GetRange(6, 6);
         d.GetFields()->Add(*r, wdFieldAddin);
         // One before the end of the content is the last place in front of the final paragraph
         // mark. The end is asked for again here because the field just added has moved it.
         auto q = d.GetRange(d.Content()->End() - 1, d.Content()->End() - 1);
         d.GetFields()->Add(*q, wdFieldQuote, u"\"shown text\"");
     },
     [](Document &d) {
         auto fields = d.GetFields();
         ASSERT_EQ(fields->Count(), 2);
         // A field added without a text still gets its keyword, with a space on either side.
         EXPECT_EQ(fields->Item(1)->Code()->Text(), u" ADDIN ");
         EXPECT_EQ(fields->Item(1)->Type(), wdFieldAddin);
         EXPECT_EQ(fields->Item(2)->Type(), wdFieldQuote);
         // `Add` has already worked out the result from the quoted argument; nothing here calls
         // `Update`.
         EXPECT_EQ(fields->Item(2)->Result()->Text(), u"shown text");
         EXPECT_EQ(fields->Item(2)->Kind(), wdFieldKindWarm);
     }},
    {"quote_argument_escapes_and_small_capitals",
     [](Document &d) {
         d.Content()->InsertBefore(u"Small ");
         Font caps;
         caps.SmallCaps = true;
         d.GetRange(0, 5)->SetFont(caps);
         // Without the C++ escapes the argument reads "say \"hi\" C:\\x" and is followed by the
         // switch \* Upper. The field is put at 6, behind the formatted word and its space, so the
         // positions checked for small capitals do not move.
         d.GetFields()->Add(*d.GetRange(6, 6), wdFieldQuote, u"\"say \\\"hi\\\" C:\\\\x\" \\* Upper");
     },
     [](Document &d) {
         auto f = d.GetFields()->Item(1);
         // A backslash makes the next character literal; switches after the argument
         // are not part of it.
         EXPECT_EQ(f->Result()->Text(), u"say \"hi\" C:\\x");
         EXPECT_TRUE(d.GetRange(0, 5)->GetFont().SmallCaps);
         EXPECT_FALSE(d.GetRange(5, 6)->GetFont().SmallCaps);
         // Any range inside the story will do as a start; `WholeStory` widens it to the full
         // content, final paragraph mark included.
         auto whole = d.GetRange(2, 3);
         whole->WholeStory();
         EXPECT_EQ(whole->Start(), 0);
         EXPECT_EQ(whole->End(), d.Content()->End());
     }},
    {"nested_data_fields_in_code_order",
     [](Document &d) {
         auto f = d.GetFields()->Add(*d.GetRange(0, 0), wdFieldAddin);
         f->Code()->SetText(u" ADDIN TOLVEX.CITE ");
         // The lengths are given because the chunks hold zero bytes, at which a plain literal
         // would be cut: six letters and two bytes make 8, four letters and two bytes make 6. This
         // shows that field data is kept as raw bytes.
         for (const std::string chunk : {std::string("<Cite>\0\x01", 8), std::string("tail\xff\x00", 6)}) {
             // The code range is fetched anew on each pass, so its end lies behind the field
             // nested before, and the chunks stand in the code in the order they were added.
             auto at = f->Code();
             at->Collapse(wdCollapseEnd);
             auto inner = at->GetFields()->Add(*at, wdFieldAddin);
             inner->Code()->SetText(u" ADDIN QV.CITE.DATA ");
             inner->SetData(chunk);
         }
         f->Result()->SetText(u"(Smith, 1999)");
     },
     [](Document &d) {
         auto all = d.GetFields();
         // Fields are numbered by their begin marks, so the outer field comes first and its nested
         // ones are 2 and 3. That is also why `Next` on the outer field leads into its code and
         // not past its end.
         ASSERT_EQ(all->Count(), 3);
         auto outer = all->Item(1);
         EXPECT_EQ(outer->Result()->Text(), u"(Smith, 1999)");
         auto inner = outer->Code()->GetFields();
         ASSERT_EQ(inner->Count(), 2);
         EXPECT_EQ(inner->Item(1)->Data(), std::string("<Cite>\0\x01", 8));
         EXPECT_EQ(inner->Item(2)->Data(), std::string("tail\xff\x00", 6));
         EXPECT_TRUE(inner->Item(2)->Code()->Text().starts_with(u" ADDIN QV.CITE.DATA "));
         EXPECT_EQ(outer->Next()->Index(), 2);
         // The outer field is all there is in the story, so it ends right in front of the final
         // paragraph mark.
         EXPECT_EQ(WholeField(*outer).second, d.Content()->End() - 1);
         // Rewriting the code as a whole takes the nested fields with it.
         outer->Code()->SetText(u" ADDIN TOLVEX.CITE <Cite/>");
         EXPECT_EQ(d.GetFields()->Count(), 1);
         EXPECT_EQ(outer->Result()->Text(), u"(Smith, 1999)");
     }},
    {"variables_in_exact_case",
     [](Document &d) {
         // The value mixes markup, an entity written out and letters beyond ASCII. It must come
         // back character for character, so saving has to escape it and opening must not resolve
         // `&amp;` once too often.
         d.GetVariables()->Add(u"TOLVEX.Layout", u"<QVLayout a=\"1\">&amp; \u00e9\u4e2d</QVLayout>");
         d.GetVariables()->Add(u"tolvex.layout", u"other");
         d.GetVariables()->Add(u"Gone", u"x");
         d.GetVariables()->Item(u"Gone")->Delete();
     },
     [](Document &d) {
         auto v = d.GetVariables();
         ASSERT_EQ(v->Count(), 2);
         EXPECT_EQ(v->Item(u"TOLVEX.Layout")->Value(), u"<QVLayout a=\"1\">&amp; \u00e9\u4e2d</QVLayout>");
         EXPECT_EQ(v->Item(u"tolvex.layout")->Value(), u"other");
         // A third spelling matches neither of the two stored names, and a name that is not there
         // throws instead of giving null.
         EXPECT_THROW(v->Item(u"TOLVEX.LAYOUT"), WordError);
         EXPECT_THROW(v->Item(u"Gone"), WordError);
         EXPECT_EQ(v->Item(1)->Name(), u"TOLVEX.Layout");
     }},
    {"stories_main_then_notes_then_frames",
     [](Document &d) {
         d.Content()->InsertBefore(u"Main text.");
         d.Footnotes()->Add(*d.GetRange(4, 4), u"First note");
         // The first note's reference mark took one place at 4, so 9 here was 8 in the text as
         // first inserted.
         d.Footnotes()->Add(*d.GetRange(9, 9), u"Second note");
         d.AddTextFrame(*d.GetRange(0, 0), u"Frame one");
         d.AddTextFrame(*d.GetRange(0, 0), u"Frame two");
     },
     [](Document &d) {
         auto stories = d.GetStoryRanges();
         EXPECT_EQ(stories->Item(wdMainTextStory)->StoryType(), wdMainTextStory);
         auto notes = stories->Item(wdFootnotesStory);
         EXPECT_NE(notes->Text().find(u"First note"), std::u16string::npos);
         EXPECT_LT(notes->Text().find(u"First note"), notes->Text().find(u"Second note"));
         // A story the document does not have throws; it is not handed out as an empty one.
         EXPECT_THROW(stories->Item(wdEndnotesStory), WordError);
         EXPECT_THROW(stories->Item(6), WordError); // headers are never stories here
         auto frame = stories->Item(wdTextFrameStory);
         std::vector<std::u16string> frames;
         // Only the first frame is reached through `Item`; the others hang on it as a chain that
         // ends in null.
         for (; frame; frame = frame->NextStoryRange())
             frames.push_back(frame->Text());
         ASSERT_EQ(frames.size(), 2u);
         // Both frames are anchored at the same place, and the check accepts them in either order.
         EXPECT_TRUE(frames[1].starts_with(u"Frame two") || frames[0].starts_with(u"Frame two"));
         ASSERT_EQ(d.Footnotes()->Count(), 2);
         EXPECT_EQ(d.Footnotes()->Item(1)->GetRange()->Text(), u"First note");
         EXPECT_EQ(d.Footnotes()->Item(2)->Reference()->Text(), std::u16string(1, kNoteReference));
     }},
    {"fonts_and_formatted_text",
     [](Document &d) {
         d.Content()->InsertBefore(u"plain bold sup");
         Font bold;
         bold.Bold = true;
         bold.Name = u"Liberation Serif";
         bold.Size = 14;
         d.GetRange(6, 10)->SetFont(bold);
         Font sup;
         sup.Superscript = true;
         sup.Italic = true;
         sup.Underline = true;
         d.GetRange(11, 14)->SetFont(sup);
     },
     [](Document &d) {
         auto runs = d.GetRange(0, 14)->FormattedText();
         // The words lie at 0 to 5, 6 to 10 and 11 to 14. The space after the bold word has the
         // plain format again and makes a run of its own, so the runs are "plain ", "bold", " "
         // and "sup".
         ASSERT_EQ(runs.size(), 4u);
         EXPECT_EQ(runs[1].Text, u"bold");
         EXPECT_TRUE(runs[1].Format.Bold);
         EXPECT_EQ(runs[1].Format.Name, u"Liberation Serif");
         EXPECT_EQ(runs[1].Format.Size, 14);
         EXPECT_EQ(runs[3].Text, u"sup");
         EXPECT_TRUE(runs[3].Format.Superscript && runs[3].Format.Italic && runs[3].Format.Underline);
         EXPECT_FALSE(runs[0].Format.Bold);
     }},
    {"locked_fields_and_unlink",
     [](Document &d) {
         auto a = d.GetFields()->Add(*d.GetRange(0, 0), wdFieldQuote, u"\"kept\"");
         a->SetLocked(true);
         auto end = d.Content();
         end->Collapse(wdCollapseEnd);
         auto b = d.GetFields()->Add(*d.GetRange(end->End() - 1, end->End() - 1), wdFieldQuote, u"\"plain\"");
         // Unlinking leaves the result behind as ordinary text, so the check finds one field and
         // still finds the word "plain".
         b->Unlink();
     },
     [](Document &d) {
         ASSERT_EQ(d.GetFields()->Count(), 1);
         auto a = d.GetFields()->Item(1);
         EXPECT_TRUE(a->Locked());
         a->Code()->SetText(u" QUOTE \"changed\" ");
         a->Update();
         // The code of a locked field can be rewritten, but `Update` leaves its result alone; an
         // unlocked field would now show "changed".
         EXPECT_EQ(a->Result()->Text(), u"kept");
         EXPECT_NE(d.Content()->Text().find(u"plain"), std::u16string::npos);
     }},
    {"bookmarks_seq_and_ref",
     [](Document &d) {
         d.Content()->InsertBefore(u"Figure  and Figure  see ");
         auto f1 = d.GetFields()->Add(*d.GetRange(7, 7), wdFieldSequence, u"Figure \\* ARABIC");
         auto whole = d.Content()->Text();
         const int second = static_cast<int>(whole.find(u"Figure ", 10)) + 7;
         auto f2 = d.GetFields()->Add(*d.GetRange(second, second), wdFieldSequence, u"Figure \\* ARABIC");
         // The bookmark covers the result of the second sequence field, so the reference added
         // below shows that field's number.
         d.GetBookmarks()->Add(u"_Ref1", *f2->Result());
         auto end = d.Content();
         d.GetFields()->Add(*d.GetRange(end->End() - 1, end->End() - 1), wdFieldRef, u"_Ref1 \\h");
         (void)f1;
     },
     [](Document &d) {
         auto fields = d.GetFields();
         // Sequence fields with the same identifier count on from one another, hence 1 and 2. The
         // third field repeats the 2 that lies under the bookmark.
         ASSERT_EQ(fields->Count(), 3);
         EXPECT_EQ(fields->Item(1)->Result()->Text(), u"1");
         EXPECT_EQ(fields->Item(2)->Result()->Text(), u"2");
         EXPECT_EQ(fields->Item(3)->Type(), wdFieldRef);
         EXPECT_EQ(fields->Item(3)->Result()->Text(), u"2");
         EXPECT_TRUE(d.GetBookmarks()->Exists(u"_Ref1"));
         EXPECT_TRUE(d.GetBookmarks()->Item(u"_Ref1")->GetRange()->InRange(*fields->Item(2)->Result()));
     }},
    {"comments_keep_their_author",
     [](Document &d) {
         d.Content()->InsertBefore(u"Commented words.");
         d.Comments()->Add(*d.GetRange(0, 9), u"Check this");
     },
     [](Document &d) {
         ASSERT_EQ(d.Comments()->Count(), 1);
         // The range of a comment is the comment's own text, not the words it is attached to.
         EXPECT_EQ(d.Comments()->Item(1)->GetRange()->Text(), u"Check this");
         // The case never sets an author; `Add` supplies one, and it must survive saving.
         EXPECT_FALSE(d.Comments()->Item(1)->Author().empty());
         EXPECT_EQ(d.GetStoryRanges()->Item(wdCommentsStory)->StoryType(), wdCommentsStory);
     }},
    {"formatted_text_copies_fields",
     [](Document &d) {
         d.Content()->InsertBefore(u"x");
         auto f = d.GetFields()->Add(*d.GetRange(1, 1), wdFieldQuote, u"\"q\"");
         f->SetData("ab");
         auto end = d.Content();
         auto target = d.GetRange(end->End() - 1, end->End() - 1);
         // The end mark sits at the end of the result, so one more takes in the field as a whole.
         // The copy lands behind the original, in front of the final paragraph mark.
         target->SetFormattedText(*d.GetRange(0, f->Result()->End() + 1));
     },
     [](Document &d) {
         auto fields = d.GetFields();
         ASSERT_EQ(fields->Count(), 2);
         EXPECT_EQ(fields->Item(2)->Data(), "ab");
         // Deleting the original shows that the copy stands on its own: it moves up to index 1 and
         // keeps its result.
         fields->Item(1)->Delete();
         EXPECT_EQ(d.GetFields()->Count(), 1);
         EXPECT_EQ(d.GetFields()->Item(1)->Result()->Text(), u"q");
     }},
    {"cutting_through_a_field_keeps_its_marks",
     [](Document &d) {
         d.Content()->InsertBefore(u"abc def");
         auto f = d.GetFields()->Add(*d.GetRange(3, 3), wdFieldQuote, u"\"inner\"");
         const int end = f->Result()->End();
         // The field's begin mark is at 3 and its code starts at 4, so the cut starts after " Q"
         // and runs one character past the end mark. The begin mark lies outside the cut, so the
         // end mark must outlive it, or the field would be left open.
         d.GetRange(f->Code()->Start() + 2, end + 2)->Delete();
         auto c = d.GetFields()->Add(*d.GetRange(0, 0), wdFieldCitation, u"Smi99");
         d.GetRange(0, c->Result()->End() + 1)->Delete(); // the control's end mark lies outside
     },
     [](Document &d) {
         const std::u16string text = d.Content()->Text();
         EXPECT_EQ(std::count(text.begin(), text.end(), kFieldBegin),
                   std::count(text.begin(), text.end(), kFieldEnd));
         EXPECT_EQ(std::count(text.begin(), text.end(), kContentControlStart), 1);
         EXPECT_EQ(std::count(text.begin(), text.end(), kContentControlEnd), 1);
         // The citation field lay wholly within the second cut and is gone, while its control
         // keeps both marks. What remains is the quote field with the two characters of code in
         // front of the first cut.
         ASSERT_EQ(d.GetFields()->Count(), 1);
         EXPECT_EQ(d.GetFields()->Item(1)->Code()->Text(), u" Q");
     }},
    {"all_caps_code_reads_in_capitals",
     [](Document &d) {
         auto f = d.GetFields()->Add(*d.GetRange(0, 0), wdFieldAddin);
         f->Code()->SetText(u" ADDIN TOLVEX.CITE <Cite>Smith</Cite>");
         Font caps;
         caps.AllCaps = true;
         f->Code()->SetFont(caps);
     },
     [](Document &d) {
         auto code = d.GetFields()->Item(1)->Code();
         // The capitals are applied when the text is read. The stored letters keep their case,
         // which is why taking the format off below brings "Cite" and "Smith" back.
         EXPECT_EQ(code->Text(), u" ADDIN TOLVEX.CITE <CITE>SMITH</CITE>");
         EXPECT_TRUE(code->GetFont().AllCaps);
         code->SetFont(Font{});
         EXPECT_EQ(code->Text(), u" ADDIN TOLVEX.CITE <Cite>Smith</Cite>");
     }},
    {"scratch_field_at_the_end_of_an_empty_document",
     [](Document &d) {
         auto end = d.Content();
         end->Collapse(wdCollapseEnd);
         auto f = d.GetFields()->Add(*end, wdFieldAddin);
         f->Update();
         EXPECT_EQ(f->Code()->Text(), u" ADDIN ");
         EXPECT_EQ(d.Content()->Text().back(), kParagraphMark);
         f->Delete();
         // The caret taken before the first field was added and deleted is used again, so it has
         // to come through both edits as a usable place.
         auto q = d.GetFields()->Add(*end, wdFieldQuote);
         EXPECT_EQ(q->Code()->Text(), u" QUOTE ");
         q->Delete();
     },
     [](Document &d) {
         EXPECT_EQ(d.Content()->Text(), u"\r");
         EXPECT_EQ(d.GetFields()->Count(), 0);
     }},
    {"hyperlinks_and_proofing",
     [](Document &d) {
         d.Content()->InsertBefore(u"See www.example.org. Done");
         auto link = d.GetRange(4, 19);
         // The address fills 4 to 19, without the full stop. The linked words become the result of
         // a new field whose code holds the target.
         d.AddHyperlink(*link, u"http://www.example.org");
         d.GetRange(0, 3)->SetNoProofing(true);
     },
     [](Document &d) {
         ASSERT_EQ(d.GetFields()->Count(), 1);
         auto f = d.GetFields()->Item(1);
         EXPECT_EQ(f->Type(), wdFieldHyperlink);
         EXPECT_EQ(f->Code()->Text(), u" HYPERLINK \"http://www.example.org\" ");
         EXPECT_EQ(f->Result()->Text(), u"www.example.org");
         EXPECT_TRUE(d.GetRange(0, 3)->NoProofing());
         EXPECT_FALSE(f->Result()->NoProofing());
     }},
    {"bibliography_sources",
     [](Document &d) {
         d.AddSource(u"Smi99", "<b:Source><b:Tag>Smi99</b:Tag><b:Year>1999</b:Year></b:Source>");
     },
     [](Document &d) {
         ASSERT_EQ(d.Sources().size(), 1u);
         EXPECT_EQ(d.Sources()[0].Tag, u"Smi99");
         // Just one element is looked for, so the check does not depend on how the rest of the
         // source is written out.
         EXPECT_NE(d.Sources()[0].XML.find("<b:Year>1999</b:Year>"), std::string::npos);
     }},
};

// A failing `ASSERT` inside a case leaves only that case's function, so the cases after it still
// run.
TEST_P(BothBackends, Cases) {
    for (const Case &c : kCases)
        Run(c);
}

INSTANTIATE_TEST_SUITE_P(Backends, BothBackends, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "docx" : "memory"; });

TEST(WordModel, ApplicationVersionAndEvents) {
    auto app = CreateFileApplication();
    EXPECT_EQ(app->Version(), u"12.0");
    app->SetVersion(u"14.0");
    EXPECT_EQ(app->Version(), u"14.0");
    EXPECT_THROW(app->ActiveDocument(), WordError);

    struct Log : DocumentEvents {
        std::vector<std::string> seen;
        void DocumentChange() override { seen.push_back("change"); }
        void NewDocument(Document &) override { seen.push_back("new"); }
        void DocumentBeforeClose(Document &) override { seen.push_back("close"); }
        void ContentChange(Document &) override { seen.push_back("content"); }
    };
    auto log = std::make_shared<Log>();
    app->AddEvents(log);
    auto a = app->GetDocuments()->Add();
    auto b = app->GetDocuments()->Add();
    // Adding a document makes it the active one.
    EXPECT_EQ(app->ActiveDocument().get(), b.get());
    a->Activate();
    a->Content()->InsertBefore(u"x");
    EXPECT_FALSE(a->Saved());
    // The document has unsaved changes at this point; `Close` neither refuses nor throws because
    // of them.
    a->Close();
    // The pointer still holds the object, but the model treats it as dead: it is no longer valid
    // to the application, and calls on it throw.
    EXPECT_FALSE(app->IsObjectValid(*a));
    EXPECT_TRUE(app->IsObjectValid(*b));
    EXPECT_THROW(a->Content(), WordError);
    EXPECT_EQ(app->ActiveDocument().get(), b.get());
    // Each `Add` gives "new" and "change", `Activate` gives "change", the insertion "content", and
    // `Close` gives "close" and then "change" as the other document becomes active.
    EXPECT_EQ(log->seen, (std::vector<std::string>{"new", "change", "new", "change", "change", "content",
                                                   "close", "change"}));
    app->RemoveEvents(log.get());
    // With the listener removed, one more document leaves the log at its eight entries.
    app->GetDocuments()->Add();
    EXPECT_EQ(log->seen.size(), 8u);
}

TEST(WordModel, RangesFollowEdits) {
    auto app = CreateFileApplication();
    auto d = app->GetDocuments()->Add();
    d->Content()->InsertBefore(u"one two three");
    // The range starts as 4 to 7. Three characters inserted in front move it to 7 to 10, deleting
    // them moves it back, and `InsertAfter` stretches it to 4 to 8.
    auto two = d->GetRange(4, 7);
    d->GetRange(0, 0)->InsertBefore(u">> ");
    EXPECT_EQ(two->Text(), u"two");
    d->GetRange(0, 3)->Delete();
    EXPECT_EQ(two->Start(), 4);
    two->InsertAfter(u"!");
    EXPECT_EQ(two->Text(), u"two!");
    // The final paragraph mark of a story stays.
    d->Content()->Delete();
    EXPECT_EQ(d->Content()->Text(), u"\r");
    // Only the paragraph mark is left, so 5 is past the end. Such a range is refused, not
    // shortened to fit.
    EXPECT_THROW(d->GetRange(0, 5), WordError);
}

TEST(WordModel, Find) {
    auto app = CreateFileApplication();
    auto d = app->GetDocuments()->Add();
    d->Content()->InsertBefore(u"Smith 1999, Smyth 2004; see smith (2010).");
    struct Row {
        const char16_t *pattern;
        bool wildcards, matchCase, forward;
        const char16_t *found; // null when nothing is found
    };
    // A backward search gives the last match, hence 2010. `*` takes as little as it can, so "S*h"
    // stops at the first "h", while `@` takes as much as it can: "19@9" finds 1999 where the
    // shortest match would be 199. `<` and `>` stand for the start and end of a word, `!` negates
    // a set, and a backslash makes a bracket literal.
    const Row rows[] = {
        {u"smith", false, false, true, u"Smith"},       {u"smith", false, true, true, u"smith"},
        {u"smith", false, false, false, u"smith"},      {u"[0-9]{4}", true, false, true, u"1999"},
        {u"[0-9]{4}", true, false, false, u"2010"},     {u"<Sm?th>", true, false, true, u"Smith"},
        {u"S*h", true, false, true, u"Smith"},          {u"\\(*\\)", true, false, true, u"(2010)"},
        {u"[!A-Za-z0-9 ,;.]", true, false, true, u"("}, {u"19@9", true, false, true, u"1999"},
        {u"absent", false, false, true, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.pattern, row.pattern + std::char_traits<char16_t>::length(row.pattern)));
        // A successful `Find` moves the range onto the match, so each row starts from a fresh
        // range over the whole content.
        auto r = d->Content();
        FindOptions o;
        o.Text = row.pattern;
        o.MatchWildcards = row.wildcards;
        o.MatchCase = row.matchCase;
        o.Forward = row.forward;
        const bool found = r->Find(o);
        EXPECT_EQ(found, row.found != nullptr);
        if (row.found && found)
            EXPECT_EQ(r->Text(), row.found);
    }
    // A set that is never closed is an error in the pattern and throws, which keeps it apart from
    // a search that finds nothing.
    FindOptions bad;
    bad.Text = u"[abc";
    bad.MatchWildcards = true;
    EXPECT_THROW(d->Content()->Find(bad), WordError);
}

// A plain search from a caret, without regard to case, far into a long story: a match at any
// place (across 4,096 or 8,192 characters too) or none.
TEST(WordModel, FindFarIntoALongStory) {
    // A match at 4095 covers 4095 to 4097 and one at 8190 covers 8190 to 8192, so both straddle a
    // boundary; -1 stands for a text without a match. The three characters replace three others,
    // so the length stays 40,000.
    for (int at : {4095, 8190, 30000, -1}) {
        SCOPED_TRACE(at);
        auto app = CreateFileApplication();
        auto d = app->GetDocuments()->Add();
        std::u16string text(40000, u'x');
        if (at >= 0)
            text.replace(static_cast<size_t>(at), 3, u"{Ab");
        d->Content()->InsertBefore(text);
        auto r = d->GetRange(0, 0);
        FindOptions o;
        o.Text = u"{aB";
        EXPECT_EQ(r->Find(o), at >= 0);
        if (at >= 0) {
            EXPECT_EQ(r->Start(), at);
            EXPECT_EQ(r->Text(), u"{Ab");
        }
    }
}

TEST(WordModel, WildcardMatchesSpanLongTexts) {
    // A brace and its partner 300,000 characters apart, and a brace with none.
    auto app = CreateFileApplication();
    auto d = app->GetDocuments()->Add();
    const std::u16string far(300000, u'x');
    d->Content()->InsertBefore(u"{" + far + u"} {" + far);
    auto r = d->GetRange(0, 0);
    ASSERT_TRUE(r->Find({u"\\{(*)\\}", false, true}));
    EXPECT_EQ(r->Start(), 0);
    // The braces are at 0 and 300,001, and the end is exclusive.
    EXPECT_EQ(r->End(), 300002);
    // The next search has to start behind the first pair. It then meets the brace without a
    // partner and must run to the end of the story before giving up.
    r->Collapse(wdCollapseEnd);
    EXPECT_FALSE(r->Find({u"\\{(*)\\}", false, true}));
}

TEST(WordModel, FieldIndexFollowsInsertedFields) {
    // Fields added before, after, around the caret of and inside the codes of others
    // (whole ones, and copies of ranges holding fields) leave the same index as one built
    // afresh from the cells.
    auto app = CreateFileApplication();
    auto d = app->GetDocuments()->Add();
    d->Content()->InsertBefore(u"abcdefghij");
    // The test reaches past the interface to the model itself, since the index it compares is not
    // visible through the ranges and fields.
    auto &model = std::dynamic_pointer_cast<FileDocument>(d)->model;
    auto spans = [&](bool afresh) {
        Story &main = model.Main();
        if (afresh)
            main.fieldsVersion = 0;
        // With the version set to 0 the index counts as stale and is built from the cells.
        // Otherwise this call may keep what the edits have carried along.
        model.IndexFields(main);
        std::vector<std::tuple<uint32_t, int, int, int>> out;
        for (size_t i = 0; i < main.fieldOrder.size(); ++i) {
            const auto &f = main.fieldSpans[i];
            // The slot map must be the exact inverse of the order: it leads from a field's id back
            // to its place in the list.
            EXPECT_EQ(main.fieldSlot.at(main.fieldOrder[i]), static_cast<int>(i));
            out.emplace_back(main.fieldOrder[i], f.begin, f.separator, f.end);
        }
        return out;
    };
    // The steps build on one another, so their order matters: the first four add one field each,
    // the fifth copies one, and the last inserts text only.
    const std::function<void()> steps[] = {
        [&] { d->GetFields()->Add(*d->GetRange(5, 5), wdFieldQuote, u"\"mid\""); },
        [&] { d->GetFields()->Add(*d->GetRange(0, 0), wdFieldAddin, u"first"); },
        [&] {
            d->GetFields()->Add(*d->GetRange(d->Content()->End() - 1, d->Content()->End() - 1), wdFieldAddin);
        },
        [&] {
            auto code = d->GetFields()->Item(2)->Code();
            code->Collapse(wdCollapseEnd);
            code->GetFields()->Add(*code, wdFieldAddin, u"nested");
        },
        [&] {
            // Position 1 is just behind the first field's begin mark, so the copy of that field
            // ends up inside its own code.
            d->GetRange(1, 1)->SetFormattedText(
                *d->GetRange(0, d->GetFields()->Item(1)->Result()->End() + 1));
        },
        [&] { d->GetRange(3, 3)->InsertBefore(u"plain text"); },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        spans(false); // the index is valid before the edit
        steps[i]();
        // This must be read before the rebuild, which overwrites the same index in the model.
        const auto kept = spans(false);
        EXPECT_EQ(kept, spans(true));
    }
    EXPECT_EQ(d->GetFields()->Count(), 5);
}

TEST(WordModel, FieldDataAsBinaryString) {
    // Text stored through the binary string reads back as the same bytes, and bytes of an
    // odd count keep their last byte.
    const std::u16string text = u"<Cite>\u00e9";
    EXPECT_EQ(BinaryStringOf(BytesOfBinaryString(text)), text);
    // A character stands for two bytes, the low one first, so "A" gives 0x41 and then 0.
    EXPECT_EQ(BytesOfBinaryString(u"A"), std::string("A\0", 2));
    // Here 0x61 and 0x62 join to 0x6261, and the odd third byte becomes a character whose high
    // byte is zero. The string does not record that the count was odd, so reading it back gives
    // four bytes.
    EXPECT_EQ(BinaryStringOf(std::string("ab\x01", 3)), std::u16string(u"\u6261\u0001"));
}

TEST(WordModel, SaveNeedsAName) {
    auto app = CreateFileApplication();
    auto d = app->GetDocuments()->Add();
    // A document that was added and not yet saved has no path for `Save` to write to; `SaveAs` has
    // to give it one first.
    EXPECT_THROW(d->Save(), WordError);
    EXPECT_THROW(app->GetDocuments()->Open("/nonexistent/x.docx"), WordError);
}

} // namespace
