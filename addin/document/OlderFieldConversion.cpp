/*
 * Replaces an older citation field with a current one in three stages: read its temporary citation
 * text, have the installed matcher resolve it, then write the citations back as visible text and
 * stored XML. The field is changed here only on a full match.
 */
#include "OlderFieldConversion.h"

#include "CitationWriter.h"
#include "DocumentObject.h"
#include "DocumentXml.h"
#include "FieldRanges.h"
#include "WordFieldHosts.h"

namespace penroost {

using namespace wordproc;

namespace {

CitationMatcher &Matcher() {
    static CitationMatcher matcher;
    return matcher;
}

std::shared_ptr<Field> Shared(Field &field) {
    // The caller keeps ownership, so the deleter does nothing; the pointer must not outlive the
    // field.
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
    const int outcome =
        Matcher() ? Matcher()(doc, parser, text, citations, *where, state.skipAll) : int{kMatchSkipped};
    switch (outcome) {
    case kMatchAll: {
        // The old data is cleared before the new text and XML are written.
        field.SetData({});
        const CStyledString shown(parser.FormatCitationGroup(citations));
        WriteStyledText(*GetResultRangeForWriting(field), shown, GetBaseFont(*field.Code()));
        WordCitationFieldHost host(Shared(field));
        StoreCitationXml(host, WriteCitationXml(citations), k);
        field.Update();
        return true;
    }
    case kMatchCancelled:
        throw UserCancelled();
    case kMatchSkipAll:
        // Kept in the document state, so the matcher receives it with later fields too.
        state.skipAll = 1;
        return false;
    default:
        return false;
    }
}

} // namespace penroost
