// TestSinks: the add-in's side of the call-backs for the tests: a document sink that answers
// with a fixed document and citations, and a format sink that records what it is told.
#pragma once

#include <string>
#include <vector>

#include "Dispatch.h"
#include "WTRecords.h"
#include "WTTransport.h"

// Both constructors register their answers by method name and argument count, and the handlers
// that use the object's state capture `this`, so they work on the object they were built in.
// Fields such as docName and citations are read when a call arrives, so a test can change an
// answer between calls. On the format side, progress reports are appended in order and the two
// kinds of ending are counted, from which Done() is worked out.
class TestDocumentSink : public vlcom::CDispatchObject {
public:
    TestDocumentSink() {
        AddMethod("GetDocName", 0, [this](vlcom::DispArgs &a) {
            ++calls;
            a.SetResult(vlcom::Variant::Str(docName));
        });
        AddMethod("GetDocID", 0, [this](vlcom::DispArgs &a) {
            ++calls;
            a.SetResult(vlcom::Variant::I4(docId));
        });
        AddMethod("GetCitations", 1, [this](vlcom::DispArgs &a) {
            ++calls;
            ++citationCalls;
            a.Out(0) = ObjectToVariant(citations);
        });
    }
    std::string docName = "Thesis.docx";
    int32_t docId = 7;
    std::vector<WT::Citation> citations;
    int calls = 0;
    int citationCalls = 0;
};

class TestFormatSink : public vlcom::CDispatchObject {
public:
    struct Update {
        std::string message;
        int32_t minimum, maximum, value;
    };
    TestFormatSink() {
        AddMethod("OnUpdate", 4, [this](vlcom::DispArgs &a) {
            updates.push_back({a.Utf8(0), a.I4(1), a.I4(2), a.I4(3)});
            a.SetResult(vlcom::Variant::I2(0));
        });
        AddMethod("OnAbort", 0, [this](vlcom::DispArgs &) { ++aborts; });
        AddMethod("OnComplete", 1, [this](vlcom::DispArgs &a) {
            // Counted before the argument is converted, so the call is recorded whatever the
            // variant holds.
            ++completes;
            VariantToObject(a[0], result);
        });
        AddMethod("GetMoniker", 0,
                  [](vlcom::DispArgs &a) { a.SetResult(vlcom::Variant::Str("doc-moniker")); });
    }
    // Updates alone leave this false; one abort or one completion is enough.
    bool Done() const { return aborts + completes > 0; }
    std::vector<Update> updates;
    int aborts = 0;
    int completes = 0;
    WT::FormatResult result;
};
