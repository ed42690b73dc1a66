// XML records: export and import back into an empty database, documents that
// are refused or reported, and the import's reading rules.
#include <gtest/gtest.h>

#include "CExportLo.h"
#include "ExportFixtures.h"
#include "ExportOutput.h"
#include "XmlRecordImport.h"
#include "XmlRecords.h"

namespace {

std::string Wrap(const std::string &records) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><records>" + records + "</records></xml>";
}

// A record whose title holds `depth` nested style elements.
std::string NestedStyles(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<style face=\"normal\">";
        close += "</style>";
    }
    return Wrap("<record><titles><title>" + open + "T" + close + "</title></titles></record>");
}

// Walks the database in the order its record calls deliver, so the tests can address references by
// position. Any nonzero code ends the loop, be it the end or a failure. A reference that cannot be
// read fails the test but is still added, so the size stays the number of records walked.
std::vector<TDBMReference> ReadAllRefs(TDBMDataBase &db) {
    std::vector<TDBMReference> refs;
    TDBMRecNum rec;
    for (int rc = db.GetFirstRecNum(rec, 0); rc == 0; rc = db.GetNextRecNum(rec, 0)) {
        TDBMReference ref;
        // The read gets its own copy of the number, so whatever it does to its argument cannot
        // disturb the one GetNextRecNum continues from.
        TDBMRecNum r(rec);
        EXPECT_EQ(db.ReadWholeReference(r, ref), 0);
        refs.push_back(ref);
    }
    return refs;
}

// Pairs the inherited fDb, the export source, with fTarget, the import destination. fTarget is
// created anew for each test, but within one test it keeps what earlier Import calls stored, and
// some expected counts rely on that.
class XmlRecordsTest : public ExportDatabase {
protected:
    // A second, empty database to import into.
    void SetUp() override {
        ExportDatabase::SetUp();
        fTarget = std::make_unique<TZorlDataBase>();
        fTarget->SetPath(fScratch.Path("Target"));
        ASSERT_EQ(fTarget->Create(1), 0);
    }
    void TearDown() override {
        fTarget.reset();
        ExportDatabase::TearDown();
    }
    CXmlImportResult Import(const std::string &xml, const CXmlImportOptions &options = {}) {
        return CXmlRecordImport().ImportBuffer(*fTarget, xml.data(), xml.size(), options);
    }
    std::unique_ptr<TZorlDataBase> fTarget;
};

// The fixtures go into fDb, are exported as XML into memory, imported into fTarget and compared
// field by field. The comparison pairs references by position, so it needs the importer to store
// records in document order.
TEST_F(XmlRecordsTest, ExportThenImportKeepsEveryField) {
    std::vector<TDBMReference> originals;
    for (FixtureRef &f : MakeFixtureRefs()) {
        if (f.ref.GetRefType() > 35)
            continue;
        TDBMRecNum rec;
        ASSERT_EQ(fDb->AddReference(rec, f.ref), 0) << f.name;
    }
    // Taken from the database rather than from the fixtures, so both sides of the comparison have
    // been through storage and stand in record order.
    originals = ReadAllRefs(*fDb);
    CExportMemFile out;
    CExportLo exporter;
    exporter.Init(fDb.get(), &out, CExportLo::kXml);
    for (const TDBMReference &ref : originals)
        exporter.ExportReference(ref, 0);
    ASSERT_TRUE(exporter.Finish());

    // Field 2 holds the reference ID and is among the fields compared. Without this option the
    // import gives other IDs and that field would differ.
    CXmlImportOptions keepIds;
    keepIds.retainReferenceIds = true;
    CXmlImportResult r = Import(out.GetBytes(), keepIds);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.stored, static_cast<int>(originals.size()));
    std::vector<TDBMReference> imported = ReadAllRefs(*fTarget);
    ASSERT_EQ(imported.size(), originals.size());
    for (size_t i = 0; i < originals.size(); ++i) {
        SCOPED_TRACE("reference " + TextOf(originals[i], 2));
        EXPECT_EQ(imported[i].GetRefType(), originals[i].GetRefType());
        for (int field = 2; field <= 37; ++field) {
            SCOPED_TRACE("field " + std::to_string(field));
            const TDBMBaseRefFieldType *a = originals[i].GetField(field);
            const TDBMBaseRefFieldType *b = imported[i].GetField(field);
            // A missing field and an empty one count as the same, so a field the import never
            // creates matches one the original holds empty.
            const bool aEmpty = !a || a->IsEmpty(), bEmpty = !b || b->IsEmpty();
            if (field == 8 && aEmpty) { // the document always says "no-file" for no status
                EXPECT_TRUE(bEmpty || static_cast<const TDBMReprintType *>(b)->GetStatus() == 2);
                continue;
            }
            ASSERT_EQ(aEmpty, bEmpty);
            if (aEmpty)
                continue;
            EXPECT_EQ(TermsOf(imported[i], field), TermsOf(originals[i], field));
            // Reprint and date fields are told by kind, links by field number. Links come before
            // the styled-text cast because their separators need adjusting first. Whatever matches
            // no branch is compared as plain text. The casts of b rely on a field number having
            // the same kind in both databases.
            if (a->GetKind() == TDBMBaseRefFieldType::kKindReprint) {
                const auto *x = static_cast<const TDBMReprintType *>(a);
                const auto *y = static_cast<const TDBMReprintType *>(b);
                EXPECT_EQ(y->GetStatus(), x->GetStatus());
                if (x->GetStatus() == 3) {
                    EXPECT_TRUE(y->GetRequestDate() == x->GetRequestDate());
                }
            } else if (a->GetKind() == TDBMBaseRefFieldType::kKindPubDate) {
                EXPECT_TRUE(static_cast<const TDBMPubDateType *>(a)->GetDate() ==
                            static_cast<const TDBMPubDateType *>(b)->GetDate());
            } else if (field >= 33 && field <= 37) {
                // Links go out trimmed and come back joined by ";" alone.
                std::string links = TextOf(originals[i], field);
                // Removes the blank after a ";" until no "; " remains: "a; b; c" becomes "a;b; c",
                // then "a;b;c".
                for (size_t p; (p = links.find("; ")) != std::string::npos;)
                    links.erase(p + 1, 1);
                EXPECT_EQ(TextOf(imported[i], field), links);
            } else if (const auto *s = dynamic_cast<const TDBMStrFieldType *>(a)) {
                EXPECT_TRUE(StyledOf(static_cast<const TDBMStrFieldType *>(b)->GetText()) ==
                            StyledOf(s->GetText()));
            } else {
                EXPECT_EQ(TextOf(imported[i], field), TextOf(originals[i], field));
            }
        }
    }
}

