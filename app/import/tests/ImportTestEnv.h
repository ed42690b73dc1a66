// Shared helpers of the import tests: a private folder set (temporary,
// program and user data folders) per test, the token file copied into the
// program folder, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <tuple>

#include "CapDisplay.h"
#include "CapModel.h"
#include "CapParse.h"
#include "TCompressedFile.h"
#include "TVuzDate.h"
#include "VlTestSupport.h"
#include "database/model/TDBMSimpKey.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

#ifndef VL_IMPORT_SOURCE_DIR
#define VL_IMPORT_SOURCE_DIR VL_TESTDATA "/../app/import"
#endif

namespace importtest {

inline std::string ReadFile(const std::string &path) {
    return vltest::ReadWholeFile(path);
}

inline void WriteFile(const std::string &path, const std::string &data) {
    vltest::WriteWholeFile(path, data);
}

inline std::string TestData(const std::string &name) {
    return std::string(VL_TESTDATA) + "/import/" + name;
}

// The decoded stream of a filter file; empty when the file cannot be opened.
inline std::string RawStream(const std::string &path) {
    TCompressedFile f;
    int bit = 0;
    std::string raw;
    if (!f.OpenForRead(path.c_str(), 384, &bit))
        return raw;
    uint8_t buf[4096];
    int got = 0;
    do {
        f.Decode(&bit, buf, sizeof buf, &got);
        raw.append(reinterpret_cast<char *>(buf), static_cast<size_t>(got));
    } while (got > 0);
    return raw;
}

// A filter file the program ships.
inline std::string Shipped(const char *name) {
    return std::string(VL_TESTDATA) + "/../content/Import/" + name;
}

// A date as the tests compare it: year/month/day/other, each part empty when not set.
inline std::string DateText(const TVuzDate &d) {
    std::string out = d.GetYear() == TVuzDate::kNoYear ? std::string() : std::to_string(d.GetYear());
    out += "/" + (d.GetMonth() ? std::to_string(d.GetMonth()) : std::string());
    out += "/" + (d.GetDay() ? std::to_string(d.GetDay()) : std::string());
    return out + "/" + d.GetOtherInfo().c_str();
}

// A small filter: tags of an upper-case letter, a letter or digit and "  -" at line
// starts, references ended by "ER  -" (a tag itself when `separatorIsTag`), each tag of
// `tags` given as (text, destination, method), all into reference type `type`.
inline void BuildTaggedFilter(CCapService &f, std::initializer_list<std::tuple<const char *, int, int>> tags,
                              int type = 1, bool separatorIsTag = false) {
    f.fTagFormat.fSets = {CCapCharSet(CCapCharSet::kUpper, "", 1),
                          CCapCharSet(CCapCharSet::kLettersDigits, "", 1),
                          CCapCharSet(CCapCharSet::kLiteral, "  -", 3)};
    f.fRefFormat.fSeparator.SetLiteral("ER  -");
    f.fRefFormat.fSeparatorBegins = 0;
    if (separatorIsTag)
        f.fRefFormat.fSeparatorIsTag = 1;
    for (auto [tag, dest, method] : tags)
        f.AddCommonTag(tag, dest, method);
    f.AddDatabase();
    f.fDatabases[0]->AddRefType(f);
    f.fDatabases[0]->fRefTypes[0]->fRefType = type;
}

// An import into a memory database with the log open; a test binds the parts it uses
// (`auto &[db, log, parse] = run;`) and sets what it needs before importing.
template <class Parse = CCapParse> struct LoggedImport {
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    CCapLogFile log;
    Parse parse;
    LoggedImport() { parse.SetLog(&log); }
};

// Gives every test its own temporary, program and user data folders.
class ImportEnv : public ::testing::Test {
protected:
    void SetUp() override {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() / ("vl-import-" + std::to_string(::getpid()) + "-" +
                                                         info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(root);
        for (const char *sub : {"tmp", "prog", "data"})
            std::filesystem::create_directories(root / sub);
        auto &sys = cZorlSysInfo::Get();
        for (int i = 0; i < cZorlSysInfo::kPaths; ++i)
            saved[i] = sys.GetPath(i);
        sys.SetPath(0, (root / "tmp").string() + "/");
        sys.SetPath(1, (root / "prog").string() + "/");
        sys.SetPath(2, (root / "data").string() + "/");
        if (withTokens)
            std::filesystem::copy_file(std::string(VL_IMPORT_SOURCE_DIR) + "/captoken.dat",
                                       root / "prog" / "captoken.dat");
    }
    void TearDown() override {
        auto &sys = cZorlSysInfo::Get();
        for (int i = 0; i < cZorlSysInfo::kPaths; ++i)
            sys.SetPath(i, saved[i]);
        std::filesystem::remove_all(root);
    }

public:
    std::string Path(const std::string &name) const { return (root / name).string(); }

protected:
    bool withTokens = true;
    std::filesystem::path root;
    std::string saved[cZorlSysInfo::kPaths];
};

} // namespace importtest
