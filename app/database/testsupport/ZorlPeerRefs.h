// Ordinary references for the shared-write tests and the peer process: an ID, a title, one to
// four authors, a year, keywords and a journal, all made from a prefix and a number, and the
// check that one of them reads back equal by its ID.
#pragma once

#include <memory>
#include <string>

#include "database/model/TDBMSimpKey.h"
#include "database/native/TZorlDataBase.h"

inline std::string PeerRefId(const std::string &prefix, int i) {
    return prefix + std::to_string(i);
}

inline std::string PeerRefTitle(const std::string &prefix, int i) {
    return "Title of " + prefix + " reference " + std::to_string(i);
}

inline TDBMReference PeerReference(const std::string &prefix, int i) {
    TDBMReference ref(TDBMDataBase::kGenericType);
    auto label = std::make_unique<TDBMRefLabelType>();
    label->SetText(TDBMString(PeerRefId(prefix, i)));
    ref.SetField(2, std::move(label));
    ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString(PeerRefTitle(prefix, i))));
    auto authors = std::make_unique<TDBMRepeatingSimpKeyType>();
    for (int a = 0; a <= i % 4; ++a)
        authors->AddTerm(
            TDBMBasicSimpKeyType(TDBMString(prefix + "Author" + std::to_string(i * 5 + a) + ", A.")));
    ref.SetField(4, std::move(authors));
    auto date = std::make_unique<TDBMPubDateType>();
    TVuzDate d;
    d.SetYearWithCentury(int16_t(1900 + i % 120), 0);
    date->SetDate(d);
    ref.SetField(5, std::move(date));
    auto keywords = std::make_unique<TDBMRepeatingSimpKeyType>();
    keywords->AddTerm(TDBMBasicSimpKeyType(TDBMString("keyword " + std::to_string(i % 60))));
    keywords->AddTerm(TDBMBasicSimpKeyType(TDBMString(prefix + " topic " + std::to_string(i))));
    ref.SetField(7, std::move(keywords));
    auto journal = std::make_unique<TDBMJournalType>();
    journal->SetText(TDBMString("Journal " + std::to_string(i % 25)));
    ref.SetField(11, std::move(journal));
    return ref;
}

// Empty when reference i of the prefix reads back with its title and author count; else what
// differs. Call inside a read bracket.
inline std::string CheckPeerReference(TZorlDataBase &db, const std::string &prefix, int i) {
    TDBMString id(PeerRefId(prefix, i));
    TDBMRecNum rec;
    if (int rc = db.GetRefIDKey()->FindTermTextEqual(id, rec))
        return "ID " + PeerRefId(prefix, i) + " not found (" + std::to_string(rc) + ")";
    TDBMReference back;
    if (int rc = db.ReadWholeReference(rec, back))
        return "reference " + PeerRefId(prefix, i) + " unreadable (" + std::to_string(rc) + ")";
    std::string title;
    if (const TDBMBaseRefFieldType *v = back.GetField(3))
        v->GetPlainText(title);
    if (title != PeerRefTitle(prefix, i))
        return "reference " + PeerRefId(prefix, i) + " has title '" + title + "'";
    auto *authors = dynamic_cast<const TDBMRepeatingSimpKeyType *>(back.GetField(4));
    if (!authors || authors->GetLastIndex() != i % 4)
        return "reference " + PeerRefId(prefix, i) + " lost authors";
    return std::string();
}
