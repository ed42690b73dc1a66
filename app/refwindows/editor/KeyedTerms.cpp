// Splitting, joining and classifying the terms of keyed fields.
#include "KeyedTerms.h"

#include <cstdio>

#include "TVuzAut.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"

namespace {
std::string Trim(const std::string &s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}
} // namespace

std::vector<std::string> SplitTerms(const std::string &text, bool singleTerm) {
    std::vector<std::string> out;
    const auto add = [&out](std::string term) {
        term = Trim(term);
        if (term.size() > static_cast<size_t>(kMaxTermLength))
            term.resize(static_cast<size_t>(kMaxTermLength));
        if (!term.empty() && out.size() < static_cast<size_t>(kMaxTerms))
            out.push_back(term);
    };
    if (singleTerm) {
        add(text);
        return out;
    }
    size_t at = 0;
    for (;;) {
        const size_t semi = text.find(';', at);
        add(text.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
        if (semi == std::string::npos)
            break;
        at = semi + 1;
    }
    return out;
}

std::string JoinTerms(const std::vector<std::string> &terms, bool singleTerm) {
    std::string out;
    for (const std::string &t : terms)
        out += t + (singleTerm ? " " : "; ");
    return out;
}

std::vector<KeyedTerm> ClassifyTerms(TDBMDataBase &db, int field, const std::string &text) {
    const TDBMDatabaseDef *def = db.GetDatabaseDef();
    const TDBMRefDefType *type = def ? def->GetRefType(TDBMDataBase::kGenericType) : nullptr;
    const TDBMFieldDefType *fd = type ? type->GetField(field) : nullptr;
    const int keyKind = fd ? fd->GetKeyKind() : 0;
    const bool authors = keyKind == TDBMDataBase::kKeyAllAuthors ||
                         keyKind == TDBMDataBase::kKeyPrimaryAuthors ||
                         keyKind == TDBMDataBase::kKeySecondaryAuthors ||
                         keyKind == TDBMDataBase::kKeySeriesAuthors || (fd && fd->GetIsAuthorField());
    const bool single = fd && fd->GetValueKind() == 8;
    std::vector<KeyedTerm> out;
    for (const std::string &term : SplitTerms(text, single)) {
        KeyedTerm k{term, TermState::New};
        uint16_t status = 0;
        if (authors && (!TVuzAut::CheckAuthorName(term, status) || status != 0)) {
            k.state = TermState::Invalid;
        } else if (keyKind > 0) {
            TDBMString lookup(term);
            TDBMRecNum number;
            if (db.FindKeyTermEqual(keyKind, lookup, number) == 0)
                k.state = TermState::Existing;
        }
        out.push_back(k);
    }
    return out;
}

TermFormat DefaultTermFormat(TermState state) {
    switch (state) {
    case TermState::Existing:
        return {1073741831u, 1073741824u, 0};
    case TermState::New:
        return {1073741831u, 0, 16711680u};
    case TermState::Invalid:
        return {1073741831u, 0, 255u};
    }
    return {};
}

TermFormat ParseTermFormat(const std::string &text, TermState state) {
    TermFormat f = DefaultTermFormat(state);
    unsigned mask = 0, effects = 0, colour = 0;
    char extra = 0;
    if (!text.empty() && std::sscanf(text.c_str(), "%u,%u,%u%c", &mask, &effects, &colour, &extra) == 3)
        f = {mask, effects, colour};
    return f;
}

std::string FormatTermFormat(const TermFormat &f) {
    return std::to_string(f.mask) + "," + std::to_string(f.effects) + "," + std::to_string(f.colour);
}
