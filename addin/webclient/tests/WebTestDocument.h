// What the web-edition tests share: a short record in the document's XML form, and a
// document that hands out the citations a test gives it (counting no references).
#pragma once

#include "ServerInterfaces.h"
#include "VlCodePage.h"

#include <string>
#include <vector>

namespace webtest {

inline std::string Record(const std::string &author, const std::string &year, const std::string &title,
                          int type = 17) {
    return "<record><ref-type>" + std::to_string(type) + "</ref-type><contributors><authors><author>" +
           author + "</author></authors></contributors><titles><title>" + title +
           "</title></titles><dates><year>" + year + "</year></dates></record>";
}

class TestDocument : public penroost::WT::IMDLSink {
public:
    std::vector<penroost::WT::Citation> citations;
    std::u16string GetDocName() override { return u"doc"; }
    int32_t GetDocID() override { return 1; }
    void GetCitations(std::vector<penroost::WT::Citation> &out) override {
        out.insert(out.end(), citations.begin(), citations.end());
    }
    int Retain() override { return 1; }
    int Release() override { return 1; }
    void DeleteThis() override {}
    // A citation whose embedded record is `record` (UTF-8).
    void Cite(const std::string &record) {
        penroost::WT::Citation c;
        c.MDL = vl::os::Utf8ToWide(record);
        citations.push_back(c);
    }
};

} // namespace webtest
