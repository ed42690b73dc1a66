// Tests of field values and references: copies, comparisons, field order,
// term sorting and reads into existing references; and of definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "VLArchive.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMReference.h"

namespace {

// Turns short control codes into RTF: \2 and \4 switch bold on and off, \20 and \21 italic. These
// are octal escapes of up to three digits, so a digit from 0 to 7 straight after a short code
// would be read as part of it.
TDBMString Styled(const std::string &codes) {
    TDBMString s(codes);
    s.ConvertToRTF();
    return s;
}

std::unique_ptr<TDBMStrFieldType> Text(const TDBMString &t) {
    return std::make_unique<TDBMStrFieldType>(t);
}

// Terms land in slots 0, 1, 2 and so on in the order given, since each add takes the first free
// slot.
std::unique_ptr<TDBMRepeatingSimpKeyType> Terms(std::initializer_list<const char *> names,
                                                bool styled = false) {
    auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
    for (const char *n : names)
        list->AddTerm(TDBMBasicSimpKeyType(styled ? Styled(n) : TDBMString(n)));
    return list;
}

// The term must exist: a null pointer from an empty slot would be dereferenced here.
std::string PlainOf(const TDBMBasicSimpKeyType *t) {
    std::string out;
    return t->GetPlainText(out);
}

// Fills fields of several value kinds (string, term list, date, periodical, reprint status), so
// that copying and reading are tried on more than plain text.
TDBMReference Sample() {
    TDBMReference r(1);
    r.GetRecNum().Set(42);
    r.SetField(3, Text(Styled("A \2bold\4 title")));
    r.SetField(4, Terms({"Smith, J.", "Brown, A."}));
    auto date = std::make_unique<TDBMPubDateType>();
    TVuzDate d;
    d.SetDate(7, 5, 1998, "Spring");
    date->SetDate(d);
    r.SetField(5, std::move(date));
    r.SetField(11, std::make_unique<TDBMJournalType>(TDBMBasicSimpKeyType(TDBMString("Nature"))));
    auto reprint = std::make_unique<TDBMReprintType>();
    reprint->SetStatus(TDBMReprintType::kInFile);
    r.SetField(8, std::move(reprint));
    return r;
}

TEST(TDBMReference, CopyIsDeepAndEqual) {
    TDBMReference a = Sample();
    TDBMReference b(a);
    EXPECT_TRUE(b.IsEqualTo(a));
    EXPECT_EQ(b.GetRecNum().Get(), 42u);
    // Different pointers show that the copy has its own term list. Changing a term in the copy
    // must then leave "Smith, J." in the original.
    EXPECT_NE(b.GetField(4), a.GetField(4));
    static_cast<TDBMRepeatingSimpKeyType *>(b.GetField(4))->GetTerm(0)->SetText(TDBMString("Other"));
    EXPECT_TRUE(b.IsDifferent(a));
    EXPECT_EQ(static_cast<TDBMRepeatingSimpKeyType *>(a.GetField(4))->GetTerm(0)->GetText().GetString(),
              "Smith, J.");
    b.Assign(b);
    EXPECT_EQ(b.GetRefType(), 1) << "assigning to itself changes nothing";
}

// A value of the bare base class has no kind the copy knows how to make, so the field is absent in
// the copy instead of shared with the original.
TEST(TDBMReference, UnknownKindsAreNotCopied) {
    TDBMReference a(1);
    a.SetField(9, std::make_unique<TDBMBaseRefFieldType>());
    TDBMReference b(a);
    EXPECT_EQ(b.GetField(9), nullptr);
}

TEST(TDBMReference, EqualityIgnoresTrailingBlanksButNotStyle) {
    struct Case {
        const char *name;
        TDBMString left, right;
        int equal;
    } cases[] = {
        {"trailingBlank", TDBMString("Title"), TDBMString("Title "), 1},
        {"trailingLineFeed", TDBMString("Title"), TDBMString("Title\n"), 1},
        {"styledVsPlainSameText", Styled("Title"), TDBMString("Title"), 1},
        {"boldDiffers", Styled("\2Title\4"), Styled("Title"), 0},
        {"italicVsBold", Styled("\2Title\4"), Styled("\20Title\21"), 0},
        {"caseDiffers", TDBMString("title"), TDBMString("Title"), 0},
    };
    // The table shows what counts: trailing blanks and line feeds do not, nor does styled against
    // plain when no style is applied, but bold, italic and case do.
    for (const Case &c : cases) {
        TDBMReference a(1), b(1);
        a.SetField(3, Text(c.left));
        b.SetField(3, Text(c.right));
        EXPECT_EQ(a.IsEqualTo(b), c.equal) << c.name;
    }
    TDBMReference a(1), b(1);
    a.SetField(6, Text(TDBMString("x")));
    EXPECT_EQ(a.IsEqualTo(b), 0) << "a field present on one side only";
    // The numbers now differ, and removing field 6 takes away the one real difference, so the
    // references are equal again.
    b.GetRecNum().Set(9);
    a.RemoveField(6);
    EXPECT_EQ(a.IsEqualTo(b), 1) << "record numbers are not compared";
}

TEST(FieldValues, ComparisonsByKind) {
    TDBMRefTypeFieldType t1(1), t2(2);
    EXPECT_TRUE(t1 < t2);
    EXPECT_FALSE(t1 == t2);
    TDBMStrFieldType s("b");
    // Both directions answer 0, so for these kinds "not less" does not mean "greater or equal".
    EXPECT_EQ(s.IsLess(t2), 0) << "different kinds do not compare";
    EXPECT_EQ(t1.IsLess(s), 0);

    // Folded, "apple" comes before "BANANA". By byte value it would not, as 'B' is 66 and 'a' is
    // 97; the plain pair below is ordered that way.
    TDBMBasicSimpKeyType lower(Styled("apple")), upper(Styled("BANANA"));
    EXPECT_TRUE(lower < upper) << "styled terms order by the case-folded form";
    EXPECT_EQ(lower.CompareTextNoCase(TDBMBasicSimpKeyType(Styled("APPLE"))), 0);
    EXPECT_NE(lower.CompareText(TDBMBasicSimpKeyType(Styled("APPLE"))), 0);
    EXPECT_TRUE(TDBMBasicSimpKeyType(TDBMString("BANANA")) < TDBMBasicSimpKeyType(TDBMString("apple")))
        << "plain terms compare as they are";

    TDBMPubDateType d1, d2;
    TVuzDate a, b;
    a.SetDate(1, 1, 1990);
    b.SetDate(1, 1, 1991);
    d1.SetDate(a);
    d2.SetDate(b);
    EXPECT_TRUE(d1 < d2);
    EXPECT_TRUE(d1 > t1) << "a date compares with other kinds by kind";
    // Changes the local date after d1 was given it. d1 keeps the date without the other text, so
    // d3 differs from it.
    a.SetOtherInfo("x");
    TDBMPubDateType d3;
    d3.SetDate(a);
    EXPECT_FALSE(d1 == d3) << "the other text counts for equality";

    TDBMReprintType r1, r2;
    r1.SetStatus(1);
    r2.SetStatus(1);
    TVuzDate when;
    when.SetDate(3, 4, 2000);
    r2.SetRequestDate(when);
    // With status 1 the request date in r2 is ignored. With status 3 it counts, so the two differ
    // until r1 gets the same date.
    EXPECT_TRUE(r1 == r2) << "dates only matter on request";
    r1.SetStatus(3);
    r2.SetStatus(3);
    EXPECT_FALSE(r1 == r2);
    r1.SetRequestDate(when);
    EXPECT_TRUE(r1 == r2);
    // Equal values must be neither less nor greater, or sorting and searching by these operators
    // would go wrong.
    EXPECT_FALSE(r1 < r2);
    EXPECT_FALSE(r1 > r2);
}

TEST(FieldValues, PlainTexts) {
    std::string out = "unchanged";
    TDBMRefTypeFieldType(3).GetPlainText(out);
    // A reference type has no plain text and leaves the caller's string as it was, so a caller
    // must not take the old content for a result.
    EXPECT_EQ(out, "unchanged");
    TDBMStrFieldType(Styled("a\nb")).GetPlainText(out);
    // The line feed is dropped and not replaced by a blank, so the two lines run together.
    EXPECT_EQ(out, "ab");
    TDBMPubDateType d;
    TVuzDate v;
    v.SetMonth(5);
    v.SetOtherInfo("Spring");
    d.SetDate(v);
    d.GetPlainText(out);
    EXPECT_EQ(out, "05//Spring") << "no year gives an empty year";
}

// SortTerms answers 1 when it moved something and 0 when the list was already in order. Case is
// ignored: by byte value "brown" would come after "Smith". For three terms the last index is 2,
// and for an empty list -1.
TEST(TDBMRepeatingSimpKeyType, SortReportsAChangeOnce) {
    auto list = Terms({"Smith", "brown", "Adams"}, true);
    EXPECT_EQ(list->SortTerms(), 1);
    EXPECT_EQ(PlainOf(list->GetTerm(0)), "Adams");
    EXPECT_EQ(PlainOf(list->GetTerm(1)), "brown");
    EXPECT_EQ(list->IsEmpty(), 0);
    EXPECT_EQ(list->SortTerms(), 0);
    EXPECT_EQ(list->GetLastIndex(), 2);
    EXPECT_EQ(TDBMRepeatingSimpKeyType().GetLastIndex(), -1);
}

// A styled list with plain terms added after it (as a keyword scan adds stored terms to an
// imported list) sorts as one list, without regard to case.
TEST(TDBMRepeatingSimpKeyType, PlainAndStyledTermsSortTogether) {
    auto list = Terms({"Software", "User-Computer Interface", "cell"}, true);
    list->AddTerm(TDBMBasicSimpKeyType(TDBMString("Algorithms")));
    list->AddTerm(TDBMBasicSimpKeyType(TDBMString("zebra")));
    list->AddTerm(TDBMBasicSimpKeyType(TDBMString("Biology")));
    EXPECT_EQ(list->SortTerms(), 1);
    std::vector<std::string> sorted;
    for (int i = 0; i <= list->GetLastIndex(); ++i)
        sorted.push_back(PlainOf(list->GetTerm(i)));
    // Plain terms alone compare by byte value, which would put "cell" and "zebra" behind all the
    // capitals. In a mixed list one rule has to hold for all pairs, or the order would depend on
    // which terms happen to meet.
    EXPECT_EQ(sorted, (std::vector<std::string>{"Algorithms", "Biology", "cell", "Software",
                                                "User-Computer Interface", "zebra"}));
}

// Slots set high and low, in any order: the last used slot, clearing, and what a list
// or synonym set holds after a clear and a refill with lower slots only.
struct SlotCase {
    std::vector<int> first, second; // second is stored after a clear
};
// The cases use both ends, 0 and 255, and slots between. They refill lower, higher or the same
// slots, and one starts from an empty set, so a clear that stops short or a stale last index shows
// up.
const SlotCase kSlotCases[] = {
    {{0}, {}},       {{255}, {0}},      {{0, 255}, {1}}, {{200, 3}, {2, 7}},
    {{5, 254}, {5}}, {{128}, {255, 0}}, {{}, {9}},
};

// Works out the expected last index independently: the highest slot in the list, whatever the
// order, or -1 for none, as the classes under test answer.
int LastOf(const std::vector<int> &slots) {
    return slots.empty() ? -1 : *std::max_element(slots.begin(), slots.end());
}

TEST(TDBMSimpSynonyms, ClearAndSearchAfterHighAndLowSlots) {
    for (const SlotCase &c : kSlotCases) {
        TDBMSimpSynonyms syn;
        // GetSlot returns a reference to the slot itself, so assigning to it stores the term.
        for (int i : c.first)
            syn.GetSlot(i) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString("t" + std::to_string(i)));
        EXPECT_EQ(syn.GetLastUsedSlot(), LastOf(c.first));
        for (int i : c.first)
            ASSERT_TRUE(syn.GetSlot(i)) << i;
        syn.DeleteAll();
        EXPECT_EQ(syn.GetLastUsedSlot(), -1);
        // New terms begin with "u" and the old ones with "t", so a term left over from before the
        // clear cannot pass for a new one.
        for (int i : c.second)
            syn.GetSlot(i) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString("u" + std::to_string(i)));
        EXPECT_EQ(syn.GetLastUsedSlot(), LastOf(c.second));
        // Looks at all slots and not just the refilled ones, since a survivor in another slot is
        // the failure being sought.
        for (int i = 0; i < TDBMSimpSynonyms::kSlots; ++i) {
            bool wanted = std::find(c.second.begin(), c.second.end(), i) != c.second.end();
            ASSERT_EQ(syn.GetSlot(i) != nullptr, wanted) << "slot " << i;
            if (wanted) {
                EXPECT_EQ(syn.GetSlot(i)->GetText().GetString(), "u" + std::to_string(i));
            }
        }
    }
}