TEST_F(XmlRecordsTest, EmptyExportIsAnEmptyRecordsDocument) {
    CExportMemFile out;
    CExportLo exporter;
    exporter.Init(fDb.get(), &out, CExportLo::kXml);
    ASSERT_TRUE(exporter.Finish());
    EXPECT_NE(out.GetBytes().find("<xml><records/></xml>\r\n"), std::string::npos) << out.GetBytes();
}

// ` a0="0" a1="1" ...`: `n` attributes of one element.
std::string Attributes(int n) {
    // The names are numbered because XML forbids repeating an attribute within an element; a
    // repeated name would be refused for that and not for the count.
    std::string out;
    for (int i = 0; i < n; ++i)
        out += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return out;
}

TEST_F(XmlRecordsTest, HostileOrBrokenDocuments) {
    // `refused` means the import reports an error, and `stored` is the count of that one import.
    // Two limits are tried from both sides: 256 attributes pass and 257 do not, 40 nested styles
    // pass and 50,000 do not.
    struct Case {
        const char *what;
        std::string xml;
        bool refused;
        int stored;
    } cases[] = {
        {"entity expansion",
         "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
         "\"&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;\">]><xml><records><record><titles><title>&e;</title></titles>"
         "</record></records></xml>",
         true, 0},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY f SYSTEM "
         "\"file:///etc/passwd\">]><xml><records><record>"
         "<notes>&f;</notes></record></records></xml>",
         true, 0},
        // A declaration is read as programs write it; the DTD it names is never fetched.
        {"external DTD",
         "<?xml version=\"1.0\"?><!DOCTYPE xml SYSTEM \"http://127.0.0.1:9/x.dtd\"><xml><records><record/>"
         "</records></xml>",
         false, 1},
        {"entity of the unread DTD",
         "<?xml version=\"1.0\"?><!DOCTYPE xml SYSTEM \"http://127.0.0.1:9/x.dtd\"><xml><records><record>"
         "<notes>&nbsp;</notes></record></records></xml>",
         true, 0},
        {"as a Windows program writes it: BOM, encoding, CRLF",
         "\xEF\xBB\xBF<?xml version=\"1.0\" "
         "encoding=\"UTF-8\"?>\r\n<xml>\r\n<records>\r\n<record><titles><title>"
         "<style face=\"normal\" font=\"default\" "
         "size=\"100%\">Caf\xC3\xA9</style></title></titles></record>\r\n"
         "</records>\r\n</xml>\r\n",
         false, 1},
        {"attributes past the count", Wrap("<record" + Attributes(257) + "/>"), true, 0},
        {"attributes at the count", Wrap("<record" + Attributes(256) + "/>"), false, 1},
        {"not well-formed", "<xml><records><record></records></xml>", true, 0},
        {"empty buffer", "", true, 0},
        {"no records element", "<xml><other/></xml>", true, 0},
        {"whitespace and comment before records",
         "<xml>\n  <!-- made by hand -->\n  "
         "<records><record><titles><title>T</title></titles></record></records></xml>",
         false, 1},
        {"50,000 nested style elements", NestedStyles(50000), true, 0},
        {"style elements nested 40 deep", NestedStyles(40), false, 1},
        {"records as the root", "<records><record/><record/></records>", false, 2},
        {"other children skipped", Wrap("<junk/><record/>text<record/>"), false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CXmlImportResult r = Import(c.xml);
        EXPECT_EQ(!r.error.empty(), c.refused) << r.error;
        EXPECT_EQ(r.stored, c.stored);
    }
    // The cases share fTarget, so this is the sum of their stored counts: five cases with 1 and
    // two with 2 give 9. A refused document that left a record behind would show up here.
    EXPECT_EQ(ReadAllRefs(*fTarget).size(), 9u);
}

