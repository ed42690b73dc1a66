// The shipped styles on one reference of each common type: the entry each style's own
// rules give (names, dates, pages, editors, places, italics written as *...*), year
// letters in lists and citations, and entry punctuation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "Bibliography.h"
#include "COutputStyleDoc.h"
#include "CRTFStream.h"
#include "EngineTestSupport.h"
#include "database/model/VLDBRecord.h"

namespace {

struct Fields {
    int type;
    formattest::FieldTexts values;
};

VLDBRecord Make(int recNum, const Fields &f) {
    return formattest::MakeRecord(f.values, f.type, recNum);
}

// The references of the table, by a short name.
const std::map<std::string, Fields> &References() {
    static const std::map<std::string, Fields> refs = {
        {"journal", {1, formattest::kJournalArticle}},
        {"book",
         {2,
          {{4, "Marwick, Ben"},
           {5, "2019"},
           {3, "Field methods in archaeology"},
           {12, "2nd"},
           {16, "London"},
           {17, "Routledge"}}}},
        {"edited book",
         {27,
          {{4, "Lee, Ann\nPark, Jin"},
           {5, "2010"},
           {3, "Coastal ecology"},
           {16, "Boston"},
           {17, "Beacon Press"}}}},
        {"chapter",
         {3,
          {{4, "de la Cruz, Maria"},
           {5, "2016"},
           {3, "Wetland restoration"},
           {13, "Wetlands of the world"},
           {14, "Lee, Ann"},
           {9, "45"},
           {10, "67"},
           {16, "Oxford"},
           {17, "Blackwell"}}}},
        {"book without place",
         {2, {{4, "Hollis, Dana"}, {5, "2017"}, {3, "Field methods in archaeology"}, {17, "Routledge"}}}},
        {"thesis without place",
         {29,
          {{4, "Abara, Ngozi"},
           {5, "2012"},
           {3, "Groundwater recharge in semi-arid basins"},
           {29, "PhD"},
           {17, "University of Arizona"}}}},
        {"thesis",
         {29,
          {{4, "Okafor, Chidi"},
           {5, "2014"},
           {3, "Groundwater recharge in semi-arid basins"},
           {29, "PhD"},
           {16, "Tucson"},
           {17, "University of Arizona"}}}},
        {"thesis without degree",
         {29,
          {{4, "Eze, Ada"},
           {5, "2013"},
           {3, "Wells of the Sahel"},
           {16, "Tucson"},
           {17, "University of Arizona"}}}},
        {"conference",
         {12,
          {{4, "Hamelryck, Thomas\nManderick, Bernard"},
           {5, "2003"},
           {3, "Protein structure from fragments"},
           {11, "Proceedings of the Bioinformatics Workshop"},
           {14, "Smith, Jane"},
           {9, "11"},
           {10, "22"},
           {16, "Berlin"},
           {17, "Springer"}}}},
        {"report",
         {24,
          {{4, "Nguyen, Lan"},
           {5, "2015"},
           {3, "Urban heat islands"},
           {29, "Technical Report"},
           {12, "42"},
           {16, "Denver"},
           {17, "City Planning Office"}}}},
        {"newspaper",
         {20,
          {{4, "Brown, Alice"},
           {5, "2019/03/04"},
           {3, "Floods close the bridge"},
           {11, "Daily Courier"},
           {30, "A"},
           {9, "3"}}}},
        {"magazine",
         {16,
          {{4, "Ford, Ray"},
           {5, "2018/06/02"},
           {3, "The quiet forest"},
           {11, "Nature Weekly"},
           {12, "31"},
           {9, "40"},
           {10, "44"}}}},
        {"web page",
         {31,
          {{4, "Ortiz, Rosa"},
           {5, "2020"},
           {3, "Mapping the reef"},
           {11, "Ocean Atlas"},
           {28, "2021/05/17"},
           {33, "https://example.org/reef"}}}},
        {"generic",
         {33, {{4, "Adams, Carl"}, {5, "1990"}, {3, "Early work"}, {16, "Oslo"}, {17, "Norsk Forlag"}}}},
        {"in press", {1, {{4, "Stone, Emma"}, {5, "In Press"}, {3, "Soil carbon"}, {11, "Geoderma"}}}},
        {"no date",
         {33, {{4, "Vance, Iris"}, {5, "n.d."}, {3, "Notes on moss"}, {16, "Leeds"}, {17, "Moss Society"}}}},
    };
    return refs;
}

bool OpenShipped(COutputStyleDoc &doc, const std::string &name) {
    return formattest::OpenShippedStyle(doc, name + ".os");
}

// Styled text with its italic runs between asterisks.
std::string Marked(const CStyledString &text) {
    std::string out;
    const CStyleRunArray &runs = text.GetRuns();
    int at = 0;
    for (int i = 0; i < runs.GetSize(); ++i) {
        std::string piece =
            text.GetText().substr(static_cast<size_t>(at), static_cast<size_t>(runs[i].length));
        at += runs[i].length;
        if (!(runs[i].flags & kStyleItalic)) {
            out += piece;
            continue;
        }
        // Italic within each line: a paragraph end may share the run of the text before it.
        for (size_t from = 0;;) {
            size_t cr = piece.find('\r', from);
            std::string part = piece.substr(from, cr == std::string::npos ? std::string::npos : cr - from);
            if (!part.empty())
                out += "*" + part + "*";
            if (cr == std::string::npos)
                break;
            out += '\r';
            from = cr + 1;
        }
    }
    if (runs.GetSize() == 0)
        out = text.GetText();
    // Neighbouring italic runs read as one.
    for (size_t p; (p = out.find("**")) != std::string::npos;)
        out.erase(p, 2);
    return out;
}

// The entries of a list without its title, each without its number and line ends.
std::vector<std::string> Entries(const COutputStyleDoc &style, std::vector<VLDBRecord> &records) {
    const std::vector<VLDBRecord *> pointers = formattest::PointersTo(records);
    CStyledStringStream stream;
    BibliographyRun run;
    run.style = &style;
    run.stream = &stream;
    run.writeTitle = false;
    FormatBibliography(run, pointers);
    std::vector<std::string> out;
    std::string all = Marked(stream.m_text);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\r', start);
        std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? all.size() : end + 1;
        // The number label of numbered styles: "\t1. \t".
        if (line.rfind("\t", 0) == 0) {
            size_t tab = line.find('\t', 1);
            line = tab == std::string::npos ? line.substr(1) : line.substr(tab + 1);
        }
        if (!line.empty())
            out.push_back(line);
    }
    return out;
}

