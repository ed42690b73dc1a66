// Term keys and reference-ID keys of the native database: normal forms, lookups, synonyms,
// deletion rules, contains-search, positions, ID normalisation, reservations and proposals.
#include <gtest/gtest.h>

#include "database/native/TZorlDBMSimpKey.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "kf_engine.h"

namespace {

using ZorlKeyTest = ZorlOpenDatabase;

TEST_F(ZorlKeyTest, AuthorLookupIgnoresBlanksAfterPunctuation) {
    TDBMSimpKey *authors = fDb->GetKey(TDBMDataBase::kKeyAllAuthors);
    TDBMRecNum stored;
    // The stored text "Smith,J." is already in normal form. The variants below must be reduced to
    // it: "Smith,  J." loses the blanks after the comma, and "  Smith, J. " those at its ends too.
    ASSERT_EQ(authors->AddTermText(TDBMString("Smith,J."), stored, 0, 0), 0);
    struct Case {
        const char *text;
        int rc;
    } cases[] = {
        {"Smith,  J.", 0}, {"  Smith, J. ", 0}, {"smith,j.", 0}, {"Smith, K.", 12014}, {"Smyth", 12014}};
    for (const Case &c : cases) {
        TDBMString text(c.text);
        TDBMRecNum found;
        int rc = authors->FindTermTextEqual(text, found);
        // In the table 12014 marks a lookup that must fail; the test accepts any code other than 0
        // for it.
        if (c.rc == 12014)
            EXPECT_NE(rc, 0) << c.text;
        else
            EXPECT_EQ(rc, 0) << c.text;
        if (rc == 0) {
            EXPECT_EQ(found.Get(), stored.Get()) << c.text;
            // The text is both input and output. On success it is replaced by the stored spelling,
            // so "smith,j." comes back as "Smith,J.".
            EXPECT_EQ(text.GetString(), "Smith,J.") << c.text;
        } else {
            EXPECT_EQ(text.GetString(), c.text) << "the text is restored on failure";
        }
    }
    // Blanks alone leave nothing to look for, which has a code of its own and is not reported as a
    // term that was not found.
    TDBMString empty("   ");
    TDBMRecNum none;
    EXPECT_EQ(authors->FindTermTextEqual(empty, none), 12037);
}

// A lookup that found nothing lets the store that follows skip its own search, but only
// while the index is unchanged: the same term stored again is refused, not stored twice.
TEST_F(ZorlKeyTest, TermFoundAbsentIsStoredOnce) {
    TDBMSimpKey *authors = fDb->GetKey(TDBMDataBase::kKeyAllAuthors);
    TDBMString text("Smith, J.");
    TDBMRecNum found;
    // This failed lookup is what the next store may rely on to skip its search, so it has to come
    // directly before it.
    ASSERT_NE(authors->FindTermTextEqual(text, found), 0);
    TDBMRecNum stored, again;
    ASSERT_EQ(authors->AddTermText(TDBMString("Smith, J."), stored, 0, 0), 0);
    // The spelling differs but the normal form is the same. The first store changed the index, so
    // the earlier "absent" no longer holds and the term must be searched for again.
    EXPECT_EQ(authors->AddTermText(TDBMString("Smith,J."), again, 0, 0), kZorlSynonymIsTerm);
    ASSERT_EQ(authors->FindTermTextEqual(text, found), 0);
    EXPECT_EQ(found.Get(), stored.Get());
    EXPECT_EQ(authors->GetTermCount(), 1);
}

TEST_F(ZorlKeyTest, EqualsAuthorKeepsPunctuation) {
    TDBMSimpKey *authors = fDb->GetKey(TDBMDataBase::kKeyAllAuthors);
    // A leading "=" switches the author normalisation off: both blanks after "Org.," stay, whereas
    // "Smith, J." would be stored as "Smith,J.".
    TDBMBasicSimpKeyType term(TDBMString("=World Health Org.,  Geneva"));
    ASSERT_EQ(authors->AddTerm(term, 0, 0), 0);
    // AddTerm may write the stored form back into the term passed to it, so the comparison is made
    // on the term after the call.
    EXPECT_EQ(term.GetText().GetString(), "=World Health Org.,  Geneva");
}

TEST_F(ZorlKeyTest, PublicationYearsArePaddedAndShownPlain) {
    TDBMSimpKey *years = fDb->GetKey(TDBMDataBase::kKeyYears);
    TDBMRecNum n44, nMinus;
    ASSERT_EQ(years->AddTermText(TDBMString("44"), n44, 0, 0), 0);
    ASSERT_EQ(years->AddTermText(TDBMString("-44"), nMinus, 0, 0), 0);
    // Stored form: the record holds 0044.
    auto *key = fDb->GetZorlKey(TDBMDataBase::kKeyYears);
    TDBMSimpSynonyms synonyms;
    int count = 0, highest = 0;
    // ReadTermRecord shows the record as stored, with its padding, while ReadTermText below takes
    // the padding off again.
    ASSERT_EQ(key->ReadTermRecord(synonyms, n44, count, highest), 0);
    EXPECT_EQ(synonyms.GetSlot(0)->GetText().GetString(), "0044");
    TDBMString shown;
    ASSERT_EQ(years->ReadTermText(shown, n44), 0);
    EXPECT_EQ(shown.GetString(), "44");
    // Both the padded and the plain year reach the same term, and the text handed back is the
    // plain one.
    TDBMString look("0044");
    TDBMRecNum found;
    ASSERT_EQ(years->FindTermTextEqual(look, found), 0);
    EXPECT_EQ(found.Get(), n44.Get());
    EXPECT_EQ(look.GetString(), "44");
    ASSERT_EQ(key->ReadTermRecord(synonyms, nMinus, count, highest), 0);
    // The padding goes between the sign and the digits: -44 becomes -0044, with four digits as for
    // positive years.
    EXPECT_EQ(synonyms.GetSlot(0)->GetText().GetString(), "-0044");
}

TEST_F(ZorlKeyTest, AnEqualLookupSeesTheTermsStoredTextAfterItChanged) {
    TDBMSimpKey *keywords = fDb->GetKey(TDBMDataBase::kKeyKeywords);
    TDBMRecNum a, b;
    ASSERT_EQ(keywords->AddTermText(TDBMString("Neural networks"), a, 0, 0), 0);
    TDBMBasicSimpKeyType first(TDBMString("neural networks"));
    // The search ignores case, and the term is then given the stored spelling, with its capital N.
    ASSERT_EQ(keywords->FindTermEqual(first), 0);
    EXPECT_EQ(first.GetText().GetString(), "Neural networks");
    // A newer term leaves what was found before as it was; a rewritten one does not.
    ASSERT_EQ(keywords->AddTermText(TDBMString("Other"), b, 0, 0), 0);
    TDBMBasicSimpKeyType again(TDBMString("neural networks"));
    ASSERT_EQ(keywords->FindTermEqual(again), 0);
    EXPECT_EQ(again.GetText().GetString(), "Neural networks");
    TDBMSimpSynonyms synonyms;
    // Slot 0 holds the term's main text. Setting it rewrites the record of the existing term, so
    // the spelling changes while the term number stays the same.
    synonyms.GetSlot(0) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString("NEURAL NETWORKS"));
    ASSERT_EQ(keywords->SetSynonymsOfNumber(a, synonyms), 0);
    // The same lookup as before must now show the new spelling; a text remembered from the earlier
    // lookups would be out of date.
    TDBMBasicSimpKeyType changed(TDBMString("neural networks"));
    ASSERT_EQ(keywords->FindTermEqual(changed), 0);
    EXPECT_EQ(changed.GetText().GetString(), "NEURAL NETWORKS");
    EXPECT_EQ(changed.GetTermNumber().Get(), a.Get());
}

