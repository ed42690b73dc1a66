// TZorlTermCache: what one term key remembers of its terms between calls: the texts ReadTerm
// handed out (by term number and the attribute asked for), the term records as stored with
// the synonym an equal lookup matched in them, and the key forms equal lookups found with
// their term. A reference names its terms by number and every stored term is looked up by
// its text, so reading or storing references would otherwise read (and convert) each term
// record again.
//
// Contract: the key keeps it valid (forgets it when the files were opened again, forgets a
// term it writes or deletes) and keeps it within its share of the cache budget.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/model/TDBMString.h"
#include "database/native/TermNumberMap.h"
#include "database/native/TermTextCache.h"

class TZorlTermCache {
public:
    // A term record as stored, and the key form an equal lookup matched in it last with the
    // text and attribute that match gave (no form: none yet).
    struct Record {
        std::vector<uint8_t> bytes;
        std::string matchForm; // the form's stem (ZorlFormStem)
        TDBMString matchText;
        int matchAttribute = 0;
    };
    // A key form an equal lookup found, with its term and the text and attribute its match
    // gave, valid while matchStamp is the cache's (0: none yet).
    struct Form {
        uint32_t number = 0;
        uint64_t matchStamp = 0;
        TDBMString text;
        int attribute = 0;
    };
    struct StemHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    TermTextCache texts;
    TermNumberMap<Record> records;
    // Held by their stems (ZorlFormStem): without the blank padding.
    std::unordered_map<std::string, Form, StemHash, std::equal_to<>> forms;
    // Moves on when a term numbered at most highestMatched is written again.
    uint64_t matchStamp = 1;
    uint32_t highestMatched = 0;
    // The files' generation what is kept was read at.
    uint64_t generation = 0;
    // The heap memory of the values kept, charged as they are kept.
    size_t bytes = 0;
    // The key form an equal lookup found absent last, and the term index's node stamp then:
    // storing that term next need not search the index for it again.
    std::string absentForm;
    uint64_t absentStamp = 0;

    bool Empty() const { return !bytes && !texts.size() && !records.size() && forms.empty(); }
    // The values' own memory and the room of the maps.
    size_t MemoryBytes() const;
    // Forgets the terms, records and forms read.
    void Clear();
    // Forgets the records and forms read.
    void ClearRecords();
    // A term written or deleted: what was read of it.
    void ForgetTerm(uint32_t term);
    // A key form indexed or removed.
    void ForgetForm(std::string_view stem);

private:
    static constexpr size_t kCacheNode = 48; // a hash node and its bucket
};
