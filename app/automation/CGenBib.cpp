// CGenBib.cpp: one generation run: load the cited records, write the reference list, number
// the elements, then format the citations.
#include "CGenBib.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "Bibliography.h"
#include "CBibliographyFormatter.h"
#include "CFormatStream.h"
#include "COutputStyleDoc.h"
#include "StyleCodes.h"
#include "database/model/VLDBRecord.h"

void CFormatHook::BeginReferenceList(CRefFormatter &formatter) {
    const CStyledString &title = m_settings.m_referenceLayout.m_title;
    if (title.IsEmpty())
        return;
    CStreamParaFormat para = m_stream.m_para;
    m_stream.m_para.Reset();
    m_stream.m_para.alignment = kAlignCenter;
    formatter.Core().m_writer->SetText(title, nullptr);
    formatter.Core().m_writer->Flush();
    m_stream.WriteChar('\r');
    m_stream.WriteChar('\r');
    m_stream.m_para = para;
}

void CGenBib::Generate(IReferenceSource &source, const OSReferenceListSpec &settings,
                       std::vector<CCiteElement> &elements, std::vector<CStyledString> &formattedCitations,
                       CFormatStream &stream, IFormatHook &hook) {
    COutputStyleDoc style;
    if (!style.OpenFile(settings.m_text, kOpenForFormatting))
        throw std::runtime_error("The output style \"" + settings.m_text + "\" could not be opened.");
    // The run's own settings win over the style's reference-list layout.
    static_cast<OSReferenceLayout &>(style.m_referenceListStyle) = settings.m_referenceLayout;
    style.m_citationLayout.m_citationOrder = settings.m_citationLayout.m_citationOrder;

    // Each cited reference is read once.
    std::map<uint32_t, std::unique_ptr<VLDBRecord>> loaded;
    for (CCiteElement &e : elements) {
        if (e.record != nullptr || !e.cited.note.empty())
            continue;
        auto &slot = loaded[e.recNum];
        if (!slot) {
            slot = std::make_unique<VLDBRecord>();
            if (source.ReadRecordForStyle(e.recNum, style, *slot) != 0)
                slot->SetRecNum(static_cast<int32_t>(e.recNum));
        }
        e.record = slot.get();
    }

    // The distinct cited records in order of first citation.
    std::vector<VLDBRecord *> records;
    std::map<VLDBRecord *, int> numbers;
    for (CCiteElement &e : elements)
        if (e.record != nullptr && numbers.emplace(e.record, 0).second)
            records.push_back(e.record);

    CAmbiguityMap ambiguity = YearLettersForStyle(records, style);

    if (style.m_includeBibliography) {
        OSBibliographySpec layout = settings;
        ApplyBibliographySpecToStream(stream, layout, static_cast<int>(records.size()));
        CRefFormatter formatter(style, layout.m_referenceLayout.m_firstNumber, &ambiguity);
        ApplyBibliographySpecToFormatter(formatter, layout, 0);
        formatter.SetOutputStream(&stream);
        formatter.BeginOutput();
        hook.BeginReferenceList(formatter);
        int index = 0;
        // Note citations of a numeric style get entries of their own.
        if (style.m_numericCitation) {
            for (CCiteElement &e : elements) {
                if (e.cited.note.empty())
                    continue;
                e.number = formatter.Core().m_currentNumber;
                formatter.WritePreformattedEntry(e.cited.note);
                hook.EntryFormatted(index++);
            }
        }
        for (uint32_t i : SortRecordsForStyle(records, style)) {
            numbers[records[i]] = formatter.Core().m_currentNumber;
            formatter.FormatRecord(*records[i]);
            hook.EntryFormatted(index++);
        }
        formatter.EndOutput();
    } else {
        int next = settings.m_referenceLayout.m_firstNumber;
        for (VLDBRecord *r : records)
            numbers[r] = next++;
    }
    for (CCiteElement &e : elements)
        if (e.record != nullptr)
            e.number = numbers[e.record];

    hook.BeginCitations();
    CBibliographyFormatter formatter(style, &ambiguity);
    // Adjacent citations (the caller's number set on each after the first) form one
    // group, written as one text at the group's first index.
    std::vector<CBibliographyFormatter::Entry> entries(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        const CCiteElement &e = elements[i];
        CBibliographyFormatter::Entry &entry = entries[i];
        entry.number = e.number;
        entry.cited = &e.cited;
        entry.hidden = e.cited.hidden != 0;
        entry.continuesGroup = i > 0 && e.callerNumber != 0;
        entry.record = e.cited.note.empty() ? e.record : nullptr;
    }
    formatter.FormatCitations(entries, formattedCitations,
                              [&hook](int index) { hook.CitationFormatted(index); });
    // Records read for the run end with it; the elements must not keep pointers to them.
    for (CCiteElement &e : elements)
        if (e.record != nullptr && loaded.count(e.recNum) && loaded[e.recNum].get() == e.record)
            e.record = nullptr;
}
