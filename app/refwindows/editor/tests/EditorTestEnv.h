// Shared set-up of the reference editor's tests: a fresh window layer with scripted
// prompts, a private user data folder, and an in-memory database with the default
// definition whose keys hold the terms of stored references.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CRefEditDoc.h"
#include "RefEditCodes.h"
#include "database/model/TDBMFieldValues.h"
#include "database/testsupport/CDBHMemoryDatabase.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "ui_context.h"
#include "ui_prompt.h"

// A date of the editor's date cells.
inline TVuzDate DateOf(int day, int month, int year) {
    TVuzDate d;
    d.SetDate(static_cast<int16_t>(day), static_cast<int16_t>(month), static_cast<int16_t>(year));
    return d;
}

// A reference titled "T" with a publication date.
inline RefBuilder DatedRef(int day, int month, int year, const std::string &refId = "A1") {
    RefBuilder b;
    b.Id(refId).Title("T");
    auto value = std::make_unique<TDBMPubDateType>();
    value->SetDate(DateOf(day, month, year));
    b.ref.SetField(refedit::kFieldDate, std::move(value));
    return b;
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (std::filesystem::temp_directory_path() / "vlrefedit-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        root = templ;
        const char *old = std::getenv("VELLICOR_DATA_DIR");
        hadData = old != nullptr;
        oldData = old ? old : "";
        ::setenv("VELLICOR_DATA_DIR", (root + "/data").c_str(), 1);
        UiContext::Reset();
        prompts = &UiContext::Get().UseScriptedPrompts();
        prompts->SetFailureHandler([](const std::string &what) { ADD_FAILURE() << what; });
        db = std::make_unique<CDBHMemoryDatabase>(CDBHMemoryDatabase::kImportTarget);
    }
    void TearDown() override {
        EXPECT_TRUE(prompts->VerifyDone());
        UiContext::Reset();
        db.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        if (hadData)
            ::setenv("VELLICOR_DATA_DIR", oldData.c_str(), 1);
        else
            ::unsetenv("VELLICOR_DATA_DIR");
    }

    // Stores a reference and answers its record number.
    uint32_t Store(RefBuilder b) {
        TDBMRecNum rec;
        EXPECT_EQ(db->AddReference(rec, b.ref), 0);
        return rec.Get();
    }
    // An editor document showing a stored record (0: a new reference).
    std::unique_ptr<CRefEditDoc> Open(uint32_t record, bool autoIds = true, bool numeric = true) {
        auto doc = std::make_unique<CRefEditDoc>();
        doc->m_bAutoDelete = FALSE;
        doc->Settings().autoAssignRefId = autoIds ? 1 : 0;
        doc->Settings().numericRefIds = numeric ? 1 : 0;
        doc->Settings().checkDuplicates = 0;
        EXPECT_EQ(doc->LoadRecord(db.get(), record, nullptr, 1, 0), 0);
        return doc;
    }
    // Types a text into the data cell of a field (column 3 unless given).
    bool Type(CRefEditDoc &doc, int field, const std::string &text, int column = 3) {
        int message = 0, converted = 0;
        const int row = doc.FindRow(field) - 1;
        if (!doc.StoreCellText(row, column, text, message, converted))
            return false;
        doc.SetRowChanged(row);
        doc.SetModified(true);
        return true;
    }
    static std::string Plain(const TDBMString &text) {
        TDBMString out;
        return text.IsRTF() ? text.GetPlainText(out, 1, 0).GetString() : text.GetString();
    }

    std::string root;
    bool hadData = false;
    std::string oldData;
    UiScriptedPrompts *prompts = nullptr;
    // Reads a record's stored reference; the test fails when it cannot be read.
    void ReadStored(uint32_t rec, TDBMReference &ref) {
        TDBMRecNum r(rec);
        ASSERT_EQ(db->ReadWholeReference(r, ref), 0);
    }
    // One field of a record's stored reference (held by `ref`) as its kind; the test fails
    // when the reference cannot be read or has no such field of that kind.
    template <class Field>
    void ReadStoredField(uint32_t rec, int field, TDBMReference &ref, const Field *&out) {
        ASSERT_NO_FATAL_FAILURE(ReadStored(rec, ref));
        out = dynamic_cast<const Field *>(ref.GetField(field));
        ASSERT_NE(out, nullptr);
    }

    std::unique_ptr<CDBHMemoryDatabase> db;
};