std::string EntryOf(const std::string &style, const std::string &reference) {
    COutputStyleDoc doc;
    EXPECT_TRUE(OpenShipped(doc, style)) << style;
    std::vector<VLDBRecord> one{Make(1, References().at(reference))};
    std::vector<std::string> entries = Entries(doc, one);
    std::string all;
    for (const std::string &e : entries)
        all += (all.empty() ? "" : " | ") + e;
    return entries.size() == 1 ? entries[0] : "(" + std::to_string(entries.size()) + " entries) " + all;
}

struct Expected {
    const char *reference;
    const char *authorDate;
    const char *numbered;
    const char *footnote;
    const char *modernLanguage;
};

// What each style's rules give, reference by reference.
const Expected kTable[] = {
    {"journal", "Zeller, Anna B. and Peter Kohl. 1998. Rivers of the north. *J. Hydrol.* 12(3): 101-108.",
     "Zeller AB, Kohl P. Rivers of the north. J Hydrol. 1998;12(3):101-8.",
     "Zeller, Anna B., and Peter Kohl. \"Rivers of the north.\" *J. Hydrol.* 12, no. 3 (1998): 101-8.",
     "Zeller, Anna B., and Peter Kohl. \"Rivers of the north.\" *J. Hydrol.*, vol. 12, no. 3, 1998, pp. "
     "101-08."},
    {"book", "Marwick, Ben. 2019. *Field methods in archaeology*. 2nd ed. London: Routledge.",
     "Marwick B. Field methods in archaeology. 2nd ed. London: Routledge; 2019.",
     "Marwick, Ben. *Field methods in archaeology*. 2nd ed. London: Routledge, 2019.",
     "Marwick, Ben. *Field methods in archaeology*. 2nd ed. Routledge, 2019."},
    {"edited book", "Lee, Ann and Jin Park, eds. 2010. *Coastal ecology*. Boston: Beacon Press.",
     "Lee A, Park J, editors. Coastal ecology. Boston: Beacon Press; 2010.",
     "Lee, Ann, and Jin Park, eds. *Coastal ecology*. Boston: Beacon Press, 2010.",
     "Lee, Ann, and Jin Park, editors. *Coastal ecology*. Beacon Press, 2010."},
    {"chapter",
     "de la Cruz, Maria. 2016. \"Wetland restoration.\" In *Wetlands of the world*, edited by Ann Lee, "
     "45-67. "
     "Oxford: Blackwell.",
     "de la Cruz M. Wetland restoration. In: Lee A, editor. Wetlands of the world. Oxford: Blackwell; 2016. "
     "p. "
     "45-67.",
     "de la Cruz, Maria. \"Wetland restoration.\" In *Wetlands of the world*, edited by Ann Lee, 45-67. "
     "Oxford: "
     "Blackwell, 2016.",
     "de la Cruz, Maria. \"Wetland restoration.\" *Wetlands of the world*, edited by Ann Lee, Blackwell, "
     "2016, "
     "pp. 45-67."},
    {"thesis",
     "Okafor, Chidi. 2014. \"Groundwater recharge in semi-arid basins.\" PhD thesis, University of Arizona.",
     "Okafor C. Groundwater recharge in semi-arid basins [PhD thesis]. Tucson: University of Arizona; 2014.",
     "Okafor, Chidi. \"Groundwater recharge in semi-arid basins.\" PhD thesis, University of Arizona, 2014.",
     "Okafor, Chidi. *Groundwater recharge in semi-arid basins*. 2014. University of Arizona, PhD thesis."},
    {"book without place", "Hollis, Dana. 2017. *Field methods in archaeology*. Routledge.",
     "Hollis D. Field methods in archaeology. Routledge; 2017.",
     "Hollis, Dana. *Field methods in archaeology*. Routledge, 2017.",
     "Hollis, Dana. *Field methods in archaeology*. Routledge, 2017."},
    {"thesis without place",
     "Abara, Ngozi. 2012. \"Groundwater recharge in semi-arid basins.\" PhD thesis, University of Arizona.",
     "Abara N. Groundwater recharge in semi-arid basins [PhD thesis]. University of Arizona; 2012.",
     "Abara, Ngozi. \"Groundwater recharge in semi-arid basins.\" PhD thesis, University of Arizona, 2012.",
     "Abara, Ngozi. *Groundwater recharge in semi-arid basins*. 2012. University of Arizona, PhD thesis."},
    {"thesis without degree", "Eze, Ada. 2013. \"Wells of the Sahel.\" University of Arizona.",
     "Eze A. Wells of the Sahel. Tucson: University of Arizona; 2013.",
     "Eze, Ada. \"Wells of the Sahel.\" University of Arizona, 2013.",
     "Eze, Ada. *Wells of the Sahel*. 2013. University of Arizona."},
    {"conference",
     "Hamelryck, Thomas and Bernard Manderick. 2003. \"Protein structure from fragments.\" In *Proceedings "
     "of "
     "the Bioinformatics Workshop*, edited by Jane Smith, 11-22. Berlin: Springer.",
     "Hamelryck T, Manderick B. Protein structure from fragments. In: Smith J, editor. Proceedings of the "
     "Bioinformatics Workshop. Berlin: Springer; 2003. p. 11-22.",
     "Hamelryck, Thomas, and Bernard Manderick. \"Protein structure from fragments.\" In *Proceedings of the "
     "Bioinformatics Workshop*, edited by Jane Smith, 11-22. Berlin: Springer, 2003.",
     "Hamelryck, Thomas, and Bernard Manderick. \"Protein structure from fragments.\" *Proceedings of the "
     "Bioinformatics Workshop*, edited by Jane Smith, Springer, 2003, pp. 11-22."},
    {"report", "Nguyen, Lan. 2015. *Urban heat islands*. Technical Report 42. Denver: City Planning Office.",
     "Nguyen L. Urban heat islands. Denver: City Planning Office; 2015. Technical Report 42.",
     "Nguyen, Lan. *Urban heat islands*. Technical Report 42. Denver: City Planning Office, 2015.",
     "Nguyen, Lan. *Urban heat islands*. Technical Report 42. City Planning Office, 2015."},
    {"newspaper", "Brown, Alice. 2019. \"Floods close the bridge.\" *Daily Courier*, A, 3.",
     "Brown A. Floods close the bridge. Daily Courier. 2019; Sect. A:3.",
     "Brown, Alice. \"Floods close the bridge.\" *Daily Courier*, March 4, 2019.",
     "Brown, Alice. \"Floods close the bridge.\" *Daily Courier*, 4 Mar. 2019, p. 3."},
    {"magazine", "Ford, Ray. 2018. \"The quiet forest.\" *Nature Weekly* 31, 40-44.",
     "Ford R. The quiet forest. Nature Weekly. 2018;31:40-4.",
     "Ford, Ray. \"The quiet forest.\" *Nature Weekly*, 2018, 40-44.",
     "Ford, Ray. \"The quiet forest.\" *Nature Weekly*, 2 June 2018, pp. 40-44."},
    {"web page",
     "Ortiz, Rosa. 2020. \"Mapping the reef.\" *Ocean Atlas*. Accessed May 17, 2021. "
     "https://example.org/reef.",
     "Ortiz R. Mapping the reef [Internet]. Ocean Atlas; 2020 [cited 2021 May 17]. Available from: "
     "https://example.org/reef",
     "Ortiz, Rosa. \"Mapping the reef.\" *Ocean Atlas*. 2020. Accessed May 17, 2021. "
     "https://example.org/reef.",
     "Ortiz, Rosa. \"Mapping the reef.\" *Ocean Atlas*, 2020, https://example.org/reef. Accessed 17 May "
     "2021."},
    {"generic", "Adams, Carl. 1990. Early work. Oslo: Norsk Forlag.",
     "Adams C. Early work. 1990. Oslo: Norsk Forlag.", "Adams, Carl. Early work (1990). Oslo: Norsk Forlag.",
     "Adams, Carl. Early work, 1990. Oslo: Norsk Forlag."},
    {"in press", "Stone, Emma. In Press. Soil carbon. *Geoderma*.",
     "Stone E. Soil carbon. Geoderma. In Press.", "Stone, Emma. \"Soil carbon.\" *Geoderma* (In Press).",
     "Stone, Emma. \"Soil carbon.\" *Geoderma*, In Press."},
    {"no date", "Vance, Iris. n.d. Notes on moss. Leeds: Moss Society.",
     "Vance I. Notes on moss. n.d. Leeds: Moss Society.",
     "Vance, Iris. Notes on moss (n.d.). Leeds: Moss Society.",
     "Vance, Iris. Notes on moss, n.d. Leeds: Moss Society."},
};