TEST_F(ZorlKeyTest, SynonymRulesAndDeletion) {
    TDBMSimpKey *keywords = fDb->GetKey(TDBMDataBase::kKeyKeywords);
    TDBMRecNum a, b;
    ASSERT_EQ(keywords->AddTermText(TDBMString("Neural networks"), a, 0, 0), 0);
    TDBMSimpSynonyms synonyms;
    // Slot 0 repeats the main text, because SetSynonymsOfNumber takes the whole set of the term's
    // texts and not just the additions.
    synonyms.GetSlot(0) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString("Neural networks"));
    synonyms.GetSlot(1) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString("Neural nets"));
    synonyms.GetSlot(1)->SetTermAttribute(-1);
    ASSERT_EQ(keywords->SetSynonymsOfNumber(a, synonyms), 0);
    // A text that is already a synonym of another term cannot become a new term.
    EXPECT_EQ(keywords->AddTermText(TDBMString("neural nets"), b, 0, 0), 12010);
    TDBMString syn("Neural nets");
    TDBMRecNum found;
    // Looking up a synonym gives the number of the term it belongs to.
    ASSERT_EQ(keywords->FindTermTextEqual(syn, found), 0);
    EXPECT_EQ(found.Get(), a.Get());

    TDBMSimpSynonyms twice;
    twice.GetSlot(0) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString("X"));
    // "X" and "x" are the same text once case is ignored, so the set contains a duplicate and is
    // refused before anything is replaced.
    twice.GetSlot(1) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString("x"));
    EXPECT_EQ(keywords->SetSynonymsOfNumber(a, twice), 12018);
    // GetTermCount counts the texts in the list, synonyms included: a single term with one synonym
    // gives 2.
    EXPECT_EQ(keywords->GetTermCount(), 2) << "a refused change keeps both synonyms";

    // A keyword in use is kept; once unused it can go.
    TDBMRecNum rec;
    // The reference names the keyword by its text, which ties it to the existing term a.
    TDBMReference ref = RefBuilder().Id("K1").Keywords({"Neural networks"}).ref;
    ASSERT_EQ(fDb->AddReference(rec, ref), 0);
    // The reference's posting is what blocks the deletion. It disappears with the reference, while
    // the term itself remains.
    EXPECT_EQ(keywords->DeleteTermNumber(a), 12017);
    ASSERT_EQ(fDb->DeleteReference(rec), 0);
    EXPECT_EQ(keywords->GetTermCount(), 2) << "an unused term stays in its list";
    // Deleting the term number removes its synonym as well, so the count drops from 2 to 0.
    EXPECT_EQ(keywords->DeleteTermNumber(a), 0);
    EXPECT_EQ(keywords->GetTermCount(), 0);
}

