// A record set of generated rows ("Author N", "Year N" ...) that counts the requests it
// answers; tests and the benchmark of the record list use it.
#pragma once

#include "IBaseKestrelwood.h"
#include "ServerInterfaces.h"

#include <string>
#include <vector>

namespace penroost::fakes {

class FakeRecordSetImpl : public WT::IRecordSet {
public:
    explicit FakeRecordSetImpl(int count) : count(count) {}

    void GetRow(int index, WT::RecordSetRow &row) override {
        ++rowRequests;
        row = Make(index);
    }
    void GetRange(int first, int last, std::vector<WT::RecordSetRow> &rows) override {
        ++rangeRequests;
        ranges.push_back({first, last});
        rows.clear();
        for (int i = first; i <= last && i < count && static_cast<int>(rows.size()) < rangeLimit; ++i)
            rows.push_back(Make(i));
    }
    int Find(int startRow, int column, const std::u16string &text) override {
        for (int i = startRow; i < count; ++i)
            if (Make(i).Columns[0] == text)
                return i;
        return -1;
    }
    void Sort(int16_t column, bool ascending) override { sorts.push_back({column, ascending ? 1 : 0}); }
    int GetCount() override { return count; }
    std::u16string GetDatabase(const WT::RecordID &) override { return u"Test"; }
    void GetCitation(const WT::RecordID &, WT::Citation &) override {}
    void GetPreview(const WT::RecordID &, std::vector<CStyledString> &) override {}
    void GetFigure(const WT::RecordID &, WT::Figure &) override {}

    // Row i's record id is 1000 + i, or 1000 - i once sorted descending.
    WT::RecordSetRow Make(int i) const {
        WT::RecordSetRow row;
        const bool descending = !sorts.empty() && sorts.back().second == 0;
        row.ID.ID = descending ? 1000 - i : 1000 + i;
        std::u16string digits;
        for (char c : std::to_string(i))
            digits.push_back(static_cast<char16_t>(c));
        row.Columns = {u"Author " + digits, u"Year " + digits, u"Title " + digits, u"Journal"};
        return row;
    }

    int count;
    int rangeLimit = 1 << 30; // rows a range request answers at most
    int rowRequests = 0, rangeRequests = 0;
    std::vector<std::pair<int, int>> ranges;
    std::vector<std::pair<int, int>> sorts;
};

using FakeRecordSet = Kestrelwood::CBaseObject<FakeRecordSetImpl>;

} // namespace penroost::fakes
