// Fixture references of the export and import tests: an open native database
// with a periodical that has abbreviations, and a table of references covering
// dates, lists, periodical forms, reprint statuses, quotes, tabs and the Symbol font.
#pragma once

#include <string>
#include <vector>

#include "CSStrRTFConverter.h"
#include "CStyledString.h"
#include "database/model/TDBMSimpKey.h"
#include "database/testsupport/ZorlTestReferences.h"

// Builds references field by field through RefBuilder and the Set helpers, then hands them out as
// a named list that tests can export straight from memory or store first. Styled text goes from
// pieces to RTF before it becomes a field, and dates and reprint statuses are wrapped in objects
// whose ownership moves into the reference. ExportDatabase adds a periodical term with the same
// text as the journal name in the "periodical" fixture, so the two can be matched. The golden
// files are made from this list, so adding, reordering or editing an entry changes the expected
// output.
struct FixtureRef {
    const char *name;
    TDBMReference ref;
};

inline TDBMString StyledRtf(const std::vector<std::pair<std::string, CStyleRun>> &pieces) {
    CStyledString s;
    for (const auto &[text, run] : pieces)
        s.AppendStyled(text.data(), static_cast<int>(text.size()), run);
    std::string rtf;
    StyledStringToRTF(rtf, s);
    return TDBMString(rtf);
}

// Set takes the size before the face, the reverse of the parameters here.
inline CStyleRun MakeRun(uint16_t flags, const char *face = "", int16_t size = 0) {
    CStyleRun r;
    r.Set(flags, size, face, 0);
    return r;
}

// The year is set only when it differs from kNoYear, while month and day are written even when
// zero. SetDate(ref, 28, kNoYear, 0, 0, "Spring") thus gives a date with no year and "Spring" as
// its other info. The text is dereferenced, so pass an empty string for none, not null.
inline void SetDate(TDBMReference &ref, int field, int year, int month, int day, const char *other = "") {
    auto d = std::make_unique<TDBMPubDateType>();
    TVuzDate v;
    if (year != TVuzDate::kNoYear)
        v.SetYear(static_cast<int16_t>(year));
    v.SetMonth(static_cast<int16_t>(month));
    v.SetDay(static_cast<int16_t>(day));
    if (*other)
        v.SetOtherInfo(other);
    d->SetDate(v);
    ref.SetField(field, std::move(d));
}

// Field 8 gets a request date even if only a status is given: SetReprint(ref, 1) stores status 1
// with no year set and month and day 0.
inline void SetReprint(TDBMReference &ref, int status, int year = TVuzDate::kNoYear, int month = 0,
                       int day = 0) {
    auto r = std::make_unique<TDBMReprintType>();
    r->SetStatus(status);
    TVuzDate v;
    if (year != TVuzDate::kNoYear)
        v.SetYear(static_cast<int16_t>(year));
    v.SetMonth(static_cast<int16_t>(month));
    v.SetDay(static_cast<int16_t>(day));
    r->SetRequestDate(v);
    ref.SetField(8, std::move(r));
}

// Works on its own copy, so the caller's reference keeps its type and only the returned one has
// the new type.
inline TDBMReference Typed(TDBMReference ref, int type) {
    ref.SetRefType(type);
    return ref;
}

inline std::vector<FixtureRef> MakeFixtureRefs() {
    std::vector<FixtureRef> refs;
    refs.push_back({"minimal", Typed(RefBuilder().Id("12").Title("A title").ref, 1)});

    TDBMReference authors =
        RefBuilder()
            .Id("Smith1999")
            .Title("Say \"hello\"\tworld")
            .Authors({"Smith, John Robert", "Smith, John R Jr", "=World Health Organization"})
            .Keywords({"Neural networks", "Genes"})
            .Text(16, "Boston")
            .Text(17, "Little, Brown")
            .Text(9, "100")
            .Text(10, "110")
            .Text(12, "7")
            .Text(15, "3")
            .ref;
    SetDate(authors, 5, 1999, 3, 15);
    SetReprint(authors, 3, 1999, 3, 15);
    refs.push_back({"authors_dates", authors});

    TDBMReference yearOnly = RefBuilder().Id("Y1").Title("Year only").Text(16, "Paris").ref;
    SetDate(yearOnly, 5, 1999, 0, 0);
    SetDate(yearOnly, 28, TVuzDate::kNoYear, 0, 0, "Spring");
    SetReprint(yearOnly, 1);
    refs.push_back({"year_only", yearOnly});

    TDBMReference journal =
        RefBuilder().Id("J1").Journal("Journal of Biological Chemistry").Text(17, "ASBMB").ref;
    SetReprint(journal, 2);
    refs.push_back({"periodical", Typed(journal, 1)});

    TDBMReference outOfRange = RefBuilder().Id("X1").Title("Unknown type").ref;
    // Type 40 lies above 35, the last type that has a name. ExportRunTest leaves this entry out
    // when it stores the list.
    refs.push_back({"type_out_of_range", Typed(outOfRange, 40)});

    TDBMReference styled = RefBuilder().Id("S1").ref;
    // The runs change inside words: the Symbol letter touches "-helix" and the "2" sits between
    // "H" and "O", so a blank gained or lost where runs meet shows up in the golden files.
    styled.SetField(3, std::make_unique<TDBMFreeTextType>(StyledRtf({{"Effect of ", MakeRun(0)},
                                                                     {"a", MakeRun(0, "Symbol")},
                                                                     {"-helix on ", MakeRun(0)},
                                                                     {"E. coli", MakeRun(0x002)},
                                                                     {" in H", MakeRun(0)},
                                                                     {"2", MakeRun(0x200)},
                                                                     {"O", MakeRun(0)}})));
    // Copied raw into a delimited export, this line break would split the row and the tab would
    // add a column.
    styled.SetField(6, std::make_unique<TDBMStrFieldType>(TDBMString("Line one\r\nLine two\twith tab")));
    styled.SetField(33,
                    std::make_unique<TDBMStrFieldType>(TDBMString("http://a.example/x; http://b.example/y")));
    refs.push_back({"styled_tabs", styled});
    return refs;
}

// A scratch native database holding the periodical "Journal of Biological
// Chemistry" with the abbreviation "J. Biol. Chem.".
class ExportDatabase : public ZorlOpenDatabase {
protected:
    void SetUp() override {
        ZorlOpenDatabase::SetUp();
        TDBMSimpKey *journals = fDb->GetKey(TDBMDataBase::kKeyPeriodicals);
        ASSERT_NE(journals, nullptr);
        TDBMRecNum term;
        // AddTermText fills in the term number that SetSynonymsOfNumber needs below, so the term
        // has to exist before its synonyms.
        ASSERT_EQ(journals->AddTermText(TDBMString("Journal of Biological Chemistry"), term, 0, 0), 0);
        TDBMSimpSynonyms synonyms;
        synonyms.GetSlot(0) =
            std::make_unique<TDBMBasicSimpKeyType>(TDBMString("Journal of Biological Chemistry"));
        synonyms.GetSlot(1) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString("J. Biol. Chem."));
        synonyms.GetSlot(1)->SetTermAttribute(-1);
        ASSERT_EQ(journals->SetSynonymsOfNumber(term, synonyms), 0);
    }
    // Stores a reference; its record number.
    uint32_t Add(TDBMReference ref) {
        TDBMRecNum rec;
        // ASSERT_EQ needs a function returning void, so a failed store is only recorded here and
        // the caller still gets a number.
        EXPECT_EQ(fDb->AddReference(rec, ref), 0);
        return rec.Get();
    }
};
