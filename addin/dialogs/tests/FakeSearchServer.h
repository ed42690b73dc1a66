// A serving program for the search dialogs' tests: every search for a known text answers a
// record set of generated rows; the calls are recorded.
#pragma once

#include "FakeRecordSet.h"
#include "FakeServer.h"

#include <map>
#include <string>
#include <vector>

namespace penroost::fakes {

// Rows as FakeRecordSet makes them, with a citation, a preview and a figure for each.
class SearchRecordSetImpl : public FakeRecordSetImpl {
public:
    using FakeRecordSetImpl::FakeRecordSetImpl;
    std::u16string GetDatabase(const WT::RecordID &) override { return u"Birds"; }
    void GetCitation(const WT::RecordID &id, WT::Citation &c) override {
        c.Author = u"Author " + Digits(id.ID - 1000);
        c.RecNum = Digits(id.ID);
    }
    void GetPreview(const WT::RecordID &id, std::vector<CStyledString> &lines) override {
        lines = {CStyledString(u"Author"), CStyledString(u"Author " + Digits(id.ID - 1000))};
    }
    void GetFigure(const WT::RecordID &id, WT::Figure &f) override { f.ImageFile = u"/f/" + Digits(id.ID) + u".png"; }
    static std::u16string Digits(int n) {
        const std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    }
};
using SearchRecordSet = Kestrelwood::CBaseObject<SearchRecordSetImpl>;

struct SearchLog {
    std::map<std::u16string, int> rows; // text -> rows it finds; other texts find nothing
    bool refuse = false;
    std::vector<WT::SearchSpec> searches;
    void Reset() { *this = SearchLog{}; }
};
inline SearchLog &Searches() {
    static SearchLog log;
    return log;
}

class SearchServerImpl : public test::FakeServerBase {
public:
    bool SearchLibrary(const WT::SearchSpec &spec, WT::IRecordSet **result, WT::IMDLSink *) override {
        Searches().searches.push_back(spec);
        if (Searches().refuse)
            return false;
        const auto it = Searches().rows.find(spec.Text);
        auto *set = new SearchRecordSet(it == Searches().rows.end() ? 0 : it->second);
        set->Retain();
        *result = set;
        return true;
    }
    void GetLibList(std::vector<std::u16string> &libraries) override { libraries = {u"/home/a/birds.vld"}; }
    void GetRecordPreview(const std::u16string &record, std::vector<CStyledString> &lines) override {
        lines = {CStyledString(u"Record"), CStyledString(record)};
    }
};

inline WT::IServer *NewSearchServer() {
    return test::NewServer<SearchServerImpl>();
}

} // namespace penroost::fakes
