// Figure and table fields: add-in fields whose code is the figure code of their kind and
// the figure's XML, their list fields, the cross-references (REF fields) that point into
// them, their numbers, the lock of their linked pictures, and the bookmarks saved while a
// figure is moved.
#pragma once

#include "AddinRecords.h"
#include "DocumentObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace penroost {

enum FigureKind : int { kFigure = 0, kTable = 1 };

// The ADDIN keyword text and "QV.FIGURE " / "QV.TABLE " (any kind but 1 is a figure).
const std::u16string &GetFigureFieldCode(const WTDocumentImp &doc, int kind);
// ... and "QV.FIGURES " / "QV.TABLES ".
const std::u16string &GetFigureListFieldCode(const WTDocumentImp &doc, int kind);
std::u16string BuildFigureFieldCode(const WTDocumentImp &doc, const WT::Figure &figure);

bool IsFigureField(const WTDocumentImp &doc, wordproc::Field &field, int kind);
bool IsFigureListField(const WTDocumentImp &doc, wordproc::Field &field, int kind);

// The fields that pass a test, over every story in story and field order.
class FieldFinder {
public:
    std::shared_ptr<wordproc::Field> First();
    std::shared_ptr<wordproc::Field> Next(const wordproc::Field &after);

protected:
    FieldFinder(WTDocumentImp &doc, std::function<bool(wordproc::Field &)> test)
        : m_doc(doc), m_test(std::move(test)) {}

private:
    WTDocumentImp &m_doc;
    std::function<bool(wordproc::Field &)> m_test;
};

// Figure fields of one kind.
class FigureFieldFinder : public FieldFinder {
public:
    FigureFieldFinder(WTDocumentImp &doc, int kind);
};

// REF fields (the kind is taken, not used).
class CrossReferenceFieldFinder : public FieldFinder {
public:
    CrossReferenceFieldFinder(WTDocumentImp &doc, int kind);
};

struct FigureReference {
    std::shared_ptr<wordproc::Field> reference; // the REF field
    std::shared_ptr<wordproc::Field> figure;    // the figure it is paired with, or none
};

// Pairs each figure field with the first REF field pointing into it; false (outputs
// empty) when the document has no figure field of the kind.
bool CollectFigureReferences(WTDocumentImp &doc, int kind, std::vector<FigureReference> &references,
                             std::vector<std::shared_ptr<wordproc::Field>> &unreferenced);
// The index of the first figure whose result holds the bookmark, or figures.size().
size_t FindFigureForBookmark(const wordproc::Bookmark &bookmark,
                             const std::vector<std::shared_ptr<wordproc::Field>> &figures);
std::shared_ptr<wordproc::Field> FindFigureField(WTDocumentImp &doc, const WT::Figure &figure);
// 1-based number among the figure fields of the figure's kind, -1 when not among them.
int GetFigureNumber(const wordproc::Field *field, WTDocumentImp &doc, const WT::Figure &figure);
// The figure record of a figure field (its XML read in the case it was stored with).
bool ParseFigureField(const WTDocumentImp &doc, wordproc::Field &field, WT::Figure &figure);
std::shared_ptr<wordproc::Field> FindFirstSequenceField(wordproc::Range &range);

// Bookmarks inside a range, saved as offsets from its start and put back at a range.
class CSavedBookmarks {
public:
    void Collect(wordproc::Document &doc, const wordproc::Range &range);
    // Also the bookmarks that only overlap the range (start and end offsets may then lie
    // outside it).
    void CollectTouching(wordproc::Document &doc, const wordproc::Range &range);
    void Restore(wordproc::Document &doc, const wordproc::Range &range) const;
    struct Saved {
        std::u16string name;
        int start, end;
    };
    std::vector<Saved> saved;
};

// Locks every LINK field inside the figure and table fields while a command rearranges
// them; unlocks them when it ends.
class CFigureLinkLock {
public:
    explicit CFigureLinkLock(WTDocumentImp &doc) : m_doc(doc) { Apply(true); }
    ~CFigureLinkLock() { Apply(false); }
    CFigureLinkLock(const CFigureLinkLock &) = delete;
    CFigureLinkLock &operator=(const CFigureLinkLock &) = delete;

private:
    void Apply(bool locked);
    WTDocumentImp &m_doc;
};

} // namespace penroost
