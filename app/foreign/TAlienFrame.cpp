// Shared part of the read-only foreign-database adapters: record numbering,
// in-memory keys, the key cache and the reference list's lines.
#include "foreign/TAlienFrame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "VLArchive.h"
#include "database/model/TDBMDefinition.h"
#include "database/native/TZorlDBMDbDef.h"

TDBM_IMPLEMENT_CLASS(TAlienFrame, TAlienDataBase)

namespace {

struct KeySlot {
    int kind;
    TAlienKey::Class keyClass;
    int wordFlag;
};
// Authors, keywords, journal, year, reference ID: also the key cache's order.
constexpr KeySlot kAlienKeys[5] = {
    {TDBMDataBase::kKeyAllAuthors, TAlienKey::kSimple, 1},
    {TDBMDataBase::kKeyKeywords, TAlienKey::kSimple, 0},
    {TDBMDataBase::kKeyPeriodicals, TAlienKey::kPeriodical, 0},
    {TDBMDataBase::kKeyYears, TAlienKey::kYear, 0},
    {TDBMDataBase::kKeyRefIDs, TAlienKey::kRefID, 0},
};
constexpr size_t kMaxCacheBytes = size_t{1} << 30;

uint64_t HashPath(const std::string &path) {
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : path) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string CacheFolder() {
    const char *xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg == '/')
        return std::string(xdg) + "/Vellicor";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.cache/Vellicor";
}

std::string TermText(const TDBMBaseRefFieldType *value) {
    std::string out;
    if (value)
        out = TDBMString(*value).GetString();
    return out;
}

std::string YearText(const TDBMBaseRefFieldType *value) {
    const auto *date = dynamic_cast<const TDBMPubDateType *>(value);
    if (!date || date->IsEmpty() || date->GetDate().GetYear() == TVuzDate::kNoYear ||
        date->GetDate().GetYear() == 0)
        return std::string();
    return std::to_string(date->GetDate().GetYear());
}

} // namespace

TAlienFrame::TAlienFrame(int kind) : TAlienDataBase(kind), fTables(foreign::CollationTables::FromLocale("")) {
    fDef = std::make_unique<TZorlDBMDbDef>(nullptr, nullptr);
    fDef->LoadBuiltIn();
    fDefinition = fDef.get();
    for (size_t i = 0; i < fOwnedKeys.size(); ++i) {
        fOwnedKeys[i] = std::make_unique<TAlienKey>(kAlienKeys[i].keyClass, kAlienKeys[i].wordFlag, fTables);
        SetKey(kAlienKeys[i].kind, fOwnedKeys[i].get());
    }
}

TAlienFrame::~TAlienFrame() {
    for (const KeySlot &slot : kAlienKeys)
        SetKey(slot.kind, nullptr);
    fDefinition = nullptr;
}

void TAlienFrame::GetFont(int index, RTFFontEntry &out) {
    if (index >= 0 && index < fStrHandler.GetFontCount())
        out = fStrHandler.FontTable().At(index);
}

int TAlienFrame::AddFont(const RTFFontEntry &font, int) {
    fStrHandler.AddFont(font);
    return fStrHandler.FontTable().Find(font.faceName);
}

void TAlienFrame::SetDefaultFont(int index, int) {
    if (index >= 0 && index < fStrHandler.GetFontCount())
        fStrHandler.SetDefaultFont(index);
}

int TAlienFrame::ReadNativeFields(TDBMRecNum &, TAlienNativeFieldList &) {
    return 0;
}

TAlienKey &TAlienFrame::Key(int keyKind) const {
    for (size_t i = 0; i < fOwnedKeys.size(); ++i)
        if (kAlienKeys[i].kind == keyKind)
            return *fOwnedKeys[i];
    return *fOwnedKeys[0];
}

void TAlienFrame::ResetKeys() {
    fRecords.assign(1, 0);
    for (auto &k : fOwnedKeys)
        k->Reset();
}