TEST_F(ZorlKeyTest, AnchoredContainsFindsWholeFamilyNames) {
    TDBMSimpKey *authors = fDb->GetKey(TDBMDataBase::kKeyAllAuthors);
    TDBMRecNum smith, smithJ, smithson;
    ASSERT_EQ(authors->AddTermText(TDBMString("Smith"), smith, 0, 0), 0);
    ASSERT_EQ(authors->AddTermText(TDBMString("Smith, J."), smithJ, 0, 0), 0);
    ASSERT_EQ(authors->AddTermText(TDBMString("Smithson"), smithson, 0, 0), 0);
    TDBMSimpkeyContainsResult anchored, loose;
    // The fourth argument anchors the search to a whole family name: "Smith" and "Smith,J." match,
    // "Smithson" does not. The last argument limits the number of results.
    ASSERT_EQ(authors->FindTermsContainingText(TDBMString("Smith"), anchored, 1, 1, 100), 0);
    EXPECT_EQ(anchored.Numbers(), (std::vector<uint32_t>{smith.Get(), smithJ.Get()}));
    // Without the anchor all three terms contain "Smith", so a limit of 2 has to cut the result
    // short.
    ASSERT_EQ(authors->FindTermsContainingText(TDBMString("Smith"), loose, 1, 0, 2), 0);
    EXPECT_EQ(loose.GetSize(), 2) << "the limit stops the walk";
}

