// Damaged native databases: cut, flipped, zeroed, stale and missing files never crash the
// open nor show a smaller database as if it were whole; where the references are still in the
// data file, the rebuild brings every one of them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "ZorlDamageSupport.h"
#include "database/native/TZorlDBRebuilder.h"
#include "database/native/ZorlFileSet.h"
#include "database/native/ZorlRecordKind.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "kf_engine.h"
#include "kf_header.h"

namespace {

void CutTo(const std::string &path, double fraction) {
    std::filesystem::resize_file(path, uintmax_t(double(std::filesystem::file_size(path)) * fraction));
}

// Changes `count` bytes between from and to (seeded); answers where.
std::vector<size_t> Flip(const std::string &path, size_t from, size_t to, unsigned seed, int count) {
    std::vector<uint8_t> bytes = ReadAll(path);
    to = std::min(to, bytes.size());
    std::mt19937 random(seed);
    std::vector<size_t> changed;
    for (int i = 0; i < count && from < to; ++i) {
        size_t at = from + random() % (to - from);
        bytes[at] ^= uint8_t(1 + random() % 255);
        changed.push_back(at);
    }
    WriteAll(path, bytes);
    return changed;
}

void ZeroRange(const std::string &path, uint64_t from, uint64_t to) {
    std::vector<uint8_t> bytes = ReadAll(path);
    to = std::min<uint64_t>(to, bytes.size());
    if (from < to)
        std::fill(bytes.begin() + long(from), bytes.begin() + long(to), 0);
    WriteAll(path, bytes);
}

// Where each record of a data file lies: record number -> kind and the byte range of its chunk.
struct Span {
    uint8_t kind = 0;
    uint64_t from = 0, to = 0;
};
using Range = std::pair<uint64_t, uint64_t>;

std::map<uint32_t, Span> RecordSpans(const std::string &base) {
    std::map<uint32_t, Span> spans;
    std::vector<uint8_t> bytes = ReadAll(base + ".vld");
    TZorlDataBase db;
    db.SetPath(TDBMString(base));
    if (db.Open(1) != 0)
        return spans;
    TZorlDataBase::UseEngine();
    int seq = db.GetFileNumber(TZorlDataBase::kSeqIndex), data = db.GetFileNumber(TZorlDataBase::kDataFile);
    uint8_t fixed[5];
    for (int rc = ZorlFirstRecord(seq, fixed); rc == 0; rc = ZorlNextRecord(seq, fixed)) {
        uint32_t at = KfCurrentRecordPosition(data);
        // The chunk header: mark (2 bytes), then the chunk's total length.
        uint64_t total = at + 6 <= bytes.size() ? KfGet32(bytes.data() + at + 2) : 0;
        spans[KfGet32(fixed)] = {fixed[4], at, at + total};
    }
    db.Close();
    return spans;
}

// The closed database as the damage tests compare with it: a pristine copy of its files,
// where each record lies, and each reference's ID by record number.
struct Survey {
    std::string pristine;
    std::map<uint32_t, Span> spans;
    std::map<uint32_t, std::string> all;
};

class ZorlDamageTest : public ZorlOpenDatabase {
protected:
    void Fill(int from, int to) {
        for (int i = from; i < to; ++i) {
            TDBMRecNum rec;
            TDBMReference ref = RefBuilder()
                                    .Id("R" + std::to_string(i))
                                    .Authors({"Author" + std::to_string(i % 7) + ", A."})
                                    .Keywords({"Key" + std::to_string(i % 5)})
                                    .Title("Title number " + std::to_string(i))
                                    .Year(1990 + i % 30)
                                    .ref;
            ASSERT_EQ(fDb->AddReference(rec, ref), 0);
        }
    }
    // A copy of the closed database's two files, to damage the files again and again.
    std::string KeepPristine() {
        const std::string pristine = fBase + ".pristine";
        for (const char *ext : {".vld", ".vlx"})
            std::filesystem::copy_file(fBase + ext, pristine + ext);
        return pristine;
    }
    // Closes the database and takes its survey (the pristine copy only when asked).
    void CloseAndSurvey(Survey &out, bool keepPristine = true) {
        ASSERT_EQ(fDb->Close(), 0);
        fDb.reset();
        if (keepPristine)
            out.pristine = KeepPristine();
        out.spans = RecordSpans(fBase);
        int rc = 0;
        out.all = ReadReferences(fBase, rc);
        ASSERT_EQ(rc, 0);
    }
    // The database's files as they were kept, and no recovery file of an earlier rebuild.
    void RestorePristine(const std::string &pristine, bool dropRecoveryFiles = false) {
        for (const char *ext : {".vld", ".vlx"})
            std::filesystem::copy_file(pristine + ext, fBase + ext,
                                       std::filesystem::copy_options::overwrite_existing);
        if (dropRecoveryFiles)
            for (const auto &entry : std::filesystem::directory_iterator(fScratch.Dir()))
                if (entry.path().string().find(".lost") != std::string::npos ||
                    entry.path().string().find(".rejected") != std::string::npos)
                    std::filesystem::remove(entry.path());
    }
};

struct Damage {
    std::string name;
    // Damages the files of the base; answers the byte ranges of the data file it destroyed
    // (references whose records meet none of them must come back).
    std::function<std::vector<Range>(const std::string &base)> apply;
    // The damaged bytes are still in the file (changed, not cut away): a reference the rebuild
    // cannot bring back must be in a recovery file.
    bool kept = false;
};

bool RecoveryFileBeside(const std::string &folder) {
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().string().find(".lost") != std::string::npos ||
            entry.path().string().find(".rejected") != std::string::npos)
            return true;
    return false;
}