TEST(ShippedStyles, EachReferenceTypeAsTheStyleWritesIt) {
    for (const Expected &e : kTable) {
        SCOPED_TRACE(e.reference);
        EXPECT_EQ(EntryOf("Author-Date", e.reference), e.authorDate);
        EXPECT_EQ(EntryOf("Numbered Citation Order", e.reference), e.numbered);
        EXPECT_EQ(EntryOf("Numbered Alphabetical", e.reference), e.numbered);
        EXPECT_EQ(EntryOf("Footnote", e.reference), e.footnote);
        EXPECT_EQ(EntryOf("Modern Language Association", e.reference), e.modernLanguage);
    }
}

// A work with a publisher and no place, and one with a place and no publisher, of every
// type in every shipped style: the missing field's group goes with its punctuation, so
// that no colon stands where no place is and none is left dangling after a place.
TEST(ShippedStyles, PlaceOrPublisherMissing) {
    const char *styles[] = {"Author-Date", "Numbered Citation Order", "Numbered Alphabetical", "Footnote",
                            "Modern Language Association"};
    for (const char *name : styles) {
        COutputStyleDoc doc;
        ASSERT_TRUE(OpenShipped(doc, name)) << name;
        for (int type = 1; type <= 35; ++type) {
            for (bool withPlace : {false, true}) {
                SCOPED_TRACE(std::string(name) + ", type " + std::to_string(type) +
                             (withPlace ? ", place without publisher" : ", publisher without place"));
                Fields f{type,
                         {{4, "Okafor, Chidi"},
                          {5, "2014"},
                          {3, "Groundwater recharge in semi-arid basins"},
                          {withPlace ? 16 : 17, withPlace ? "Tucson" : "University of Arizona"}}};
                std::vector<VLDBRecord> one{Make(1, f)};
                std::vector<std::string> entries = Entries(doc, one);
                ASSERT_EQ(entries.size(), 1u);
                const std::string &e = entries[0];
                for (const char *bad :
                     {": University", "basins: ", "basins*: ", "Tucson: ", "Tucson:.", ": ;", ": ,", ":."})
                    EXPECT_EQ(e.find(bad), std::string::npos) << e;
            }
        }
    }
}

