// TZorlKeySet: the term keys of one native database (authors, keywords, journals,
// publication years, reference IDs), bound to the engine files while the database is open.
//
// Contract: the keys live as long as the set; Get answers null for a kind without a native
// key. User-interface thread only.
#pragma once

#include <memory>

class TZorlDBContext;
class TZorlDBMSimpKey;
class TZorlDBMRefIDSimpKey;
class TZorlDBMRefIDSimpKeyHelper;
class TZorlFileTable;

class TZorlKeySet {
public:
    explicit TZorlKeySet(TZorlDBContext *database);
    ~TZorlKeySet();

    // The key of a key kind (every author kind shares the author key; the ID kind answers its
    // helper).
    TZorlDBMSimpKey *Get(int keyKind) const;
    TZorlDBMSimpKey &Authors() const { return *fAuthors; }
    TZorlDBMSimpKey &Keywords() const { return *fKeywords; }
    TZorlDBMSimpKey &Journals() const { return *fJournals; }
    TZorlDBMSimpKey &Years() const { return *fYears; }
    TZorlDBMRefIDSimpKey &RefIDs() const { return *fRefIDs; }
    TZorlDBMRefIDSimpKeyHelper &RefIDHelper() const;

    // Binds every key to the files' numbers, or unbinds them all.
    void Bind(const TZorlFileTable &files);
    void Unbind();
    // The term lists' positions may have moved.
    void DropCursors();

private:
    std::unique_ptr<TZorlDBMSimpKey> fAuthors, fKeywords, fJournals, fYears;
    std::unique_ptr<TZorlDBMRefIDSimpKey> fRefIDs;
};
