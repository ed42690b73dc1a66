// The all-databases view and its merged keys: member routing by the top four bits,
// counting and walking members, refused kinds and empty slots, sort-alike tracking, the
// k-way term merge, positional selection against a brute-force merge, contains-search
// limits, term-number routing and the merged word search.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "database/access/TAllDBKeys.h"
#include "database/access/TAllDBView.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

namespace {

// Builds a member that the caller owns; the view is handed a plain pointer to it. Records are
// numbered from 1 and titles from 0, so record 5 has the title "ref 4".
std::unique_ptr<CDBHMemoryDatabase> Member(int id, int refs, int type = TDBMDataBase::kKindNative) {
    auto db = std::make_unique<CDBHMemoryDatabase>("m" + std::to_string(id), type);
    db->SetId(id);
    for (int i = 0; i < refs; ++i)
        db->AddTitled("ref " + std::to_string(i));
    return db;
}

TEST(TAllDBView, CountsAndWalksMembersWithTheirIdsInTheTopBits) {
    TMultiDataBase view;
    auto m1 = Member(1, 10), m3 = Member(3, 5);
    ASSERT_EQ(view.AddMember(m1.get()), 0);
    ASSERT_EQ(view.AddMember(m3.get()), 0);
    EXPECT_EQ(view.GetRecordCount(), 15u);

    std::vector<uint32_t> walk;
    TDBMRecNum rec;
    // The number returned by one call goes back in with the next.
    for (int code = view.GetFirstRecNum(rec, 0); code == 0; code = view.GetNextRecNum(rec, 0))
        walk.push_back(rec.Get());
    ASSERT_EQ(walk.size(), 15u);
    // The member id fills the top four bits and the member's own number the rest: record 1 of
    // member 1 is 0x10000001.
    EXPECT_EQ(walk.front(), (1u << 28) | 1);
    // Member 1 holds records 1 to 10 at indexes 0 to 9, so the change of member falls between
    // index 9 and index 10.
    EXPECT_EQ(walk[9], (1u << 28) | 10);
    EXPECT_EQ(walk[10], (3u << 28) | 1) << "after member 1's last record comes member 3's first";
}

TEST(TAllDBView, AnEmptyFirstMemberDoesNotEndTheWalk) {
    TMultiDataBase view;
    auto m1 = Member(1, 0), m2 = Member(2, 2);
    view.AddMember(m1.get());
    view.AddMember(m2.get());
    TDBMRecNum rec;
    // Member 1 has no first record to give, and the view must move on to member 2 instead of
    // passing that code to the caller.
    ASSERT_EQ(view.GetFirstRecNum(rec, 0), 0);
    EXPECT_EQ(rec.Get(), (2u << 28) | 1);
    TMultiDataBase empty;
    // A view without members has a code of its own, which sets it apart from a walk that has run
    // out.
    EXPECT_EQ(empty.GetFirstRecNum(rec, 0), TMultiDataBase::kEmptyView);
}

TEST(TAllDBView, RoutesReadsAndUpdatesAndAnswersCodesForEmptySlotsAndReadOnlyMembers) {
    TMultiDataBase view;
    auto m3 = Member(3, 6);
    view.AddMember(m3.get());
    TDBMRecNum rec(TMultiDataBase::Compose(3, 5));
    TDBMReference ref;
    ASSERT_EQ(view.ReadWholeReference(rec, ref), 0);
    // The member knows this record as 5. The view has to put the id bits back into the reference,
    // because UpdateReference below picks the member from them.
    EXPECT_EQ(ref.GetRecNum().Get(), TMultiDataBase::Compose(3, 5));
    EXPECT_EQ(CDBHMemoryDatabase::TitleOf(ref), "ref 4");

    ASSERT_EQ(view.UpdateReference(ref), 0);
    // The caller's reference must still carry the tagged number after the update, or a second
    // update of it would go astray.
    EXPECT_EQ(ref.GetRecNum().Get(), TMultiDataBase::Compose(3, 5));
    // Access changes after the member has joined, so an answer remembered from AddMember would be
    // out of date.
    m3->SetAccess(TDBMDataBase::kReadOnly);
    const int updates = m3->updates;
    EXPECT_EQ(view.UpdateReference(ref), TMultiDataBase::kReadOnlyMember);
    // The unchanged counter shows that the view refused the update before it reached the member.
    EXPECT_EQ(m3->updates, updates);

    // No member has id 4, so a number with those top bits leads nowhere.
    TDBMRecNum empty(TMultiDataBase::Compose(4, 1));
    const TDBMRefRequest request(TDBMRefRequest::kAll);
    EXPECT_EQ(view.ReadWholeReference(empty, ref), TMultiDataBase::kEmptySlot);
    EXPECT_EQ(view.ReadReference(empty, ref, request, 0), TMultiDataBase::kEmptySlot);
    TDBMReference other(1);
    // This reference was not read through the view, so it gets its number by hand to test the
    // route for updates.
    other.GetRecNum() = TMultiDataBase::Compose(4, 1);
    EXPECT_EQ(view.UpdateReference(other), TMultiDataBase::kEmptySlot);
    char line[TDBMDataBase::kListLineSize];
    view.GetListLine(TMultiDataBase::Compose(4, 1), line);
    // For an empty slot the line becomes an empty string, so a caller can display it without a
    // check.
    EXPECT_EQ(line[0], '\0');
}

TEST(TAllDBView, AccessAndKindsOfMembers) {
    TMultiDataBase view;
    // With no members there is nothing to write to, and the view answers as read-only.
    EXPECT_EQ(view.IsReadOnly(), 1);
    EXPECT_EQ(view.GetAccessMode(), TDBMDataBase::kReadOnly);
    auto old = Member(1, 1, TDBMDataBase::kKindPreviousFormat);
    EXPECT_EQ(view.AddMember(old.get()), TMultiDataBase::kWrongKind);
    // The refused member must not stay behind in slot 1.
    EXPECT_EQ(view.GetMember(1), nullptr);
    auto rw = Member(2, 1);
    view.AddMember(rw.get());
    // One writable member is enough to change both answers.
    EXPECT_EQ(view.IsReadOnly(), 0);
    EXPECT_EQ(view.GetAccessMode(), TDBMDataBase::kReadWriteExclusive);
    TDBMRecNum rec;
    TDBMReference ref;
    // These stay refused even with a writable member present; the numbers and the reference passed
    // here name no member.
    EXPECT_EQ(view.AddReference(rec, ref), TDBMDataBase::kNotSupported);
    EXPECT_EQ(view.GetRecNumAtPosition(0, rec, 0), TDBMDataBase::kNotSupported);
    EXPECT_EQ(view.GetHeaderNumber(), -1);
    EXPECT_EQ(view.GetType(), TDBMDataBase::kKindAllDatabases);
}

TEST(TAllDBView, SortAlikeFollowsTheMembersCollations) {
    // The reader is shared by the whole process and gives the members all they are compared by
    // here: the same kind throughout, but language 9 for member 5 and 1 for the others.
    SetAllDBCollationReader([](TDBMDataBase *db) {
        TAllDBCollation c;
        c.kind = 2;
        c.language = db->GetId() == 5 ? 9 : 1;
        return c;
    });
    TMultiDataBase view;
    auto a = Member(1, 1), b = Member(2, 1), odd = Member(5, 1);
    view.AddMember(a.get());
    view.AddMember(b.get());
    EXPECT_EQ(view.GetSortAlike(), 1);
    view.AddMember(odd.get());
    // One member with a different language is enough to turn the answer to 0.
    EXPECT_EQ(view.GetSortAlike(), 0);
    view.RemoveMember(odd.get());
    // Removing the odd member brings the answer back, so it must follow removals as well as
    // additions.
    EXPECT_EQ(view.GetSortAlike(), 1);
    view.RemoveMember(a.get());
    view.RemoveMember(b.get());
    // An empty view answers 0, although no two members disagree.
    EXPECT_EQ(view.GetSortAlike(), 0);
    // Takes the reader out again, so that later tests in this process do not get its made-up
    // collations.
    SetAllDBCollationReader({});
}

// ---- merged keys ----

struct MergedKeys : ::testing::Test {
    // Members with author terms; member ids as given.
    CDBHMemoryDatabase *AddMember(int id, std::vector<std::string> terms) {
        // The terms go in before the member joins the view. The returned pointer stays good when
        // the vector grows, because the vector holds owning pointers and the database itself does
        // not move.
        auto db = std::make_unique<CDBHMemoryDatabase>("m" + std::to_string(id));
        db->SetId(id);
        for (const std::string &t : terms)
            db->Key(TDBMDataBase::kKeyAllAuthors)->Add(t);
        members.push_back(std::move(db));
        view.AddMember(members.back().get());
        return members.back().get();
    }
    // Asks the view afresh each time, so a test can add members between two uses.
    TMultiSimpKey *Authors() { return view.GetMergedKey(TDBMDataBase::kKeyAllAuthors); }
    // Declared before the view, so the view, which was given plain pointers to these databases, is
    // destroyed first.
    std::vector<std::unique_ptr<CDBHMemoryDatabase>> members;
    TMultiDataBase view;
};

TEST_F(MergedKeys, TheMergeWalksTermsInOrderWithLowerMembersFirstOnTies) {
    AddMember(1, {"A", "C"});
    // Given out of order; the expected walk below has C before D, so the member's key must sort
    // them.
    AddMember(2, {"B", "D", "C"});
    std::vector<std::pair<std::string, uint32_t>> seen;
    TDBMString text;
    TDBMRecNum number;
    // The empty text stands before every term, so the first call finds A. The step after that is
    // strict, yet C must come twice: the text cannot tell the two apart, but the top bits of the
    // number can.
    for (int code = Authors()->FindTermTextAtLeast(text, number); code == 0;
         code = Authors()->FindTermTextGreater(text, number))
        seen.emplace_back(text, number.Get() >> 28);
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"A", 1}, {"B", 2}, {"C", 1}, {"C", 2}, {"D", 2}};
    EXPECT_EQ(seen, expected);
    // After D, the last term of both members, the code says that the walk is over.
    EXPECT_EQ(Authors()->FindTermTextGreater(text, number), TMultiSimpKey::kExhausted);
}