std::vector<Range> Intact(const std::string &) {
    return {};
}

// Every damaged copy of a small and a larger database gives a damage code or opens whole, and
// after the rebuild the open shows every reference whose record the damage left untouched,
// under its own ID, and no reference that was not there.
TEST_F(ZorlDamageTest, DamagedFilesGiveACodeAndTheRebuildRecoversTheReferences) {
    std::string stale = fScratch.Path("stale");
    for (int references : {4, 120}) {
        SCOPED_TRACE(references);
        fDb = std::make_unique<TZorlDataBase>();
        fBase = fScratch.Path("Db" + std::to_string(references));
        fDb->SetPath(fBase);
        ASSERT_EQ(fDb->Create(1), 0);
        Fill(0, 2);
        ASSERT_EQ(fDb->Close(), 0);
        for (const char *ext : {".vld", ".vlx"})
            std::filesystem::copy_file(fBase + ext, stale + ext,
                                       std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(fDb->Open(1), 0);
        Fill(2, references);
        Survey survey;
        ASSERT_NO_FATAL_FAILURE(CloseAndSurvey(survey));
        const auto &[pristine, spans, all] = survey;
        int rc = 0;
        ASSERT_EQ(all.size(), size_t(references));
        auto spanOfKind = [&](uint8_t kind) {
            for (const auto &[number, span] : spans)
                if (span.kind == kind)
                    return span;
            return Span{};
        };
        const Span header = spanOfKind(kZorlRecHeader), definition = spanOfKind(kZorlRecDefinition);
        ASSERT_LT(header.from, definition.to);
        const uint64_t dataSize = std::filesystem::file_size(fBase + ".vld");
        auto zero = [](uint64_t from, uint64_t to) {
            return [from, to](const std::string &b) {
                ZeroRange(b + ".vld", from, to);
                return std::vector<Range>{{from, to}};
            };
        };

        std::vector<Damage> damages = {
            {"index missing",
             [](const std::string &b) {
                 std::filesystem::remove(b + ".vlx");
                 return Intact(b);
             }},
            {"data missing",
             [](const std::string &b) {
                 std::filesystem::remove(b + ".vld");
                 return std::vector<Range>{{0, UINT64_MAX}};
             }},
            {"index stale",
             [&](const std::string &b) {
                 std::filesystem::copy_file(stale + ".vlx", b + ".vlx",
                                            std::filesystem::copy_options::overwrite_existing);
                 return Intact(b);
             }},
            {"data stale",
             [&](const std::string &b) {
                 // An older data file beside the current index: the references it holds come
                 // back; those added after the copy were never in it.
                 std::filesystem::copy_file(stale + ".vld", b + ".vld",
                                            std::filesystem::copy_options::overwrite_existing);
                 std::vector<Range> later;
                 for (const auto &[number, span] : spans)
                     if (span.kind == kZorlRecReference && all.at(number) != "R0" && all.at(number) != "R1")
                         later.push_back({span.from, span.to});
                 return later;
             }},
            {"index header zeroed",
             [](const std::string &b) {
                 ZeroRange(b + ".vlx", 0, 128);
                 return Intact(b);
             }},
            {"index flipped",
             [](const std::string &b) {
                 Flip(b + ".vlx", 0, SIZE_MAX, 7, 4);
                 return Intact(b);
             }},
            {"data header flipped",
             [](const std::string &b) {
                 Flip(b + ".vld", 0, 128, 11, 4);
                 return Intact(b);
             }},
            {"data header zeroed", zero(0, 128)},
            {"data start zeroed", zero(0, 4096)},
            {"header and definition records zeroed", zero(header.from, definition.to)},
            {"file header, header and definition records zeroed", zero(0, definition.to)},
            {"definition record zeroed", zero(definition.from, definition.to)},
        };
        for (unsigned seed : {13u, 14u, 15u})
            damages.push_back({"data body flipped, seed " + std::to_string(seed),
                               [seed](const std::string &b) {
                                   std::vector<Range> hit;
                                   for (size_t at : Flip(b + ".vld", 128, SIZE_MAX, seed, 2))
                                       hit.push_back({at, at + 1});
                                   return hit;
                               },
                               true});
        for (double fraction : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 0.99}) {
            const std::string at = std::to_string(int(fraction * 100)) + "%";
            damages.push_back({"index cut at " + at, [fraction](const std::string &b) {
                                   CutTo(b + ".vlx", fraction);
                                   return Intact(b);
                               }});
            const uint64_t size = uint64_t(double(dataSize) * fraction);
            damages.push_back({"data cut at " + at, [size](const std::string &b) {
                                   std::filesystem::resize_file(b + ".vld", size);
                                   return std::vector<Range>{{size, UINT64_MAX}};
                               }});
        }
        for (const Damage &d : damages) {
            SCOPED_TRACE(d.name);
            RestorePristine(pristine, true);
            ASSERT_FALSE(RecoveryFileBeside(fScratch.Dir()));
            std::vector<Range> destroyed = d.apply(fBase);
            std::map<uint32_t, std::string> shown = ReadReferences(fBase, rc);
            if (rc == 0) {
                // Damage the open does not notice must have left every reference readable.
                EXPECT_EQ(shown.size(), size_t(references));
                continue;
            }
            EXPECT_TRUE(TZorlDataBase::IsDamageCode(rc) || rc == 11012) << rc;
            std::vector<uint32_t> untouched;
            for (const auto &[number, span] : spans)
                if (span.kind == kZorlRecReference &&
                    std::none_of(destroyed.begin(), destroyed.end(),
                                 [&](const Range &r) { return r.first < span.to && span.from < r.second; }))
                    untouched.push_back(number);
            TZorlDBRebuilder rebuilder;
            int rebuilt = rebuilder.Rebuild(TDBMString(fBase));
            // With no reference left in the data file the rebuild may stop with its code.
            if (untouched.empty() && rebuilt != 0 && rebuilt != 12207)
                continue;
            ASSERT_TRUE(rebuilt == 0 || rebuilt == 12207) << rebuilt;
            shown = ReadReferences(fBase, rc);
            ASSERT_EQ(rc, 0);
            for (uint32_t number : untouched) {
                auto found = shown.find(number);
                ASSERT_NE(found, shown.end()) << "record " << number << " " << all.at(number);
                EXPECT_EQ(found->second, all.at(number));
            }
            // Nothing is invented: a reference shown under a number never given out is one whose
            // number bytes the damage changed, and it keeps its ID.
            std::set<std::string> ids;
            for (const auto &[number, id] : all)
                ids.insert(id);
            for (const auto &[number, id] : shown)
                EXPECT_TRUE(all.count(number) || ids.count(id)) << "record " << number << ", " << id;
            if (d.kept && shown.size() < all.size())
                EXPECT_TRUE(RecoveryFileBeside(fScratch.Dir())) << "references lost without a copy";
        }
    }
}

