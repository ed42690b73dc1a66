// Where the bibliography field is found or made, list fields and their placeholders, and
// the word processor's own bibliography taken over without touching the rest of a `.docx`.
// Documents are written in a small notation: text with [B] the bibliography, [P] a
// bibliography placeholder, [O] an older bibliography, [F]/[T] the figures/tables list
// field, [f]/[t]/[g] their placeholders and the figure-legends one, [W] the word
// processor's own bibliography, [C] a table of figures.
#include "BibliographyFields.h"
#include "VlNameTable.h"
#include "DocumentHostFixture.h"
#include "DocxPackage.h"
#include "FieldObjects.h"
#include "FigureFields.h"
#include "VlCodePage.h"

#include <gtest/gtest.h>

namespace penroost {
namespace {

using namespace wordproc;

// Writes the field of one tag at the given range. Placeholders are looked up in the table first,
// so the switch sees just the remaining tags. A 'C' ends in the default failure: a table of
// figures can stand in an expected shape but not in a shape to build.
void AddTagged(WTDocumentImp &obj, Range &at, char tag) {
    auto fields = at.GetFields();
    // The field is added empty and its whole code set afterwards, because the prefixes from the
    // document object already contain the ADDIN keyword.
    auto coded = [&](const std::u16string &code) { fields->Add(at, wdFieldAddin)->Code()->SetText(code); };
    // The placeholders a person types: macro buttons with these texts.
    static constexpr vl::os::CodeRow<const char16_t *> kPlaceholders[] = {
        {'P', u"NoMacro [Insert Reference List here]"},
        {'f', u"NoMacro [Insert Figures here]"},
        {'t', u"NoMacro [Insert Tables here]"},
        {'g', u"NoMacro [Insert Figure Legends here]"}};
    if (const char16_t *placeholder = vl::os::LookupCode(kPlaceholders, tag, nullptr)) {
        fields->Add(at, wdFieldMacroButton, placeholder);
        return;
    }
    switch (tag) {
    case 'B':
        coded(ReferenceListCodePrefix(obj.Prefixes().addinKeyword));
        break;
    case 'O':
        fields->Add(at, wdFieldAddin, u"QVBib ");
        break;
    case 'F':
    case 'T':
        coded(GetFigureListFieldCode(obj, tag == 'T' ? kTable : kFigure));
        break;
    case 'W':
        fields->Add(at, wdFieldBibliography);
        break;
    default:
        FAIL() << "unknown tag " << tag;
    }
}

// The inverse of AddTagged, used to read a document back. The field type settles bibliographies,
// tables of figures and macro buttons; other fields are told apart by their code, and one that
// matches nothing gives '?', which makes a shape comparison fail visibly.
char TagOf(WTDocumentImp &obj, Field &f) {
    const std::u16string code = f.Code()->Text();
    auto starts = [&](const std::u16string &p) { return code.starts_with(p); };
    switch (f.Type()) {
    case wdFieldBibliography:
        return 'W';
    case wdFieldTOC:
        return 'C';
    case wdFieldMacroButton:
        // "Figure Legends" does not contain "Figures", so the two searches cannot be confused. A
        // macro button matching none of the three texts counts as the tables placeholder.
        return code.find(u"Reference List") != std::u16string::npos   ? 'P'
               : code.find(u"Figure Legends") != std::u16string::npos ? 'g'
               : code.find(u"Figures") != std::u16string::npos        ? 'f'
                                                                      : 't';
    default:
        break;
    }
    if (starts(ReferenceListCodePrefix(obj.Prefixes().addinKeyword)))
        return 'B';
    if (starts(GetFigureListFieldCode(obj, kFigure)))
        return 'F';
    if (starts(GetFigureListFieldCode(obj, kTable)))
        return 'T';
    // Searched for anywhere in the code rather than at its start, since the host's keyword may
    // stand before it.
    if (code.find(u"QVBib") != std::u16string::npos)
        return 'O';
    return '?';
}

// A story's text with each field written as its tag (paragraph marks as "|").
std::string Shape(WTDocumentImp &obj, Range &story) {
    auto fields = story.GetFields();
    std::vector<std::pair<int, std::pair<int, char>>> spans; // begin -> (end, tag)
    for (int i = 1; i <= fields->Count(); ++i) {
        auto f = fields->Item(i);
        // The code starts one position after the field's begin character, hence the minus one; the
        // result's end is the position of the end character. For "A[B]C" the begin character is at
        // 1 and the code starts at 2.
        spans.push_back(
            {f->Code()->Start() - 1, {f->Result()->End(), TagOf(obj, *f)}}); // begin and end characters
    }
    // The loop takes one text unit per document position, so the text must include the field
    // characters and codes for the spans to line up.
    const std::u16string text = story.Text();
    std::string out;
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        const int pos = story.Start() + i;
        auto it = std::find_if(spans.begin(), spans.end(), [&](const auto &s) { return s.first == pos; });
        if (it != spans.end()) {
            out += std::string("[") + it->second.second + "]";
            // Jumps to the field's end character, and the loop's increment then steps past it. A
            // field nested inside this one is therefore not written separately. Positions are
            // document-wide, so the story's start is subtracted to get a text index.
            i = it->second.first - story.Start();
            continue;
        }
        out += text[i] == kParagraphMark ? '|' : static_cast<char>(text[i]);
    }
    return out;
}

class BibliographyFieldsTest : public DocumentHostTest {
protected:
    // The prompt callback counts its calls here and returns the answer below, so a test can choose
    // the reply and check how often the user was asked.
    int asked = 0;
    int answer = kAnswerYes;