TEST_F(MergedKeys, PositionsSelectTheMergedTerm) {
    AddMember(1, {"A", "C"});
    AddMember(2, {"B", "D"});
    EXPECT_EQ(Authors()->GetTermCount(), 4);
    std::string got;
    for (int pos = 0; pos < 4; ++pos) {
        TDBMBasicSimpKeyType term;
        ASSERT_EQ(Authors()->GetTermAt(pos, term), 0) << pos;
        // The members take turns, A and C from one, B and D from the other, so each position has
        // to switch member.
        got += term.GetText();
    }
    EXPECT_EQ(got, "ABCD");
    TDBMBasicSimpKeyType term;
    // Positions run from 0 to 3; 4 equals the count.
    EXPECT_EQ(Authors()->GetTermAt(4, term), TMultiSimpKey::kExhausted);
}

TEST_F(MergedKeys, AViewOfOneMemberAnswersFromThatKeyWithoutMemberBits) {
    CDBHMemoryDatabase *m = AddMember(3, {"X", "Y"});
    TDBMBasicSimpKeyType term;
    ASSERT_EQ(Authors()->GetTermAt(1, term), 0);
    EXPECT_EQ(term.GetText().GetString(), "Y");
    // The number is the member's own, without the 3 in its top bits, unlike in a view of several
    // members.
    EXPECT_EQ(term.GetTermNumber().Get(), m->Key(TDBMDataBase::kKeyAllAuthors)->Terms()[1].number);
    TDBMSimpSynonyms syn;
    EXPECT_EQ(Authors()->GetSynonymsOfNumber(term.GetTermNumber(), syn), 0)
        << "numbers without bits are found";
}

