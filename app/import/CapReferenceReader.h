// CCapReferenceReader: the reading of tagged text into references. It cuts the
// input source into references with the filter's reference format, gives each
// reference a database of the filter and a reference type, finds the tags in it,
// cuts each tag's field text out of the input window into a buffer of its own and
// hands it to the field parsers; the owner starts, stores and discards the
// reference. It shows each reference's text and the progress on the display.
// The source, filter and display are borrowed.
#pragma once

#include <cstdint>
#include <memory>

#include "CapDisplay.h"
#include "CapModel.h"
#include "CapSource.h"

class CCapFieldParsers;
class CCapFieldStore;
class ICapParseHost;

class CCapReferenceReader {
public:
    CCapReferenceReader(ICapParseHost &host, CCapFieldParsers &parsers, CCapFieldStore &store)
        : fHost(host), fParsers(parsers), fStore(store) {}
    CCapReferenceReader(const CCapReferenceReader &) = delete;
    CCapReferenceReader &operator=(const CCapReferenceReader &) = delete;

    // Binds the reader to the import's filter and starts at the input's beginning.
    void Begin(CCapService *filter);
    void SetDisplay(CCapDisplay *display) { fDisplay = display; }
    void SetSource(CCapSourceData *source) { fSource = source; }
    CCapSourceData *Source() const { return fSource; }

    // The current reference's span of the input.
    int64_t RefStart() const { return fRefStart; }
    int64_t RefEnd() const { return fRefEnd; }
    void SetSpan(int64_t start, int64_t end) {
        fRefStart = start;
        fRefEnd = end;
    }

    // Sets the display's progress range for an input of `sourceSize` bytes.
    void ScaleProgress(int64_t sourceSize);
    // Shows how far the input is read; positions are scaled to the display's int range.
    void ShowProgress(int64_t position);

    // Moves the span on to the next reference of the source and shows its text.
    void FindNextReference();
    // Reads the reference of the current span and has the owner store it; 0 or a status.
    int ParseReference();

private:
    void ShowReferenceText();
    // A tag at the very start of the input, where the tag format's opening
    // line break has nothing to match: its length, 0 for none.
    int TagAtInputStart();
    void ProcessTagText(int64_t start, int64_t end, int tagLength);

    ICapParseHost &fHost;
    CCapFieldParsers &fParsers;
    CCapFieldStore &fStore;
    CCapService *fFilter = nullptr;
    CCapSourceData *fSource = nullptr;
    CCapDisplay *fDisplay = nullptr;
    int64_t fRefStart = 0;
    int64_t fRefEnd = 0;
    int fProgressShift = 0; // input positions >> this = display progress
    int fSeparatorLength = 1;
    CCapRefTypeDefinition *fRefTypeDef = nullptr;
    int fTagsSeen = 0;                      // tags of the current reference that a tag info took
    std::unique_ptr<uint8_t[]> fFieldStore; // the storage lent to each field's buffer
};
