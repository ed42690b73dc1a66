// Ref ID assignment of the reference editor: automatic IDs of new references (reserved
// until saved), Assign Ref ID, name-based IDs that follow the first author and the year,
// typed IDs, and the check again just before the write.
#include <algorithm>
#include <cctype>

#include "CRefEditDoc.h"
#include "CRefEditGrid.h"
#include "RefEditCodes.h"
#include "RefIdReservations.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMRefIDMaker.h"
#include "database/model/TDBMSimpKey.h"

using namespace refedit;

// Picks and checks the Ref ID of the working copy while holding at most one reservation,
// remembered in m_reservedId. GenerateRefId gives up the old reservation, takes a proposal from
// the Ref ID key, steps past IDs stored or reserved elsewhere and writes the result; automatic
// assignment, Assign Ref ID, author or year changes and the recheck before the write all go
// through it. m_currentBase keeps the surname and year to compare with, so an edit leads to a new
// ID only when one of the two changes. Typed IDs go through CheckRefId, which reserves nothing.
std::string CRefEditDoc::GetRefIdText() const {
    std::string out;
    if (const TDBMBaseRefFieldType *v = m_working.GetField(kFieldRefId); v && !v->IsEmpty())
        v->GetPlainText(out);
    return out;
}

// Puts a fresh label into the field without setting a changed mark or the modified flag;
// OnAssignRefId does that itself afterwards.
void CRefEditDoc::SetRefIdText(const std::string &text) {
    auto label = std::make_unique<TDBMRefLabelType>();
    label->SetText(TDBMString(text));
    m_working.SetField(kFieldRefId, std::move(label));
}

void CRefEditDoc::BuildRefIdBase(RefIdBase &base, int reserved) const {
    base = RefIdBase{};
    base.reserved = reserved;
    base.year = ReferenceIDYearText(m_working);
    const TDBMString author = ReferenceIDAuthorText(m_working);
    // With no author the surname stays empty. "ANON" is for an author whose text keeps no usable
    // character.
    if (author.empty())
        return;
    base.author = author;
    TDBMString plain;
    std::string surname = author.IsRTF() ? author.GetPlainText(plain, 1, 0).GetString() : author.GetString();
    // Cuts at the first comma: "O'Brien, Jane" gives "O'Brien", then "O'BRIEN", and the filter
    // below leaves "OBRIEN".
    surname = surname.substr(0, surname.find(','));
    for (char &c : surname)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Only the characters a Ref ID accepts: letters, digits and blanks.
    surname.erase(std::remove_if(surname.begin(), surname.end(),
                                 [](char c) {
                                     const auto u = static_cast<unsigned char>(c);
                                     return !(std::isalnum(u) || c == ' ');
                                 }),
                  surname.end());
    if (surname.size() > 229)
        surname.resize(229);
    base.surname = surname.empty() ? std::string("ANON") : surname;
}

bool CRefEditDoc::IsRefIdNumeric() const {
    const std::string id = GetRefIdText();
    // Blanks count as well, so "12 34" is numeric; an empty ID is not.
    return !id.empty() && id.find_first_not_of(" 0123456789") == std::string::npos;
}

bool CRefEditDoc::ReserveId(const std::string &text) {
    if (!m_db || text.empty() || !ReserveRefId(*m_db, text, this))
        return false;
    // Remembered only once the reservation is held, so ReleaseRefId does not give back an ID this
    // editor failed to get.
    m_reservedId = text;
    return true;
}

bool CRefEditDoc::ReleaseRefId() {
    if (m_reservedId.empty() || !m_db) {
        m_currentBase.reserved = 0;
        return false;
    }
    ReleaseRefIdReservation(*m_db, m_reservedId, this);
    m_reservedId.clear();
    m_currentBase.reserved = 0;
    return true;
}

// Makes an ID the key does not hold and no other editor has reserved; with reserve, this
// editor reserves it.
void CRefEditDoc::GenerateRefId(bool numeric, bool reserve) {
    ReleaseRefId();
    TDBMSimpKey *key = m_db ? m_db->GetRefIDKey() : nullptr;
    if (!key)
        return;
    TDBMBasicSimpKeyType proposal;
    // On failure the old text stays and m_reservedId is empty, which is how UpdateAutoRefId
    // notices that no ID was made.
    if (MakeNewReferenceID(*key, m_working, numeric, proposal) != 0)
        return;
    std::string id = proposal.GetText().GetString();
    const std::string base = id;
    // Another open editor may hold the key's proposal: step past reserved IDs.
    for (int i = 0; IsRefIdReservedByOther(*m_db, id, this) || StoredRefIdOwner(*m_db, id) != 0; ++i) {
        // Each try starts from base, not from the last try: "120" goes on to 121, 122 and 123,
        // while "SMITH99" goes on to SMITH99a up to SMITH99z and then SMITH9926.
        if (numeric && !base.empty() && base.find_first_not_of("0123456789") == std::string::npos)
            id = std::to_string(std::stoll(base) + i + 1);
        else
            id = base + (i < 26 ? std::string(1, char('a' + i)) : std::to_string(i));
    }
    SetRefIdText(id);
    if (reserve && ReserveId(id))
        m_currentBase.reserved = 1;
}