// The styles the program opens by name are shipped: copied references in the author-date
// form, and the reference view's style with every field of the reference under its name.
TEST(ShippedStyles, TheStylesTheProgramAsksForAreShipped) {
    COutputStyleDoc clip;
    ASSERT_TRUE(clip.OpenFile(std::string(VL_SHIPPED_STYLES) + "/ClipRef.OS", kOpenForFormatting));
    std::vector<VLDBRecord> book{Make(1, References().at("book"))};
    EXPECT_EQ(Entries(clip, book), std::vector<std::string>{EntryOf("Author-Date", "book")});
    // The Web Publisher's site style until another is chosen.
    COutputStyleDoc site;
    ASSERT_TRUE(site.OpenFile(std::string(VL_SHIPPED_STYLES) + "/VL11WebPublisher.os", kOpenForFormatting));
    EXPECT_EQ(Entries(site, book), std::vector<std::string>{EntryOf("Author-Date", "book")});

    COutputStyleDoc all;
    ASSERT_TRUE(all.OpenFile(std::string(VL_SHIPPED_STYLES) + "/Allflds.os", kOpenForFormatting));
    for (const char *name : {"book", "journal", "thesis"}) {
        SCOPED_TRACE(name);
        const Fields &f = References().at(name);
        std::vector<VLDBRecord> one{Make(1, f)};
        std::string shown;
        for (const std::string &line : Entries(all, one))
            shown += line + "\n";
        for (const auto &[field, text] : f.values) {
            // Each value shows under its field's name (a list one name after the other).
            std::string first = text;
            first = first.substr(0, first.find('\n'));
            if (field == 4 || field == 5 || field == 9 || field == 10)
                continue;
            EXPECT_NE(shown.find(": " + first + "\n"), std::string::npos) << field << "\n" << shown;
        }
    }
}

