#include "termlists/TPeriodicalCopy.h"

#include <algorithm>
#include <cctype>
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

JournalForms FormsOf(TDBMSimpSynonyms &group) {
    JournalForms out;
    for (int s = 0; s < kForms; ++s)
        if (auto &f = group.GetSlot(s))
            out[size_t(s)] = std::string(f->GetText());
    return out;
}

// Replaces the target journal's forms by the merged ones; a name that another journal of
// the target holds keeps its old slot content.
int MergeInto(TDBMSimpKey &target, const TDBMRecNum &found, TDBMSimpSynonyms &group,
              const JournalForms &merged) {
    for (int s = 0; s < kForms; ++s) {
        const std::string &name = merged[size_t(s)];
        TDBMRecNum other;
        if (!name.empty() && Known(target, TDBMString(name), other) && other.Get() != found.Get())
            continue;
        group.GetSlot(s).reset();
        if (!name.empty())
            group.GetSlot(s) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(name));
    }
    return target.SetSynonymsOfNumber(found, group);
}

int CopyOne(TDBMSimpKey &target, TDBMSimpSynonyms &forms, PeriodicalCopyResult &result,
            const JournalMerger &merger) {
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
    if (merger) {
        const JournalForms existing = FormsOf(group), incoming = FormsOf(forms);
        if (TJournalMerge::Differ(existing, incoming)) {
            JournalForms merged = existing;
            const int answer = merger(existing, incoming, merged);
            if (answer == TJournalMerge::kCancelAll) {
                result.cancelled = true;
                return 0;
            }
            if (answer != TJournalMerge::kMerge)
                return 0;
            if (int rc = MergeInto(target, found, group, merged))
                return rc;
            ++result.merged;
            return 0;
        }
    }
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

int CopyPeriodicals(TDBMDataBase &from, TDBMDataBase &to, PeriodicalCopyResult &result,
                    const JournalMerger &merger) {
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
        if (int rc = CopyOne(*target, forms, result, merger))
            return rc;
        if (result.cancelled)
            break;
    }
    return write.End();
}

namespace {
bool SameName(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

TJournalMerge::TJournalMerge(const JournalForms &existing, const JournalForms &incoming) {
    for (size_t s = 0; s < fChoices.size(); ++s) {
        if (!existing[s].empty())
            fChoices[s].push_back(existing[s]);
        if (!incoming[s].empty() && (existing[s].empty() || !SameName(existing[s], incoming[s])))
            fChoices[s].push_back(incoming[s]);
    }
}

std::string TJournalMerge::Proposed(int slot) const {
    const auto &c = fChoices[size_t(slot)];
    return c.empty() ? std::string() : c.front();
}

TJournalMerge::Check TJournalMerge::Validate(const JournalForms &chosen, std::string &duplicate) {
    // User two against the three before it, user one against the two before it, the
    // standard abbreviation against the full name.
    for (int s = 3; s >= 1; --s) {
        const std::string &candidate = chosen[size_t(s)];
        if (candidate.empty())
            continue;
        for (int t = 0; t < s; ++t)
            if (SameName(candidate, chosen[size_t(t)])) {
                duplicate = candidate;
                return kDuplicate;
            }
    }
    for (const std::string &name : chosen)
        if (!name.empty())
            return kOk;
    return kNothingChosen;
}

bool TJournalMerge::Differ(const JournalForms &existing, const JournalForms &incoming) {
    for (size_t s = 0; s < existing.size(); ++s)
        if (!existing[s].empty() && !incoming[s].empty() && !SameName(existing[s], incoming[s]))
            return true;
    return false;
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