TEST_F(XmlRecordsTest, ElementsWithTooManyAttributesAreNamed) {
    // 300,000 attributes in one element: refused by the first pass, before the library
    // (which would take minutes over them) sees the text.
    CXmlImportResult r = Import(Wrap("<record>\n<titles" + Attributes(300000) + "/></record>"));
    EXPECT_NE(r.error.find("line 2: an element holds 300000 attributes, more than the 256"),
              std::string::npos)
        << r.error;
    EXPECT_EQ(r.stored, 0);
}

TEST_F(XmlRecordsTest, ParseErrorsNameTheLine) {
    CXmlImportResult r = Import("<xml>\n<records>\n<record>\n</xml>");
    EXPECT_NE(r.error.find("line 4"), std::string::npos) << r.error;
}

TEST_F(XmlRecordsTest, ReadingRules) {
    const std::string xml = Wrap(
        "<record><ref-type name=\"Journal\">17</ref-type><rec-number>KEEP</rec-number>"
        "<pages start=\"100\" end=\"110\">1-2</pages>"
        "<reprint-status status=\"on-request\" date=\"03/15/99\"/>"
        "<urls><web-urls><url>http://a</url><url>http://b</url></web-urls></urls>"
        "<titles><title><style face=\"bold\" font=\"default\" size=\"100%\">Bold</style> \xE2\x82\xAC "
        "\xE4\xB8\xAD"
        "</title></titles></record>"
        "<record><ref-type>17</ref-type><source-app name=\"VELLICOR 11.0\" version=\"11.0.0.5\"/></record>"
        "<record><ref-type>99</ref-type></record>"
        "<record><ref-type>0</ref-type><reprint-status status=\"odd\"/></record>"
        "<record/>");
    CXmlImportResult r = Import(xml);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.stored, 5);
    std::vector<TDBMReference> refs = ReadAllRefs(*fTarget);
    ASSERT_EQ(refs.size(), 5u);
    EXPECT_EQ(refs[0].GetRefType(), 1);
    EXPECT_NE(TextOf(refs[0], 2), "KEEP") << "IDs are kept only when asked";
    EXPECT_EQ(TextOf(refs[0], 9), "100");
    EXPECT_EQ(TextOf(refs[0], 10), "110");
    EXPECT_EQ(TextOf(refs[0], 33), "http://a;http://b");
    const auto *reprint = dynamic_cast<const TDBMReprintType *>(refs[0].GetField(8));
    ASSERT_NE(reprint, nullptr);
    EXPECT_EQ(reprint->GetStatus(), 3);
    EXPECT_EQ(reprint->GetRequestDate().GetDay(), 15);
    const auto *title = dynamic_cast<const TDBMStrFieldType *>(refs[0].GetField(3));
    ASSERT_NE(title, nullptr);
    CStyledString styled = StyledOf(title->GetText());
    // Text ends up in a single-byte code page where the euro sign is byte 0x80. The Chinese
    // character takes three bytes in UTF-8 but becomes a single "?".
    EXPECT_EQ(styled.GetText(), "Bold \x80 ?")
        << "the euro sign maps, a character outside the code page becomes ?";
    ASSERT_GE(styled.GetRunCount(), 1);
    EXPECT_EQ(styled.GetRuns()[0].flags, 0x001);
    EXPECT_EQ(refs[1].GetRefType(), 17) << "the previous version wrote program numbers";
    // 99 is not a known type number and falls back to 33, as do 0 and a record without a ref-type
    // element.
    EXPECT_EQ(refs[2].GetRefType(), 33);
    EXPECT_EQ(refs[3].GetRefType(), 33) << "type 0 is no type: the generic one";
    // An unknown status word does not refuse the record; it reads as status 2, the same value as
    // "no-file".
    EXPECT_EQ(dynamic_cast<const TDBMReprintType *>(refs[3].GetField(8))->GetStatus(), 2);
    EXPECT_EQ(refs[4].GetRefType(), 33);
}