// Two works of one author in one year: the list and the citations tell them apart.
TEST(ShippedStyles, SameAuthorAndYearGetYearLetters) {
    std::vector<VLDBRecord> records{
        Make(1, {1, {{4, "Marwick, Ben"}, {5, "2019"}, {3, "Tooth wear"}, {11, "Quat. Int."}}}),
        Make(2, {1, {{4, "Marwick, Ben"}, {5, "2019"}, {3, "Stone tools"}, {11, "Antiquity"}}}),
        Make(3, {1, {{4, "Marwick, Ben"}, {5, "2020"}, {3, "Later work"}, {11, "Antiquity"}}}),
    };
    COutputStyleDoc doc;
    ASSERT_TRUE(OpenShipped(doc, "Author-Date"));
    EXPECT_EQ(Entries(doc, records),
              (std::vector<std::string>{"Marwick, Ben. 2019a. Stone tools. *Antiquity*.",
                                        "Marwick, Ben. 2019b. Tooth wear. *Quat. Int.*",
                                        "Marwick, Ben. 2020. Later work. *Antiquity*."}));
    std::vector<VLDBRecord *> pointers{&records[0], &records[1], &records[2]};
    CAmbiguityMap letters = YearLettersForStyle(pointers, doc);
    EXPECT_EQ(FormatCitationGroup(doc, {{&records[0], 0}, {&records[1], 0}}, &letters),
              "(Marwick, 2019a, b)");
    COutputStyleDoc numbered;
    ASSERT_TRUE(OpenShipped(numbered, "Numbered Alphabetical"));
    EXPECT_TRUE(YearLettersForStyle(pointers, numbered).empty()) << "numbers tell numbered entries apart";
}