// A few flipped bytes in the body of a larger data file cost at most the references they hit:
// a chunk length made larger by a flip must not swallow the records after it.
TEST_F(ZorlDamageTest, FlippedBytesInTheDataCostOnlyTheReferencesTheyHit) {
    constexpr int kReferences = 304;
    Fill(0, kReferences);
    ASSERT_EQ(fDb->Close(), 0);
    fDb.reset();
    const std::string pristine = KeepPristine();
    for (unsigned seed = 8; seed <= 19; ++seed) {
        SCOPED_TRACE(seed);
        RestorePristine(pristine);
        constexpr int kFlips = 2;
        Flip(fBase + ".vld", 128, SIZE_MAX, seed, kFlips);
        int rc = 0;
        size_t shown = ReadReferences(fBase, rc).size();
        if (rc == 0) {
            EXPECT_EQ(shown, size_t(kReferences));
            continue;
        }
        int opened = rc;
        TZorlDBRebuilder rebuilder;
        int rebuilt = rebuilder.Rebuild(TDBMString(fBase));
        ASSERT_TRUE(rebuilt == 0 || rebuilt == 12207) << rebuilt;
        shown = ReadReferences(fBase, rc).size();
        ASSERT_EQ(rc, 0);
        EXPECT_GE(shown, size_t(kReferences - kFlips)) << "open answered " << opened;
    }
}