TEST(TDBMSimpSynonyms, SlotsKeepTheirPlaceAndBadIndexesHoldNothing) {
    TDBMSimpSynonyms syn;
    // This reference is held while slot 255 is filled. If filling a high slot moved the storage,
    // it would dangle.
    auto &low = syn.GetSlot(0);
    low = std::make_unique<TDBMBasicSimpKeyType>(TDBMString("low"));
    syn.GetSlot(255) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString("high"));
    EXPECT_EQ(&low, &syn.GetSlot(0)) << "a slot handed out stays where it is";
    EXPECT_EQ(low->GetText().GetString(), "low");
    // Out-of-range indexes still yield something that can be assigned to, but the value is not
    // kept: later reads find nothing and the last used slot stays 255.
    syn.GetSlot(256) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString("out"));
    syn.GetSlot(-1) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString("out"));
    EXPECT_FALSE(syn.GetSlot(256));
    EXPECT_FALSE(syn.GetSlot(-1));
    EXPECT_EQ(syn.GetLastUsedSlot(), 255);
}

TEST(TDBMRepeatingSimpKeyType, ClearCopyAndAssignAfterHighAndLowSlots) {
    for (const SlotCase &c : kSlotCases) {
        TDBMRepeatingSimpKeyType list;
        for (int i : c.first)
            ASSERT_TRUE(
                list.SetTerm(i, std::make_unique<TDBMBasicSimpKeyType>(TDBMString("t" + std::to_string(i)))));
        EXPECT_EQ(list.GetLastIndex(), LastOf(c.first));
        // Gaps are copied as gaps: for slots 3 and 200 the copy also ends at 200.
        TDBMRepeatingSimpKeyType copy(list);
        EXPECT_EQ(copy.GetLastIndex(), LastOf(c.first));
        EXPECT_TRUE(copy.IsEqualTo(list));

        TDBMRepeatingSimpKeyType refill;
        for (int i : c.second)
            refill.SetTerm(i, std::make_unique<TDBMBasicSimpKeyType>(TDBMString("u" + std::to_string(i))));
        copy = refill; // the copied high slots must not survive
        // Assignment replaces the whole list. With {0, 255} assigned from {1}, the last index must
        // drop from 255 to 1.
        EXPECT_EQ(copy.GetLastIndex(), LastOf(c.second));
        for (int i = 0; i < TDBMRepeatingSimpKeyType::kSlots; ++i) {
            bool wanted = std::find(c.second.begin(), c.second.end(), i) != c.second.end();
            ASSERT_EQ(copy.GetTerm(i) != nullptr, wanted) << "slot " << i;
        }

        // After the clear the list must act like a new one, with no term in any slot and the
        // search for a free slot starting at 0 again.
        list.RemoveAll();
        EXPECT_EQ(list.GetLastIndex(), -1);
        for (int i = 0; i < TDBMRepeatingSimpKeyType::kSlots; ++i)
            ASSERT_EQ(list.GetTerm(i), nullptr) << "slot " << i;
        // A term added after the clear goes to the first slot.
        EXPECT_EQ(list.AddTerm(TDBMBasicSimpKeyType(TDBMString("again"))), 0);
        EXPECT_EQ(list.GetLastIndex(), 0);
    }
}

