// A scratch native database with a few references, and the scripted prompts of the window
// layer: the common ground of the maintenance window tests.
#pragma once

#include <gtest/gtest.h>

#include "CLanguageSort.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlEngine.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "database/testsupport/ZorlTestSupport.h"
#include "ui_context.h"
#include "ui_prompt.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class MaintenanceDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiContext::Reset();
        prompts = &UiContext::Get().UseScriptedPrompts();
        prompts->SetFailureHandler([](const std::string &what) { ADD_FAILURE() << what; });
        SetSharingMode(1);
        savedMethod = gSortMethod;
        savedLanguage = gSortLanguage;
        gSortMethod = 0;
        base = scratch.Path("Refs");
        MakeDatabase(base, {{"Zeta", "Adams", 2001}, {"Alpha", "Young", 1999}, {"Mid", "Moore", 2005}});
    }
    void TearDown() override {
        EXPECT_TRUE(prompts->VerifyDone());
        UiContext::Reset();
        gSortMethod = savedMethod;
        gSortLanguage = savedLanguage;
    }

    struct Ref {
        std::string title, author;
        int year;
    };
    static void MakeDatabase(const std::string &path, const std::vector<Ref> &refs) {
        TZorlDataBase db;
        db.SetPath(path);
        ASSERT_EQ(db.Create(1), 0);
        int n = 0;
        for (const Ref &r : refs) {
            RefBuilder b;
            b.Id("R" + std::to_string(++n)).Title(r.title).Authors({r.author}).Year(r.year);
            TDBMRecNum rec;
            ASSERT_EQ(db.AddReference(rec, b.ref), 0);
        }
        ASSERT_EQ(db.Close(), 0);
    }
    static std::unique_ptr<TZorlDataBase> OpenDb(const std::string &path, int mode = 1) {
        auto db = std::make_unique<TZorlDataBase>();
        db->SetPath(path);
        EXPECT_EQ(db->Open(mode), 0);
        return db;
    }
    // Titles in the database's sort order.
    static std::vector<std::string> SortedTitles(TDBMDataBase &db) { return TitlesInSortOrder(db); }

    // Every non-empty field of every reference, in record order, as plain text; the reprint
    // status (field 8), which a conversion sets by its own choice, is left out.
    using Dump = std::vector<std::map<int, std::string>>;
    static Dump DumpOf(TDBMDataBase &db) {
        constexpr int kReprintField = 8;
        Dump out;
        TDBMRecNum rec;
        for (int r = db.GetFirstRecNum(rec, 0); r == 0; r = db.GetNextRecNum(rec, 0)) {
            TDBMReference ref;
            EXPECT_EQ(db.ReadWholeReference(rec, ref), 0);
            std::map<int, std::string> fields;
            for (int f = 1; f <= 37; ++f)
                if (f != kReprintField && !TextOf(ref, f).empty())
                    fields[f] = TextOf(ref, f);
            out.push_back(std::move(fields));
        }
        return out;
    }
    // The converted database at `converted` holds as many references as `source`, and each
    // field of each reads as the source's reader gives it.
    static void ExpectSameReferences(TDBMDataBase &source, const std::string &converted) {
        auto dest = OpenDb(converted);
        EXPECT_EQ(dest->GetRecordCount(), source.GetRecordCount());
        const Dump from = DumpOf(source), to = DumpOf(*dest);
        ASSERT_EQ(to.size(), from.size());
        for (size_t i = 0; i < from.size(); ++i) {
            EXPECT_FALSE(from[i].empty()) << "reference " << i;
            for (const auto &[field, text] : from[i]) {
                const auto it = to[i].find(field);
                EXPECT_TRUE(it != to[i].end() && it->second == text)
                    << "reference " << i << ", field " << field << ": \"" << text << "\" became \""
                    << (it == to[i].end() ? std::string("<missing>") : it->second) << "\"";
            }
        }
    }

    ZorlScratch scratch;
    std::string base;
    UiScriptedPrompts *prompts = nullptr;
    uint16_t savedMethod = 0, savedLanguage = 0;
};