int TAlienFrame::Open(int) {
    if (fOpen)
        Close();
    fOpen = 0;
    fFromCache = false;
    ResetKeys();
    int rc = OpenReader();
    if (rc != 0) {
        CloseReader();
        return rc;
    }
    if (!StatSource(fPath, fIndexed)) {
        CloseReader();
        return foreign::kFileNotFound;
    }
    if (ReadCache()) {
        fFromCache = true;
    } else if ((rc = BuildKeys()) != 0) {
        ResetKeys();
        CloseReader();
        return rc;
    }
    fOpen = 1;
    return 0;
}

int TAlienFrame::BuildKeys() {
    TDBMRefRequest request;
    for (int f : {2, 4, 5, 7, 11, 14, 24})
        request.Set(f, 255);
    TDBMReference ref;
    uint32_t id = 0;
    int rc = ReadFirstNative(ref, id, request);
    while (rc == 0) {
        AddRecord(ref, id);
        ref.Clear();
        rc = ReadNextNative(ref, id, request);
    }
    return rc == foreign::kNoMoreRecords ? 0 : rc;
}

int TAlienFrame::Close() {
    if (fOpen && !fFromCache) {
        // Only a cache of the file as it was indexed; a file changed meanwhile is indexed anew next time.
        SourceIdentity now;
        if (StatSource(fPath, now) && now == fIndexed)
            WriteCache();
    }
    fOpen = 0;
    CloseReader();
    return 0;
}

void TAlienFrame::AddRecord(const TDBMReference &ref, uint32_t nativeId) {
    fRecords.push_back(nativeId);
    auto position = static_cast<uint32_t>(fRecords.size() - 1);
    auto feedTerms = [&](TAlienKey &key, int field) {
        const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(ref.GetField(field));
        if (!list)
            return;
        for (int i = TDBMRepeatingSimpKeyType::kSlots - 1; i >= 0; --i) {
            const TDBMBasicSimpKeyType *term = list->GetTerm(i);
            if (term && !term->GetText().empty())
                key.IndexTerm(term->GetText(), position, i, field);
        }
    };
    for (int f : {4, 14, 24})
        feedTerms(Key(kKeyAllAuthors), f);
    feedTerms(Key(kKeyKeywords), 7);
    std::string journal = TermText(ref.GetField(11));
    if (!journal.empty())
        Key(kKeyPeriodicals).IndexTerm(journal, position, 0, 11);
    std::string year = YearText(ref.GetField(5));
    if (!year.empty())
        Key(kKeyYears).IndexTerm(year, position, 0, 5);
    std::string id = TermText(ref.GetField(2));
    if (!id.empty())
        Key(kKeyRefIDs).IndexTerm(id, position, 0, 2);
}

int TAlienFrame::ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request, int mode) {
    uint32_t p = rec.Get();
    if (p >= fRecords.size())
        return foreign::kBadRecordPosition;
    int rc = ReadNativeRecord(fRecords[p], ref, request, mode);
    ref.GetRecNum() = p;
    if (mode == 0 && rc == 0)
        LinkReferenceTerms(ref);
    return rc;
}

int TAlienFrame::ReadWholeReference(TDBMRecNum &rec, TDBMReference &ref) {
    TDBMRefRequest all;
    for (int f = 1; f <= TDBMReference::kFieldCount; ++f)
        all.Set(f, 255);
    return ReadReference(rec, ref, all, 0);
}

void TAlienFrame::LinkReferenceTerms(TDBMReference &ref) {
    const TDBMRefDefType *type = fDefinition ? fDefinition->GetRefType(ref.GetRefType()) : nullptr;
    if (!type)
        return;
    for (int f = 1; f <= TDBMReference::kFieldCount; ++f) {
        TDBMBaseRefFieldType *value = ref.GetField(f);
        const TDBMFieldDefType *def = type->GetField(f);
        if (!value || value->IsEmpty() || !def)
            continue;
        TDBMSimpKey *base = GetKey(def->GetKeyKind());
        if (!base && def->GetIsAuthorField())
            base = GetKey(kKeyAllAuthors);
        auto *key = dynamic_cast<TAlienKey *>(base);
        if (!key)
            continue;
        auto link = [&](TDBMBasicSimpKeyType &term) {
            TDBMString text(term.GetText());
            TDBMRecNum handle;
            if (key->FindTermTextAtLeast(text, handle) == 0)
                term.SetTermNumber(handle.Get());
        };
        if (auto *list = dynamic_cast<TDBMRepeatingSimpKeyType *>(value)) {
            for (int i = 0; i < TDBMRepeatingSimpKeyType::kSlots; ++i)
                if (TDBMBasicSimpKeyType *term = list->GetTerm(i); term && !term->GetText().empty())
                    link(*term);
        } else if (auto *journal = dynamic_cast<TDBMJournalType *>(value)) {
            link(*journal);
        }
    }
}

int TAlienFrame::GetFirstRecNum(TDBMRecNum &rec, int) {
    rec = 1;
    return GetRecordCount() < 1 ? foreign::kNoFirstRecord : 0;
}

int TAlienFrame::GetNextRecNum(TDBMRecNum &rec, int) {
    rec = rec.Get() + 1;
    return rec.Get() > GetRecordCount() ? foreign::kPastLastRecord : 0;
}

int TAlienFrame::GetRecNumAtPosition(uint32_t position, TDBMRecNum &rec, int) {
    rec = position + 1;
    return position >= GetRecordCount() ? foreign::kBadPosition : 0;
}

TDBMString &TAlienFrame::GetDisplayName(TDBMString &out) {
    size_t slash = fPath.find_last_of('/');
    out = slash == std::string::npos || slash == 0 ? std::string() : fPath.substr(slash + 1);
    return out;
}

// ---- reference list ----

void TAlienFrame::ApplySortOrder(const int32_t *sortOrder) {
    for (size_t i = 0; i < fSortOrder.size(); ++i)
        fSortOrder[i] = sortOrder ? sortOrder[i] : 0;
    for (int f = 1; f <= TDBMReference::kFieldCount; ++f)
        fWorkRequest.Set(f, 0);
    for (int c = 0; c < 3; ++c)
        fWorkRequest.Set(fSortOrder[static_cast<size_t>(2 * c)], 1);
    fWorkRef.Clear();
}

void TAlienFrame::SetSortKeyOptions(int32_t authors, int32_t shown) {
    for (int f = 1; f <= TDBMReference::kFieldCount; ++f)
        fWorkRequest.Set(f, 0);
    fWorkRequest.Set(4, static_cast<uint8_t>(authors < 0 ? 0 : (authors > 255 ? 255 : authors)));
    fWorkRequest.Set(5, 1);
    fLabelAuthors = shown;
    if (authors == 255 && shown == 255)
        fWorkRequest.Set(3, 1);
}

int TAlienFrame::ReadWorking(uint32_t recNum) {
    TDBMRecNum rec(recNum);
    fWorkRef.Clear();
    return ReadReference(rec, fWorkRef, fWorkRequest, 0);
}

void TAlienFrame::BuildColumn(int column, uint8_t *out) {
    uint8_t buffer[256];
    std::fill(std::begin(buffer), std::end(buffer), uint8_t{1});
    int field = fSortOrder[static_cast<size_t>(2 * column)];
    const TDBMBaseRefFieldType *value = field ? fWorkRef.GetField(field) : nullptr;
    std::string text;
    bool haveText = false;
    if (value && !value->IsEmpty()) {
        haveText = true;
        switch (value->GetKind()) {
        case TDBMBaseRefFieldType::kKindRefType: {
            TDBMString name;
            GetRefTypeName(name, fWorkRef.GetRefType());
            text = name;
            break;
        }
        case TDBMBaseRefFieldType::kKindRefLabel:
            text = Key(kKeyRefIDs).Normalise(TermText(value));
            break;
        case TDBMBaseRefFieldType::kKindTermList: {
            const TDBMBasicSimpKeyType *t =
                FindFirstUsableKey(dynamic_cast<const TDBMRepeatingSimpKeyType *>(value));
            text = t ? foreign::PlainText(t->GetText()) : std::string();
            break;
        }
        case TDBMBaseRefFieldType::kKindString:
        case TDBMBaseRefFieldType::kKindFreeText:
            text = foreign::PlainText(TermText(value));
            foreign::StripKeyControlCodes(text);
            break;
        case TDBMBaseRefFieldType::kKindPubDate:
            text = Key(kKeyYears).Normalise(YearText(value));
            break;
        case TDBMBaseRefFieldType::kKindJournal:
            text = foreign::PlainText(TermText(value));
            break;
        case TDBMBaseRefFieldType::kKindReprint: {
            const auto *r = static_cast<const TDBMReprintType *>(value);
            text.assign(1, static_cast<char>(r->GetStatus()));
            if (r->GetStatus() == TDBMReprintType::kOnRequest) {
                char date[40];
                const TVuzDate &d = r->GetRequestDate();
                std::snprintf(date, sizeof date, "%4d%2d%2d", d.GetYear(), d.GetMonth(), d.GetDay());
                text += date;
            }
            break;
        }
        default:
            haveText = false;
        }
    }
    if (haveText) {
        size_t n = std::min(text.size(), sizeof buffer - 1);
        std::copy_n(text.begin(), n, buffer);
        buffer[n] = 0;
    }
    std::fill(out, out + kColumnBytes, uint8_t{0});
    for (int i = 0; i < kColumnBytes && buffer[i] != 0; ++i)
        out[i] = fTables.rank[fTables.upper[buffer[i]]];
    if (fSortOrder[static_cast<size_t>(2 * column + 1)] == 0)
        for (int i = 0; i < kColumnBytes; ++i)
            out[i] = static_cast<uint8_t>(-out[i]);
}

char *TAlienFrame::GetListLine(uint32_t recNum, char *buffer) {
    std::fill(buffer, buffer + 4, char{0});
    if (ReadWorking(recNum) != 0)
        return buffer;
    for (int c = 0; c < 3; ++c)
        BuildColumn(c, reinterpret_cast<uint8_t *>(buffer) + c * kColumnBytes);
    return buffer;
}

TDBMString &TAlienFrame::GetSortKeyText(uint32_t recNum, TDBMString &out) {
    std::string text;
    if (ReadWorking(recNum) == 0) {
        if (const auto *authors = dynamic_cast<const TDBMRepeatingSimpKeyType *>(fWorkRef.GetField(4))) {
            int n = authors->GetLastIndex() + 1;
            if (n >= fWorkRequest.Get(4))
                n = std::min(n, fLabelAuthors);
            for (int i = 0; i < n; ++i)
                if (const TDBMBasicSimpKeyType *t = authors->GetTerm(i)) {
                    std::string a = foreign::PlainText(t->GetText());
                    if (!a.empty() && a[0] == '=')
                        a.erase(0, 1);
                    text += a + " ";
                }
        }
        std::string year = YearText(fWorkRef.GetField(5));
        if (!year.empty())
            text += Key(kKeyYears).MakeComparisonForm(year) + " ";
        if (fWorkRequest.Get(3) && fWorkRef.GetField(3))
            text += foreign::PlainText(TermText(fWorkRef.GetField(3))) + " ";
    }
    out = text + "\x01\x01";
    return out;
}

// ---- key cache ----

bool TAlienFrame::StatSource(const std::string &path, SourceIdentity &out) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return false;
    out.size = static_cast<uint64_t>(st.st_size);
    out.inode = static_cast<uint64_t>(st.st_ino);
    out.device = static_cast<uint64_t>(st.st_dev);
    out.seconds = st.st_mtim.tv_sec;
    out.nanoseconds = st.st_mtim.tv_nsec;
    return true;
}

std::string TAlienFrame::GetCacheFileName() const {
    char *real = ::realpath(fPath.c_str(), nullptr);
    std::string full = real ? real : fPath.GetString();
    std::free(real);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.RAI", static_cast<unsigned long long>(HashPath(full)));
    return CacheFolder() + "/" + name;
}

bool TAlienFrame::ReadCache() {
    std::string name = GetCacheFileName();
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    std::string bytes;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size >= 8 && static_cast<uint64_t>(size) < kMaxCacheBytes) {
        bytes.resize(static_cast<size_t>(size));
        in.seekg(0);
        in.read(bytes.data(), size);
        if (!in)
            bytes.clear();
    }
    in.close();
    bool ok = false;
    if (!bytes.empty()) {
        try {
            VLArchive ar(bytes);
            SourceIdentity stored;
            ok = ar.ReadDWord() == bytes.size() && ar.ReadDWord() == kCacheVersion;
            if (ok) {
                stored.size = ar.ReadDWord();
                stored.size |= uint64_t{ar.ReadDWord()} << 32;
                stored.inode = ar.ReadDWord();
                stored.inode |= uint64_t{ar.ReadDWord()} << 32;
                stored.device = ar.ReadDWord();
                stored.device |= uint64_t{ar.ReadDWord()} << 32;
                stored.seconds = static_cast<int64_t>(ar.ReadDWord() | uint64_t{ar.ReadDWord()} << 32);
                stored.nanoseconds = static_cast<int64_t>(ar.ReadDWord());
                ok = stored == fIndexed && ar.ReadString() == fPath.GetString() &&
                     static_cast<int>(ar.ReadDWord()) == fType;
            }
            if (ok) {
                uint32_t count = ar.ReadDWord();
                ok = count >= 1 && count <= (bytes.size() - ar.Position()) / 4;
                if (ok) {
                    fRecords.resize(count);
                    for (uint32_t &id : fRecords)
                        id = ar.ReadDWord();
                    for (auto &key : fOwnedKeys)
                        ok = ok && key->Load(ar, count - 1);
                    ok = ok && ar.AtEnd();
                }
            }
        } catch (const VLArchiveException &) {
            ok = false;
        }
    }
    if (!ok) {
        // Stale or damaged: build the keys again and replace it at close.
        ResetKeys();
        std::remove(name.c_str());
    }
    return ok;
}

void TAlienFrame::WriteCache() {
    std::string name = GetCacheFileName();
    std::string folder = name.substr(0, name.find_last_of('/'));
    std::string parent = folder.substr(0, folder.find_last_of('/'));
    ::mkdir(parent.c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    VLArchive ar;
    ar.WriteDWord(0);
    ar.WriteDWord(kCacheVersion);
    for (uint64_t v :
         {fIndexed.size, fIndexed.inode, fIndexed.device, static_cast<uint64_t>(fIndexed.seconds)}) {
        ar.WriteDWord(static_cast<uint32_t>(v));
        ar.WriteDWord(static_cast<uint32_t>(v >> 32));
    }
    ar.WriteDWord(static_cast<uint32_t>(fIndexed.nanoseconds));
    ar.WriteString(fPath);
    ar.WriteDWord(static_cast<uint32_t>(fType));
    ar.WriteDWord(static_cast<uint32_t>(fRecords.size()));
    for (uint32_t id : fRecords)
        ar.WriteDWord(id);
    for (const auto &key : fOwnedKeys)
        key->Store(ar);
    std::string bytes = ar.Buffer();
    if (bytes.size() >= kMaxCacheBytes)
        return;
    auto length = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(length >> (8 * i));
    // Written beside the target and renamed, so that a reader never sees half a cache.
    std::string temp = name + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return; // no cache this time; the keys are built again next time
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), name.c_str()) != 0)
        ::unlink(temp.c_str());
}
