// The document the server-link benchmarks hand the main program: a fixed name and identity,
// and the citations (with their embedded records) the benchmark put in it.
#pragma once

#include "VLServerInterfaces.h"

#include <string>
#include <vector>

namespace vlbench {

class CitationsDocument : public penroost::VL::IMDLSink {
public:
    std::u16string GetDocName() override { return u"Bench"; }
    int32_t GetDocID() override { return 1; }
    void GetCitations(std::vector<penroost::VL::Citation> &out) override {
        out.insert(out.end(), citations.begin(), citations.end());
    }
    std::vector<penroost::VL::Citation> citations;

protected:
    ~CitationsDocument() = default;
};

} // namespace vlbench