TEST_F(ZorlKeyTest, PositionsStepNearAndSeekFar) {
    TDBMSimpKey *keywords = fDb->GetKey(TDBMDataBase::kKeyKeywords);
    // One write bracket encloses all 120 additions, so they are committed together by EndWrite.
    ASSERT_EQ(fDb->BeginWrite(), 0);
    for (int i = 0; i < 120; ++i) {
        char text[16];
        // Three digits with leading zeros make the alphabetical order equal to the numeric one, so
        // position i holds the term made from i.
        std::snprintf(text, sizeof text, "K%03d", i);
        TDBMRecNum n;
        ASSERT_EQ(keywords->AddTermText(TDBMString(text), n, 0, 0), 0);
    }
    ASSERT_EQ(fDb->EndWrite(), 0);
    // The order matters. It mixes steps of one in both directions (0, 1, 2 and 103, 102) with
    // jumps of 50, 51 and 52 places and jumps to both ends, so stepping from the last position and
    // seeking anew must agree.
    for (int pos : {0, 1, 2, 52, 103, 102, 50, 119, 0, 51}) {
        TDBMString text;
        TDBMRecNum n;
        ASSERT_EQ(keywords->GetTermTextAt(pos, text, n), 0) << pos;
        char want[16];
        std::snprintf(want, sizeof want, "K%03d", pos);
        EXPECT_EQ(text.GetString(), want);
    }
    TDBMString text;
    TDBMRecNum n;
    // Positions count from 0, so with 120 terms the last valid one is 119.
    EXPECT_NE(keywords->GetTermTextAt(120, text, n), 0);
    int position = -1;
    ASSERT_EQ(keywords->FindTermText(TDBMString("K050"), position), 0);
    EXPECT_EQ(position, 50);
    // A text that is not stored still succeeds and gives the position of the next term: "K0505"
    // sorts after K050 at 50 and before K051 at 51.
    ASSERT_EQ(keywords->FindTermText(TDBMString("K0505"), position), 0);
    EXPECT_EQ(position, 51);
}

TEST_F(ZorlKeyTest, PostingsOfATerm) {
    TDBMSimpKey *keywords = fDb->GetKey(TDBMDataBase::kKeyKeywords);
    TDBMRecNum term;
    ASSERT_EQ(keywords->AddTermText(TDBMString("Ions"), term, 0, 0), 0);
    EXPECT_EQ(keywords->RemovePostingNumber(term, TDBMRecNum(77)), 0) << "a missing posting is no error";
    // The postings are added as 9, then 3, then 3 again. The count of 2 and the walk below show
    // that they are kept in ascending order without duplicates.
    ASSERT_EQ(keywords->AddPostingNumber(term, TDBMRecNum(9)), 0);
    ASSERT_EQ(keywords->AddPostingNumber(term, TDBMRecNum(3)), 0);
    ASSERT_EQ(keywords->AddPostingNumber(term, TDBMRecNum(3)), 0) << "a present posting is no error";
    EXPECT_EQ(keywords->CountRecordsOfTermNumber(term), 2);
    TDBMRecNum rec;
    ASSERT_EQ(keywords->GetFirstRecordOfTermNumber(term, rec), 0);
    EXPECT_EQ(rec.Get(), 3u);
    // The record number is also the cursor: the call takes the last record seen and replaces it
    // with the next one, here 3 with 9.
    ASSERT_EQ(keywords->GetNextRecordOfTermNumber(term, rec), 0);
    EXPECT_EQ(rec.Get(), 9u);
    // The end of a walk (12016) and a term without a first record (12015) have different codes, so
    // a caller can tell them apart.
    EXPECT_EQ(keywords->GetNextRecordOfTermNumber(term, rec), 12016);
    EXPECT_EQ(keywords->GetFirstRecordOfTermNumber(TDBMRecNum(term.Get() + 1000), rec), 12015);
}