// One changed byte of the index file: an open that answers 0 gives walks, in either order,
// that end by themselves within the record count, at the end of the database after every
// reference or with a damage code that leads to the rebuild offer.
TEST_F(ZorlDamageTest, AChangedIndexByteNeverMakesAWalkEndlessOrShort) {
    constexpr int kReferences = 304;
    Fill(0, kReferences);
    ASSERT_EQ(fDb->Close(), 0);
    fDb.reset();
    const std::string pristine = KeepPristine();
    const size_t indexSize = std::filesystem::file_size(fBase + ".vlx");
    for (unsigned seed = 1; seed <= 120; ++seed) {
        RestorePristine(pristine);
        const size_t at = Flip(fBase + ".vlx", 0, indexSize, seed, 1).front();
        SCOPED_TRACE("index byte " + std::to_string(at));
        TZorlDataBase db;
        db.SetPath(TDBMString(fBase));
        if (db.Open(1) != 0)
            continue;
        for (int inSortOrder : {0, 1}) {
            SCOPED_TRACE(inSortOrder ? "sort order" : "record-number order");
            std::set<uint32_t> seen;
            TDBMRecNum rec;
            int rc = db.GetFirstRecNum(rec, inSortOrder);
            int steps = 0;
            for (; rc == 0 && steps <= kReferences + 1; ++steps) {
                seen.insert(rec.Get());
                rc = db.GetNextRecNum(rec, inSortOrder);
            }
            ASSERT_NE(rc, 0) << "the walk did not end";
            if (rc == (inSortOrder ? 12022 : 12016))
                EXPECT_EQ(seen.size(), size_t(kReferences)) << "a short walk ended as if at the end";
            else
                EXPECT_TRUE(TZorlDataBase::IsDamageCode(rc)) << rc;
        }
        db.Close();
    }
}

// A changed chunk mark costs no reference: the chunk's bytes are intact behind it, so the
// rebuild puts the record back under its own number, with every field, and says so by number.
TEST_F(ZorlDamageTest, AChangedChunkMarkKeepsItsReference) {
    Fill(0, 40);
    Survey survey;
    ASSERT_NO_FATAL_FAILURE(CloseAndSurvey(survey, false));
    const auto &[pristine, spans, all] = survey;
    int rc = 0;
    std::vector<uint32_t> references;
    for (const auto &[number, span] : spans)
        if (span.kind == kZorlRecReference)
            references.push_back(number);
    ASSERT_GE(references.size(), 3u);
    const uint32_t hit = references[references.size() / 2];
    // The fields as they read before the damage.
    auto fieldsOf = [&](uint32_t number) {
        std::vector<std::vector<std::string>> fields;
        TZorlDataBase db;
        db.SetPath(TDBMString(fBase));
        if (db.Open(1) != 0)
            return fields;
        TDBMReference ref;
        TDBMRecNum rec(number);
        if (db.ReadWholeReference(rec, ref) == 0)
            for (int f = 1; f <= TDBMReference::kFieldCount; ++f)
                fields.push_back(TermsOf(ref, f).empty() ? std::vector<std::string>{TextOf(ref, f)}
                                                         : TermsOf(ref, f));
        db.Close();
        return fields;
    };
    const auto before = fieldsOf(hit);
    ASSERT_FALSE(before.empty());
    std::vector<uint8_t> bytes = ReadAll(fBase + ".vld");
    bytes[spans.at(hit).from] ^= 0x40;
    WriteAll(fBase + ".vld", bytes);
    TZorlDBRebuilder rebuilder;
    ASSERT_EQ(rebuilder.Rebuild(TDBMString(fBase)), 12207);
    bool named = false;
    for (const std::string &line : rebuilder.GetReportLines())
        named = named || line.find("Record " + std::to_string(hit) + " ") != std::string::npos;
    EXPECT_TRUE(named) << "the report does not name record " << hit;
    EXPECT_EQ(ReadReferences(fBase, rc), all);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(fieldsOf(hit), before);
}

