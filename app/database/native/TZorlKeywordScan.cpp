// The native database's keyword scan of free text.
#include "database/native/TZorlKeywordScan.h"

#include <memory>
#include <string>
#include <vector>

#include "database/model/TDBMReference.h"
#include "database/native/TZorlDBContext.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/cScanKey.h"

// Runs the program-wide scanner over free text inside a read bracket and gathers the keywords
// found in a list. One method scans a single value into the caller's list, another goes through a
// reference's fields and puts the finished list back. Sorting works on the reference's own list
// and opens no bracket.
int TZorlKeywordScan::ScanField(TDBMBaseRefFieldType &value, TDBMRepeatingSimpKeyType *&keywords) {
    int rc = 0;
    TZorlHandlerBracket bracket(*fDb.GetTransactionHandler(), TZorlHandlerBracket::kRead, rc);
    // Leaves before a list is made, so a null `keywords` stays null here.
    if (rc)
        return 0;
    std::vector<std::string> found;
    if (!keywords)
        keywords = new TDBMRepeatingSimpKeyType();
    keywords->SetEmpty(0);
    int added = cScanKey::Get().Scan(fDb, fKeywords, value, *keywords, found);
    bracket.End(rc);
    return added;
}

int TZorlKeywordScan::ScanReference(TDBMReference &ref) {
    int rc = 0;
    TZorlHandlerBracket bracket(*fDb.GetTransactionHandler(), TZorlHandlerBracket::kRead, rc);
    if (rc)
        return rc;
    // The scans fill a copy, so the reference keeps its old keyword field until SetField below; a
    // field that is absent or of another type starts from a new list.
    std::unique_ptr<TDBMRepeatingSimpKeyType> list;
    if (auto *existing =
            dynamic_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(TDBMReference::kFieldKeywords)))
        list = std::make_unique<TDBMRepeatingSimpKeyType>(*existing);
    else
        list = std::make_unique<TDBMRepeatingSimpKeyType>();
    std::vector<std::string> found;
    int added = 0;
    for (int f = 1; f <= TDBMReference::kFieldCount; ++f) {
        const TDBMBaseRefFieldType *v = ref.GetField(f);
        if (v && v->GetKind() == TDBMBaseRefFieldType::kKindFreeText && !v->IsEmpty())
            added += cScanKey::Get().Scan(fDb, fKeywords, *v, *list, found);
    }
    if (added)
        list->SetEmpty(0);
    ref.SetField(TDBMReference::kFieldKeywords, std::move(list));
    bracket.End(rc);
    return added;
}

int TZorlKeywordScan::SortKeywordField(TDBMReference &ref) {
    auto *list = dynamic_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(TDBMReference::kFieldKeywords));
    // Without a keyword list the answer is 0 and the reference stays as it was.
    return list ? list->SortTerms() : 0;
}