// ---- reference IDs ----

TEST_F(ZorlKeyTest, NumericIDsAreOneIDWhateverTheirPadding) {
    auto *ids = fDb->GetZorlRefIDKey();
    TDBMRecNum rec;
    TDBMReference ref = RefBuilder().Id("12").ref;
    ASSERT_EQ(fDb->AddReference(rec, ref), 0);
    // Leading zeros and surrounding blanks do not count in a numeric ID, so these three forms all
    // name the ID stored as "12".
    for (const char *id : {"12", "012", " 12 "})
        EXPECT_EQ(ids->IDExists(TDBMString(id)), 1) << id;
    EXPECT_EQ(ids->IDExists(TDBMString("9")), 0);
    // A lookup hands back the ID as stored, whatever padding it was asked with.
    for (const char *id : {"12", "0012", " 012 "}) {
        TDBMString text(id);
        TDBMRecNum found;
        ASSERT_EQ(ids->FindTermTextEqual(text, found), 0) << id;
        EXPECT_EQ(text.GetString(), "12") << id;
        EXPECT_EQ(found.Get(), rec.Get()) << id;
    }
    TDBMReference nine = RefBuilder().Id("9").ref;
    // The record number variable is reused here. From now on it belongs to the reference with ID
    // 9, which the comparison with n below depends on.
    ASSERT_EQ(fDb->AddReference(rec, nine), 0);
    TDBMString first;
    TDBMRecNum n;
    // Numeric IDs sort by value. Compared as plain text, "12" would come before "9".
    ASSERT_EQ(ids->GetTermTextAt(0, first, n), 0);
    EXPECT_EQ(first.GetString(), "9") << "12 sorts after 9";
    EXPECT_EQ(n.Get(), rec.Get()) << "an ID's number is its reference's record number";
    TDBMReference again = RefBuilder().Id("012").ref;
    // Uniqueness follows the same rule as the lookup: "012" equals the stored "12", so the
    // reference is refused.
    EXPECT_EQ(fDb->AddReference(rec, again), 12012);
}

TEST_F(ZorlKeyTest, ProposedNumericIDs) {
    auto *ids = fDb->GetZorlRefIDKey();
    TDBMString out;
    // With no IDs stored yet, the proposal starts at 1.
    EXPECT_EQ(ids->ProposeNumericID(out).GetString(), "1");
    for (const char *id : {"7", "12", "ABC"}) {
        TDBMRecNum rec;
        TDBMReference ref = RefBuilder().Id(id).ref;
        ASSERT_EQ(fDb->AddReference(rec, ref), 0);
    }
    // The proposal is one more than the highest numeric ID, 12 + 1 = 13. "ABC" has no numeric
    // value and does not affect it, and the gap between 7 and 12 is not filled.
    EXPECT_EQ(ids->ProposeNumericID(out).GetString(), "13");
}

TEST_F(ZorlKeyTest, ProposedIDsFromAuthorAndYear) {
    auto *ids = fDb->GetZorlRefIDKey();
    TDBMString author("Smith, J.");
    TDBMBasicSimpKeyType out;
    // The ID is built from the family name in capitals and the year; the initial after the comma
    // is left out.
    EXPECT_EQ(ids->ProposeID("1999", author, out).GetText().GetString(), "SMITH1999");
    for (const char *expected : {"SMITH1999A", "SMITH1999B"}) {
        // The ID reserved is the one proposed last, still held in out. With SMITH1999 taken the
        // next proposal gets an A, and with SMITH1999A taken too it gets a B.
        ASSERT_EQ(ids->ReserveID(out.GetText()), 0);
        EXPECT_EQ(ids->ProposeID("1999", author, out).GetText().GetString(), expected);
    }
    // None of these characters can be used in the name part, so ANON takes its place.
    TDBMString none("!!!");
    EXPECT_EQ(ids->ProposeID("2001", none, out).GetText().GetString(), "ANON2001");
}