void CRefEditDoc::AssignNewRefId() {
    ReleaseRefId();
    BuildRefIdBase(m_currentBase, 0);
    m_working.SetField(kFieldRefId, std::make_unique<TDBMRefLabelType>());
    if (!m_settings.autoAssignRefId || !m_db || !m_db->GetRefIDKey())
        return;
    GenerateRefId(m_settings.numericRefIds != 0, true);
}

bool CRefEditDoc::OnAssignRefId() {
    if (m_settings.autoAssignRefId || IsReadOnly())
        return false;
    // Stores the open cell first, so a surname or year just typed goes into the new ID.
    if (m_grid)
        m_grid->CommitCurrentCell();
    ReleaseRefId();
    BuildRefIdBase(m_currentBase, 0);
    // Assign Ref ID reserves too, so that a second editor cannot take the same ID.
    GenerateRefId(m_settings.numericRefIds != 0, true);
    const int row = FindRow(kFieldRefId) - 1;
    SetRowChanged(row);
    SetModified(true);
    if (m_grid)
        m_grid->RefreshRow(row);
    SetTitleFromReference();
    return true;
}

bool CRefEditDoc::UpdateAutoRefId(std::string &text) {
    if (!m_settings.autoAssignRefId || m_settings.numericRefIds || IsRefIdNumeric())
        return false;
    RefIdBase fresh;
    BuildRefIdBase(fresh, 0);
    // Changing "Smith, J" to "Smith, K" leaves surname and year alone, so the ID stays.
    if (fresh.surname == m_currentBase.surname && fresh.year == m_currentBase.year)
        return false;
    // Back at the stored surname and year the stored ID returns: SMITH to JONES and back ends with
    // the first ID, not a new one.
    if (m_originalBase.year != kNoOriginal && fresh.surname == m_originalBase.surname &&
        fresh.year == m_originalBase.year) {
        ReleaseRefId();
        std::string stored;
        if (const TDBMBaseRefFieldType *v = m_original.GetField(kFieldRefId))
            v->GetPlainText(stored);
        SetRefIdText(stored);
    } else {
        GenerateRefId(false, true);
        if (m_reservedId.empty())
            return false;
        // fresh was built with 0, and the copy below would otherwise wipe the flag GenerateRefId
        // has just set.
        fresh.reserved = 1;
    }
    m_currentBase = fresh;
    text = GetRefIdText();
    SetTitleFromReference();
    return true;
}

bool CRefEditDoc::CheckRefId(const std::string &typed, int &message) {
    TDBMString t(typed), plain;
    std::string text = t.IsRTF() ? t.GetPlainText(plain, 1, 0).GetString() : typed;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    if (text.size() > static_cast<size_t>(kMaxRefIdLength))
        text.resize(static_cast<size_t>(kMaxRefIdLength));
    const std::string norm = m_db ? NormaliseRefId(*m_db, text) : text;
    if (norm.empty() || norm == "0") {
        message = kMsgMandatory;
        return false;
    }
    std::string stored;
    if (const TDBMBaseRefFieldType *v = m_original.GetField(kFieldRefId))
        v->GetPlainText(stored);
    const bool own = !stored.empty() && m_db && NormaliseRefId(*m_db, stored) == norm;
    const bool mine = !m_reservedId.empty() && m_db && NormaliseRefId(*m_db, m_reservedId) == norm;
    // Retyping the stored ID or the one reserved here is no conflict, so both skip the lookups.
    if (!own && !mine && m_db) {
        const uint32_t owner = StoredRefIdOwner(*m_db, text);
        if ((owner != 0 && owner != m_record) || IsRefIdReservedByOther(*m_db, text, this)) {
            message = kMsgRefIdInUse;
            return false;
        }
    }
    // The typed ID is not reserved in its place, so RecheckRefIdBeforeWrite has to look again at
    // save time.
    if (!mine)
        ReleaseRefId();
    SetRefIdText(text);
    return true;
}

// Zero lets the write go on, also after an automatic ID was swapped for another; any other result
// is the message code, already shown.
int CRefEditDoc::RecheckRefIdBeforeWrite() {
    const std::string id = GetRefIdText();
    if (!m_db || id.empty() || !m_db->GetRefIDKey())
        return 0;
    const uint32_t owner = StoredRefIdOwner(*m_db, id);
    const bool taken = (owner != 0 && owner != m_record) || IsRefIdReservedByOther(*m_db, id, this);
    if (!taken)
        return 0;
    if (m_settings.autoAssignRefId && m_new) {
        // An automatic ID that another editor stored meanwhile: take the next free one.
        GenerateRefId(m_settings.numericRefIds != 0, true);
        const int row = FindRow(kFieldRefId) - 1;
        if (m_grid)
            m_grid->RefreshRow(row);
        return 0;
    }
    ShowMessage(kMsgRefIdInUse, FindRow(kFieldRefId) - 1);
    if (m_grid)
        m_grid->MoveToCell(static_cast<ROWCOL>(FindRow(kFieldRefId)), 3);
    return kMsgRefIdInUse;
}
