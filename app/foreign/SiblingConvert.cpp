// What the reference converters of both sibling products share.
#include "foreign/SiblingConvert.h"

#include <array>
#include <locale>
#include <memory>
#include <stdexcept>

#include "CPageRange.h"
#include "CPubDate.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMReference.h"

namespace foreign {

namespace {

// The user's upper-case form of every byte value, built once.
const std::array<uint8_t, 256> &UpperTable() {
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        std::locale loc = std::locale::classic();
        try {
            loc = std::locale("");
        } catch (const std::runtime_error &) {
        }
        const auto &ct = std::use_facet<std::ctype<char>>(loc);
        for (int c = 0; c < 256; ++c)
            t[static_cast<size_t>(c)] = static_cast<uint8_t>(ct.toupper(static_cast<char>(c)));
        return t;
    }();
    return table;
}

} // namespace

std::string ConvertText(const CStyledString &text, int textMode, CRTFFromStyledString &rtfWriter) {
    if (textMode == kTextTwoByte) {
        std::string out;
        const CStyleRunArray &runs = text.GetRuns();
        int run = 0, runEnd = runs.GetSize() > 0 ? runs[0].length : text.GetLength();
        for (int i = 0; i < text.GetLength(); ++i) {
            while (run + 1 < runs.GetSize() && i >= runEnd)
                runEnd += runs[++run].length;
            std::string face = runs.GetSize() > 0 ? runs[run].GetFace() : std::string();
            out += static_cast<char>(face == "Symbol" || face == "Wingdings" ? 4 : 2);
            out +=
                static_cast<char>(UpperTable()[static_cast<uint8_t>(text.GetText()[static_cast<size_t>(i)])]);
        }
        return out;
    }
    bool styled = text.GetRunCount() > 1 || (text.GetRunCount() == 1 && !text.GetRunFace(0).empty());
    if (textMode == kTextPlainUnlessStyled && !styled)
        return text.GetText();
    std::string rtf;
    rtfWriter.Convert(rtf, text);
    return rtf;
}

CStyledString WithoutAsterisks(CStyledString s) {
    s.ReplaceAll("*", "");
    return s;
}

CStyledString FormatAuthor(const CAuthor &a) {
    if (a.m_verbatim)
        return CStyledString("=") + a.m_lastName;
    CStyledString out = a.m_lastName;
    std::vector<const CStyledString *> given;
    if (!a.m_firstName.IsEmpty())
        given.push_back(&a.m_firstName);
    for (const CStyledString &o : a.m_otherNames)
        if (!o.IsEmpty())
            given.push_back(&o);
    if (!given.empty())
        out += ",";
    for (size_t i = 0; i < given.size(); ++i) {
        out += *given[i];
        if (given[i]->GetLength() == 1)
            out += ".";
        else if (i + 1 < given.size())
            out += " ";
    }
    if (!a.m_suffix.IsEmpty())
        out += CStyledString(",") + a.m_suffix;
    if (!a.m_title.IsEmpty())
        out += CStyledString(",") + a.m_title;
    return out;
}

void SetTextField(TDBMReference &ref, int field, int kind, const std::string &text) {
    std::unique_ptr<TDBMBaseRefFieldType> value = TDBMBaseRefFieldType::CreateOfKind(kind);
    if (auto *s = dynamic_cast<TDBMStrFieldType *>(value.get()))
        s->SetText(text);
    else if (auto *t = dynamic_cast<TDBMBasicSimpKeyType *>(value.get()))
        t->SetText(text);
    else
        return;
    ref.SetField(field, std::move(value));
}

int FieldKind(const TDBMRefDefType *type, int field) {
    const TDBMFieldDefType *f = type ? type->GetField(field) : nullptr;
    return f ? f->GetValueKind() : 0;
}

void SetPageRange(TDBMReference &ref, const TDBMRefDefType *type, const CStyledString &text, int textMode,
                  CRTFFromStyledString &rtf) {
    CPageRange range;
    range.Parse(text);
    if (!range.m_lastPage.IsEmpty() && FieldKind(type, 9) && FieldKind(type, 10)) {
        SetTextField(ref, 9, FieldKind(type, 9), ConvertText(range.m_firstPage, textMode, rtf));
        SetTextField(ref, 10, FieldKind(type, 10), ConvertText(range.m_lastPage, textMode, rtf));
    } else if (FieldKind(type, 9)) {
        SetTextField(ref, 9, FieldKind(type, 9), ConvertText(text, textMode, rtf));
    }
}

bool PutNotesOrPages(TDBMReference &ref, const TDBMRefDefType *type, int target, const CStyledString &text,
                     CStyledString &notes, int textMode, CRTFFromStyledString &rtf) {
    if (target == 6)
        notes += text;
    else if (target == 9)
        SetPageRange(ref, type, text, textMode, rtf);
    else
        return false;
    return true;
}

void SetPubDate(TDBMReference &ref, int field, const std::string &datePart, const std::string &otherWithYear,
                const std::string &otherWithoutYear) {
    CPubDate parsed;
    parsed.Reset(1);
    parsed.Parse(datePart);
    TVuzDate d;
    if (parsed.m_year != 0) {
        d.SetYear(static_cast<int16_t>(parsed.m_year));
        d.SetMonth(parsed.m_month);
        d.SetDay(parsed.m_day);
        if (!otherWithYear.empty())
            d.SetOtherInfo(otherWithYear.c_str());
    } else if (!otherWithoutYear.empty()) {
        d.SetOtherInfo(otherWithoutYear.c_str());
    }
    auto date = std::make_unique<TDBMPubDateType>();
    date->SetDate(d);
    ref.SetField(field, std::move(date));
}

void SetIdAndReprint(TDBMReference &ref, const TDBMRefRequest &request, const std::string &id,
                     int reprintStatus, int textMode, CRTFFromStyledString &rtf) {
    if (request.Get(2)) {
        auto label = std::make_unique<TDBMRefLabelType>();
        label->SetText(ConvertText(CStyledString(id), textMode, rtf));
        ref.SetField(2, std::move(label));
    }
    if (request.Get(8)) {
        auto reprint = std::make_unique<TDBMReprintType>();
        reprint->SetStatus(reprintStatus);
        ref.SetField(8, std::move(reprint));
    }
}

void SetNotes(TDBMReference &ref, const TDBMRefDefType *type, const TDBMRefRequest &request,
              CStyledString notes, const std::string &captions, int textMode, CRTFFromStyledString &rtf) {
    if (!captions.empty()) {
        if (!notes.IsEmpty())
            notes += "\n";
        notes += captions.c_str();
    }
    if (!notes.IsEmpty() && request.Get(6))
        SetTextField(ref, 6, FieldKind(type, 6) ? FieldKind(type, 6) : TDBMBaseRefFieldType::kKindFreeText,
                     ConvertText(notes, textMode, rtf));
}

void AppendTerm(TDBMReference &ref, int field, const std::string &text, int limit) {
    auto *list = dynamic_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(field));
    if (!list) {
        ref.SetField(field, std::make_unique<TDBMRepeatingSimpKeyType>());
        list = static_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(field));
    }
    list->SetEmpty(0);
    int last = list->GetLastIndex();
    if (last + 1 < limit && last + 1 < TDBMRepeatingSimpKeyType::kSlots)
        list->SetTerm(last + 1, std::make_unique<TDBMBasicSimpKeyType>(TDBMString(text)));
}

} // namespace foreign