    void SetUp() override {
        DocumentHostTest::SetUp();
        SetConvertPrompt([this](const std::u16string &) {
            ++asked;
            return answer;
        });
    }
    void TearDown() override {
        // The callback holds this fixture's address, so it is removed before the fixture is torn
        // down.
        SetConvertPrompt({});
        DocumentHostTest::TearDown();
    }

    // A document in the notation above ("|" a paragraph mark), reopened on the file side.
    std::shared_ptr<Document> Build(const std::string &shape) {
        auto doc = app->GetDocuments()->Add();
        auto obj = Object(doc);
        for (size_t i = 0; i < shape.size(); ++i) {
            auto end = doc->Content();
            // Each piece goes in just before the document's final paragraph mark, which cannot be
            // written after. That mark is why the shapes read back end in "|": building "A[B]C"
            // gives "A[B]C|".
            end->SetRange(end->End() - 1, end->End() - 1);
            if (shape[i] == '[') {
                AddTagged(*obj, *end, shape[i + 1]);
                // A tag takes three characters: skipping two lands on the closing bracket, and the
                // loop's increment moves on to the next piece.
                i += 2;
            } else {
                end->InsertBefore(std::u16string(1, shape[i] == '|' ? u'\r' : char16_t(shape[i])));
            }
        }
        return Reopen(doc);
    }
};

// Each row builds a document, asks for the bibliography and compares the resulting shape and the
// number of questions. The rows together fix the order of preference: an existing bibliography,
// then an older field, then the last placeholder, then the place before the first list field, then
// the end of the text.
TEST_P(BibliographyFieldsTest, TheBibliographyGoesWhereTheDocumentSays) {
    struct Case {
        const char *name;
        std::string before, after;
        int answer = kAnswerYes, questions = 0;
    };
    // Two own bibliographies still cost one question: "A[W]B[W]C" becomes "AB[B]C|", the first
    // removed and the second replaced. Answering no leaves the own field alone and falls through
    // to the end of the text, so "A[W]B" gains two paragraph marks and a new field after them.
    const Case cases[] = {
        {"no fields: two paragraph marks, then the field", "Body.", "Body.||[B]|"},
        {"the last placeholder", "A[P]B[P]C", "A[P]B[B]C|"},
        {"an older field beats a placeholder", "A[O]B[P]C", "A[B]B[P]C|"},
        {"before the earliest list field", "A|[T]|[F]", "A|[B]|[T]|[F]|"},
        {"a placeholder beats a list field", "A[F]B[P]", "A[F]B[B]|"},
        {"a bibliography already there", "A[B]C", "A[B]C|"},
        {"the own bibliography converted", "A[W]B", "A[B]B|", kAnswerYes, 1},
        {"the last own one gives the place, the others go", "A[W]B[W]C", "AB[B]C|", kAnswerYes, 1},
        {"the own bibliography kept", "A[W]B", "A[W]B||[B]|", kAnswerNo, 1},
        {"an own one after the bibliography goes on yes", "A[B]C[W]D[W]", "A[B]CD[W]|", kAnswerYes, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all rows, so the count and the answer are set anew before each
        // document is built.
        asked = 0;
        answer = c.answer;
        auto doc = Build(c.before);
        auto obj = Object(doc);
        auto list = obj->GetReferenceList();
        ASSERT_NE(list->GetField(), nullptr);
        EXPECT_EQ(TagOf(*obj, *list->GetField()), 'B');
        EXPECT_EQ(Shape(*obj, *doc->Content()), c.after);
        EXPECT_EQ(asked, c.questions);
        // Found again, not made again.
        EXPECT_TRUE(obj->HasReferenceList());
        // An equal code start shows that the second request found the same field; a newly made one
        // would stand elsewhere.
        EXPECT_EQ(obj->GetReferenceList()->GetField()->Code()->Start(), list->GetField()->Code()->Start());
        doc->Close();
    }
}

TEST_P(BibliographyFieldsTest, CancellingTheConversionQuestionEndsTheCommand) {
    answer = kAnswerCancel;
    auto doc = Build("A[W]B");
    auto obj = Object(doc);
    // The exception has to come before any edit: the shape afterwards is the one that was built,
    // own field included.
    EXPECT_THROW(obj->GetReferenceList(), UserCancelled);
    EXPECT_EQ(Shape(*obj, *doc->Content()), "A[W]B|");
}

TEST_P(BibliographyFieldsTest, ADeletedOrQuotedBibliographyIsLookedForAgain) {
    auto doc = Build("A[B]C");
    auto obj = Object(doc);
    ASSERT_TRUE(obj->HasReferenceList());
    // The field is deleted behind the document object's back, so the next query must notice that
    // the field found earlier is gone instead of reporting it from memory.
    obj->GetReferenceList()->GetField()->Delete();
    EXPECT_FALSE(obj->HasReferenceList());
    // The bibliography in its QUOTE form is taken and turned into the ADDIN form.
    auto end = doc->Content();
    end->SetRange(end->End() - 1, end->End() - 1);
    const FieldPrefixes k = obj->Prefixes();
    doc->GetFields()->Add(*end, wdFieldQuote)->Code()->SetText(QuoteReferenceListCodePrefix(k.quoteKeyword));
    ASSERT_TRUE(obj->HasReferenceList());
    EXPECT_EQ(obj->GetReferenceList()->GetField()->Type(), wdFieldAddin);
    // The first bibliography was deleted between A and C, and the quoted one was added at the end,
    // so the new one stands after C.
    EXPECT_EQ(Shape(*obj, *doc->Content()), "AC[B]|");
}

TEST_P(BibliographyFieldsTest, PlaceholdersOutsideTheMainTextAreNotBibliographyPlaces) {
    auto doc = Build("Text.");
    auto note = doc->Footnotes()->Add(*doc->GetRange(4, 4), u"Note ");
    auto inNote = note->GetRange();
    // An empty range one character into the note places the placeholder inside the footnote's
    // text, not in the main text.
    inNote->SetRange(inNote->Start() + 1, inNote->Start() + 1);
    auto obj = Object(doc);
    AddTagged(*obj, *inNote, 'P');
    EXPECT_EQ(obj->FindReferenceListPlaceholder(), nullptr);
    // With no usable placeholder the bibliography is made in the main text, and the one in the
    // note stays as it was.
    auto list = obj->GetReferenceList();
    EXPECT_EQ(list->GetField()->Code()->StoryType(), wdMainTextStory);
    EXPECT_NE(Shape(*obj, *note->GetRange()).find("[P]"), std::string::npos);

    auto two = Build("A[P]B[P]C");
    auto obj2 = Object(two);
    auto found = obj2->FindReferenceListPlaceholder();
    ASSERT_NE(found, nullptr);
    // The placeholder found starts after the first field has ended, so it must be the second of
    // the two.
    EXPECT_GT(found->Start(), two->GetFields()->Item(1)->Result()->End()); // the last one
}

TEST_P(BibliographyFieldsTest, IsInReferenceListAsksBothWays) {
    auto doc = Build("Ab[B]cd");
    auto obj = Object(doc);
    auto field = obj->GetReferenceList()->GetField();
    // The code starts after the begin character and the result ends at the end character. In
    // "Ab[B]cd" the c is therefore at resultEnd + 1 and the d at resultEnd + 2.
    const int codeStart = field->Code()->Start(), resultEnd = field->Result()->End();
    struct Case {
        int start, end;
        bool in;
    };
    // A range counts as in the bibliography when it lies inside the field and also when it
    // surrounds it. The third row reaches from A through d; the last covers the d alone.
    const Case cases[] = {
        {0, 1, false},                         // before
        {codeStart + 1, codeStart + 2, true},  // inside the code
        {0, resultEnd + 3, true},              // holds it all
        {resultEnd + 2, resultEnd + 3, false}, // after
    };
    for (const Case &c : cases)
        EXPECT_EQ(obj->IsInReferenceList(*doc->GetRange(c.start, c.end)), c.in) << c.start << ".." << c.end;
}

TEST_P(BibliographyFieldsTest, ListFieldsAndTheirPlaceholders) {
    struct Case {
        const char *name;
        std::string before;
        int kind;
        char want; // the tag of the field returned, 0 for none
        std::string after;
        bool made = false; // the field is made from a placeholder, without a title
    };
    // In the last row one call does two things: the legends placeholder turns into a table of
    // figures, and the existing list field is what is returned. A placeholder of the other kind
    // gives no field and leaves the document unchanged.
    const Case cases[] = {
        {"the list field wins and the placeholder stays", "A[f]B[F]", kFigure, 'F', "A[f]B[F]|"},
        {"the first of two list fields", "[T]A[T]", kTable, 'T', "[T]A[T]|"},
        {"a placeholder becomes an empty list field", "A[t]B", kTable, 'T', "A[T]B|", true},
        {"the other kind's placeholder is not used", "A[t]B", kFigure, 0, "A[t]B|"},
        {"legends become the table of figures, even with a list", "A[g]B[F]", kFigure, 'F', "A[C]B[F]|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = Build(c.before);
        auto obj = Object(doc);
        auto field = obj->GetListField(c.kind);
        if (c.want == 0)
            EXPECT_EQ(field, nullptr);
        else {
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(TagOf(*obj, *field), c.want);
            // A list field made from a placeholder has an empty result, unlike one inserted with a
            // title; for fields that existed before, the result is not checked.
            if (c.made)
                EXPECT_EQ(field->Result()->Text(), u"");
        }
        EXPECT_EQ(Shape(*obj, *doc->Content()), c.after);
        doc->Close();
    }
    // A list field in a footnote is found: list fields are looked for in every story.
    auto doc = Build("Text.");
    auto note = doc->Footnotes()->Add(*doc->GetRange(2, 2), u"N");
    auto at = note->GetRange();
    // Moves to an empty range inside the note, so that the list field belongs to the footnotes
    // story and can be found there alone.
    at->SetRange(at->Start() + 1, at->Start() + 1);
    auto obj = Object(doc);
    AddTagged(*obj, *at, 'F');
    auto inNote = obj->GetListField(kFigure);
    ASSERT_NE(inNote, nullptr);
    EXPECT_EQ(inNote->Code()->StoryType(), wdFootnotesStory);
}

TEST_P(BibliographyFieldsTest, AListFieldWithATitleShowsItInBold) {
    auto doc = Build("A");
    auto obj = Object(doc);
    auto at = doc->GetRange(1, 1);
    auto field = obj->InsertListField(*at, GetFigureListFieldCode(*obj, kTable), kListOfTablesTitle);
    EXPECT_EQ(field->Code()->Text(), GetFigureListFieldCode(*obj, kTable));
    // The title ends with its own paragraph mark, which is part of the field's result and not of
    // the text after it.
    EXPECT_EQ(field->Result()->Text(), u"List of Tables\r");
    EXPECT_TRUE(field->Result()->GetFont().Bold);
    // Saving and opening again shows that the title is kept in the document and that the field is
    // still recognised by its code.
    Reopen(doc, obj);
    auto again = obj->GetListField(kTable);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Result()->Text(), u"List of Tables\r");
}

// Runs the parameterised tests above on both the in-memory host and the one that goes through a
// `.docx` file, which must give the same shapes.
INSTANTIATE_TEST_SUITE_P(Backends, BibliographyFieldsTest, ::testing::Values(Backend::Memory, Backend::Docx),
                         BackendName);

// The word processor's own bibliography in a `.docx` as it writes one: a content control
// around a title and the field. Taking it over deletes that field and touches no other
// paragraph.
TEST_F(BibliographyFieldsTest, TakingOverTheOwnBibliographyKeepsEveryOtherParagraphByteForByte) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // These paragraphs carry things a rewrite would easily lose or reorder: an alignment, an empty
    // bookmark, spelling marks, preserved spaces, an element outside the standard vocabulary and a
    // heading style. They are later searched for as exact strings, so even a changed attribute
    // order fails the test.
    const std::vector<std::string> kept{
        "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>Title of the "
        "paper</w:t></w:r>"
        "<w:bookmarkStart w:id=\"0\" w:name=\"_Ref1\"/><w:bookmarkEnd w:id=\"0\"/></w:p>",
        "<w:p><w:r><w:t xml:space=\"preserve\">Fish swim </w:t></w:r><w:proofErr w:type=\"spellStart\"/>"
        "<w:r><w:t>quikly</w:t></w:r><w:proofErr w:type=\"spellEnd\"/><w:customThing w:x=\"1\"/></w:p>",
        "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>References</w:t></w:r></w:p>",
        "<w:p><w:r><w:t>Appendix after the list.</w:t></w:r></w:p>",
    };
    // A complex field in one paragraph: begin, instruction text, separator, shown result and end,
    // each in its own run. All of it has to go, the shown result as well as the code.
    const std::string own =
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> "
        "BIBLIOGRAPHY </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
        "<w:r><w:t>Smith, J. (1999). Fish.</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    // The heading kept[2] shares the content control with the field, so removing the whole control
    // along with the field would lose a paragraph that must stay.
    const std::string body = kept[0] + kept[1] +
                             "<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val=\"Bibliographies\"/>"
                             "</w:docPartObj></w:sdtPr><w:sdtContent>" +
                             kept[2] + own + "</w:sdtContent></w:sdt>" + kept[3];
    // The three parts a minimal package needs: the content types, the root relationship that
    // points to the main part, and the document itself.
    const std::vector<std::pair<std::string, std::optional<std::string>>> parts{
        {"[Content_Types].xml",
         decl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/word/document.xml\" "
                "ContentType=\"application/"
                "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                "</Types>"},
        {"_rels/.rels",
         decl +
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" +
             rel + "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/document.xml",
         decl + "<w:document " + w + "><w:body>" + body + "<w:sectPr/></w:body></w:document>"},
    };
    const std::string in = DocPath("own.docx"), out = DocPath("taken.docx");
    WritePackage(in, nullptr, parts);

    auto doc = app->GetDocuments()->Open(in);
    auto obj = Object(doc);
    answer = kAnswerYes;
    auto list = obj->GetReferenceList();
    EXPECT_EQ(asked, 1);
    WT::FormatResult result;
    result.References.push_back({CStyledString(u"Jones, A. 2003. Chips.\r"), {0}});
    // Writing a real entry gives the new bibliography visible text, which the checks below use to
    // locate it in the saved XML.
    list->Write(result, WT::LayoutSpec{});
    doc->SaveAs(out);

    // The saved file is read as a package and its XML compared as text, because the object model
    // would hide differences in markup.
    DocxPackage p;
    std::string error;
    ASSERT_TRUE(p.Read(out, error)) << error;
    const std::string xml = *p.Part("word/document.xml");
    for (const std::string &para : kept)
        EXPECT_NE(xml.find(para), std::string::npos) << para << "\n---\n" << xml;
    // Both the old field's code and its shown result must be gone; a leftover result would remain
    // as plain text beside the new list.
    EXPECT_EQ(xml.find("BIBLIOGRAPHY"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("Smith, J. (1999)"), std::string::npos) << xml;
    EXPECT_NE(xml.find("Jones, A. 2003. Chips."), std::string::npos) << xml;
    // The new bibliography stands where the old one was: before the appendix.
    EXPECT_LT(xml.find("Jones, A. 2003."), xml.find("Appendix after the list.")) << xml;
}

} // namespace
} // namespace penroost
