#include "termlists/TPeriodicalCopy.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMSimpKey.h"
#include "termlists/TermListsCodes.h"

namespace {

constexpr int kForms = 4;

bool Known(TDBMSimpKey &key, const TDBMString &text, TDBMRecNum &number) {
    TDBMString probe = text;
    return key.FindTermTextEqual(probe, number) == 0;
}

int CopyOne(TDBMSimpKey &target, TDBMSimpSynonyms &forms, PeriodicalCopyResult &result) {
    // The target journal that knows one of the forms, if any.
    TDBMRecNum found;
    bool exists = false;
    for (int s = 0; s < kForms && !exists; ++s)
        if (auto &f = forms.GetSlot(s))
            exists = Known(target, f->GetText(), found);
    if (!exists) {
        int first = 0;
        while (first < kForms && !forms.GetSlot(first))
            ++first;
        if (first == kForms)
            return 0;
        TDBMRecNum number;
        if (int rc = target.AddTermText(forms.GetSlot(first)->GetText(), number, 0, 0))
            return rc;
        TDBMSimpSynonyms group;
        for (int s = 0; s < kForms; ++s)
            if (auto &f = forms.GetSlot(s))
                group.GetSlot(s) = std::make_unique<TDBMBasicSimpKeyType>(f->GetText());
        if (int rc = target.SetSynonymsOfNumber(number, group))
            return rc;
        ++result.added;
        return 0;
    }
    TDBMSimpSynonyms group;
    if (int rc = target.GetSynonymsOfNumber(found, group))
        return rc;
    bool changed = false;
    for (int s = 0; s < kForms; ++s) {
        auto &f = forms.GetSlot(s);
        TDBMRecNum other;
        if (!f || group.GetSlot(s) || Known(target, f->GetText(), other))
            continue;
        group.GetSlot(s) = std::make_unique<TDBMBasicSimpKeyType>(f->GetText());
        changed = true;
    }
    if (!changed)
        return 0;
    if (int rc = target.SetSynonymsOfNumber(found, group))
        return rc;
    ++result.extended;
    return 0;
}

} // namespace

int CopyPeriodicals(TDBMDataBase &from, TDBMDataBase &to, PeriodicalCopyResult &result) {
    result = {};
    TDBMSimpKey *source = from.GetKey(TDBMDataBase::kKeyPeriodicals);
    TDBMSimpKey *target = to.GetKey(TDBMDataBase::kKeyPeriodicals);
    if (!source || !target)
        return termlists::kNoKey;
    // Read every source journal first, so that copying into the same database stops.
    std::vector<uint32_t> journals;
    {
        TDBMReadBracket read(from);
        if (read.BeginResult())
            return read.BeginResult();
        for (int i = 0, count = source->GetTermCount(); i < count; ++i) {
            TDBMString text;
            TDBMRecNum n;
            if (int rc = source->GetTermTextAt(i, text, n))
                return rc;
            if (std::find(journals.begin(), journals.end(), n.Get()) == journals.end())
                journals.push_back(n.Get());
        }
    }
    TDBMWriteBracket write(to);
    if (write.BeginResult())
        return write.BeginResult();
    for (uint32_t number : journals) {
        TDBMSimpSynonyms forms;
        if (int rc = source->GetSynonymsOfNumber(TDBMRecNum(number), forms))
            return rc;
        if (int rc = CopyOne(*target, forms, result))
            return rc;
    }
    return write.End();
}

std::vector<std::string> ListPeriodicalTermLists(const std::string &folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const size_t at = name.find(".pst");
        if (at != std::string::npos && at > 0 && entry.is_regular_file(ec))
            names.push_back(name.substr(0, at));
    }
    std::sort(names.begin(), names.end());
    return names;
}
