#include "RecordFeeding.h"

#include <cstdio>

#include "CSStrRTFConverter.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMReference.h"
#include "database/model/TDBMString.h"
#include "database/model/VLDBRecord.h"

// A stored date as the date items read it: "year/month/day", "=" and the other
// information; B.C. years (stored negative) as "500 BC".
static std::string DateText(const TVuzDate &d) {
    std::string out;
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

void LoadStyledRecord(const TDBMReference &ref, VLDBRecord &out) {
    out = VLDBRecord();
    out.SetRefType(static_cast<int16_t>(ref.GetRefType()));
    out.SetRecNum(static_cast<int32_t>(ref.GetRecNum().Get()));
    for (int field = 1; field <= VLDBRecord::kFields; ++field) {
        const TDBMBaseRefFieldType *value = ref.GetField(field);
        if (!value || value->IsEmpty())
            continue;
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
                continue;
            styled = CStyledString(plain);
        } else if (!text.IsRTF() || RTFToStyledString(styled, text.GetString(), 1) != 0) {
            // Styled field text is kept as RTF; text that does not read as RTF is kept plain.
            styled = CStyledString(text.GetString());
        }
        out.SetField(styled, field);
    }
}

int LoadStyledRecord(TDBMDataBase &db, uint32_t recNum, VLDBRecord &out) {
    TDBMRecNum rec(recNum);
    TDBMReference ref;
    if (int rc = db.ReadWholeReference(rec, ref); rc != 0)
        return rc;
    ref.GetRecNum() = rec;
    LoadStyledRecord(ref, out);
    out.SetRecNum(static_cast<int32_t>(recNum));
    return 0;
}

static void FeedOne(TDBMDataBase &db, uint32_t recNum, RecordFeed &feed) {
    VLDBRecord record;
    if (int rc = LoadStyledRecord(db, recNum, record); rc != 0) {
        feed.unreadable.push_back(recNum);
        if (!feed.firstError)
            feed.firstError = rc;
        return;
    }
    feed.records.push_back(std::move(record));
}

RecordFeed FeedDatabase(TDBMDataBase &db) {
    RecordFeed feed;
    db.BeginRead();
    std::vector<uint32_t> numbers;
    TDBMRecNum rec;
    for (int rc = db.GetFirstRecNum(rec, 0); rc == 0; rc = db.GetNextRecNum(rec, 0)) {
        if (!numbers.empty() && rec.Get() <= numbers.back())
            break; // a walk that stops advancing ends here
        numbers.push_back(rec.Get());
    }
    for (uint32_t n : numbers)
        FeedOne(db, n, feed);
    db.EndRead();
    return feed;
}

RecordFeed FeedRecords(TDBMDataBase &db, const std::vector<uint32_t> &recNums) {
    RecordFeed feed;
    db.BeginRead();
    for (uint32_t n : recNums)
        FeedOne(db, n, feed);
    db.EndRead();
    return feed;
}
