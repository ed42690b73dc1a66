// Documents of the word processor's object model for the document-object tests, on both
// backends: kept in memory, or saved as `.docx` and opened again before they are looked at.
#pragma once

#include "AddinPrefs.h"
#include "AddinTestEnv.h"
#include "CitationFieldCodes.h"
#include "DocumentObject.h"
#include "WordCommand.h"
#include "WordModel.h"

#include <filesystem>
#include <memory>
#include <string>

namespace penroost {

enum class Backend { Memory, Docx };

inline std::string BackendName(const ::testing::TestParamInfo<Backend> &info) {
    return info.param == Backend::Memory ? "Memory" : "Docx";
}

inline WT::Citation Cite(std::u16string author, std::u16string year, std::u16string recnum) {
    WT::Citation c;
    c.Author = std::move(author);
    c.Year = std::move(year);
    c.RecNum = std::move(recnum);
    return c;
}

class DocumentHostTest : public AddinSettingsTest, public ::testing::WithParamInterface<Backend> {
protected:
    std::shared_ptr<wordproc::Application> app = wordproc::CreateFileApplication();
    int saved = 0;

    void SetUp() override {
        AddinSettingsTest::SetUp();
        SetActiveApplication(kThisProduct);
        ResetFieldKeywords();
        CWordAPICall::SetEntry({});
    }
    void TearDown() override {
        CWordAPICall::SetEntry({});
        AddinSettingsTest::TearDown();
    }

    std::string DocPath(const std::string &name) const {
        return (std::filesystem::path(dir.path()) / name).string();
    }

    std::shared_ptr<wordproc::Document> NewDocument(const std::u16string &text) {
        auto doc = app->GetDocuments()->Add();
        doc->Content()->InsertBefore(text);
        return doc;
    }
    // On the file backend the document is saved, closed and opened again.
    std::shared_ptr<wordproc::Document> Reopen(std::shared_ptr<wordproc::Document> doc) {
        if (GetParam() == Backend::Memory)
            return doc;
        const std::string path = DocPath("doc" + std::to_string(++saved) + ".docx");
        doc->SaveAs(path);
        doc->Close();
        return app->GetDocuments()->Open(path);
    }
    std::shared_ptr<WTDocumentImp> Object(std::shared_ptr<wordproc::Document> doc) {
        return std::make_shared<WTDocumentImp>(app, std::move(doc));
    }
    // The document as Reopen gives it back, with a new document object over it.
    void Reopen(std::shared_ptr<wordproc::Document> &doc, std::shared_ptr<WTDocumentImp> &object) {
        doc = Reopen(doc);
        object = Object(doc);
    }
    // A collapsed range at a position of a story range.
    static std::shared_ptr<wordproc::Range> At(const wordproc::Range &story, int offset) {
        auto r = story.Duplicate();
        r->SetRange(story.Start() + offset, story.Start() + offset);
        return r;
    }
};

} // namespace penroost