TEST_F(ZorlKeyTest, ReservationsAndUnsupportedOperations) {
    auto *ids = fDb->GetZorlRefIDKey();
    ASSERT_EQ(ids->ReserveID(TDBMString("R1")), 0);
    // Reservations ignore case, so "r1" collides with "R1".
    EXPECT_EQ(ids->ReserveID(TDBMString("r1")), 12025);
    // An ID that was never reserved gives 12027, the same code as the stored ID further down.
    EXPECT_EQ(ids->DropReservation(TDBMString("NOPE")), 12027);
    // Storing a reference with a reserved ID takes the reservation over.
    TDBMRecNum rec;
    TDBMReference ref = RefBuilder().Id("R1").ref;
    ASSERT_EQ(fDb->AddReference(rec, ref), 0);
    TDBMString text("R1");
    TDBMRecNum n;
    ASSERT_EQ(ids->FindTermTextEqual(text, n), 0);
    EXPECT_EQ(n.Get(), rec.Get());
    EXPECT_EQ(ids->DropReservation(TDBMString("R1")), 12027) << "a stored ID is not a reservation";

    TDBMRecNum out;
    // Since an ID's number is its record number, a number leads to just one record, itself. The
    // first record of 25 is 25, and asking for a next one reports the end.
    EXPECT_EQ(ids->GetFirstRecordOfTermNumber(TDBMRecNum(25), out), 0);
    EXPECT_EQ(out.Get(), 25u);
    // The largest 32-bit value is not accepted as a record number.
    EXPECT_EQ(ids->GetFirstRecordOfTermNumber(TDBMRecNum(0xFFFFFFFFu), out), 12015);
    EXPECT_EQ(ids->GetNextRecordOfTermNumber(TDBMRecNum(25), out), 12016);
    TDBMSimpSynonyms synonyms;
    // Reference IDs have no synonyms, and an ID cannot be deleted through its key; both calls give
    // 12033.
    EXPECT_EQ(ids->SetSynonyms(TDBMBasicSimpKeyType(TDBMString("R1")), synonyms), 12033);
    EXPECT_EQ(ids->DeleteTermNumber(rec), 12033);
}

} // namespace

// A prefix walk finds every term that begins with the prefix, also one whose next character
// is a blank, which collates below the blanks that pad the prefix's own key form.
TEST_F(ZorlKeyTest, PrefixWalkFindsTermsGoingOnWithABlank) {
    TDBMSimpKey *authors = fDb->GetKey(TDBMDataBase::kKeyAllAuthors);
    TDBMRecNum n;
    // "Smithers,Al" and "Smit,D." are close neighbours in the index that must be left out.
    // "SMITH,J K" is the critical one, because a blank follows the prefix directly.
    for (const char *a : {"SMITH,J K", "Smith,J.K.", "Smith,John", "Smithers,Al", "Smit,D."})
        ASSERT_EQ(authors->AddTermText(TDBMString(a), n, 0, 0), 0) << a;
    std::vector<uint32_t> walked;
    // 7 is the length of "Smith,J", so the comparison covers the whole prefix.
    ASSERT_EQ(authors->CollectTermsBeginning(TDBMString("Smith,J"), 7, walked), 0);
    std::vector<std::string> texts;
    for (uint32_t t : walked) {
        TDBMString text;
        ASSERT_EQ(authors->ReadTermText(text, TDBMRecNum(t)), 0);
        texts.push_back(text);
    }
    // The result is in index order, where the blank comes before the full stop and that before the
    // letter. Case does not affect the match, and the texts keep their stored capitals.
    EXPECT_EQ(texts, (std::vector<std::string>{"SMITH,J K", "Smith,J.K.", "Smith,John"}));
}