TEST_F(MergedKeys, RandomPositionsAgreeWithABruteForceMerge) {
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 rng(20261217);
    std::uniform_int_distribution<int> letter('A', 'F');
    std::vector<std::pair<std::string, int>> all; // (form, member)
    // 15 is the largest id that four bits can hold.
    const int ids[] = {1, 2, 4, 7, 15};
    for (int id : ids) {
        std::vector<std::string> terms;
        // The members get 33, 46, 72, 111 and 215 terms, so the merge has to cope with very uneven
        // lengths.
        const int n = 20 + id * 13;
        for (int i = 0; i < n; ++i) {
            std::string t;
            for (int k = 0; k < 4; ++k)
                t += static_cast<char>(letter(rng));
            terms.push_back(t);
        }
        CDBHMemoryDatabase *m = AddMember(id, terms);
        // Read back from the key and not from the list above, so the expected result agrees with
        // whatever the key does with a repeated form.
        for (const auto &t : m->Key(TDBMDataBase::kKeyAllAuthors)->Terms())
            all.emplace_back(t.form, id);
    }
    // Pairs sort by form and then by member id, which is the merge's own rule for ties.
    std::sort(all.begin(), all.end());
    ASSERT_EQ(Authors()->GetTermCount(), static_cast<int>(all.size()));
    std::uniform_int_distribution<int> anywhere(0, static_cast<int>(all.size()) - 1);
    std::vector<int> positions;
    // Random positions jump about and force long moves in both directions; the steps of 17 and the
    // two ends follow.
    for (int i = 0; i < 200; ++i)
        positions.push_back(anywhere(rng));
    for (int p = 0; p < static_cast<int>(all.size()); p += 17) // scrolling: near requests
        positions.push_back(p);
    positions.push_back(0);
    positions.push_back(static_cast<int>(all.size()) - 1);
    for (int pos : positions) {
        TDBMBasicSimpKeyType term;
        ASSERT_EQ(Authors()->GetTermAt(pos, term), 0) << pos;
        const auto &want = all[static_cast<size_t>(pos)];
        // Compared in the key's own form, the one the expected list was taken in.
        EXPECT_EQ(CDBHMemoryKey::Form(term.GetText()), want.first) << "position " << pos;
        EXPECT_EQ(static_cast<int>(term.GetTermNumber().Get() >> 28), want.second) << "position " << pos;
    }
}

