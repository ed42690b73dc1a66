// TZorlDBRebuilder: repairs a damaged native database. It works on a copy of the data file and
// replaces the database's files only when the rebuild finished; a failed or cancelled rebuild
// leaves them as they were. The engine rebuilds the data
// file set (a damaged superfile is made anew, its members empty), then the header, the
// definition (each made anew, with the defaults and the built-in definition, when damage took
// its record), every term-index entry from the term records and every reference's keys,
// word-index hits and record are made again from the references themselves; duplicate or
// missing reference IDs are replaced by "REASSIGNED<record number>".
//
// Nothing a user stored vanishes without a copy: every record the rebuild removes (unknown
// kinds, unreadable term and reference records, terms that cannot be indexed again) and every
// ID it replaces is written to a recovery file beside the database (base + ".lost", made
// unique), which the report names; the engine's own recovery file and report lines are taken
// into the report too. Every reference the rebuild cannot keep (unreadable, not indexable, or
// in a damaged stretch of the data file) is also stored, with what of it could be read, in a
// database of its own beside the database (base + ".lost", made unique: "Refs.lost.vld"),
// which the program opens like any other: each one's notes begin "Record N of <database>:"
// with the reason, and the stored bytes of one that could not be read whole follow.
//
// Contract: Rebuild answers 0, 12206 cancelled, 12207 finished with report lines or unreadable
// references, 12208 the engine answered 12 or 19, 12028, 12202..12205, 11000 + engine code.
// While it runs the work copy carries the rebuild marker in its subject; the copy replaces the
// database only after the marker is gone. A reference that cannot be read or indexed again is
// removed, kept in the recovery file and named in the report by its record number.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/model/TDBMReference.h"
#include "database/native/TZorlRebuildWatcher.h"

class TZorlDataBase;

class TZorlDBRebuilder : public TDBMObject, public TZorlRebuildWatcher {
    TDBM_DECLARE_CLASS(TZorlDBRebuilder)
public:
    static constexpr const char *kLostData = "!Lost Data";

    TZorlDBRebuilder();
    ~TZorlDBRebuilder() override;

    int Rebuild(TDBMString path);
    int GetProgressPercent() const;
    const std::vector<std::string> &GetReportLines() const { return fReport; }
    long GetUnreadableCount() const { return fUnreadable; }
    long GetWrittenCount() const { return fWritten; }
    // The recovery file of this run (empty when nothing had to be removed).
    const std::string &GetRecoveryFile() const { return fRecoveryPath; }
    // The database of the references this run could not keep, as its data file's path
    // (empty when it kept them all or the database could not be made).
    const std::string &GetLostDatabase() const { return fLostDatabase; }
    // How a kept reference's notes begin: "Record N of <database>: ".
    static std::string LostNotePrefix(uint32_t recNum, const std::string &database);

    // Lets pending window messages run (once per record); the maintenance window's cancel
    // button calls Cancel from there.
    void SetMessagePump(std::function<void()> pump) { fPump = std::move(pump); }
    void Cancel() { fCancel = true; }

    // Called by the reference reader while the rebuild runs.
    void CountLostField(TDBMBaseRefFieldType &value) override;
    void CheckReferenceID(TDBMBasicSimpKeyType &value) override;

private:
    int RebuildFiles(TDBMString path, TDBMString work);
    // 12209 or 12210 when the rebuilt files refused a write for want of room, else rc.
    int RoomRefusal(int rc);
    void MoveEngineSalvage(const std::string &work, const std::string &base);
    void RestoreSalvaged();
    int PhaseFiles();
    int PhaseOpen();
    int PhaseHeader();
    int PhaseDefinition();
    int PhaseTerms();
    int PhaseReferences();
    int PhaseFinish();
    int PlaceLeadingRecords();
    int MakeRecordNumbered(uint8_t kind, uint32_t wanted);
    std::vector<std::pair<uint32_t, uint8_t>> CollectRecords(int &rc);
    // Copies the stored record (unscrambled) into the recovery file with the reason and, with
    // `report`, names it in the report.
    void KeepRecord(uint32_t recNum, const std::string &reason, bool report = true);
    void KeepText(const std::string &text);
    // The stored record (unscrambled) as hexadecimal lines; empty when it cannot be read.
    std::string StoredHex(uint32_t recNum);
    // Keeps what `ref` holds of a reference the rebuild could not keep, for the lost database.
    void KeepLostReference(uint32_t recNum, const std::string &reason, const TDBMReference &ref,
                           const std::string &hex);
    // Decodes the references found in damaged stretches (once the terms are indexed again).
    void DecodeSalvagedReferences();
    // Writes the kept references into a new database beside `base`; names it in the report.
    void WriteLostDatabase(const std::string &base);
    void Pump();

    std::unique_ptr<TZorlDataBase> fDb;
    TDBMReference fRef;
    std::vector<std::string> fReport;
    bool fCancel = false;
    long fUnreadable = 0;
    long fWritten = 0;
    bool fHoldsBracket = false;
    int fLost = 0;
    bool fNewID = false;
    bool fUnreadableRef = false;
    double fTotal = 1;
    double fDone = 0;
    bool fRunning = false;
    TDBMString fPath;
    std::string fWorkBase;
    std::string fRecoveryPath;
    std::function<void()> fPump;

    struct LostReference {
        uint32_t number = 0;
        std::string reason;
        TDBMReference ref;
        std::string hex;
    };
    // Reference records of damaged stretches that could not be put back: number, byte offset
    // in the data file, the record's stored bytes.
    struct SalvagedReference {
        uint32_t number = 0;
        uint32_t at = 0;
        std::vector<uint8_t> bytes;
    };
    std::vector<LostReference> fLostRefs;
    std::vector<SalvagedReference> fSalvagedRefs;
    bool fDecodingLost = false;
    std::string fLostDatabase;
};
