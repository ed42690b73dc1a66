// Tests of the shipped filter files: the committed files are what the builders
// write, they load, and they import real VUZ and MEDLINE files with every
// field where it belongs.
#include <gtest/gtest.h>

#include "CapDisplay.h"
#include "CapParse.h"
#include "CapShippedFilters.h"
#include "CapStatus.h"
#include "ImportTestEnv.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

using namespace importtest;

namespace {

// Tests that need the parser's counts, a log or one filter for several imports load the filter
// themselves; the others go through ImportShipped, which builds a new filter and parser for each
// call.
class ShippedFilters : public ImportEnv {
protected:
    // Imports `file` into `db` through the shipped filter `name`, keywords sorted unless
    // `sortKeywords` is false; the engine's status.
    int ImportShipped(const char *name, const std::string &file, CDBHMemoryDatabase &db,
                      bool sortKeywords = true) {
        CCapService filter;
        // A failed load is reported here with the filter's name, but the import is still tried and
        // its status returned.
        EXPECT_EQ(filter.Load(Shipped(name)), 0) << name;
        CCapParse parse;
        if (!sortKeywords)
            parse.fSortKeywords = 0;
        return parse.ImportFile(file, &filter, &db);
    }
};

TEST_F(ShippedFilters, CommittedFilesAreWhatTheGeneratorWrites) {
    // Writes a new set into the test's own directory, so the committed files are compared with it
    // and not overwritten.
    ASSERT_EQ(WriteShippedFilters(Path("")), 0);
    for (const char *name : {kVuzFilterFile, kMedlineFilterFile, kUsmarcFilterFile}) {
        std::string committed = ReadFile(Shipped(name));
        // Two empty strings would compare equal below, so the committed content must be there
        // first.
        ASSERT_FALSE(committed.empty()) << name;
        EXPECT_EQ(ReadFile(Path(name)), committed) << name << ": run vl-mkfilters content/Import";
        CCapService s;
        EXPECT_EQ(s.Load(Shipped(name)), 0) << name;
        EXPECT_EQ(s.DatabaseCount(), 1);
        EXPECT_EQ(s.fServiceName.back(), '*');
    }
}

TEST_F(ShippedFilters, VuzFileThroughTheShippedFilter) {
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    ASSERT_EQ(ImportShipped(kVuzFilterFile, TestData("six.vuz"), db), 0);
    ASSERT_EQ(db.References().size(), 6u);
    EXPECT_EQ(db.FieldText(0, 4), "Smith,John R.; Doe,J.");
    EXPECT_EQ(db.FieldText(0, 10), "1256");
    EXPECT_EQ(db.FieldText(2, 13), "The edited book");
    EXPECT_EQ(db.FieldText(1, 17), "Example Press");
    EXPECT_EQ(db.FieldText(1, 26), "0-000-00000-0");
}

TEST_F(ShippedFilters, MedlineFileThroughTheShippedFilter) {
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    // Sorting is off, so the keywords are expected in the order in which the import collects them.
    ASSERT_EQ(ImportShipped(kMedlineFilterFile, TestData("two.medline"), db, false), 0);
    ASSERT_EQ(db.References().size(), 2u);
    EXPECT_EQ(db.References()[0]->GetRefType(), 1);
    EXPECT_EQ(db.FieldText(0, 18), "11111111");
    EXPECT_EQ(db.FieldText(0, 3), "Heart failure in adults: a review of current treatment options");
    EXPECT_EQ(db.FieldText(0, 4), "Smith,J.R.; van der Berg,A.");
    // A date is stored as year/month/day/other with its slashes kept when a part is empty. The
    // second record shows the last part in use: "1999///Spring".
    EXPECT_EQ(db.FieldText(0, 5), "2001/1/15/");
    EXPECT_EQ(db.FieldText(0, 9), "123");
    EXPECT_EQ(db.FieldText(0, 10), "127");
    EXPECT_EQ(db.FieldText(0, 11), "N Engl J Med");
    EXPECT_EQ(db.FieldText(0, 12), "344");
    EXPECT_EQ(db.FieldText(0, 15), "3");
    EXPECT_EQ(db.FieldText(0, 7), "Heart Failure/therapy; Humans; cardiology");
    EXPECT_EQ(db.FieldText(0, 25), "Heart failure is common. Treatment has improved over the last decade.");
    EXPECT_EQ(db.FieldText(0, 31), "10.1000/hf.2001.1");
    EXPECT_EQ(db.FieldText(0, 32), "Department of Medicine, Example University");
    EXPECT_EQ(db.FieldText(1, 5), "1999///Spring");
    // A reference with a first page but no last one keeps the last page empty; the first page, 45,
    // is not copied into it.
    EXPECT_EQ(db.FieldText(1, 10), "");
    EXPECT_EQ(db.FieldText(1, 9), "45");
    EXPECT_EQ(db.FieldText(1, 11), "Chest");
    EXPECT_EQ(db.FieldText(1, 4), "Doe,J.");
}

TEST_F(ShippedFilters, MedlineFirstRecordWholeWhateverTheFileStartsWith) {
    const std::string file = ReadFile(TestData("two.medline"));
    // With position 0, rfind tests whether the file starts with this text. The exact start matters
    // because the next line removes one character to get a file that begins with "PMID".
    ASSERT_EQ(file.rfind("\nPMID- 11111111\n", 0), 0u);
    const std::string bare = file.substr(1);
    // Puts a CR before each LF, so this case differs from the bare one in its line ends alone.
    std::string crlf;
    for (char c : bare)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    struct Case {
        const char *what;
        std::string input;
    } cases[] = {
        {"a blank line first", file},
        {"the first record's PMID first", bare},
        {"PMID first, CR LF line ends", crlf},
        {"PMID right after a byte-order mark", "\xEF\xBB\xBF" + bare},
    };
    CCapService filter;
    ASSERT_EQ(filter.Load(Shipped(kMedlineFilterFile)), 0);
    // The filter is shared by the cases, but the database and the parser are new each time.
    // Otherwise the count of two references would grow from case to case.
    for (const Case &c : cases) {
        WriteFile(Path("in.medline"), c.input);
        CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
        CCapParse parse;
        ASSERT_EQ(parse.ImportFile(Path("in.medline"), &filter, &db), 0) << c.what;
        ASSERT_EQ(db.References().size(), 2u) << c.what;
        EXPECT_EQ(db.FieldText(0, 18), "11111111") << c.what;
        EXPECT_EQ(db.FieldText(0, 3), "Heart failure in adults: a review of current treatment options")
            << c.what;
        EXPECT_EQ(db.FieldText(0, 4), "Smith,J.R.; van der Berg,A.") << c.what;
        // The second record is checked too, since a wrongly found start of the first could also
        // move the border between them.
        EXPECT_EQ(db.FieldText(1, 18), "22222222") << c.what;
        EXPECT_EQ(db.FieldText(1, 11), "Chest") << c.what;
    }
}

// One expected field of one reference.
struct Expect {
    // `ref` is the place in the database's reference list, counted from 0, and `field` the number
    // given to FieldText. An empty `text` demands an empty field.
    size_t ref;
    int field;
    const char *text;
};

// Goes through the whole list even after a mismatch, so one run shows every wrong field. It does
// not check that the references exist; callers assert their number first.
void ExpectFields(const CDBHMemoryDatabase &db, const std::vector<Expect> &expected, const char *file) {
    for (const Expect &e : expected)
        EXPECT_EQ(db.FieldText(e.ref, e.field), e.text)
            << file << ": reference " << e.ref << ", field " << e.field;
}

TEST_F(ShippedFilters, VuzAsReferenceProgramsWriteIt) {
    // UTF-8 with a byte-order mark, CR LF line ends, the journal in T2.
    CCapService filter;
    ASSERT_EQ(filter.Load(Shipped(kVuzFilterFile)), 0);
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    CCapParse parse;
    // Keeps the keywords in file order: "sea ice; carbon" is expected below, while sorting would
    // put "carbon" first.
    parse.fSortKeywords = 0;
    ASSERT_EQ(parse.ImportFile(TestData("programs.vuz"), &filter, &db), 0);
    ASSERT_EQ(db.References().size(), 5u);
    // The reference that has just a type and a DOI is counted as processed and also stored, so
    // both numbers are 5.
    EXPECT_EQ(parse.Processed(), 5);
    EXPECT_EQ(db.References()[0]->GetRefType(), 1);
    EXPECT_EQ(db.References()[2]->GetRefType(), 3);
    EXPECT_EQ(db.References()[3]->GetRefType(), 2);
    EXPECT_EQ(db.References()[4]->GetRefType(), 12);
    // The input is UTF-8, but the fields hold one byte for each accented letter: 0xC1 for the A
    // with acute and 0xED for the i with acute. When editing such a literal, note that a hex
    // escape also swallows a following digit or letter from a to f. The same field number can
    // serve different tags by type: field 12 holds "12" for the journal article and the edition
    // "2nd" for the book. The empty field 13 shows that a journal title from T2 is not stored
    // there as well.
    ExpectFields(db,
                 {
                     {0, 4, "\xC1lvarez-Parra,S\xEDlvia; Chen,Wei"},
                     {0, 3, "Sea ice and the carbon cycle"},
                     {0, 11, "Journal of Polar Science"},
                     {0, 13, ""},
                     {0, 5, "2021/3/14/"},
                     {0, 12, "12"},
                     {0, 15, "3"},
                     {0, 9, "201"},
                     {0, 10, "219"},
                     {0, 26, "1234-5678"},
                     {0, 31, "10.1000/jps.2021.12.201"},
                     {0, 33, "https://example.org/jps/12/201"},
                     {0, 29, "Article"},
                     {0, 7, "sea ice; carbon"},
                     {0, 25, "Sea ice stores carbon."},
                     {0, 6, "Cited by 3"},
                     {0, 32, "Department of Earth Sciences, Example University"},
                     {0, 18, "Legal note"},
                     {0, 34, "file:///home/user/papers/seaice.pdf"},
                     // A reference of a type and a DOI only is kept.
                     {1, 31, "10.1000/only.doi"},
                     // A chapter: T2 is the book, T3 the series.
                     {2, 4, "Green,Peter"},
                     {2, 14, "White,Wendy"},
                     {2, 3, "A chapter on ice"},
                     {2, 13, "The Book of Ice"},
                     {2, 23, "Ice Series"},
                     {2, 16, "Oxford"},
                     {2, 17, "Example Press"},
                     {2, 9, "45"},
                     {2, 10, "67"},
                     {2, 26, "978-0-00-000000-0"},
                     {2, 31, "10.1000/book.ch3"},
                     // A book: T2 is the series, ET the edition, VL the volume.
                     {3, 3, "A whole book"},
                     {3, 23, "Studies in Ice"},
                     {3, 12, "2nd"},
                     {3, 15, "4"},
                     {3, 17, "Example Press"},
                     {3, 16, "Boston"},
                     // Proceedings: T2 is the proceedings' title.
                     {4, 11, "Proceedings of the Ice Conference"},
                     {4, 29, "7"},
                 },
                 "programs.vuz");
}

TEST_F(ShippedFilters, VuzAsPublishersWriteIt) {
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    ASSERT_EQ(ImportShipped(kVuzFilterFile, TestData("publisher.vuz"), db), 0);
    ASSERT_EQ(db.References().size(), 1u);
    // The link stays whole in field 33, while field 31 has the DOI without the resolver's address
    // in front.
    ExpectFields(db,
                 {
                     {0, 3, "Heat flow in thin films"},
                     {0, 4, "Novak,Jana; O'Brien,Liam"},
                     {0, 11, "Phys. Films"},
                     {0, 5, "2019/11/2/"},
                     {0, 12, "8"},
                     {0, 15, "11"},
                     {0, 9, "1100"},
                     {0, 10, "1109"},
                     {0, 17, "Example Publishing"},
                     {0, 33, "https://doi.org/10.1000/pf.2019.8.1100"},
                     {0, 31, "10.1000/pf.2019.8.1100"},
                     {0, 25, "Films conduct heat."},
                 },
                 "publisher.vuz");
}

// A catalogue record as the Z39.50 search writes it, one line per subfield.
TEST_F(ShippedFilters, UsmarcRecordThroughTheShippedFilter) {
    // Each line is a three-digit tag, usually with a subfield letter, then a tab and the value.
    // The "Record_Format:" line starts a record, so this text holds two, and the second has a
    // title and nothing else.
    WriteFile(Path("one.marc"), "Record_Format:\tUSMARC\n001\tocm12345\n"
                                "100a\tSmith, John R.\n"
                                "245a\tImaging with a scintillation camera\n"
                                "245b\tthe proceedings of a workshop\n"
                                "245c\tJ. Smith\n"
                                "260a\tBoston\n260b\tExample Press\n260c\t1999\n"
                                "650a\tScintillation cameras\n650a\tImaging\n"
                                "Record_Format:\tUSMARC\n245a\tA title without subtitle\n");
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    // Without sorting off, "Imaging" would come before "Scintillation cameras" and the keyword
    // line below would not match.
    ASSERT_EQ(ImportShipped(kUsmarcFilterFile, Path("one.marc"), db, false), 0);
    ASSERT_EQ(db.References().size(), 2u);
    // Subfields 245a and 245b are joined by " : ", and 245c does not reach the title. The second
    // record has no 245b and must not end in a loose colon. The author loses the space after the
    // comma, and the bare year 1999 becomes "1999///".
    ExpectFields(db,
                 {
                     {0, 3, "Imaging with a scintillation camera : the proceedings of a workshop"},
                     {0, 4, "Smith,John R."},
                     {0, 16, "Boston"},
                     {0, 17, "Example Press"},
                     {0, 5, "1999///"},
                     {0, 7, "Scintillation cameras; Imaging"},
                     {1, 3, "A title without subtitle"},
                 },
                 "one.marc");
}

TEST_F(ShippedFilters, VuzRepeatedTagsAndTagsWithoutAFieldAreKept) {
    WriteFile(Path("kept.vuz"), "TY  - BOOK\nTI  - Ice\nSN  - 978-0-00-000000-0\nSN  - 978-0-00-000001-7\n"
                                "LA  - English\nAN  - 12345\nER  - \n");
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    ASSERT_EQ(ImportShipped(kVuzFilterFile, Path("kept.vuz"), db), 0);
    ASSERT_EQ(db.References().size(), 1u);
    // The second SN is appended behind a semicolon without a space; it neither replaces the first
    // nor gets lost.
    EXPECT_EQ(db.FieldText(0, 26), "978-0-00-000000-0;978-0-00-000001-7");
    // LA and AN have no field of their own in a book, so each becomes a labelled line in the
    // notes, field 6, with CR LF between them.
    EXPECT_EQ(db.FieldText(0, 6), "Language: English\r\nAccession Number: 12345");
}

// "SE" fills a type's own field for it as it stands; a type with none keeps it in the notes
// behind its label.
TEST_F(ShippedFilters, VuzSectionGoesToTheTypesFieldOrTheNotes) {
    WriteFile(Path("section.vuz"), "TY  - CHAP\nTI  - A chapter\nIS  - 3\nSE  - 12\nER  - \n"
                                   "TY  - NEWS\nTI  - A report\nSE  - B4\nER  - \n"
                                   "TY  - JOUR\nTI  - A paper\nSE  - Methods\nER  - \n");
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    ASSERT_EQ(ImportShipped(kVuzFilterFile, Path("section.vuz"), db), 0);
    ASSERT_EQ(db.References().size(), 3u);
    // In the chapter, SE takes field 15, so the number from IS has to go to field 29 instead of
    // being mixed with it. The empty notes of the first two references show that a section stored
    // in its own field is not repeated there; the journal article has no such field and gets the
    // labelled line.
    ExpectFields(db,
                 {
                     {0, 15, "12"}, // the chapter's number
                     {0, 29, "3"},  // its book's number of volumes
                     {0, 6, ""},
                     {1, 30, "B4"},
                     {1, 6, ""},
                     {2, 6, "Section: Methods"},
                 },
                 "section.vuz");
}

// The type names the export writes, and those of files exported before, name the same types.
TEST_F(ShippedFilters, VuzTypeNamesOfTheExportAndOfEarlierExports) {
    // DATA and GRNT, SOUND and EDBOOK, and VIDEO and WEB are pairs of names that must lead to the
    // same type number.
    const std::pair<const char *, int> names[] = {{"DATA", 13},  {"GRNT", 13}, {"SOUND", 27}, {"EDBOOK", 27},
                                                  {"VIDEO", 31}, {"WEB", 31},  {"JOUR", 1},   {"ADVS", 8}};
    std::string file;
    // Each reference gets a title because one with nothing to import would not be stored, and the
    // list would then no longer match `names` by index.
    for (const auto &[name, type] : names)
        file += std::string("TY  - ") + name + "\r\nT1  - A " + name + "\r\nER  - \r\n\r\n";
    WriteFile(Path("types.vuz"), file);
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    ASSERT_EQ(ImportShipped(kVuzFilterFile, Path("types.vuz"), db), 0);
    ASSERT_EQ(db.References().size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(db.References()[i]->GetRefType(), names[i].second) << names[i].first;
}

TEST_F(ShippedFilters, VuzReferenceWithNothingToImportIsCountedAndLogged) {
    CCapService filter;
    ASSERT_EQ(filter.Load(Shipped(kVuzFilterFile)), 0);
    // The first reference has an unknown tag and no other content; the second has a title. Parsing
    // must go on past the empty one.
    WriteFile(Path("empty.vuz"),
              "TY  - JOUR\nXQ  - Not a tag of the format\nER  - \n\nTY  - JOUR\nTI  - Kept\nER  - \n");
    LoggedImport<> run;
    // The names refer to the members of `run` itself, so the database, the log and the parser
    // checked below are the ones the import used.
    auto &[db, log, parse] = run;
    ASSERT_EQ(parse.ImportFile(Path("empty.vuz"), &filter, &db), 0);
    ASSERT_EQ(db.References().size(), 1u);
    // Processed counts the references read and not those stored: two were read and one was kept.
    // The log's closing line must give the same pair, "1 ... 2".
    EXPECT_EQ(parse.Processed(), 2);
    std::string text = ReadFile(log.GetPath());
    EXPECT_NE(text.find(CapStatusText(kCapLogNothingImported)), std::string::npos) << text;
    EXPECT_NE(text.find("1 " + CapStatusText(kCapLogImportedOutOf) + " 2"), std::string::npos) << text;
}

TEST_F(ShippedFilters, RealMedlineFilesFieldByField) {
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    ASSERT_EQ(ImportShipped(kMedlineFilterFile, TestData("medline-1.txt"), db, false), 0);
    ASSERT_EQ(db.References().size(), 1u);
    // "2002/9//" has a month but no day, and the slash for the missing day stays. The keywords are
    // joined by a semicolon and a space, and a comma inside a name or heading separates nothing.
    ExpectFields(db,
                 {
                     {0, 18, "12230038"},
                     {0, 26, "1467-5463 (Print)"},
                     {0, 12, "3"},
                     {0, 15, "3"},
                     {0, 5, "2002/9//"},
                     {0, 3, "The Bio* toolkits--a brief overview"},
                     {0, 9, "296"},
                     {0, 10, "302"},
                     {0, 32, "tacg Informatics, Irvine, CA 92612, USA. hjm@tacgi.com"},
                     {0, 4, "Mangalam,Harry"},
                     {0, 20, "eng"},
                     {0, 29, "Journal Article"},
                     {0, 16, "England"},
                     {0, 11, "Brief Bioinform"},
                     // The "*" of a major topic is not part of the heading.
                     {0, 7,
                      "Computational Biology; Computer Systems; Humans; Internet; Programming Languages; "
                      "Software; User-Computer Interface"},
                 },
                 "medline-1.txt");
    // The abstract is long, so its beginning and its end are tested. The first check wants the
    // text at position 0; the second wants the distance from the last " programmer." to the end to
    // equal that word's own length, so nothing may follow the period.
    std::string abstract = db.FieldText(0, 25);
    EXPECT_EQ(
        abstract.rfind("Bioinformatics research is often difficult to do with commercial software. The Open "
                       "Source BioPerl",
                       0),
        0u)
        << abstract;
    // The abstract's last sentence keeps its period.
    EXPECT_EQ(abstract.size() - abstract.rfind(" programmer."), std::string(" programmer.").size())
        << abstract;

    // A new database, so that the references of this file are counted from 0 again.
    CDBHMemoryDatabase db2{CDBHMemoryDatabase::kImportTarget};
    ASSERT_EQ(ImportShipped(kMedlineFilterFile, TestData("medline-2.txt"), db2, false), 0);
    ASSERT_EQ(db2.References().size(), 4u);
    // Repeated publication types are joined by ";" without a space, unlike authors and keywords,
    // which have "; ". The PubMed Central number, the publisher's item identifier and the DOI go
    // to the separate fields 22, 19 and 31. Reference 2 has authors with initials only, and the
    // lower-case "de" stays part of the surname. The fourth reference is covered by the count
    // alone.
    ExpectFields(db2,
                 {
                     {0, 18, "16403221"},
                     {0, 26, "1471-2105 (Electronic)"},
                     {0, 12, "7"},
                     {0, 5, "2006///"},
                     {0, 3, "A high level interface to SCOP and ASTRAL implemented in python"},
                     {0, 9, "10"},
                     {0, 4, "Casbon,James A.; Crooks,Gavin E.; Saqi,Mansoor A. S."},
                     {0, 29, "Evaluation Studies;Journal Article"},
                     {0, 28, ""}, // the electronic publication date is no date of access
                     {0, 11, "BMC Bioinformatics"},
                     {0, 22, "PMC1373603"},
                     {0, 19, "1471-2105-7-10"},
                     {0, 31, "10.1186/1471-2105-7-10"},
                     {1, 18, "16377612"},
                     {1, 15, "5"},
                     {1, 5, "2006/3/1/"},
                     {1, 9, "616"},
                     {1, 10, "617"},
                     {1, 4, "Pritchard,Leighton; White,Jennifer A.; Birch,Paul R. J.; Toth,Ian K."},
                     {1, 19, "btk021"},
                     {1, 31, "10.1093/bioinformatics/btk021"},
                     {1, 28, ""},
                     {2, 4, "de Hoon,M.J. L.; Imoto,S.; Nolan,J.; Miyano,S."},
                 },
                 "medline-2.txt");
    // The electronic date must not be lost: field 28 is empty above, so it has to appear in the
    // notes behind its label, as the digits 20060110 and not as a split date.
    EXPECT_NE(db2.FieldText(0, 6).find("Date of Electronic Publication: 20060110"), std::string::npos)
        << db2.FieldText(0, 6);
    // "Databases, Protein" is one heading in spite of its comma, and the qualifier "methods" stays
    // attached behind the slash. Searching for a part leaves the rest of the keyword list open.
    EXPECT_NE(db2.FieldText(0, 7).find("Databases, Protein; Information Storage and Retrieval/methods"),
              std::string::npos)
        << db2.FieldText(0, 7);
}

// A record with the tags that have no field of their own in a journal, each
// repeated tag, full and short author names, and only a publisher's item
// identifier as article id.
TEST_F(ShippedFilters, MedlineTagsWithoutAFieldGoToTheNotes) {
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    ASSERT_EQ(ImportShipped(kMedlineFilterFile, TestData("tags.medline"), db, false), 0);
    ASSERT_EQ(db.References().size(), 1u);
    // The article id here is the publisher's and belongs in field 19. Field 31 must stay empty,
    // since this identifier is not a DOI. Both ISSNs are kept in field 26 with their kind in
    // brackets.
    ExpectFields(db,
                 {
                     {0, 18, "33333333"},
                     {0, 26, "1234-5678 (Electronic);1234-0000 (Linking)"},
                     {0, 3, "Protein databases for field studies"},
                     {0, 4,
                      "Alvarez-Parra,Silvia; Schmidt,Eva-Maria; Campos,Hebert Bruno Nascimento; "
                      "Saqi,Mansoor A. S."},
                     {0, 25, "Field work needs data. We built a protein database for it."},
                     {0, 19, "S0000-0000(20)30001-1"},
                     {0, 31, ""},
                     {0, 28, ""},
                     {0, 20, "eng"},
                     {0, 7, "Databases, Protein; Information Storage and Retrieval/methods; Humans"},
                 },
                 "tags.medline");
    const std::string notes = db.FieldText(0, 6);
    // Each line is searched for separately, so the test fixes the labels and the values but not
    // their order in the notes. A missing line is reported together with the whole notes.
    for (const char *line :
         {"Copyright: (c) 2020 The Authors", "ORCID: 0000-0002-1825-0097",
          "Grant: R01 GM000001/GM/NIGMS NIH HHS/United States", "Registry Number: 0 (Proteins)",
          "Comment in: Field Stud. 2020 May;12(5):e101. PMID: 33333334",
          "Erratum in: Field Stud. 2020 Jun;12(6):e102. PMID: 33333335",
          "Conflict of Interest: The authors declare no competing interests",
          "Date of Electronic Publication: 20200110"})
        EXPECT_NE(notes.find(line), std::string::npos) << line << " in " << notes;
}

} // namespace