TEST_F(MergedKeys, NearRequestsReuseTheCountsAndFarOnesStartAgain) {
    std::vector<std::string> a, b;
    for (int i = 0; i < 500; ++i) {
        // Member 1 gets the even numbers and member 2 the odd ones, so position p of the merge is
        // "A" followed by 10000 + p. Five digits throughout keep text order equal to number order.
        a.push_back("A" + std::to_string(10000 + 2 * i));
        b.push_back("A" + std::to_string(10001 + 2 * i));
    }
    AddMember(1, a);
    AddMember(2, b);
    TDBMBasicSimpKeyType term;
    ASSERT_EQ(Authors()->GetTermAt(400, term), 0);
    // The cached target is a count of terms and not a position: reaching position 400 takes 401
    // terms.
    EXPECT_EQ(Authors()->GetCachedTarget(), 401);
    // Kept in a variable because the next request replaces the count.
    const int far = Authors()->GetLastReadCount();
    ASSERT_EQ(Authors()->GetTermAt(401, term), 0);
    EXPECT_EQ(term.GetText().GetString(), "A10401");
    EXPECT_LT(Authors()->GetLastReadCount(), far) << "a near request reads only what moved";
    // Forgets the cached target, which then reads -1; the request for position 900 has to work
    // from nothing.
    Authors()->ResetPosition();
    EXPECT_EQ(Authors()->GetCachedTarget(), -1);
    ASSERT_EQ(Authors()->GetTermAt(900, term), 0);
    EXPECT_EQ(term.GetText().GetString(), "A10900");
}