TEST_F(XmlRecordsTest, KeepIdsAppliesPerImportAndDuplicatesAreCounted) {
    const std::string xml = Wrap("<record><rec-number>R7</rec-number></record>");
    CXmlImportOptions keep;
    keep.retainReferenceIds = true;
    ASSERT_EQ(Import(xml, keep).stored, 1);
    // This import leaves the option out: it must not be remembered from the first one, and the
    // repeated rec-number must not stop the record from being stored.
    CXmlImportResult second = Import(xml);
    ASSERT_EQ(second.stored, 1);
    std::vector<TDBMReference> refs = ReadAllRefs(*fTarget);
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(TextOf(refs[0], 2), "R7");
    EXPECT_NE(TextOf(refs[1], 2), "R7");

    CXmlImportOptions dupes;
    // A test that answers true makes the one record a duplicate: it counts in records and in
    // duplicates but not in stored.
    dupes.duplicateTest = [](const TDBMReference &) { return true; };
    CXmlImportResult third = Import(xml, dupes);
    EXPECT_EQ(third.records, 1);
    EXPECT_EQ(third.duplicates, 1);
    EXPECT_EQ(third.stored, 0);
}

// The reference starts with a title and a note, while the document carries just a title. Reading
// lays the document's fields over the reference, so the title is replaced and the note survives.
TEST_F(XmlRecordsTest, ReadRecordIntoKeepsAbsentFields) {
    TDBMReference ref = RefBuilder().Id("A").Title("old").Text(6, "kept note").ref;
    std::string error;
    const std::string xml = Wrap("<record><titles><title>new</title></titles></record>");
    ASSERT_TRUE(CXmlRecordImport().ReadRecordInto(*fTarget, ref, xml.data(), xml.size(), error)) << error;
    EXPECT_EQ(TextOf(ref, 3), "new");
    EXPECT_EQ(TextOf(ref, 6), "kept note");
    // "<x/>" is well-formed, so the failure comes from there being no record in it; 4 is its
    // length in bytes.
    EXPECT_FALSE(CXmlRecordImport().ReadRecordInto(*fTarget, ref, "<x/>", 4, error));
}

TEST(XmlStyleAttributes, BothWays) {
    uint16_t previous = 0;
    CStyleRun run;
    // Bits 0x001 and 0x002 together make "bold italic". Size 0 in a run is written as "100%" and
    // reads back as 0, whereas "12" below is taken as the number 12.
    run.Set(0x003, 0, "Arial", 1);
    XmlStyleAttributes a = StyleRunToAttributes(run, previous);
    EXPECT_EQ(a.face, "bold italic");
    EXPECT_EQ(a.font, "Arial");
    EXPECT_EQ(a.size, "100%");
    CStyleRun back = AttributesToStyleRun(a.font, a.face, a.size);
    EXPECT_EQ(back.flags, 0x003);
    EXPECT_EQ(back.GetFace(), "Arial");
    EXPECT_EQ(back.size, 0);
    CStyleRun plain = AttributesToStyleRun("default", "normal", "12");
    EXPECT_EQ(plain.flags, 0);
    EXPECT_EQ(plain.GetFace(), "");
    EXPECT_EQ(plain.size, 12);
}

TEST(XmlDates, TextBothWays) {
    struct Case {
        // A zero month or day means that part is absent, so {1999, 0, 0} gives "1999". Negative
        // years are written as BC, and the early year 45 gets "AD" where 1999 goes without. Other
        // text follows "=".
        int year, month, day;
        const char *other, *text;
    } cases[] = {
        {1999, 3, 15, "", "1999/3/15"}, {1999, 0, 0, "", "1999"},          {-500, 0, 0, "", "500 BC"},
        {45, 0, 0, "", "45 AD"},        {1999, 0, 0, "fall", "1999=fall"},
    };
    for (const Case &c : cases) {
        TVuzDate d;
        d.SetYear(static_cast<int16_t>(c.year));
        d.SetMonth(static_cast<int16_t>(c.month));
        d.SetDay(static_cast<int16_t>(c.day));
        if (*c.other)
            d.SetOtherInfo(c.other);
        EXPECT_EQ(XmlDateText(d), c.text);
        TVuzDate back;
        ASSERT_TRUE(ParseXmlDateText(c.text, back)) << c.text;
        EXPECT_TRUE(back == d) << c.text;
    }
}

} // namespace