TEST(TDBMRepeatingSimpKeyType, AddFillsTheFirstGapAndStopsWhenFull) {
    TDBMRepeatingSimpKeyType list;
    list.SetTerm(0, std::make_unique<TDBMBasicSimpKeyType>(TDBMString("a")));
    list.SetTerm(200, std::make_unique<TDBMBasicSimpKeyType>(TDBMString("b")));
    // Slots 0 and 200 are taken, so the first gap is 1, not the slot behind the last term.
    EXPECT_EQ(list.AddTerm(TDBMBasicSimpKeyType(TDBMString("c"))), 1);
    // The loop meets the gaps from the bottom up, so each add fills the very slot just found
    // empty, until all 256 are used.
    for (int i = 0; i < TDBMRepeatingSimpKeyType::kSlots; ++i)
        if (!list.GetTerm(i))
            list.AddTerm(TDBMBasicSimpKeyType(TDBMString("x")));
    EXPECT_EQ(list.GetLastIndex(), 255);
    // A full list refuses with -1, and SetTerm refuses index 256 with false. Neither overwrites a
    // term, as slot 200 shows.
    EXPECT_EQ(list.AddTerm(TDBMBasicSimpKeyType(TDBMString("over"))), -1);
    EXPECT_FALSE(list.SetTerm(256, std::make_unique<TDBMBasicSimpKeyType>(TDBMString("over"))));
    EXPECT_EQ(list.GetTerm(256), nullptr);
    EXPECT_EQ(list.GetTerm(200)->GetText().GetString(), "b");
}

