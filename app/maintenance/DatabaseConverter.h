// Copying a whole database of any kind (an older native one, the old format, a sibling
// product's, a test's memory database) into a new native database: its definition, its sort
// order and every reference, in record order. The old-format and sibling conversions run it
// behind their dialogs.
//
// Fields keep their numbers where the destination's field of that number holds values of
// their kind. The others (an old database's keywords in field 6, where the native notes
// are) move to a free field of their kind, the one of the same label first ("Keywords"),
// and the definition's labels move with them; a value no field of its kind is left for is
// kept as text in a free text field.
//
// Nothing is lost silently: a reference that cannot be read is counted and passed over (the
// caller reports the count); a reference that cannot be written stops the copy with the
// write's code, since every later one would fail alike. A progress callback after each
// reference may stop the copy (12050); the caller decides whether that was a cancel or a quit.
//
// Ownership: the caller owns both databases, open (the destination for writing).
// Thread: user-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "database/model/TDBMDefinition.h"

class TDBMDataBase;
class TDBMReference;

// Destination field of each source field of one reference type (index 1..37; 0: none).
using CFieldMap = std::array<int, TDBMRefDefType::kFields + 1>;

struct CConversionCounts {
    long total = 0;          // references of the source
    long done = 0;           // references taken from the source (read or not)
    long added = 0;          // references written to the destination
    long readFailures = 0;   // references that could not be read
    long unplacedValues = 0; // values no field of the destination was left for
};

class CDatabaseConverter {
public:
    // After each reference: (done, total); false stops the copy.
    using Progress = std::function<bool(long done, long total)>;

    void SetProgress(Progress progress) { m_progress = std::move(progress); }
    // Applied to every reference read before it is written (e.g. a chosen reprint status).
    using Transform = std::function<void(TDBMReference &)>;
    void SetTransform(Transform transform) { m_transform = std::move(transform); }

    // The destination's definition takes the source's types, labels and flags; type 33 and
    // fields 1 and 2 stay included (and the two fields mandatory); field orders are kept.
    // 0 or the save's code.
    int CopyDefinition(const TDBMDatabaseDef &source, TDBMDatabaseDef &destination);
    // Gives the destination the sort order (six words) and rebuilds its sort-order index.
    int ApplySortOrder(TDBMDataBase &destination, const int32_t order[6]);
    // Copies every reference; 0, the failed write's code, or 12050 when stopped. A source
    // with unreadable references still answers 0: see Counts().readFailures.
    int CopyReferences(TDBMDataBase &source, TDBMDataBase &destination);

    const CConversionCounts &Counts() const { return m_counts; }

    // Where the fields of a source type go in the destination's type of the same number.
    static CFieldMap MapFields(const TDBMRefDefType &from, const TDBMRefDefType *to);
    // Moves the reference's values to the fields the map gives them (a value that its new
    // field cannot hold becomes text); answers how many values found no field.
    static int MapReference(const TDBMDatabaseDef *sourceDef, const TDBMDatabaseDef *destDef,
                            TDBMReference &ref);

private:
    Progress m_progress;
    Transform m_transform;
    CConversionCounts m_counts;
};