// One changed byte inside a reference record, at chosen offsets of a 304-reference data file:
// the rebuild finishes, every other reference comes back with its ID, and a reference it could
// not keep is named in its report and kept in the recovery file.
TEST_F(ZorlDamageTest, AChangedByteInAReferenceCostsAtMostThatReference) {
    constexpr int kReferences = 304;
    Fill(0, kReferences);
    Survey survey;
    ASSERT_NO_FATAL_FAILURE(CloseAndSurvey(survey));
    const auto &[pristine, spans, all] = survey;
    int rc = 0;
    std::vector<uint64_t> offsets;
    for (uint32_t n = 0; const auto &[number, span] : spans)
        if (span.kind == kZorlRecReference && n++ % 13 == 0)
            for (uint64_t into : {uint64_t(14), (span.to - span.from) / 2, span.to - span.from - 1})
                offsets.push_back(span.from + into);
    for (uint64_t at : offsets) {
        for (uint8_t change : {uint8_t(0x01), uint8_t(0xFF)}) {
            SCOPED_TRACE("byte " + std::to_string(at) + " ^ " + std::to_string(change));
            RestorePristine(pristine, true);
            std::vector<uint8_t> bytes = ReadAll(fBase + ".vld");
            ASSERT_LT(at, bytes.size());
            bytes[at] ^= change;
            WriteAll(fBase + ".vld", bytes);
            uint32_t hit = 0;
            for (const auto &[number, span] : spans)
                if (span.from <= at && at < span.to)
                    hit = number;
            TZorlDBRebuilder rebuilder;
            int rebuilt = rebuilder.Rebuild(TDBMString(fBase));
            ASSERT_TRUE(rebuilt == 0 || rebuilt == 12207) << rebuilt;
            std::map<uint32_t, std::string> shown = ReadReferences(fBase, rc);
            ASSERT_EQ(rc, 0);
            for (const auto &[number, id] : all)
                if (number != hit)
                    EXPECT_EQ(shown[number], id) << "record " << number;
            if (!shown.count(hit)) {
                bool named = false;
                for (const std::string &line : rebuilder.GetReportLines())
                    named = named || line.find("record " + std::to_string(hit) + ":") != std::string::npos;
                EXPECT_TRUE(named) << "record " << hit << " lost without a word";
                EXPECT_TRUE(RecoveryFileBeside(fScratch.Dir()));
            }
        }
    }
}

