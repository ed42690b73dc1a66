/*
 * Decides whether a field counts as a citation, converts older citation fields in place, and turns
 * citations back into plain text. AcceptCitationField tries the cheap answers first and leaves
 * conversion to the end. Conversion reads the old text, hands it to the installed matcher and
 * rewrites the field only when that reports a full match.
 */
#include "Unformat.h"

#include "DocumentObject.h"
#include "DocumentXml.h"
#include "FieldObjects.h"
#include "WordFieldHosts.h"

namespace penroost {

using namespace wordproc;

namespace {

CitationMatcher &Matcher() {
    static CitationMatcher matcher;
    return matcher;
}

// The deleter does nothing: the caller still owns the field, so no copy of this pointer may
// outlive it.
std::shared_ptr<Field> Shared(Field &field) {
    return std::shared_ptr<Field>(&field, [](Field *) {});
}

} // namespace

void SetCitationMatcher(CitationMatcher matcher) {
    Matcher() = std::move(matcher);
}

bool ConvertOldCitationField(WTDocumentImp &doc, Field &field) {
    const FieldPrefixes k = doc.Prefixes();
    std::u16string text;
    {
        WordOlderFieldHost older(Shared(field), doc.GetWordDocument());
        if (!ReadOlderCitationText(older, k.addinKeyword.size(), text))
            return false;
    }
    std::vector<WT::Citation> citations;
    auto where = GetWholeFieldRange(field);
    const TempCitationParser parser;
    DocumentState &state = doc.GetState();
    // With no matcher installed the outcome is a skip, and the field is not converted.
    const int outcome =
        Matcher() ? Matcher()(doc, parser, text, citations, *where, state.skipAll) : int{kMatchSkipped};
    switch (outcome) {
    case kMatchAll: {
        field.SetData({});
        const CStyledString shown(parser.FormatCitationGroup(citations));
        WriteStyledText(*GetResultRangeForWriting(field), shown, GetBaseFont(*field.Code()));
        WordCitationFieldHost host(Shared(field));
        StoreCitationXml(host, WriteCitationXml(citations), k);
        field.Update();
        return true;
    }
    case kMatchCancelled:
        // Cancelling leaves by exception, because false would only mean that this field is not a
        // citation.
        throw UserCancelled();
    case kMatchSkipAll:
        // Kept in the document's state, so the matcher is given it with later fields as well.
        state.skipAll = 1;
        return false;
    default:
        return false;
    }
}

bool WTDocumentImp::AcceptCitationField(Field &field) {
    if (IsCitationField(field))
        return true;
    if (IsWord2007CitationField(field))
        return AskConvertWord2007Citations();
    if (field.Type() != wdFieldAddin)
        return false;
    // Bibliography, figure and data fields of the family, and the other product's
    // citations, are no citations of this scan and never older fields.
    auto code = field.Code();
    if (!code || IsFamilyCode(wdFieldAddin, code->Text(), FamilyCodePrefix(Prefixes().addinKeyword)))
        return false;
    return ConvertOldCitationField(*this, field);
}

void WTFormattedCitation::Unformat(const std::u16string *text) {
    // A null text keeps the result as shown. New text has to be written before Unlink, while the
    // field still has a result and a code to take the font from.
    if (text)
        WriteStyledText(*GetResultRangeForWriting(F()), CStyledString(*text), GetBaseFont(*F().Code()));
    F().Unlink();
    m_field.reset();
}

} // namespace penroost