TEST_F(MergedKeys, ContainsSearchStopsAtTheLimitAndTagsMembers) {
    std::vector<std::string> many;
    for (int i = 0; i < 8; ++i)
        many.push_back("SMITH " + std::to_string(i));
    AddMember(2, many);
    AddMember(6, many);
    TDBMSimpkeyContainsResult result;
    // The lower-case text must match the upper-case terms. The limit of 10 covers both members
    // together: all eight hits of member 2 and then two of member 6.
    ASSERT_EQ(Authors()->FindTermsContainingText(TDBMString("smith"), result, 1, 0, 10), 0);
    ASSERT_EQ(result.GetSize(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(result.GetAt(i) >> 28, i < 8 ? 2u : 6u);
}

TEST_F(MergedKeys, TermNumbersRouteToTheirMember) {
    CDBHMemoryDatabase *m = AddMember(5, {"JONES"});
    AddMember(6, {"KING"});
    CDBHMemoryKey *key = m->Key(TDBMDataBase::kKeyAllAuthors);
    const uint32_t local = key->Terms()[0].number;
    // The postings are entries in the key alone; the member holds no records 7 and 9, and the key
    // is not expected to look for them.
    key->AddPostingNumber(TDBMRecNum(local), TDBMRecNum(7));
    key->AddPostingNumber(TDBMRecNum(local), TDBMRecNum(9));
    TDBMRecNum rec;
    // A caller of the merged key holds the tagged number, while the member's key knows the local
    // one. The bits are taken off on the way in and put on the records on the way out.
    const TDBMRecNum tagged(TMultiDataBase::Compose(5, local));
    ASSERT_EQ(Authors()->GetFirstRecordOfTermNumber(tagged, rec), 0);
    EXPECT_EQ(rec.Get(), TMultiDataBase::Compose(5, 7));
    // rec goes in as the tagged 7 and comes back as the tagged 9.
    ASSERT_EQ(Authors()->GetNextRecordOfTermNumber(tagged, rec), 0);
    EXPECT_EQ(rec.Get(), TMultiDataBase::Compose(5, 9));
    EXPECT_EQ(Authors()->CountRecordsOfTermNumber(tagged), 2);
    // Id 9 has no member in this view.
    EXPECT_EQ(Authors()->GetFirstRecordOfTermNumber(TDBMRecNum(TMultiDataBase::Compose(9, 1)), rec),
              TMultiDataBase::kEmptySlot);
    TDBMRecNum n;
    TDBMString text("x");
    EXPECT_EQ(Authors()->AddTermText(text, n, 0, 0), TMultiSimpKey::kNotSupported);
}

TEST_F(MergedKeys, AnExactTermListsTheRecordsOfEveryMemberHoldingIt) {
    CDBHMemoryDatabase *a = AddMember(1, {"JONES", "SMITH"});
    AddMember(2, {"KING"});
    CDBHMemoryDatabase *c = AddMember(4, {"SMITH"});
    CDBHMemoryDatabase *d = AddMember(6, {"SMITH", "WEST"});
    // Posts records to a term given by its place in the sorted key and returns the member's own
    // number for it. In member 1 SMITH is at place 1, after JONES.
    auto post = [](CDBHMemoryDatabase *m, size_t term, std::vector<uint32_t> recs) {
        CDBHMemoryKey *key = m->Key(TDBMDataBase::kKeyAllAuthors);
        for (uint32_t r : recs)
            key->AddPostingNumber(TDBMRecNum(key->Terms()[term].number), TDBMRecNum(r));
        return key->Terms()[term].number;
    };
    const uint32_t inA = post(a, 1, {3, 8});
    post(c, 0, {}); // holds the term without records
    post(d, 0, {2});
    post(d, 1, {5});

    TDBMString text("smith");
    TDBMRecNum number;
    ASSERT_EQ(Authors()->FindTermTextEqual(text, number), 0);
    // The search ignores case and replaces the text with the stored form.
    EXPECT_EQ(text.GetString(), "SMITH");
    EXPECT_EQ(number.Get(), TMultiDataBase::Compose(1, inA)) << "the lowest member's number";
    std::vector<uint32_t> recs;
    TDBMRecNum rec;
    // The number belongs to member 1, yet the walk must go on into the others that hold SMITH.
    // Member 2 lacks the term and member 4 has it without records; neither may end the walk before
    // member 6.
    for (int code = Authors()->GetFirstRecordOfTermNumber(number, rec); code == 0;
         code = Authors()->GetNextRecordOfTermNumber(number, rec))
        recs.push_back(rec.Get());
    const std::vector<uint32_t> expected = {TMultiDataBase::Compose(1, 3), TMultiDataBase::Compose(1, 8),
                                            TMultiDataBase::Compose(6, 2)};
    EXPECT_EQ(recs, expected);
    std::vector<uint32_t> listed;
    ASSERT_EQ(Authors()->GetRecordsOfTermNumber(number, listed), 0);
    EXPECT_EQ(listed, expected) << "the whole list at once";
    // Two records from member 1, none from member 4 and one from member 6.
    EXPECT_EQ(Authors()->CountRecordsOfTermNumber(number), 3);
    TDBMString read;
    ASSERT_EQ(Authors()->ReadTermText(read, number), 0);
    EXPECT_EQ(read.GetString(), "SMITH");

    // A term of one member, and one of none.
    TDBMString west("West");
    ASSERT_EQ(Authors()->FindTermTextEqual(west, number), 0);
    ASSERT_EQ(Authors()->GetFirstRecordOfTermNumber(number, rec), 0);
    EXPECT_EQ(rec.Get(), TMultiDataBase::Compose(6, 5));
    EXPECT_NE(Authors()->GetNextRecordOfTermNumber(number, rec), 0);
    // Emptied first, so the comparison holds whether the call appends or replaces.
    listed.clear();
    ASSERT_EQ(Authors()->GetRecordsOfTermNumber(number, listed), 0);
    EXPECT_EQ(listed, std::vector<uint32_t>{TMultiDataBase::Compose(6, 5)});
    // SMIT is the beginning of a held term, which must not pass for an equal one.
    TDBMString none("SMIT");
    EXPECT_NE(Authors()->FindTermTextEqual(none, number), 0);
    TMultiDataBase empty;
    // Even a view without members hands out a key that can be asked.
    EXPECT_EQ(empty.GetMergedKey(TDBMDataBase::kKeyAllAuthors)->FindTermTextEqual(none, number),
              TMultiSimpKey::kExhausted);
}

TEST(MergedWordIndex, WordSearchesMergePerSearchWordWithMemberBits) {
    TMultiDataBase view;
    auto a = Member(1, 0), b = Member(2, 0);
    a->EnableWordIndex();
    b->EnableWordIndex();
    // Index words are held in their comparison form, as the word splitter makes them.
    auto word = [&](const char *w) { return a->Words()->SplitWords(TDBMString(w)).at(0); };
    // The second argument is the record that holds the word: 1 in member 1, then 4 and 5 in member
    // 2.
    a->Words()->Put(word("graph"), 1);
    b->Words()->Put(word("paragraph"), 4);
    b->Words()->Put(word("graphs"), 5);
    view.AddMember(a.get());
    view.AddMember(b.get());
    ASSERT_NE(view.GetWordIndex(), nullptr);
    TDBMContainsResultArray results;
    ASSERT_EQ(view.GetWordIndex()->FindWordsContaining(TDBMString("graph"), results, 1), 0);
    // One search word gives one result, however many index words contain it.
    ASSERT_EQ(results.size(), 1u);
    std::vector<uint32_t> members;
    for (uint32_t n : results[0].Numbers())
        members.push_back(n >> 28);
    // graph comes from member 1, paragraph and graphs from member 2, in order of member.
    EXPECT_EQ(members, (std::vector<uint32_t>{1, 2, 2}));

    TDBMRecNum rec;
    uint64_t fields = 0;
    // The first hit is member 1's graph, so its posting comes back as record 1 with that member's
    // bits.
    ASSERT_EQ(view.GetWordIndex()->GetFirstPosting(results[0].GetAt(0), rec, fields), 0);
    EXPECT_EQ(rec.Get(), TMultiDataBase::Compose(1, 1));

    // A member without a word index removes the merged one.
    auto c = Member(3, 0);
    view.AddMember(c.get());
    EXPECT_EQ(view.GetWordIndex(), nullptr);
}

} // namespace