// What a rebuild cannot keep is in a database the program opens: damaged chunks (their
// lengths, their mark and lengths, their record's bytes), and after the rebuild every reference
// missing from the database is named in the report by its record number and read back from the
// lost references database by that number; where only the chunk's lengths were damaged it
// comes back whole there.
TEST_F(ZorlDamageTest, EveryReferenceTheRebuildRemovesIsReadBackByNumber) {
    Fill(0, 40);
    Survey survey;
    ASSERT_NO_FATAL_FAILURE(CloseAndSurvey(survey));
    const auto &[pristine, spans, all] = survey;
    int rc = 0;
    // Each reference as it reads before the damage.
    std::vector<uint32_t> references;
    std::map<uint32_t, TDBMReference> before;
    {
        TZorlDataBase db;
        db.SetPath(TDBMString(fBase));
        ASSERT_EQ(db.Open(1), 0);
        for (const auto &[number, span] : spans)
            if (span.kind == kZorlRecReference) {
                references.push_back(number);
                TDBMRecNum rec(number);
                ASSERT_EQ(db.ReadWholeReference(rec, before[number]), 0);
            }
        db.Close();
    }
    ASSERT_GE(references.size(), 10u);
    // The chunk header: mark (2 bytes), total length (4), used length (4), then the record.
    struct Case {
        const char *name;
        std::vector<std::pair<uint64_t, uint8_t>> changes; // offset into the chunk, xor
        bool recordWhole;                                  // the record's own bytes untouched
    };
    const Case cases[] = {
        {"total length", {{3, 0x40}}, true},
        {"used length", {{7, 0x20}}, true},
        {"mark and both lengths", {{0, 0x11}, {4, 0x08}, {8, 0x08}}, true},
        {"mark and record bytes", {{1, 0x01}, {30, 0xFF}, {31, 0xFF}}, false},
        {"record bytes", {{16, 0xFF}, {17, 0xFF}, {18, 0xFF}, {19, 0xFF}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RestorePristine(pristine, true);
        std::vector<uint8_t> bytes = ReadAll(fBase + ".vld");
        const std::vector<uint32_t> hits = {references[2], references[references.size() / 2],
                                            references.back()};
        for (uint32_t hit : hits)
            for (auto [into, change] : c.changes)
                bytes[spans.at(hit).from + into] ^= change;
        WriteAll(fBase + ".vld", bytes);
        TZorlDBRebuilder rebuilder;
        int rebuilt = rebuilder.Rebuild(TDBMString(fBase));
        ASSERT_TRUE(rebuilt == 0 || rebuilt == 12207) << rebuilt;
        std::string report;
        for (const std::string &line : rebuilder.GetReportLines())
            report += line;
        const std::map<uint32_t, std::string> shown = ReadReferences(fBase, rc);
        ASSERT_EQ(rc, 0);
        std::vector<uint32_t> missing;
        for (const auto &[number, id] : all)
            if (!shown.count(number))
                missing.push_back(number);
            else
                EXPECT_EQ(shown.at(number), id) << "record " << number;
        for (uint32_t number : missing)
            EXPECT_TRUE(std::find(hits.begin(), hits.end(), number) != hits.end()) << "record " << number;
        if (missing.empty())
            continue;
        // The lost references database, opened as the program opens a database.
        ASSERT_FALSE(rebuilder.GetLostDatabase().empty()) << report;
        EXPECT_NE(report.find(rebuilder.GetLostDatabase()), std::string::npos);
        std::string lostBase = rebuilder.GetLostDatabase();
        lostBase.erase(lostBase.size() - 4);
        TZorlDataBase lost;
        lost.SetPath(TDBMString(lostBase));
        ASSERT_EQ(lost.Open(1), 0);
        std::map<uint32_t, TDBMReference> byNumber;
        for (uint32_t n = 0, count = lost.GetRecordCount(); n < count; ++n) {
            TDBMRecNum rec;
            lost.SeekSortPosition(int(n), rec);
            TDBMReference ref;
            ASSERT_EQ(lost.ReadWholeReference(rec, ref), 0);
            const std::string notes = TextOf(ref, 6);
            for (uint32_t number : missing)
                if (notes.rfind(TZorlDBRebuilder::LostNotePrefix(number, fBase + ".vld"), 0) == 0)
                    byNumber[number] = ref;
        }
        lost.Close();
        for (uint32_t number : missing) {
            SCOPED_TRACE("record " + std::to_string(number));
            EXPECT_NE(report.find("record " + std::to_string(number) + ":"), std::string::npos) << report;
            ASSERT_TRUE(byNumber.count(number)) << "not in the lost references database";
            if (c.recordWhole)
                for (int f : {int(TDBMReference::kFieldRefID), int(TDBMReference::kFieldTitle),
                              int(TDBMReference::kFieldAuthors), int(TDBMReference::kFieldKeywords),
                              int(TDBMReference::kFieldPrimaryDate)}) {
                    SCOPED_TRACE("field " + std::to_string(f));
                    EXPECT_EQ(TextOf(byNumber.at(number), f), TextOf(before.at(number), f));
                    EXPECT_EQ(TermsOf(byNumber.at(number), f), TermsOf(before.at(number), f));
                }
        }
    }
}

} // namespace
