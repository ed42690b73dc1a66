// New reference IDs: the texts they are made from, handed to the reference-ID key.
#include "database/model/TDBMRefIDMaker.h"

#include "TVuzDate.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMSimpKey.h"

TDBMString ReferenceIDYearText(const TDBMReference &ref) {
    // A missing field and one of another type both end up null here, as dynamic_cast passes null
    // through, so either gives the empty text.
    const auto *date = dynamic_cast<const TDBMPubDateType *>(ref.GetField(TDBMReference::kFieldPrimaryDate));
    if (!date)
        return TDBMString();
    TString text;
    FormatDateYear(text, date->GetDate().GetYear(), 1);
    return TDBMString(text.c_str());
}

TDBMString ReferenceIDAuthorText(const TDBMReference &ref) {
    const auto *authors =
        dynamic_cast<const TDBMRepeatingSimpKeyType *>(ref.GetField(TDBMReference::kFieldAuthors));
    const TDBMBasicSimpKeyType *first = authors ? authors->GetTerm(0) : nullptr;
    // Covers a missing author list, a null first term and an empty one; later authors are not
    // tried.
    if (!first || first->IsEmpty())
        return TDBMString();
    return first->GetText();
}

int MakeNewReferenceID(TDBMSimpKey &key, const TDBMReference &ref, bool numeric, TDBMBasicSimpKeyType &out) {
    if (numeric)
        return key.ProposeNumericReferenceID(out);
    // An empty year or author does not stop the proposal: the key gets the texts as they are, and
    // its code is returned unchanged.
    return key.ProposeReferenceID(ReferenceIDYearText(ref).GetString(), ReferenceIDAuthorText(ref), out);
}
