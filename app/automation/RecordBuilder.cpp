// RecordBuilder.cpp: field texts into field values of the database's kinds.
#include "RecordBuilder.h"

#include <sstream>

#include "CPubDate.h"
#include "TVuzDate.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMReference.h"
#include "database/model/TDBMSimpKey.h"
#include "database/model/VLDBRecord.h"

namespace {

std::vector<std::string> Items(const std::string &text) {
    std::vector<std::string> out;
    std::string item;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            if (!item.empty())
                out.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.empty())
        out.push_back(item);
    return out;
}

// The value kind of a field in the record's type, else the kinds of the default layout.
int FieldKind(const TDBMDataBase &db, int type, int field) {
    if (const TDBMDatabaseDef *def = db.GetDatabaseDef())
        if (const TDBMRefDefType *t = def->GetRefType(type))
            if (const TDBMFieldDefType *f = t->GetField(field))
                return f->GetValueKind();
    switch (field) {
    case 2:
        return TDBMBaseRefFieldType::kKindRefLabel;
    case 4:
    case 7:
    case 14:
    case 24:
        return TDBMBaseRefFieldType::kKindTermList;
    case 5:
    case 28:
        return TDBMBaseRefFieldType::kKindPubDate;
    case 8:
        return TDBMBaseRefFieldType::kKindReprint;
    case 11:
        return TDBMBaseRefFieldType::kKindJournal;
    default:
        return TDBMBaseRefFieldType::kKindFreeText;
    }
}

// A publication date text ("1999", "May 1999", "500 BC", "In Press") as the database keeps it:
// the year (negative before Christ) when the text has one, the rest of the text as other
// information, so that the text shown for the date stays what it was.
TVuzDate PubDateOfText(const std::string &text) {
    TVuzDate date;
    CPubDate parsed;
    parsed.Set(text);
    if (parsed.m_year >= 1 && parsed.m_year <= 9999) {
        const int year = parsed.m_era == CPubDate::kEraBC ? -parsed.m_year : parsed.m_year;
        date.SetYearWithCentury(static_cast<int16_t>(year), 0);
        std::string rest = text;
        const std::string digits = std::to_string(parsed.m_year);
        const size_t at = rest.find(digits);
        if (at != std::string::npos)
            rest.erase(at, digits.size());
        if (parsed.m_era == CPubDate::kEraBC) {
            const size_t bc = rest.find("BC");
            if (bc != std::string::npos)
                rest.erase(bc, 2);
        }
        const size_t first = rest.find_first_not_of(' ');
        rest = first == std::string::npos ? std::string() : rest.substr(first);
        rest.erase(rest.find_last_not_of(' ') + 1);
        if (!rest.empty())
            date.SetOtherInfo(rest.c_str());
    } else {
        date.SetOtherInfo(text.c_str());
    }
    return date;
}

} // namespace

void BuildReferenceFromRecord(const VLDBRecord &record, const TDBMDataBase &db, TDBMReference &ref) {
    const int type = record.GetRefType() > 0 ? record.GetRefType() : 1;
    ref.SetRefType(type);
    for (int field = 2; field <= VLDBRecord::kFields; ++field) {
        const std::string &text = record.GetField(field).GetText();
        if (text.empty())
            continue;
        const int kind = FieldKind(db, type, field);
        std::unique_ptr<TDBMBaseRefFieldType> value = TDBMBaseRefFieldType::CreateOfKind(kind, type);
        if (auto *list = dynamic_cast<TDBMRepeatingSimpKeyType *>(value.get())) {
            const std::vector<std::string> items = Items(text);
            for (size_t i = 0; i < items.size(); ++i)
                list->SetTerm(static_cast<int>(i),
                              std::make_unique<TDBMBasicSimpKeyType>(TDBMString(items[i])));
            list->SetEmpty(items.empty() ? 1 : 0);
        } else if (auto *term = dynamic_cast<TDBMBasicSimpKeyType *>(value.get())) {
            term->SetText(TDBMString(text));
        } else if (auto *str = dynamic_cast<TDBMStrFieldType *>(value.get())) {
            str->SetText(TDBMString(text));
        } else if (auto *date = dynamic_cast<TDBMPubDateType *>(value.get())) {
            date->SetDate(PubDateOfText(text));
        } else {
            continue; // a reprint status is not rebuilt from its text
        }
        ref.SetField(field, std::move(value));
    }
}

int StoreRecordAsReference(const VLDBRecord &record, TDBMDataBase &db) {
    TDBMReference ref;
    BuildReferenceFromRecord(record, db, ref);
    // A Ref ID that the database already uses is dropped; the database gives a new one.
    if (TDBMSimpKey *key = db.GetRefIDKey()) {
        TDBMString id(record.GetField(2).GetText());
        TDBMRecNum n;
        if (!id.empty() && key->FindTermTextEqual(id, n) == 0)
            ref.RemoveField(2);
    }
    TDBMWriteBracket bracket(db);
    if (bracket.BeginResult() != 0)
        return bracket.BeginResult();
    TDBMRecNum rec;
    return db.AddReference(rec, ref);
}
