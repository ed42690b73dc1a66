// CGenBib: the bibliography generator. Given a document's citations in order (each with its
// record and the options parsed from its text), an output style and the reference-list
// settings, it numbers the cited references, gives look-alike author-date citations their
// year letters, writes the reference list into a format stream and formats every citation,
// telling a hook after each step.
//
// Contract: records given in the elements stay the caller's; records the generator reads
// are its own for the run. A style that cannot be opened throws std::runtime_error before
// anything is written. Automation thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CRefFormatter.h"
#include "FormatItems.h"

class CFormatStream;
class VLDBRecord;

struct CCiteElement {
    uint32_t recNum = 0; // 0 for a note citation
    int number = 0;      // the reference's number in the list, filled by the generator
    CCitationSpecifier cited;
    int callerNumber = 0;
    VLDBRecord *record = nullptr;
};

class IFormatHook {
public:
    virtual ~IFormatHook() = default;
    virtual void BeginCitations() {}
    virtual void CitationFormatted(int /*index*/) {}
    virtual void BeginReferenceList(CRefFormatter & /*formatter*/) {}
    virtual void EntryFormatted(int /*index*/) {}
};

// Where the generator reads the references it is not given.
class IReferenceSource {
public:
    virtual ~IReferenceSource() = default;
    // 0 and the record loaded for the style, or the database's status.
    virtual int ReadRecordForStyle(uint32_t recNum, const COutputStyleDoc &style, VLDBRecord &record) = 0;
};

// The hook of the older generation object: the reference list's title, centred.
class CFormatHook : public IFormatHook {
public:
    CFormatHook(CFormatStream &stream, const OSReferenceListSpec &settings)
        : m_stream(stream), m_settings(settings) {}
    void BeginReferenceList(CRefFormatter &formatter) override;

private:
    CFormatStream &m_stream;
    const OSReferenceListSpec &m_settings;
};

class CGenBib {
public:
    // settings.m_text is the style path.
    void Generate(IReferenceSource &source, const OSReferenceListSpec &settings,
                  std::vector<CCiteElement> &elements, std::vector<CStyledString> &formattedCitations,
                  CFormatStream &stream, IFormatHook &hook);
};
