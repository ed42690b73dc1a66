// Saving formatted references to a file: the person picks the file and its type
// (RTF for either word processor, HTML or plain text) and gets the matching
// stream; SaveFormattedRecords runs a whole export through it.
//
// Contract: the file dialog goes through the window layer's prompt provider. The
// last chosen type is kept through a settings hook (the program's "Settings" /
// "Word Processor Format" value; a process-local value until one is installed).
// UI thread only.
#pragma once

#include <functional>
#include <memory>

#include "CFormatStream.h"

enum : int { kFormatWordRTF = 1, kFormatWordPerfectRTF = 2, kFormatHTML = 3, kFormatText = 4 };

// "Microsoft Word (Rich Text Format)|*.rtf|WordPerfect (Rich Text Format)|*.rtf|
// HTML|*.htm|Text Only|*.txt||"
extern const char *const kFormatStreamFilter;
// The default extension of a file type (1 to 4), without the dot.
const char *FormatStreamExtension(int type);

// The stored value: the last chosen type minus 1.
struct CWordProcessorFormatSetting {
    std::function<int()> read;
    std::function<void(int)> write;
};
void SetWordProcessorFormatSetting(CWordProcessorFormatSetting setting);

// The stream for a file type (1 and 2 RTF, 3 HTML, 4 text); null for another type.
std::unique_ptr<CFileBasedStream> CreateFormatStream(int type);

// Asks for the file and its type; on OK stores the type, creates the stream and
// opens the file (CStreamFileException when it cannot be created). False on cancel.
bool CreateFormatStreamFromUser(std::unique_ptr<CFileBasedStream> &stream);

// What an export formats: the document's start, one reference per call (false
// when none is left), the document's end.
class CFormatSource {
public:
    virtual ~CFormatSource() = default;
    virtual void Begin(CFormatStream &stream) = 0;
    virtual bool FormatNext(CFormatStream &stream) = 0;
    virtual void End(CFormatStream &stream) = 0;
};

// Asks for the file, lets `prepare` set the stream up (page set-up, list layout),
// then formats every reference of the source into it. `cancelled` is asked after
// each reference. Returns true when the whole export was written; false when the
// person cancelled the file choice (nothing written) or the export.
bool SaveFormattedRecords(CFormatSource &source, const std::function<void(CFormatStream &)> &prepare,
                          const std::function<bool()> &cancelled = {});
