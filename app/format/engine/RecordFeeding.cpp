#include "RecordFeeding.h"

#include <cstdio>

#include "COutputStyleDoc.h"
#include "CSStrRTFConverter.h"
#include "TString.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMReference.h"
#include "database/model/TDBMSimpKey.h"
#include "database/model/TDBMString.h"
#include "database/model/VLDBRecord.h"

// A stored date as the date items read it: "year/month/day", "=" and the other
// information; B.C. years (stored negative) as "500 BC". Without a year the other
// text is the date itself ("In Press", "n.d."), as citations and lists show it.
static std::string DateText(const TVuzDate &d) {
    std::string out;
    if (d.GetYear() == TVuzDate::kNoYear)
        return d.GetOtherInfo().str();
    if (d.GetYear() < 0)
        out = std::to_string(-d.GetYear()) + " BC";
    else if (d.GetYear() > 0) {
        char buf[32];
        if (d.GetMonth() && d.GetDay())
            std::snprintf(buf, sizeof buf, "%d/%02d/%02d", d.GetYear(), d.GetMonth(), d.GetDay());
        else if (d.GetMonth())
            std::snprintf(buf, sizeof buf, "%d/%02d", d.GetYear(), d.GetMonth());
        else
            std::snprintf(buf, sizeof buf, "%d", d.GetYear());
        out = buf;
    }
    const std::string other = d.GetOtherInfo().str();
    if (!other.empty())
        out += "=" + other;
    return out;
}

// Author and keyword lists: one term a line.
static std::string TermLines(const TDBMRepeatingSimpKeyType &list) {
    std::string out;
    for (int i = 0; i <= list.GetLastIndex(); ++i)
        if (const TDBMBasicSimpKeyType *t = list.GetTerm(i)) {
            if (!out.empty())
                out += '\n';
            out += t->GetText();
        }
    return out;
}

void ClearFaceName(CStyledString &text, const std::string &face) {
    CStyleRunArray &runs = text.GetRuns();
    for (int i = 0; i < runs.GetSize(); ++i)
        if (EqualsNoCase(runs[i].GetFace(), face))
            runs[i].SetFace("");
}

// Styled field text is kept as RTF; text that does not read as RTF is kept plain.
// Runs in the database's stand-in face take the output's font.
static CStyledString StyledTextOf(const TDBMString &text) {
    CStyledString styled;
    if (!text.IsRTF() || RTFToStyledString(styled, text.GetString(), 1) != 0)
        styled = CStyledString(text.GetString());
    ClearFaceName(styled, kStandInFace);
    return styled;
}

// One field of a reference as the formatters read it; an empty field stays empty.
static void LoadStyledField(const TDBMReference &ref, int field, VLDBRecord &out) {
    const TDBMBaseRefFieldType *value = ref.GetField(field);
    if (!value || value->IsEmpty())
        return;
    TDBMString text(*value);
    CStyledString styled;
    if (text.empty()) {
        std::string plain;
        if (const auto *date = dynamic_cast<const TDBMPubDateType *>(value))
            plain = DateText(date->GetDate());
        else if (const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(value))
            plain = TermLines(*list);
        else
            value->GetPlainText(plain);
        if (plain.empty())
            return;
        styled = CStyledString(plain);
    } else {
        styled = StyledTextOf(text);
    }
    out.SetField(styled, field);
}

static void LoadTypeAndNumber(const TDBMReference &ref, VLDBRecord &out) {
    out = VLDBRecord();
    out.SetRefType(static_cast<int16_t>(ref.GetRefType()));
    out.SetRecNum(static_cast<int32_t>(ref.GetRecNum().Get()));
}

void LoadStyledRecord(const TDBMReference &ref, VLDBRecord &out) {
    LoadTypeAndNumber(ref, out);
    for (int field = 1; field <= VLDBRecord::kFields; ++field)
        LoadStyledField(ref, field, out);
}

void LoadStyledFields(const TDBMReference &ref, std::initializer_list<int> fields, VLDBRecord &out) {
    LoadTypeAndNumber(ref, out);
    for (int field : fields)
        if (field >= 1 && field <= VLDBRecord::kFields)
            LoadStyledField(ref, field, out);
}

int LoadStyledRecord(TDBMDataBase &db, uint32_t recNum, VLDBRecord &out) {
    TDBMReference ref;
    if (int rc = ReadStoredReference(db, recNum, ref); rc != 0)
        return rc;
    LoadStyledRecord(db, ref, out);
    return 0;
}

