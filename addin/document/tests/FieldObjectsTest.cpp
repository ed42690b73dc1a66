// The bibliography object and its hyperlinks, figure fields with their cross-references
// and link lock, and documents read as LibreOffice sees them.
#include "FieldObjects.h"
#include "DocumentHostFixture.h"
#include "FigureFields.h"
#include "VlCodePage.h"
#include "WordFieldHosts.h"

#include <gtest/gtest.h>

namespace penroost {
namespace {

using namespace wordproc;

// {anchor text, address} of each hyperlink in a range, in order.
std::vector<std::pair<std::u16string, std::u16string>> Links(Range &range) {
    std::vector<std::pair<std::u16string, std::u16string>> out;
    auto fields = range.GetFields();
    // Items are numbered from 1, as in Word's own collections, so Count() is itself a valid index;
    // a loop from 0 would miss the last field.
    for (int i = 1; i <= fields->Count(); ++i) {
        auto f = fields->Item(i);
        if (f->Type() != wdFieldHyperlink)
            continue;
        const std::u16string code = f->Code()->Text();
        const size_t q = code.find(u'"'), q2 = code.rfind(u'"');
        out.emplace_back(f->Result()->Text(), code.substr(q + 1, q2 - q - 1));
    }
    return out;
}

TEST_P(DocumentHostTest, BibliographyAddressesBecomeHyperlinks) {
    using Links_ = std::vector<std::pair<std::u16string, std::u16string>>;
    struct Case {
        std::u16string text;
        Links_ want;
    };
    const Case cases[] = {
        {u"See www.example.org. Next", {{u"www.example.org", u"http://www.example.org"}}},
        {u"Kept (http://a.org/x). End", {{u"http://a.org/x)", u"http://a.org/x)"}}},
        {u"Kept (http://a.org/x) end", {{u"http://a.org/x", u"http://a.org/x"}}},
        {u"At HTTP://EXAMPLE.ORG/A now", {{u"HTTP://EXAMPLE.ORG/A", u"HTTP://EXAMPLE.ORG/A"}}},
        {u"Bare ftp:// then http://b.org", {}},
        {u"mailto:a@b.org and ftp://c.org/f, done",
         {{u"mailto:a@b.org", u"mailto:a@b.org"}, {u"ftp://c.org/f", u"ftp://c.org/f"}}},
        {u"Nothing to link here", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(vl::os::WideToUtf8(c.text));
        auto doc = NewDocument(u"Body text.");
        {
            // The inner block lets go of this object before the document is reopened, so the
            // checks below work through a new object made on the reopened document.
            auto obj = Object(doc);
            EXPECT_FALSE(obj->HasReferenceList());
            auto list = obj->GetReferenceList(); // made at the end of the document
            list->Write(c.text);
        }
        doc = Reopen(doc);
        auto obj = Object(doc);
        ASSERT_TRUE(obj->HasReferenceList());
        auto field = obj->GetReferenceList()->GetField();
        EXPECT_EQ(Links(*field->Result()), c.want);
        doc->Close();
    }
}

// Follows one list through its end states: Clear empties the result but keeps the field, while
// Finish leaves the final text in the document as plain text and removes the field. The order
// matters, since Clear needs a field to work on.
TEST_P(DocumentHostTest, BibliographyIsClearedDeletedOrFinished) {
    auto doc = NewDocument(u"Body.");
    auto obj = Object(doc);
    obj->GetReferenceList()->Write(u"Smith, J. 1999. Fish.");
    Reopen(doc, obj);
    auto list = obj->GetReferenceList();
    list->Clear();
    EXPECT_EQ(list->GetField()->Result()->Text(), u"");
    const std::u16string finalText = u"Jones, A. 2003. Chips.";
    list->Finish(&finalText);
    EXPECT_EQ(list->GetField(), nullptr);
    EXPECT_THROW(list->Clear(), WordError); // no field any more
    EXPECT_EQ(doc->GetFields()->Count(), 0);
    EXPECT_NE(doc->Content()->Text().find(finalText), std::u16string::npos);
    EXPECT_FALSE(obj->HasReferenceList());
}

// A figure field at the end of the main text: its result holds the picture text, the
// caption with its SEQ field and a bookmark over the number, and the given LINK fields
// (after the caption when it stands above the linked object, so a LINK field is last).
std::shared_ptr<Field> AddFigure(Document &doc, WTDocumentImp &obj, int kind, const std::u16string &xml,
                                 const std::u16string &bookmark, int links, bool captionAbove = false) {
    auto end = doc.Content();
    end->SetRange(end->End() - 1, end->End() - 1);
    auto figure = doc.GetFields()->Add(*end, wdFieldAddin);
    figure->Code()->SetText(GetFigureFieldCode(obj, kind) + xml);
    auto result = figure->Result();
    result->SetText(u"[picture] Figure ");
    // Each LINK field goes in at the very start of the result, so the range is fetched afresh on
    // each turn and the fields end up in front of "[picture] Figure ".
    for (int i = 0; i < links; ++i) {
        auto at = figure->Result();
        at->SetRange(at->Start(), at->Start());
        at->GetFields()->Add(*at, wdFieldLink, u"Sheet \"data.xls\" \"\"");
    }
    auto tail = figure->Result();
    if (captionAbove)
        tail->SetRange(tail->Start(), tail->Start());
    else
        tail->SetRange(tail->End(), tail->End());
    auto seq = tail->GetFields()->Add(*tail, wdFieldSequence, u"Figure \\* ARABIC");
    // The bookmark covers just the number that the SEQ field shows, which is what a REF field
    // naming it repeats. An empty name makes a figure that no reference can reach.
    if (!bookmark.empty())
        doc.GetBookmarks()->Add(bookmark, *seq->Result());
    return figure;
}

void AddRef(Document &doc, const std::u16string &code) {
    auto end = doc.Content();
    end->SetRange(end->End() - 1, end->End() - 1);
    end->InsertAfter(u" see ");
    // The inserted words have moved the end of the document, so the position is worked out again;
    // the field then lands after " see " and not in front of it.
    end = doc.Content();
    end->SetRange(end->End() - 1, end->End() - 1);
    doc.GetFields()->Add(*end, wdFieldEmpty, code);
}

// Two figures, a table and four REF fields are stored and read back. The collector must give one
// entry for each REF field, in document order, and set the figure only on the first reference that
// reaches it.
TEST_P(DocumentHostTest, FiguresArePairedWithTheirFirstCrossReference) {
    auto doc = NewDocument(u"Start. ");
    {
        auto obj = Object(doc);
        AddFigure(*doc, *obj, kFigure, u"<Figure>one</Figure>", u"_Ref1", 0);
        AddFigure(*doc, *obj, kFigure, u"<Figure>two</Figure>", u"_Ref2", 0);
        AddFigure(*doc, *obj, kTable, u"<Figure>table</Figure>", u"_Ref3", 0);
        auto end = doc->Content();
        end->SetRange(end->End() - 1, end->End() - 1);
        doc->GetFields()->Add(*end, wdFieldAddin)->Code()->SetText(GetFigureListFieldCode(*obj, kFigure));
        AddRef(*doc, u"REF _Ref1 \\h");
        AddRef(*doc, u"REF _Ref1 \\h"); // a second reference to the same figure
        AddRef(*doc, u"REF");           // one word: unpaired
        AddRef(*doc, u"REF _Elsewhere \\h");
    }
    doc = Reopen(doc);
    auto obj = Object(doc);
    std::vector<FigureReference> refs;
    std::vector<std::shared_ptr<Field>> unreferenced;
    ASSERT_TRUE(CollectFigureReferences(*obj, kFigure, refs, unreferenced));
    ASSERT_EQ(refs.size(), 4u);
    ASSERT_TRUE(refs[0].figure);
    EXPECT_NE(refs[0].figure->Code()->Text().find(u"one"), std::u16string::npos);
    // The entry stays but has no figure: the second _Ref1 because an earlier reference already
    // took it, the bare REF because it names no bookmark, and the last because no figure holds
    // _Elsewhere.
    EXPECT_EQ(refs[1].figure, nullptr);
    EXPECT_EQ(refs[2].figure, nullptr);
    EXPECT_EQ(refs[3].figure, nullptr);
    ASSERT_EQ(unreferenced.size(), 1u); // the list field and the table are not figures
    EXPECT_NE(unreferenced[0]->Code()->Text().find(u"two"), std::u16string::npos);

    // Numbers among the figures of the kind; the table counts on its own.
    FigureFieldFinder figures(*obj, kFigure);
    auto first = figures.First();
    auto second = figures.Next(*first);
    WT::Figure fig;
    EXPECT_EQ(GetFigureNumber(second.get(), *obj, fig), 2);
    EXPECT_EQ(figures.Next(*second), nullptr);
    WT::Figure table;
    // The record is built by hand: its kind and XML text are enough for FindFigureField to find
    // the field whose code was made from them.
    table.Kind = kTable;
    table.XMLText = u"<Figure>table</Figure>";
    auto tableField = FindFigureField(*obj, table);
    ASSERT_TRUE(tableField);
    EXPECT_EQ(GetFigureNumber(tableField.get(), *obj, table), 1);
    EXPECT_FALSE(IsFigureField(*obj, *tableField, kFigure));

    // A document without tables of a kind pairs nothing.
    refs.clear();
    unreferenced.clear();
    auto plain = Object(Reopen(NewDocument(u"No figures. ")));
    EXPECT_FALSE(CollectFigureReferences(*plain, kFigure, refs, unreferenced));
    EXPECT_TRUE(refs.empty());
}

TEST_P(DocumentHostTest, LinkLockReachesEveryLinkFieldOfEveryFigure) {
    auto doc = NewDocument(u"Start. ");
    {
        auto obj = Object(doc);
        AddFigure(*doc, *obj, kFigure, u"<Figure>a</Figure>", u"", 2);
        // With the caption above, the LINK field is the last field in the table's result, so a
        // loop that stops one short would leave it unlocked.
        AddFigure(*doc, *obj, kTable, u"<Figure>b</Figure>", u"", 1, true);
    }
    doc = Reopen(doc);
    auto obj = Object(doc);
    // Reads the Locked flag of each LINK field, figures first and then tables, so the three values
    // are the figure's two links followed by the table's one. SEQ fields are passed over.
    auto lockStates = [&] {
        std::vector<bool> out;
        for (int kind : {kFigure, kTable}) {
            FigureFieldFinder finder(*obj, kind);
            for (auto f = finder.First(); f; f = finder.Next(*f)) {
                auto fields = f->Result()->GetFields();
                for (int i = 1; i <= fields->Count(); ++i)
                    if (fields->Item(i)->Type() == wdFieldLink)
                        out.push_back(fields->Item(i)->Locked());
            }
        }
        return out;
    };
    ASSERT_EQ(lockStates(), (std::vector<bool>{false, false, false}));
    {
        // The lock lasts for this block: the links are locked once it is constructed, and its
        // destructor, run at the closing brace, must give them back their former state, here
        // unlocked.
        CFigureLinkLock lock(*obj);
        EXPECT_EQ(lockStates(), (std::vector<bool>{true, true, true}));
    }
    EXPECT_EQ(lockStates(), (std::vector<bool>{false, false, false}));
}

TEST_P(DocumentHostTest, FigureRecordIsReadBackFromItsField) {
    auto doc = NewDocument(u"Start. ");
    {
        auto obj = Object(doc);
        auto table =
            AddFigure(*doc, *obj, kTable, u"<FIGURE CAPTION=\"Fig. 1\" IMAGE=\"a.png\"/>", u"_Ref9", 0);
        Font caps = table->Code()->GetFont();
        // All-caps formatting makes the code read back in capitals, so a plain read would give
        // "A.PNG". The lower-case a.png expected below requires the parser to read the code
        // without that formatting.
        caps.AllCaps = true;
        table->Code()->SetFont(caps);
        auto end = doc->Content();
        end->SetRange(end->End() - 1, end->End() - 1);
        doc->GetFields()->Add(*end, wdFieldAddin)->Code()->SetText(GetFigureListFieldCode(*obj, kTable));
    }
    doc = Reopen(doc);
    auto obj = Object(doc);
    auto fields = doc->GetFields();
    std::shared_ptr<Field> table, list;
    for (int i = 1; i <= fields->Count(); ++i) {
        auto f = fields->Item(i);
        if (IsFigureField(*obj, *f, kTable))
            table = f;
        if (IsFigureListField(*obj, *f, kTable))
            list = f;
    }
    ASSERT_TRUE(table && list);
    WT::Figure figure;
    ASSERT_TRUE(ParseFigureField(*obj, *table, figure));
    EXPECT_EQ(figure.Kind, kTable);
    EXPECT_EQ(figure.ImageFile, u"a.png");
    EXPECT_EQ(figure.Caption.Text(), u"Fig. 1");
    EXPECT_TRUE(table->Code()->GetFont().AllCaps); // the formatting is put back
    WT::Figure none;
    EXPECT_FALSE(ParseFigureField(*obj, *list, none));
    EXPECT_TRUE(FindFirstSequenceField(*table->Result()));

    // The caption's bookmark survives being taken out and put back at the moved result.
    CSavedBookmarks saved;
    saved.Collect(*doc, *table->Result());
    ASSERT_EQ(saved.saved.size(), 1u);
    // The saved start counts from the start of the result, not of the document, so Restore can add
    // it to wherever the result begins by then.
    const int offset = saved.saved[0].start;
    doc->GetBookmarks()->Item(u"_Ref9")->Delete();
    EXPECT_FALSE(doc->GetBookmarks()->Exists(u"_Ref9"));
    saved.Restore(*doc, *table->Result());
    ASSERT_TRUE(doc->GetBookmarks()->Exists(u"_Ref9"));
    EXPECT_EQ(doc->GetBookmarks()->Item(u"_Ref9")->GetRange()->Start(), table->Result()->Start() + offset);
}

} // namespace
} // namespace penroost
