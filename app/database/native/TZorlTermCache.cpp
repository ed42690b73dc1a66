// What a term key remembers of its terms.
#include "database/native/TZorlTermCache.h"

size_t TZorlTermCache::MemoryBytes() const {
    return bytes + texts.MemoryBytes() + records.MemoryBytes() + forms.size() * kCacheNode +
           forms.bucket_count() * sizeof(void *);
}

void TZorlTermCache::Clear() {
    texts.Clear();
    ClearRecords();
}

void TZorlTermCache::ClearRecords() {
    records.clear();
    // Assigning an empty map gives its buckets back as well.
    forms = {};
    bytes = 0;
    absentForm.clear();
}

void TZorlTermCache::ForgetTerm(uint32_t term) {
    // New terms take numbers above every stored one: only a change to a term that may have
    // been matched before ends the remembered matches.
    if (term <= highestMatched)
        ++matchStamp;
    texts.Forget(term);
    records.erase(term);
}

void TZorlTermCache::ForgetForm(std::string_view stem) {
    if (auto it = forms.find(stem); it != forms.end())
        forms.erase(it);
}
