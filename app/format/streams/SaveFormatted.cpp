// The file choice of formatted exports and the export loop.
#include "SaveFormatted.h"

#include <cstdio>

#include "CHTMLStream.h"
#include "CRTFStream.h"
#include "VlNameTable.h"
#include "VlFolders.h"
#include "ui_context.h"
#include "ui_prompt.h"

const char *const kFormatStreamFilter = "Microsoft Word (Rich Text Format)|*.rtf|WordPerfect (Rich Text "
                                        "Format)|*.rtf|HTML|*.htm|Text Only|*.txt||";

namespace {
// The default hooks keep the value in a local that starts at 0, which reads back as type 1, Word
// RTF. The reference lets SetWordProcessorFormatSetting replace the hooks in place.
CWordProcessorFormatSetting &Setting() {
    static int local = 0;
    static CWordProcessorFormatSetting setting{[] { return local; }, [](int v) { local = v; }};
    return setting;
}

// Which filter entry the chosen path's extension names, or the shown type.
int TypeOfPath(const std::string &path, int shown) {
    // A dot in a folder name does no harm: "a.b/list" gives the extension "B/LIST", which matches
    // nothing, so the shown type stays.
    auto dot = path.rfind('.');
    if (dot == std::string::npos)
        return shown;
    std::string ext = path.substr(dot + 1);
    for (char &c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Both RTF types share one extension, so only the shown type can tell them apart: "x.rtf"
    // stays 2 when 2 was shown, but becomes 1 when 4 was shown.
    if (ext == "RTF")
        return shown == kFormatWordPerfectRTF ? kFormatWordPerfectRTF : kFormatWordRTF;
    if (ext == "HTM" || ext == "HTML")
        return kFormatHTML;
    if (ext == "TXT")
        return kFormatText;
    return shown;
}
} // namespace

const char *FormatStreamExtension(int type) {
    static constexpr vl::os::CodeRow<const char *> kExtensions[] = {{kFormatHTML, "HTM"}, {kFormatText, "TXT"}};
    return vl::os::LookupCode(kExtensions, type, "RTF");
}

void SetWordProcessorFormatSetting(CWordProcessorFormatSetting setting) {
    Setting() = std::move(setting);
}

std::unique_ptr<CFileBasedStream> CreateFormatStream(int type) {
    switch (type) {
    case kFormatWordRTF:
    case kFormatWordPerfectRTF:
        return std::make_unique<CRTFStream>(0);
    case kFormatHTML:
        return std::make_unique<CHTMLStream>();
    case kFormatText:
        return std::make_unique<CTextStream>();
    default:
        return nullptr;
    }
}

bool CreateFormatStreamFromUser(std::unique_ptr<CFileBasedStream> &stream) {
    // The stored value is one less than the type, so a stored 2 shows type 3, HTML. Anything
    // outside 1 to 4 falls back to Word RTF.
    int shown = Setting().read ? Setting().read() + 1 : kFormatWordRTF;
    if (shown < kFormatWordRTF || shown > kFormatText)
        shown = kFormatWordRTF;
    UiFileRequest req;
    req.kind = UiFileRequest::Save;
    req.filter = kFormatStreamFilter;
    req.defaultExt = FormatStreamExtension(shown);
    // A bibliography is a document of the person's: it goes among their documents, not
    // into the folder of the last style or filter chosen.
    req.initialDir = vl::os::DocumentsFolder();
    UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    if (!answer.ok || answer.paths.empty())
        return false;
    const std::string &path = answer.paths.front();
    int type = TypeOfPath(path, shown);
    // Stored before the file is opened, so the choice is remembered even when OpenFile throws.
    if (Setting().write)
        Setting().write(type - 1);
    // Never null here: shown was forced into 1 to 4, and TypeOfPath returns either shown or one of
    // the four constants.
    stream = CreateFormatStream(type);
    stream->OpenFile(path);
    return true;
}

bool SaveFormattedRecords(CFormatSource &source, const std::function<void(CFormatStream &)> &prepare,
                          const std::function<bool()> &cancelled) {
    std::unique_ptr<CFileBasedStream> stream;
    if (!CreateFormatStreamFromUser(stream))
        return false;
    if (prepare)
        prepare(*stream);
    source.Begin(*stream);
    bool stopped = false;
    // An empty source still gets its Begin and End and counts as a complete export.
    while (source.FormatNext(*stream)) {
        if (cancelled && cancelled()) {
            stopped = true;
            break;
        }
    }
    // Runs after a cancel too, so the document's end is written behind the references already
    // formatted.
    source.End(*stream);
    return !stopped;
}