int ReadStoredReference(TDBMDataBase &db, uint32_t recNum, TDBMReference &ref, const TDBMRefRequest *fields) {
    TDBMRecNum rec(recNum);
    if (int rc = fields ? db.ReadReference(rec, ref, *fields, 0) : db.ReadWholeReference(rec, ref); rc != 0)
        return rc;
    ref.GetRecNum() = TDBMRecNum(recNum);
    return 0;
}

void LoadStyledRecord(TDBMDataBase &db, const TDBMReference &ref, VLDBRecord &out) {
    const uint32_t recNum = ref.GetRecNum().Get();
    LoadStyledRecord(ref, out);
    // Field 1 holds the type's number in the reference; the record holds its name, which
    // the styles print and a citation's embedded record names its type by.
    TDBMString typeName;
    if (!db.GetRefTypeName(typeName, ref.GetRefType()).empty())
        out.SetField(CStyledString(typeName.GetString()), 1);
    out.SetRecNum(static_cast<int32_t>(recNum));
    LoadPeriodicalSynonyms(db, ref, out);
}

void LoadPeriodicalSynonyms(TDBMDataBase &db, const TDBMReference &ref, VLDBRecord &out) {
    out.SetExtraText(out.GetField(11), -1);
    const auto *term = dynamic_cast<const TDBMBasicSimpKeyType *>(ref.GetField(11));
    TDBMSimpKey *key = db.GetKey(TDBMDataBase::kKeyPeriodicals);
    if (!term || term->IsEmpty() || !key)
        return;
    TDBMRecNum number = term->GetTermNumber();
    if (number.Get() == 0) {
        TDBMString text(term->GetText());
        if (key->FindTermTextEqual(text, number) != 0)
            return;
    }
    TDBMSimpSynonyms synonyms;
    if (key->GetSynonymsOfNumber(number, synonyms) != 0)
        return;
    for (int form = 0; form < VLDBRecord::kPeriodicalForms; ++form)
        if (const auto &slot = synonyms.GetSlot(form); slot && !slot->IsEmpty())
            out.SetExtraText(StyledTextOf(slot->GetText()), form);
}

// The style's reference template for a type, else its generic one.
static const STYLDLG_Journal *JournalFormatOf(const COutputStyleDoc &style, int refType,
                                              CWorkformStyle &templ) {
    if (style.GetWorkformStyle(static_cast<uint16_t>(refType), templ) ||
        style.GetWorkformStyle(0xFFFF, templ))
        return &templ.m_journal;
    return nullptr;
}

int LoadStyledRecordForStyle(TDBMDataBase &db, uint32_t recNum, const COutputStyleDoc &style,
                             VLDBRecord &out) {
    if (int rc = LoadStyledRecord(db, recNum, out); rc != 0)
        return rc;
    ChooseStylePeriodical(style, out);
    return 0;
}

void ChooseStylePeriodical(const COutputStyleDoc &style, VLDBRecord &out) {
    CWorkformStyle templ;
    if (const STYLDLG_Journal *journal = JournalFormatOf(style, out.GetRefType(), templ))
        ChoosePeriodicalSynonym(out, journal->m_synonym, journal->m_secondChoice);
}

void ChoosePeriodicalSynonym(VLDBRecord &record, int first, int second) {
    constexpr int kNoForm = 4;
    if (first == kNoForm) {
        record.SetField(CStyledString(), 11);
        return;
    }
    for (int form : {first, second}) {
        if (form >= 0 && form < VLDBRecord::kPeriodicalForms && !record.GetExtraText(form).IsEmpty()) {
            record.SetField(record.GetExtraText(form), 11);
            return;
        }
    }
    if (!record.GetExtraText(-1).IsEmpty())
        record.SetField(record.GetExtraText(-1), 11);
}

PeriodicalSynonymSwap::PeriodicalSynonymSwap(VLDBRecord &record, const STYLDLG_Journal &journal)
    : m_record(record), m_saved(record.GetField(11)) {
    ChoosePeriodicalSynonym(record, journal.m_synonym, journal.m_secondChoice);
}

PeriodicalSynonymSwap::~PeriodicalSynonymSwap() {
    m_record.SetField(m_saved, 11);
}