// The terms a search takes from a walk of the term index are the ones stepping term by term
// (at least, then greater, reading each term) finds: same terms, same order.
TEST_F(ZorlKeyTest, IndexWalksFindWhatSteppingFinds) {
    TDBMSimpKey *authors = fDb->GetKey(TDBMDataBase::kKeyAllAuthors);
    TDBMSimpKey *years = fDb->GetKey(TDBMDataBase::kKeyYears);
    TDBMRecNum n;
    for (const char *a : {"Smith, J.", "smith, K.", "Smithson, A.", "Smyth, B.", "Adams, C.", "Smit, D.",
                          "Zola, E.", "Smith-Jones, F."})
        ASSERT_EQ(authors->AddTermText(TDBMString(a), n, 0, 0), 0) << a;
    for (const char *y : {"44", "-44", "1990", "1993", "1995", "1996", "2001"})
        ASSERT_EQ(years->AddTermText(TDBMString(y), n, 0, 0), 0) << y;

    // The slow but simple way, used as the yardstick: find the first term not below the text, then
    // move on one by one. Matching terms lie next to each other, so the first mismatch ends the
    // walk.
    auto stepBeginning = [](TDBMSimpKey &key, const std::string &text, int length) {
        std::vector<uint32_t> out;
        TDBMRecNum n;
        TDBMString t(text);
        // A separate copy is needed because t is the cursor and is overwritten with each term
        // found.
        const TDBMString wanted(text);
        for (int rc = key.FindTermTextAtLeast(t, n); rc == 0; rc = key.FindTermTextGreater(t, n)) {
            if (key.CompareTermTexts(wanted, t, length) != 0)
                break;
            out.push_back(n.Get());
        }
        return out;
    };
    struct Prefix {
        const char *text;
        int length;
    } prefixes[] = {{"Smith", 5}, {"smi", 3}, {"Sm", 2}, {"Smith,J.", 255}, {"Q", 1}, {"Zz", 2}, {"0", 0}};
    // The cases include the edges: "Q" lands on a term that does not match, "Zz" lies beyond the
    // last term, 255 exceeds the text's length, and length 0 compares nothing, so the walk runs on
    // to the end.
    for (const Prefix &p : prefixes) {
        std::vector<uint32_t> walked;
        ASSERT_EQ(authors->CollectTermsBeginning(TDBMString(p.text), p.length, walked), 0) << p.text;
        EXPECT_EQ(walked, stepBeginning(*authors, p.text, p.length)) << p.text << " " << p.length;
    }
    // The four are the terms for J., K., Smithson and Smith-Jones. The fixed number rules out that
    // both ways agree merely by finding nothing.
    EXPECT_EQ(stepBeginning(*authors, "Smith", 5).size(), 4u);

    // Both ends belong to the range: 1990 to 1995 takes 1990, 1993 and 1995. Years compare by
    // value, so 44 to 1993 takes 44, 1990 and 1993, and -44 comes before 44.
    struct Range {
        const char *low, *high;
        size_t count;
    } ranges[] = {
        {"1990", "1995", 3}, {"44", "1993", 3}, {"1994", "1994", 0}, {"1996", "3000", 2}, {"-44", "44", 2}};
    for (const Range &r : ranges) {
        std::vector<uint32_t> walked, stepped;
        ASSERT_EQ(years->CollectTermsBetween(TDBMString(r.low), TDBMString(r.high), walked), 0) << r.low;
        TDBMString t(r.low);
        const TDBMString last(r.high);
        for (int rc = years->FindTermTextAtLeast(t, n); rc == 0; rc = years->FindTermTextGreater(t, n)) {
            // Stops only once a term is greater than the upper end, so a year equal to it is still
            // collected.
            if (years->CompareTermTexts(t, last, 255) > 0)
                break;
            stepped.push_back(n.Get());
        }
        EXPECT_EQ(walked, stepped) << r.low << "-" << r.high;
        // The expected count guards against both walks being wrong in the same way.
        EXPECT_EQ(walked.size(), r.count) << r.low << "-" << r.high;
    }
}