// Three authors or more: the citation and the works-cited entry both name the first and
// "et al.", as the style's author lists say; a citation that cites no page prints none.
TEST(ShippedStyles, ModernLanguageShortensThreeAuthorsInTextAndListAlike) {
    std::vector<VLDBRecord> records{
        Make(1, {1,
                 {{4, "Casbon, James A.\nCrooks, Robert J.\nSaqi, Mansoor A. S."},
                  {5, "2003"},
                  {3, "A high level of LD"},
                  {11, "Genome Biology"},
                  {9, "101"},
                  {10, "110"}}}),
        Make(2, {1, {{4, "Lee, Ann\nPark, Jin"}, {5, "2001"}, {3, "Two of them"}, {11, "Genome Biology"}}}),
    };
    COutputStyleDoc doc;
    ASSERT_TRUE(OpenShipped(doc, "Modern Language Association"));
    EXPECT_EQ(FormatCitationGroup(doc, {{&records[0], 0}}), "(Casbon et al.)");
    EXPECT_EQ(FormatCitationGroup(doc, {{&records[1], 0}}), "(Lee and Park)");
    std::vector<VLDBRecord> first{records[0]};
    const std::vector<std::string> entries = Entries(doc, first);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].rfind("Casbon, James A., et al. ", 0), 0u) << entries[0];
}

// Every entry of every style ends in its closing punctuation, never in a blank.
TEST(ShippedStyles, EntriesEndWithoutTrailingBlank) {
    for (const char *style :
         {"Author-Date", "Numbered Citation Order", "Footnote", "Modern Language Association"})
        for (const auto &[name, fields] : References()) {
            const std::string entry = EntryOf(style, name);
            ASSERT_FALSE(entry.empty()) << style << " " << name;
            EXPECT_NE(entry.back(), ' ') << style << " " << name << ": " << entry;
        }
}