TEST(TDBMReference, TypeFieldAndMissingFields) {
    TDBMReference r;
    EXPECT_EQ(r.GetRefType(), 0);
    // Field 1 carries the reference type: it counts as empty until SetRefType gives it a value.
    EXPECT_EQ(r.IsFieldEmpty(1), 1);
    r.SetRefType(7);
    EXPECT_EQ(r.GetRefType(), 7);
    EXPECT_EQ(r.IsFieldEmpty(1), 0);

    TDBMRefDefType type;
    for (int f : {1, 2, 3, 4, 5, 8, 11, 12}) {
        TDBMFieldDefType *def = NewFieldDef(nullptr);
        // Gives the fields different value kinds, so that each creation branch is tried. Field 12
        // gets kind 7, for which no value is made, and field 3 falls to the last case, 5.
        int kind = f == 1    ? 1
                   : f == 2  ? 2
                   : f == 4  ? 3
                   : f == 5  ? 6
                   : f == 8  ? 9
                   : f == 11 ? 8
                   : f == 12 ? 7
                             : 5;
        def->SetValueKind(kind);
        type.SetField(f, def);
    }
    r.SetField(3, Text(TDBMString("kept")));
    r.CreateMissingFields(7, &type);
    // Field 3 had a value already, so creating the missing fields must not replace it.
    EXPECT_EQ(static_cast<TDBMStrFieldType *>(r.GetField(3))->GetText().GetString(), "kept");
    EXPECT_EQ(r.GetField(2)->GetKind(), 2);
    EXPECT_EQ(r.GetField(4)->GetKind(), 3);
    EXPECT_EQ(r.GetField(5)->GetKind(), 6);
    EXPECT_EQ(r.GetField(8)->GetKind(), 9);
    EXPECT_EQ(r.GetField(11)->GetKind(), 8);
    EXPECT_EQ(r.GetField(12), nullptr) << "an unused value kind creates nothing";
    // The type does not define field 6, so nothing is made for it.
    EXPECT_EQ(r.GetField(6), nullptr);
    EXPECT_EQ(r.IsFieldEmpty(2), 1);
}

// The empty values a type's missing fields get are made when first asked for: whatever is
// done to the reference before, it must read as if they had all been made at once.
TEST(TDBMReference, MissingFieldsReadAsIfMadeAtOnce) {
    // Field 3 a string, 4 a term list, 9 a kind no value is made of in the first type; the
    // second type gives 9 a date and 3 a free text.
    auto typeOf = [](std::initializer_list<std::pair<int, int>> kinds) {
        auto type = std::make_unique<TDBMRefDefType>();
        for (auto [f, kind] : kinds) {
            TDBMFieldDefType *def = NewFieldDef(nullptr);
            def->SetValueKind(kind);
            type->SetField(f, def);
        }
        return type;
    };
    const auto first = typeOf({{3, 4}, {4, 3}, {9, 7}});
    const auto second = typeOf({{3, 5}, {9, 6}, {10, 4}});
    // Applies both types before any field is asked for, so that the values of both are still to be
    // made when a test part starts.
    auto fresh = [&] {
        TDBMReference r(2);
        r.CreateMissingFields(2, first.get());
        r.CreateMissingFields(2, second.get());
        return r;
    };
    {
        SCOPED_TRACE("the first type decides a field, a later one fills what it left");
        TDBMReference r = fresh();
        // Both types define field 3, and the first one's string wins over the second one's free
        // text. Field 9 gets its date from the second, because the first one's kind 7 makes
        // nothing.
        EXPECT_EQ(r.GetField(3)->GetKind(), TDBMBaseRefFieldType::kKindString);
        EXPECT_EQ(r.GetField(9)->GetKind(), TDBMBaseRefFieldType::kKindPubDate);
        EXPECT_EQ(r.GetField(10)->GetKind(), TDBMBaseRefFieldType::kKindString);
        EXPECT_EQ(r.GetField(5), nullptr);
        EXPECT_EQ(r.IsFieldEmpty(4), 1);
    }
    {
        SCOPED_TRACE("a field removed or set before it was asked for");
        TDBMReference r = fresh();
        // Removing must also cancel a value not made yet, or the field would reappear on the next
        // GetField.
        r.RemoveField(3);
        r.SetField(4, Terms({"Smith, J."}));
        EXPECT_EQ(r.GetField(3), nullptr);
        EXPECT_EQ(r.GetField(4)->IsEmpty(), 0);
        // Field 3 is absent now, so this call decides it anew: it becomes free text, where the
        // first type had made it a string.
        r.CreateMissingFields(2, second.get());
        EXPECT_EQ(r.GetField(3)->GetKind(), TDBMBaseRefFieldType::kKindFreeText)
            << "made again as a field now absent";
    }
    {
        SCOPED_TRACE("copies and comparisons");
        TDBMReference r = fresh();
        TDBMReference made = fresh();
        // Asking for each field once forces its value to be made, which gives a fully built
        // reference to compare with the untouched one.
        for (int f = 1; f <= TDBMReference::kFieldCount; ++f)
            made.GetField(f);
        // Compared both ways, because either side may be the one whose values are still to be
        // made.
        EXPECT_TRUE(r.IsEqualTo(made));
        EXPECT_TRUE(made.IsEqualTo(r));
        TDBMReference copy(r);
        // Changing the copy must not reach the original, even though the value was still unmade
        // when the copy was taken.
        static_cast<TDBMStrFieldType *>(copy.GetField(3))->SetText(TDBMString("changed"));
        EXPECT_FALSE(copy.IsEqualTo(r));
        EXPECT_EQ(static_cast<TDBMStrFieldType *>(r.GetField(3))->GetText().GetString(), "");
    }
    {
        SCOPED_TRACE("a read's preparation");
        TDBMReference r = fresh();
        TDBMRefRequest authors;
        authors.Set(4, 1);
        // With 1 as second argument the fields not requested are kept; with 0, below, they go as
        // well, whether made or not.
        r.PrepareForRead(authors, 1);
        EXPECT_EQ(r.GetField(4), nullptr) << "a requested term list goes, made or not";
        EXPECT_NE(r.GetField(3), nullptr);
        r.PrepareForRead(authors, 0);
        EXPECT_EQ(r.GetField(3), nullptr);
        EXPECT_EQ(r.GetField(10), nullptr);
    }
}

// Field values reuse the blocks their thread freed: values made on threads that have ended,
// freed on another thread and made again must never share a block with a live value.
TEST(FieldValues, BlocksFreedOnOtherThreadsAreNeverShared) {
    // Type, title and year all follow from n, so a block shared by two references would show as a
    // wrong title or type.
    auto make = [](int n) {
        auto r = std::make_unique<TDBMReference>(n % 30 + 1);
        r->SetField(3, Text(TDBMString("title " + std::to_string(n))));
        r->SetField(4, Terms({"Author A", "Author B"}));
        auto date = std::make_unique<TDBMPubDateType>();
        TVuzDate d;
        d.SetYearWithCentury(int16_t(1900 + n % 100), 0);
        date->SetDate(d);
        r->SetField(5, std::move(date));
        return r;
    };
    auto title = [](const TDBMReference &r) {
        return static_cast<TDBMStrFieldType *>(r.GetField(3))->GetText().GetString();
    };
    constexpr int kThreads = 4, kEach = 300;
    std::vector<std::vector<std::unique_ptr<TDBMReference>>> made(kThreads);
    std::vector<std::thread> workers;
    // Each worker fills just its own inner list, and the outer one already has its full size, so
    // no lock is needed.
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            // Some made and freed at once, so that the worker's kept blocks are handed out again.
            for (int i = 0; i < kEach; ++i) {
                // Freed at the end of each round, so the next round on this thread can reuse its
                // blocks. For -1 the type is -1 % 30 + 1 = 0, and the year is 1899.
                auto scratch = make(-1);
                made[size_t(t)].push_back(make(t * kEach + i));
            }
        });
    // All workers have ended before anything is freed here, so the blocks now belong to threads
    // that no longer exist.
    for (std::thread &w : workers)
        w.join();
    // Freed here, every second one, and made again here from the blocks just freed.
    std::vector<std::unique_ptr<TDBMReference>> again;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; i += 2) {
            made[size_t(t)][size_t(i)].reset();
            // Numbers from 100000 up cannot match a survivor's title, as those end at 1199.
            again.push_back(make(100000 + t * kEach + i));
        }
    // The odd entries were never freed. If a new reference had been given one of their blocks, its
    // title or type would have changed.
    for (int t = 0; t < kThreads; ++t)
        for (int i = 1; i < kEach; i += 2) {
            const TDBMReference &r = *made[size_t(t)][size_t(i)];
            ASSERT_EQ(title(r), "title " + std::to_string(t * kEach + i));
            EXPECT_EQ(r.GetRefType(), (t * kEach + i) % 30 + 1);
            EXPECT_EQ(static_cast<TDBMRepeatingSimpKeyType *>(r.GetField(4))->GetLastIndex(), 1);
        }
    // The loops run in the same order as the refill, so k pairs each new reference with its
    // number.
    size_t k = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; i += 2)
            ASSERT_EQ(title(*again[k++]), "title " + std::to_string(100000 + t * kEach + i));
}

// The request covers the author list but not the title. With 1 as second argument the title's
// value object stays in place, marked empty; with 0 it is deleted.
TEST(TDBMReference, ReadPreparation) {
    TDBMReference r = Sample();
    TDBMRefRequest ids(TDBMRefRequest::kIdAuthorsDate);
    r.PrepareForRead(ids, 1);
    EXPECT_EQ(r.GetField(4), nullptr) << "requested term lists are deleted";
    ASSERT_NE(r.GetField(3), nullptr);
    EXPECT_EQ(r.GetField(3)->IsEmpty(), 1) << "other fields are kept, marked empty";
    r.PrepareForRead(ids, 0);
    EXPECT_EQ(r.GetField(3), nullptr);
}

TEST(TDBMRefRequest, PresetsAndCover) {
    TDBMRefRequest all(TDBMRefRequest::kAll), list(TDBMRefRequest::kListFields),
        idOnly(TDBMRefRequest::kIdOnly), none;
    EXPECT_EQ(list.Get(3), 1);
    EXPECT_EQ(list.Get(6), 0);
    // One request is covered by another when everything it asks for is in the other, so the
    // direction matters, and an empty request is covered by any.
    EXPECT_EQ(idOnly.IsCoveredBy(list), 1);
    EXPECT_EQ(list.IsCoveredBy(idOnly), 0);
    EXPECT_EQ(list.IsCoveredBy(all), 1);
    EXPECT_EQ(none.IsCoveredBy(idOnly), 1);
    TDBMRefRequest copy;
    copy.Assign(list);
    // Covered in both directions means that both ask for the same fields.
    EXPECT_EQ(copy.IsCoveredBy(list), 1);
    EXPECT_EQ(list.IsCoveredBy(copy), 1);
}

TEST(TDBMSimpkeyContainsResult, SerialisesCountAndNumbers) {
    TDBMSimpkeyContainsResult r;
    r.Add(7);
    r.Add(0x01020304);
    VLArchive out;
    r.Serialize(out);
    // The count comes first in two bytes, then four bytes per number, low byte first: 7 becomes 7
    // 0 0 0 and 0x01020304 becomes 4 3 2 1. The length 10 is given because the text contains zero
    // bytes, where a plain literal would end.
    EXPECT_EQ(out.Buffer(), std::string("\2\0\7\0\0\0\4\3\2\1", 10));
    VLArchive in(out.Buffer());
    TDBMSimpkeyContainsResult back;
    // A number from before must be gone after reading: Serialize replaces the content and does not
    // add to it.
    back.Add(99);
    back.Serialize(in);
    EXPECT_EQ(back, r);
}

// ---- definitions ----

TEST(TDBMFieldDefType, NumberedLabels) {
    TDBMFieldDefType kw;
    kw.SetLabel("Keywords");
    std::string out;
    // The second argument asks for the number and the last one puts it in front of the label.
    // Numbers below 10 get a leading zero.
    EXPECT_EQ(kw.GetLabelText(7, 1, out, 1), "[07] Keywords");
    EXPECT_EQ(kw.GetLabelText(7, 1, out, 0), "Keywords [07]");
    EXPECT_EQ(kw.GetLabelText(7, 0, out, 1), "Keywords");
    TDBMFieldDefType vol;
    vol.SetLabel("Volume");
    EXPECT_EQ(vol.GetLabelText(12, 1, out, 1), "[12] Volume");
}

TEST(TDBMRefDefType, FieldOrderWalkAndInsert) {
    TDBMRefDefType t;
    // SetFieldAt takes the field first and the position second; here they are equal.
    for (int i = 1; i <= 37; ++i)
        t.SetFieldAt(i, i);
    int visited = 0;
    int f = 0;
    // f is both start and result: 0 begins the walk, and after the last field it is 0 again, so
    // the same variable can start another walk.
    while (t.GetNextField(f) != 0)
        ++visited;
    EXPECT_EQ(visited, 37);
    EXPECT_EQ(f, 0);

    TDBMRefDefType u;
    for (int i = 1; i <= 33; ++i)
        u.SetFieldAt(i, i);
    TDBMFieldDefType *def34 = NewFieldDef(nullptr);
    // The field needs a definition here, because inserting it into the order also marks that
    // definition as in use.
    u.SetField(34, def34);
    EXPECT_EQ(u.InsertFieldAfter(33, 34), 1);
    EXPECT_EQ(u.GetFieldAt(34), 34);
    EXPECT_EQ(def34->GetInUse(), 1);
    EXPECT_EQ(u.InsertFieldAfter(33, 34), 34) << "already present: its position, no change";
    // Field 35 goes to position 3, straight after field 2, and field 3 moves on to position 4.
    EXPECT_EQ(u.InsertFieldAfter(2, 35), 1);
    EXPECT_EQ(u.GetFieldAt(3), 35);
    EXPECT_EQ(u.GetFieldAt(4), 3);
    // Field 99 is not in the order, so there is no place to insert after. The answer is 38, one
    // past the last position.
    EXPECT_EQ(u.InsertFieldAfter(99, 36), 38) << "unknown predecessor";
}

