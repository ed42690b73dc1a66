/*
 * Recognises placeholder and add-in fields by testing the field type first and the code text
 * second, and inserts the word processor's table of figures.
 */
#include "BibliographyFields.h"

#include "CitationFieldCodes.h"
#include "DocumentObject.h"
#include "FigureFields.h"

#include <array>

namespace penroost {

using namespace wordproc;

const std::u16string &PlaceholderText(PlaceholderKind kind) {
    // The order of the texts must follow the values of PlaceholderKind, which index this array.
    static const std::array<std::u16string, 4> kTexts{u"[Insert Reference List here", u"[Insert Figures here",
                                                      u"[Insert Tables here", u"[Insert Figure Legends here"};
    // A kind outside the array falls back to the reference list text; a negative one turns into a
    // huge size_t and is caught by the same test.
    return kTexts[static_cast<size_t>(kind) < kTexts.size() ? kind : kPlaceholderReferenceList];
}

bool IsPlaceholderField(Field &field, PlaceholderKind kind) {
    if (field.Type() != wdFieldMacroButton)
        return false;
    auto code = field.Code();
    return code && code->Text().find(PlaceholderText(kind)) != std::u16string::npos;
}

PlaceholderKind ListPlaceholderOf(int kind) {
    return kind == kTable ? kPlaceholderTables : kPlaceholderFigures;
}

bool IsSiblingAddinField(const WTDocumentImp &doc, Field &field) {
    if (field.Type() != wdFieldAddin)
        return false;
    const std::u16string code = field.Code()->Text();
    return code.empty() || code.starts_with(FamilyCodePrefix(doc.Prefixes().addinKeyword));
}

std::shared_ptr<Field> AddTableOfFigures(Range &at) {
    return at.GetFields()->Add(at, wdFieldTOC, u"\\h \\z \\n \\c \"Figure\"");
}

} // namespace penroost
