// Field groups and search keys: what a search line's field group (kind 1, codes 1..12)
// or generic field (kind 2, fields 1..37) means to the engine: whether the line is
// answered from a term index, which key kinds are searched in which order, which fields
// a record test reads and tests, and which fields the word index covers.
//
// Group codes: 1 Authors, 2 Keywords, 3 Periodical, 4 Year, 5 Titles, 6 RefType,
// 7 Pend Reprint, 8 Reprint Stat, 9 Reference Index, 10 Ref ID, 11 All Indexed Fields,
// 12 All Non-Indexed Text Fields. Key kind 0 stands for the reference indexes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TDBMDataBase;
class TDBMRefRequest;

namespace rte {
enum Group {
    kGroupAuthors = 1,
    kGroupKeywords = 2,
    kGroupPeriodical = 3,
    kGroupYear = 4,
    kGroupTitles = 5,
    kGroupRefType = 6,
    kGroupPendReprint = 7,
    kGroupReprintStat = 8,
    kGroupRefIndex = 9,
    kGroupRefID = 10,
    kGroupAllIndexed = 11,
    kGroupAllNonIndexed = 12,
};
constexpr int kFieldCount = 37;
constexpr uint8_t kReadIndexed = 255, kReadText = 1;
} // namespace rte

bool IsIndexed(int kind, int code);
bool IsWordIndexedField(int field);
// The key kind the database's definition gives a field of the generic type (0: none).
int FieldKeyKind(const TDBMDataBase *db, int field);
// The authors key kind of a database: the kind of field 4 (1 when it names none).
int AuthorsKeyKind(const TDBMDataBase *db);

class TRTEGeneralToSpecific {
public:
    virtual ~TRTEGeneralToSpecific() = default;
    void Init(const TDBMDataBase *db, int kind, int code);
    // 0, or rte::kWalkerNotInitialised / kWalkerNoCode / kNoKeyKind / kNoFurtherKeyKind.
    int FirstKeyKind(int &keyKind);
    int NextKeyKind(int &keyKind);
    // 0, or rte::kNoFields / kNoFurtherField (and the walker codes).
    int FirstField(int &field);
    int NextField(int &field);

    // Every key kind / field of a line, in walk order.
    static std::vector<int> KeyKinds(const TDBMDataBase *db, int kind, int code);
    static std::vector<int> Fields(int kind, int code);
    // True when any field of the line is in the set (bit f for field f).
    static bool FieldsIntersect(int kind, int code, uint64_t fieldSet);
    // The fields of the line as such a set.
    static uint64_t FieldMask(int kind, int code);
    // Writes the read marks of a line into a read request.
    static void MarkFieldsToRead(int kind, int code, TDBMRefRequest &request);
    // True when every field marked in the request is word-indexed (also when none is).
    static bool AllMarkedFieldsWordIndexed(const TDBMRefRequest &request);

private:
    int Check() const;
    const TDBMDataBase *fDatabase = nullptr;
    int fKind = 0;
    int fCode = 0;
    std::vector<int> fKeyKinds;
    std::vector<int> fFields;
    size_t fKeyPos = 0;
    size_t fFieldPos = 0;
};