TEST(TDBMRefDefType, CopyIsDeep) {
    TDBMRefDefType src;
    src.SetLabel("Journal Article");
    TDBMFieldDefType *def = NewFieldDef(nullptr);
    def->SetLabel("Title");
    def->SetKeyKind(8);
    def->SetIsAuthorField(1);
    src.SetField(3, def);
    src.SetFieldAt(3, 1);
    TDBMRefDefType copy;
    copy.CopyFrom(src);
    // Changing the copy's label must not reach the source, so the field definitions themselves are
    // copied. The field order and key kind come along, but the author mark does not.
    copy.GetField(3)->SetLabel("Changed");
    EXPECT_EQ(src.GetField(3)->GetLabel(), "Title");
    EXPECT_EQ(copy.GetLabel(), "Journal Article");
    EXPECT_EQ(copy.GetFieldAt(1), 3);
    EXPECT_EQ(copy.GetField(3)->GetKeyKind(), 8);
    EXPECT_EQ(copy.GetField(3)->GetIsAuthorField(), 0) << "set only when a definition is read";
}

TEST(TDBMDatabaseDef, PoolThenHeap) {
    TDBMDatabaseDef def(true);
    std::vector<TDBMFieldDefType *> entries;
    // Asks for one entry more than the pool holds. Entries 0 to 1294 come from the pool, and the
    // one after them has to come from the heap.
    for (int i = 0; i < TDBMFieldDefHeapType::kEntries + 1; ++i)
        entries.push_back(NewFieldDef(def.GetFieldDefPool()));
    EXPECT_FALSE(entries[0]->IsFromHeap());
    EXPECT_FALSE(entries[1294]->IsFromHeap());
    EXPECT_TRUE(entries[1295]->IsFromHeap());
    // Hand them to types so that the definition frees them the right way.
    for (int t = 1; t <= 35; ++t) {
        auto type = std::make_unique<TDBMRefDefType>();
        for (int f = 1; f <= 37; ++f)
            type->SetField(f, entries[static_cast<size_t>((t - 1) * 37 + f - 1)]);
        def.SetRefType(t, std::move(type));
    }
    // This entry was given to no type, so nothing else frees it.
    FreeFieldDef(entries[1295]);
}

TEST(TDBMDatabaseDef, TypeOrderAndTexts) {
    TDBMDatabaseDef def;
    int t = 0, n = 0;
    // The walk starts from 0 and ends at 0, as with the fields of a type, and visits all 35
    // numbers although no type has been stored yet.
    while (def.GetNextRefType(t) != 0)
        ++n;
    EXPECT_EQ(n, 35);
    std::string s;
    EXPECT_EQ(def.GetReprintStatusText(s, 2), "Not in File");
    // Numbers outside the known ones give an empty text, here status 4 and, below, periodical form
    // 4.
    EXPECT_EQ(def.GetReprintStatusText(s, 4), "");
    EXPECT_EQ(def.GetPeriodicalFormName(s, 1, 0), "Standard Abbreviation");
    // The last argument chooses the short form of the name.
    EXPECT_EQ(def.GetPeriodicalFormName(s, 1, 1), "Std. Abrev.");
    EXPECT_EQ(def.GetPeriodicalFormName(s, 4, 1), "");
    // A type that was never stored counts as not in use. Number 36, past the last type, gives
    // null.
    EXPECT_EQ(def.IsRefTypeInUse(3), 0);
    auto type = std::make_unique<TDBMRefDefType>();
    type->SetInUse(1);
    def.SetRefType(3, std::move(type));
    EXPECT_EQ(def.IsRefTypeInUse(3), 1);
    EXPECT_EQ(def.GetRefType(36), nullptr);
}

} // namespace