// The text of an HTML page with its italics kept as <i>...</i>: other tags dropped,
// entities decoded, white space collapsed.
std::string HtmlTextWithItalics(const std::string &html) {
    std::string body = html;
    if (size_t b = body.find("<body"); b != std::string::npos)
        body = body.substr(b);
    std::string out;
    for (size_t p = 0; p < body.size();) {
        if (body[p] == '<') {
            size_t end = body.find('>', p);
            if (end == std::string::npos)
                break;
            std::string tag = body.substr(p, end - p + 1);
            for (char &c : tag)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (tag == "<i>" || tag == "</i>" || tag.rfind("<i ", 0) == 0)
                out += tag.rfind("</", 0) == 0 ? "</i>" : "<i>";
            else if (tag.rfind("<p", 0) == 0 || tag.rfind("<br", 0) == 0)
                out += '\n';
            p = end + 1;
        } else if (body[p] == '&') {
            size_t end = body.find(';', p);
            const std::string entity = body.substr(p, end - p + 1);
            out += entity == "&quot;"   ? "\""
                   : entity == "&amp;"  ? "&"
                   : entity == "&lt;"   ? "<"
                   : entity == "&gt;"   ? ">"
                   : entity == "&nbsp;" ? " "
                                        : entity;
            p = end + 1;
        } else {
            // Line breaks of the page's source are blanks; paragraphs come from the tags.
            out += body[p] == '\r' || body[p] == '\n' || body[p] == '\t' ? ' ' : body[p];
            ++p;
        }
    }
    for (size_t at; (at = out.find("</i><i>")) != std::string::npos;)
        out.erase(at, 7);
    std::string collapsed;
    for (char c : out) {
        if (c == ' ' && !collapsed.empty() && (collapsed.back() == ' ' || collapsed.back() == '\n'))
            continue;
        if (c == '\n' && !collapsed.empty() && collapsed.back() == ' ')
            collapsed.pop_back();
        collapsed += c;
    }
    return collapsed;
}

// "*x*" marks as HTML italics.
std::string AsHtmlItalics(const std::string &marked) {
    std::string out;
    bool open = false;
    for (char c : marked) {
        if (c == '*') {
            out += open ? "</i>" : "<i>";
            open = !open;
        } else {
            out += c;
        }
    }
    return out;
}

// A word processor opens the RTF of every style's list of the table's references and
// shows each entry as the table gives it, italics included.
TEST(ShippedStyles, RtfListsReadInAWordProcessorAsTheTableSays) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice is not installed";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vl-styles-rtf-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Style {
        const char *name;
        const char *Expected::*entry;
    } styles[] = {
        {"Author-Date", &Expected::authorDate},
        {"Numbered Citation Order", &Expected::numbered},
        {"Footnote", &Expected::footnote},
        {"Modern Language Association", &Expected::modernLanguage},
    };
    std::vector<VLDBRecord> records;
    for (const Expected &e : kTable)
        records.push_back(Make(static_cast<int>(records.size()) + 1, References().at(e.reference)));
    const std::vector<VLDBRecord *> pointers = formattest::PointersTo(records);
    std::string files;
    int index = 0;
    for (const Style &s : styles) {
        COutputStyleDoc doc;
        ASSERT_TRUE(OpenShipped(doc, s.name));
        CRTFStream stream;
        const std::string rtf = formattest::WriteList(doc, stream, pointers);
        const std::string file = (dir / ("list" + std::to_string(index++) + ".rtf")).string();
        std::ofstream(file, std::ios::binary) << rtf;
        files += " '" + file + "'";
    }
    // A profile of its own, so that no other office instance is joined or disturbed.
    const std::string command = "cd '" + dir.string() +
                                "' && soffice --headless --norestore -env:UserInstallation=file://" +
                                dir.string() + "/profile --convert-to html --outdir '" + dir.string() + "'" +
                                files + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    index = 0;
    for (const Style &s : styles) {
        SCOPED_TRACE(s.name);
        std::ifstream in(dir / ("list" + std::to_string(index++) + ".html"), std::ios::binary);
        ASSERT_TRUE(in) << "no html written";
        std::stringstream html;
        html << in.rdbuf();
        const std::string shown = HtmlTextWithItalics(html.str());
        for (const Expected &e : kTable) {
            const std::string want = AsHtmlItalics(e.*(s.entry));
            EXPECT_NE(shown.find(want), std::string::npos) << e.reference << ": " << want << "\n in \n"
                                                           << shown;
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace
