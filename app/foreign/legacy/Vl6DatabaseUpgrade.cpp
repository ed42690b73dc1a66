// Upgrading a database of an older version ("1988", "1990a") to version "1993a": the
// work is done on a copy of the folder, which replaces the original only once it opens
// as the new version with every reference ID and reference count in place.
#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Bytes.h"
#include "foreign/legacy/Vl6Database.h"

#include <filesystem>

namespace legacy {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kVersionAt = 8, kOpenFlagByte = 51, kModeByte = 58;

std::string member(const fs::path &folder, const char *name) {
    return (folder / name).string();
}

// The bytes the folder's files take.
std::uintmax_t folderBytes(const fs::path &folder) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec))
            total += entry.file_size(ec);
    return total;
}

// The reference-ID index again, every ID in the 20-character key form.
int rebuildRefIdIndex(const fs::path &folder) {
    Vl6PageCache cache;
    Vl6Index old(cache), fresh(cache);
    if (int s = old.open(member(folder, "Vellicor4.Dat")))
        return s;
    const std::string temp = member(folder, "Temp.idx");
    std::uint16_t page = 0;
    int s = fresh.make(temp);
    if (s == kOk)
        s = fresh.makeTree(page);
    old.selectTree(1);
    fresh.selectTree(1);
    std::uint32_t ref = 0;
    std::string key;
    int step;
    while (s == kOk && (step = old.nextKey(ref, key)) == kOk) {
        const std::string converted =
            key == kHeadKey ? key : Vl6Database::refIdKeyForm(Vl6Database::refIdDisplayForm(key));
        s = fresh.addKey(ref, converted);
    }
    if (s == kOk && step != kNo)
        s = step;
    const int closedOld = old.close(), closedFresh = fresh.close();
    if (s == kOk)
        s = closedOld ? closedOld : closedFresh;
    std::error_code ec;
    if (s == kOk) {
        fs::rename(temp, member(folder, "Vellicor4.Dat"), ec);
        if (ec)
            s = kIoError;
    }
    fs::remove(temp, ec);
    return s;
}

// Version, open flag and mode of the header record.
int rewriteHeader(const fs::path &folder) {
    Vl6PageCache cache;
    Vl6Index refIds(cache);
    if (int s = refIds.open(member(folder, "Vellicor4.Dat")))
        return s;
    refIds.selectTree(1);
    std::uint32_t headerId = 0;
    int s = refIds.findKey(headerId, kHeadKey);
    refIds.close();
    if (s != kOk)
        return s == kNo ? kBadHeadKey : s;
    Vl6RecordStore store;
    if (int st = store.open(member(folder, "Vellicor1.Dat"), member(folder, "Vellicor2.Dat")))
        return st;
    std::vector<std::uint8_t> header;
    s = store.read(headerId, header);
    if (s == kOk && header.size() < kHeaderRecordBytes)
        s = kMalformed;
    if (s == kOk) {
        const std::string version = "1993a";
        std::fill(header.begin() + kVersionAt, header.begin() + kVersionAt + 7, 0);
        header[kVersionAt] = static_cast<std::uint8_t>(version.size());
        std::copy(version.begin(), version.end(), header.begin() + kVersionAt + 1);
        header[kOpenFlagByte] = 0;
        header[kModeByte] = kEngineKind;
        s = store.update(headerId, header);
    }
    if (int c = store.close(); s == kOk)
        s = c;
    return s;
}

} // namespace

int Vl6Database::upgrade(const std::string &folder, const std::string &definitionsDir) {
    Vl6Database probe;
    probe.definitionsFolder = definitionsDir;
    if (int s = probe.open(folder))
        return s;
    const std::string version = probe.version();
    const std::int32_t references = std::max(0, probe.entryCount(kReferenceKey));
    const bool twoByteYears = probe.twoByteYears();
    probe.close();
    if (version == "1993a")
        return kOk;

    // Room for the copy and for what the upgrade adds to it.
    const fs::path original(folder);
    const fs::path work = original.string() + ".upgrading";
    const std::int64_t needed =
        static_cast<std::int64_t>(folderBytes(original)) + 26 * std::int64_t{references} + 35840;
    const std::int64_t free =
        freeSpace(original.parent_path().empty() ? "." : original.parent_path().string());
    if (free >= 0 && free <= needed)
        return -static_cast<int>(needed / 1024); // kilobytes short, as a negative status

    std::error_code ec;
    fs::remove_all(work, ec);
    fs::copy(original, work, fs::copy_options::recursive, ec);
    if (ec)
        return kCannotCreate;
    const auto fail = [&](int status) {
        fs::remove_all(work, ec);
        return status;
    };

    // Definitions: the engine's file when there is one, else the folder's own.
    Vl6Definitions defs;
    int s = definitionsDir.empty() ? kDefFileMissing : defs.load(member(definitionsDir, "Vl6DefDB.dat"));
    if (s == kOk)
        s = defs.save(member(work, "Vellicor0.Dat"));
    else
        s = defs.load(member(work, "Vellicor0.Dat"));
    if (s != kOk)
        return fail(s);
    if ((s = rewriteHeader(work)) != kOk || (s = rebuildRefIdIndex(work)) != kOk)
        return fail(s);

    // The copy must open as the new version with all its references and IDs; the
    // years of the oldest version get the four-digit terms of the new one.
    Vl6Database check;
    if ((s = check.open(work.string())) != kOk)
        return fail(s);
    std::vector<std::uint32_t> ids;
    s = check.recordIds(ids);
    if (s == kOk && twoByteYears)
        s = check.widenYearTerms();
    std::uint32_t withId = 0;
    if (s == kOk)
        s = check.ordinalOf(kReferenceKey, std::string(kRefIdKeyLength, '\xFF'), withId);
    if (s == kOk && (check.version() != "1993a" || ids.size() != static_cast<std::size_t>(references) ||
                     withId != ids.size()))
        s = kInconsistent;
    if (int c = check.close(); s == kOk)
        s = c;
    if (s != kOk)
        return fail(s);

    // Swap: the original is kept aside until the upgraded copy holds its name.
    const fs::path aside = original.string() + ".before-upgrade";
    fs::remove_all(aside, ec);
    fs::rename(original, aside, ec);
    if (ec)
        return fail(kIoError);
    fs::rename(work, original, ec);
    if (ec) {
        fs::rename(aside, original, ec);
        return fail(kIoError);
    }
    fs::remove_all(aside, ec);
    return kOk;
}

int Vl6Database::widenYearTerms() {
    std::vector<std::pair<std::uint32_t, std::string>> terms;
    std::string text;
    std::uint32_t termId = 0;
    for (std::uint32_t n = 0; getKeyTerm(kDateKey, n, text, termId) == kOk; ++n)
        if (text.size() == 2)
            terms.emplace_back(termId, text);
    for (const auto &[id, old] : terms) {
        const auto year =
            static_cast<std::int16_t>(getI16(reinterpret_cast<const std::uint8_t *>(old.data())));
        if (int s = renameTerm(kDateKey, yearTerm(year, false), id))
            return s;
    }
    return kOk;
}

} // namespace legacy
