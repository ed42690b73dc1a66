// Feeding records to the formatters: a stored reference loaded into a VLDBRecord
// (styled field texts, type, record number, the periodical's name forms), the
// periodical form an output style chooses.
//
// Contract: the database stays the caller's and open. User-interface thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "CStyledString.h"

class COutputStyleDoc;
class STYLDLG_Journal;
class TDBMDataBase;
class TDBMReference;
class TDBMRefRequest;
class VLDBRecord;

// The face the database writes for text that has no font of its own.
inline constexpr const char *kStandInFace = "System";
// Empties the face of every run whose face is `face` (case ignored).
void ClearFaceName(CStyledString &text, const std::string &face);

// Fills `out` from a reference already read (the record number from the reference).
void LoadStyledRecord(const TDBMReference &ref, VLDBRecord &out);
// As LoadStyledRecord, the given fields alone (with the type and record number): what a
// reference list's order needs of a record, without the cost of its other fields.
void LoadStyledFields(const TDBMReference &ref, std::initializer_list<int> fields, VLDBRecord &out);
// Reads one reference, numbered `recNum`: the fields asked for (all when null); 0 or the
// database's error code.
int ReadStoredReference(TDBMDataBase &db, uint32_t recNum, TDBMReference &ref,
                        const TDBMRefRequest *fields = nullptr);
// Reads one record with its periodical's name forms; 0 or the database's error
// code (`out` then holds nothing).
int LoadStyledRecord(TDBMDataBase &db, uint32_t recNum, VLDBRecord &out);
// The same from a reference ReadStoredReference read.
void LoadStyledRecord(TDBMDataBase &db, const TDBMReference &ref, VLDBRecord &out);
// As LoadStyledRecord, with field 11 set to the periodical form that the style's
// reference template of the record's type (else the generic one) chooses.
int LoadStyledRecordForStyle(TDBMDataBase &db, uint32_t recNum, const COutputStyleDoc &style,
                             VLDBRecord &out);
// Sets field 11 of a loaded record to the periodical form the style's template chooses.
void ChooseStylePeriodical(const COutputStyleDoc &style, VLDBRecord &out);
// Keeps field 11 as the periodical's own text (extra text -1) and the four name
// forms of its term in the periodical list (forms 0 to 3, empty when none).
void LoadPeriodicalSynonyms(TDBMDataBase &db, const TDBMReference &ref, VLDBRecord &out);

// Field 11 becomes form `first` (0..3), else form `second` (0..3; 4 none), else
// the periodical's own text (the extra text; field 11 as it stands when no own
// text was loaded). A first choice of 4 leaves the field empty.
void ChoosePeriodicalSynonym(VLDBRecord &record, int first, int second);

// Field 11 at the form a template's periodical format chooses, for one scope; the
// field is put back after.
class PeriodicalSynonymSwap {
public:
    PeriodicalSynonymSwap(VLDBRecord &record, const STYLDLG_Journal &journal);
    ~PeriodicalSynonymSwap();
    PeriodicalSynonymSwap(const PeriodicalSynonymSwap &) = delete;
    PeriodicalSynonymSwap &operator=(const PeriodicalSynonymSwap &) = delete;

private:
    VLDBRecord &m_record;
    CStyledString m_saved;
};
