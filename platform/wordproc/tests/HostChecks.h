// Checks that the tests of both hosts (the file host and Writer) make of the object model.
#pragma once

#include "WordModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wordproc::test {

// `add(at, path)` refuses each file with kErrFile at the start of the document, and the
// document's text stays as it was.
template <class Add> void ExpectFilesRefused(Document &doc, const std::vector<std::string> &paths, Add add) {
    const std::u16string before = doc.Content()->Text();
    for (const std::string &path : paths) {
        auto at = doc.GetRange(0, 0);
        try {
            add(*at, path);
            ADD_FAILURE() << path << " was taken";
        } catch (const WordError &e) {
            EXPECT_EQ(e.Code(), kErrFile) << path;
        }
        EXPECT_EQ(doc.Content()->Text(), before) << path;
    }
}

// Of two saved forms of the text "Chapters follow.", the plain one opens as no master
// document and the other as one, with its text.
inline void ExpectMasterDocument(Application &app, const std::string &plain, const std::string &master) {
    auto a = app.GetDocuments()->Open(plain);
    EXPECT_FALSE(a->IsMasterDocument());
    a->Close();
    auto b = app.GetDocuments()->Open(master);
    EXPECT_TRUE(b->IsMasterDocument());
    EXPECT_EQ(b->Content()->Text(), u"Chapters follow.\r");
    b->Close();
}

} // namespace wordproc::test
