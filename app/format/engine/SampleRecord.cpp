/*
 * Shows what an output style looks like, using a made-up record instead of one from a database.
 * RenderStyleSample opens a style file, gives the sample record a type that suits the style and
 * has RenderReferenceSample write it as RTF into a string. RenderCitationSample writes the style's
 * citations to any stream the caller supplies. Both renderers turn a standard exception into
 * false.
 */
#include "SampleRecord.h"

#include <exception>

#include "Bibliography.h"
#include "COutputStyleDoc.h"
#include "CRTFStream.h"
#include "StyleCodes.h"
#include "StyleFiles.h"
#include "VlFiles.h"

DBSampleRecord::DBSampleRecord(bool fullJournalName) {
    // Indexed by field number, so entry 0 is unused and entry 11 is filled in by the loop below.
    // With 38 entries the table serves fields 1 to 37; VLDBRecord::kFields must not go beyond
    // that.
    static const char *const kFields[38] = {
        nullptr,
        "Journal",
        "ADAMS76",
        "An imaginary conversation",
        "Adams,John Quincy//Lincoln,Abraham//Roosevelt,Theodore//Truman,Harry S.",
        "November 5, 1976=(Fall)",
        "This is the first in a planned series of imaginary occurrences involving U.S. Presidents.",
        "fantasy/history/U.S. Presidency",
        "On Request (12-31-1990)",
        "204",
        "212",
        nullptr,
        "76",
        "Collected Historical Fantasies",
        "Hamilton,Alexander//Madison,James",
        "11",
        "Philadelphia,PA",
        "Historical Fantasy Publishing",
        "User field 1",
        "User field 2",
        "User field 3",
        "User field 4",
        "User field 5",
        "Speculative Occurrences in U.S. History",
        "Franklin,Benjamin",
        "Four U.S. Presidents from different eras hash over old times.",
        "1-23-456789-0",
        "Historical Fantasy Web-site",
        "July 4, 1776",
        "Misc-field-1",
        "Misc-field-2",
        "Misc-field-3",
        "1600 Pennsylvania Avenue, Washington, DC",
        "http://www.example.org/fantasy",
        "Link to PDF",
        "Link to Full-text",
        "Related Records",
        "Image(s)",
    };
    SetRecNum(9999);
    // Only a starting value: RenderStyleSample sets the type again to suit the style.
    SetRefType(0);
    for (int field = 1; field <= VLDBRecord::kFields; ++field) {
        const char *text = field == 11 ? (fullJournalName ? "Journal of Historical Fantasy" : "J.Hist. Fant.")
                                       : kFields[field];
        SetField(CStyledString(text), field);
    }
}

bool RenderReferenceSample(CFormatStream &stream, VLDBRecord &record, const COutputStyleDoc &style) {
    try {
        OSBibliographySpec bibliography = BibliographySpecOfStyle(style);
        CRefFormatter formatter(style, bibliography.m_referenceLayout.m_firstNumber, nullptr);
        ApplyBibliographySpecToFormatter(formatter, bibliography, 0);
        // Emptied after the spec is applied, so that a title coming from the spec does not remain
        // in the options.
        formatter.Options().m_referenceLayout.m_title.Empty();
        // The stream must be set before BeginOutput, which starts the output on it.
        formatter.SetOutputStream(&stream);
        formatter.BeginOutput();
        formatter.FormatRecord(record);
        formatter.EndOutput();
        return true;
    } catch (const std::exception &) {
        // Text written before the failure may remain in the stream, so the caller has to discard
        // it, as RenderStyleSample does.
        return false;
    }
}

// No CRefFormatter is used here, so the function opens and closes the document and its body
// itself.
bool RenderCitationSample(CFormatStream &stream, VLDBRecord &record, const COutputStyleDoc &style) {
    try {
        const OSCitationLayout &layout = style.m_citationLayout;
        stream.BeginDocument();
        stream.BeginBody();
        CSSFormat writer(&stream);
        auto text = [&](const CStyledString &s) { writer.SetText(s, nullptr); };
        if (style.m_numericCitation) {
            const CStyleRun *number = &style.m_citationNumberRun;
            text(CStyledString("Numeric citations: "));
            text(layout.m_leftDelimiter);
            // With ", " between numbers and "-" for ranges, the sample reads 1, 3-5 when the style
            // uses ranges and 1, 3, 4, 5 when it does not. Leaving out 2 lets a single number and
            // a run both appear. The numbers carry the style's number run, the delimiters do not.
            writer.SetText(CStyledString("1") + layout.m_citationSeparator.GetText().c_str() + "3", number);
            if (layout.m_numberRanges)
                writer.SetText(layout.m_rangeSeparator + "5", number);
            else
                writer.SetText(layout.m_citationSeparator + "4" +
                                   layout.m_citationSeparator.GetText().c_str() + "5",
                               number);
            text(layout.m_rightDelimiter);
        } else {
            auto citation = [&](const char *label, bool first) {
                text(CStyledString(label));
                text(layout.m_leftDelimiter);
                text(FormatOneCitation(style, record, 1, first));
                text(layout.m_rightDelimiter);
            };
            citation("First citation: ", true);
            // The paragraph end goes straight to the stream, past the writer, so the writer's text
            // must be flushed first to keep the order.
            writer.Flush();
            stream.WriteChar('\r');
            citation("Subsequent citation: ", false);
        }
        writer.Flush();
        stream.WriteChar('\r');
        stream.EndBody();
        stream.EndDocument();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// On true, rtf holds the whole sample; on false it is empty, since it is cleared at the start and
// again if rendering fails.
bool RenderStyleSample(const std::string &path, std::string &rtf) {
    rtf.clear();
    // Empty paths, wildcards and other characters Windows bars from file names are refused before
    // the file system is asked.
    if (path.empty() || path.find_first_of("*?\"<>|") != std::string::npos || !vl::os::IsRegularFile(path))
        return false;
    COutputStyleDoc style;
    int status = 0;
    if (!style.OpenFile(path, kOpenForFormatting, &status))
        return false;
    CRTFStream stream;
    stream.SetBuffer(&rtf);
    DBSampleRecord record(true);
    // A style marks its generic template with kGenericRefType, which is exchanged here for the
    // workforms' generic type; other types are used as they are.
    record.SetRefType(static_cast<int16_t>(ChooseSampleRefType(style) == kGenericRefType
                                               ? CVLWorkformServer::kGenericType
                                               : ChooseSampleRefType(style)));
    if (!RenderReferenceSample(stream, record, style)) {
        rtf.clear();
        return false;
    }
    return true;
}
