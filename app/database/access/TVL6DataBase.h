// A database of the previous native format ("<name>.Vl" folders) seen through the
// generic database interface, so windows, formatting and the conversion read it like
// any other database. Every operation goes through the legacy engine; results are 0,
// or 12500 plus the engine's status (12501: no such record, or refused).
#pragma once

#include "RTFValidChars.h"
#include "TCharMap.h"
#include "VUZStrHandler.h"
#include "database/access/TReadOnlySimpKey.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMSimpKey.h"
#include "foreign/legacy/Vl6Database.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

constexpr int kVL6ErrorBase = 12500;
constexpr int kVL6NotFound = 12501;

// The definition of an old database, filled from the engine's definition tables.
class TVL6DatabaseDef : public TDBMDatabaseDef {
public:
    // The character sets of field editing read the handler's code-page table.
    explicit TVL6DatabaseDef(const VUZStrHandler &strings);
    void LoadFrom(const legacy::Vl6Definitions &defs);
    // Sets a field accepts: every character (general), those and the Greek letters
    // and symbols of the Symbol font (extended), reference-ID characters, nothing.
    const CRTFValidChars &GeneralChars() const { return fGeneral; }
    const CRTFValidChars &ExtendedChars() const { return fExtended; }
    const CRTFValidChars &RefIdChars() const { return fRefIds; }
    const CRTFValidChars &NoChars() const { return fNone; }
    std::string &GetReprintStatusText(std::string &out, int status) const override;
    std::string &GetPeriodicalFormName(std::string &out, int form, int shortName) const override;

private:
    CRTFValidChars fGeneral, fExtended, fRefIds, fNone;
};

class TVL6DataBase;

// One of the engine's seven indexes as a term key: term keys 1, 2, 4, 5 and 6, the
// periodicals (3) and the reference IDs (7). Read-only: the terms change only through
// the references that carry them.
class TVL6SimpKey : public TReadOnlySimpKey<kVL6NotFound> {
public:
    TVL6SimpKey(TVL6DataBase &db, int index, bool authors);

    int GetTermCount() override;
    int GetTermTextAt(int position, TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTermText(const TDBMString &text, int &position) override;
    int FindTermTextEqual(TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTermTextAtLeast(TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTermTextGreater(TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTermTextLess(TDBMString &text, TDBMRecNum &termNumber) override;
    int ReadTermText(TDBMString &text, const TDBMRecNum &termNumber) override;
    int FindTermsContainingText(const TDBMString &text, TDBMSimpkeyContainsResult &result, int clear,
                                int wholeWord, int limit) override;
    int GetFirstRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) override;
    int GetNextRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) override;
    // Drops the old format's control characters, trims the ends and the blanks after
    // commas (not for periodicals), full stops and other blanks.
    void NormaliseTermText(TDBMString &text) override;
    // A periodical's four name forms in slots 0 to 3 (empty forms leave their slot empty);
    // the other keys keep no synonyms.
    int GetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) override;
    int CompareTermTexts(TDBMString a, TDBMString b, int bytes) override;

    int Index() const { return fIndex; }
    bool IsAuthorKey() const { return fAuthors; }

private:
    enum class Step { Equal, AtLeast, Greater, Less };
    int Find(Step step, TDBMString &text, TDBMRecNum &termNumber);
    // Reference IDs: the walk of the ID index, head record left out.
    int RefIdStep(Step step, TDBMString &text, TDBMRecNum &termNumber);

    TVL6DataBase &fDb;
    int fIndex;
    bool fAuthors;
    bool fRefIdWalked = false; // a reference ID's records: the one record, then the end
};

class TVL6DataBase : public TDBMDataBase {
public:
    TVL6DataBase();
    ~TVL6DataBase() override;

    // The folder of a database path given without its extension.
    static std::string FolderOf(const std::string &path);

    // True when the five data files of the database's folder exist and may be read
    // and written, as a conversion that opens them needs.
    static bool SourceFilesWritable(const std::string &path);

    uint32_t GetRecordCount() override;
    int32_t GetHeaderNumber() override { return fEngine.isOpen() ? fEngine.headerNumber() : 0; }
    void SetSortKeyOptions(int32_t authorThreshold, int32_t authorsShown) override;
    TDBMString &GetSortKeyText(uint32_t recNum, TDBMString &out) override;
    int IsOpen() override { return fEngine.isOpen() ? 1 : 0; }
    int Exists(TDBMString path) override;
    int Open(int requestedAccess) override;
    int Close() override;
    int DeleteFiles() override { return kVL6NotFound; }
    int ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request, int quick) override;
    int ReadWholeReference(TDBMRecNum &rec, TDBMReference &ref) override;
    int AddReference(TDBMRecNum &recOut, TDBMReference &ref) override;
    int UpdateReference(TDBMReference &ref) override;
    int DeleteReference(TDBMRecNum &rec) override;
    int GetFirstRecNum(TDBMRecNum &rec, int inSortOrder) override;
    int GetNextRecNum(TDBMRecNum &rec, int inSortOrder) override;
    int GetRecNumAtPosition(uint32_t position, TDBMRecNum &rec, int inSortOrder) override;
    TDBMString &GetDisplayName(TDBMString &out) override;
    int GetFontCount() override { return fStrings->GetFontCount(); }
    void GetFont(int index, RTFFontEntry &out) override { fStrings->GetFontEntry(index, out); }
    int AddFont(const RTFFontEntry &font, int lock) override;
    int GetDefaultFont() override { return fStrings->GetDefaultFont(); }
    void SetDefaultFont(int index, int) override { fStrings->SetDefaultFont(index); }
    int GetFontSize() override { return fStrings->GetFontSize(); }
    void SetFontSize(int points, int) override { fStrings->SetFontSize(points); }

    legacy::Vl6Database &Engine() { return fEngine; }
    // Texts in the engine are in the old coding: code page 437 with style codes.
    // FromOld gives plain text when the old text has no styles or Symbol letters,
    // else styled text; with plainOnly the styles are dropped.
    std::string FromOld(const std::string &old, bool plainOnly = false) const;
    std::string ToOld(const std::string &text) const;

private:
    static int Result(int status) { return status == 0 ? 0 : kVL6ErrorBase + status; }
    int Read(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest *request, bool quick);
    int Write(TDBMReference &ref, bool add, uint32_t &recNum);
    int RecordNumbers();
    void Forget() { fRecNumsValid = false; }

    legacy::Vl6Database fEngine;
    std::unique_ptr<VUZStrHandler> fStrings = std::make_unique<VUZStrHandler>();
    TCharMap fCharMap;
    TVL6DatabaseDef fDef{*fStrings};
    TDBMRefRequest fSortRequest;
    int32_t fAuthorThreshold = 0, fAuthorsShown = 0;
    bool fTitleWanted = false;
    std::array<std::unique_ptr<TVL6SimpKey>, 8> fOwnedKeys;
    std::vector<uint32_t> fRecNums; // record order, read once per change
    std::unordered_map<uint32_t, std::size_t> fPositions;
    bool fRecNumsValid = false;
};
