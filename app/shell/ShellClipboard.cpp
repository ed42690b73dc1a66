// Clipboard transfer of references and term lists: the writer over a data source, the
// reader over a data object, and the program-wide clipboard reader.
#include "ShellClipboard.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "CFormatStream.h"
#include "COutputStyleDoc.h"
#include "CRTFFromStyledString.h"
#include "CZorlSettings.h"
#include "RecordFeeding.h"
#include "SampleRecord.h"
#include "ShellConstants.h"
#include "StyleCodes.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMReference.h"
#include "database/model/TDBMString.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_strings.h"

namespace {

// Moves references and term lists to and from the clipboard or a drag in the program's own
// formats, with RTF and plain text beside term lists and rendered references. A writer encodes a
// block through refclip, caches it on its data source and hands that source over with
// SetClipboard, which has to come after the caching. Rendering a reference goes through one
// replaceable function, which by default formats it with the copy/paste output style. Readers ask
// for the same registered format numbers and decode the block; CClipboard wraps each such read in
// attaching and releasing the clipboard.
const char kMissingStyle[] =
    "Please specify a valid Output Style for the Copy/Paste Reference Output Style in "
    "the Tools\\Options\\General  page.\n\nThe current Output Style %s does not exist.";

void ShowMissingStyle(const std::string &path) {
    UiMessageBox(StringFormat(kMissingStyle, path.c_str()), MB_OK | MB_ICONEXCLAMATION);
}

// The program's own rendering: the style's reference-list entry for the reference, as
// an RTF document.
bool RenderWithStyle(TDBMDataBase &db, const TDBMReference &ref, const std::string &stylePath,
                     std::string &rtf) {
    // Exceptions derived from std::exception end here as false, so a failing style does not break
    // off the whole copy.
    try {
        COutputStyleDoc style;
        int status = 0; // the failure is told below, as the missing style
        // Of the failures in this function, only a style that does not open tells the user; a
        // failed rendering or an exception just answers false.
        if (!style.OpenFile(stylePath, kOpenForFormatting, &status)) {
            ShowMissingStyle(stylePath);
            return false;
        }
        VLDBRecord record;
        // Both loads fill the one record that RenderReferenceSample reads, so they must run before
        // it.
        LoadStyledRecord(ref, record);
        LoadPeriodicalSynonyms(db, ref, record);
        CStyledStringStream stream;
        if (!RenderReferenceSample(stream, record, style))
            return false;
        // `rtf` is written only after the rendering succeeded; the earlier failures leave the
        // caller's text as it was.
        CRTFFromStyledString writer;
        writer.Convert(rtf, stream.m_text);
        return true;
    } catch (const std::exception &) {
        return false; // the copy keeps the Reference Format only
    }
}

// Holds the renderer in use and returns it by reference, so that SetReferenceRtfRenderer can
// assign to it. It starts as RenderWithStyle.
ReferenceRtfRenderer &Renderer() {
    static ReferenceRtfRenderer renderer = RenderWithStyle;
    return renderer;
}

// A styled text as plain text with each line feed preceded by a carriage return.
std::string PlainFromRtf(const std::string &rtf) {
    TDBMString plain;
    TDBMString(rtf).GetPlainText(plain, 0, 1);
    return plain;
}

} // namespace

UINT IndexClipFormat() {
    // The name is registered at the first call and the number kept. Writer and reader both come
    // through here, so they agree on it; the index must match the order of kClipboardFormats.
    static const UINT id = RegisterClipboardFormat(shellconst::kClipboardFormats[0]);
    return id;
}

UINT RefClipFormat() {
    static const UINT id = RegisterClipboardFormat(shellconst::kClipboardFormats[1]);
    return id;
}

UINT RefListClipFormat() {
    static const UINT id = RegisterClipboardFormat(shellconst::kClipboardFormats[2]);
    return id;
}

UINT RtfClipFormat() {
    static const UINT id = RegisterClipboardFormat(CF_RTF_NAME);
    return id;
}

void SetReferenceRtfRenderer(ReferenceRtfRenderer renderer) {
    // An empty function is replaced by RenderWithStyle, so a callable renderer is stored either
    // way.
    Renderer() = renderer ? std::move(renderer) : ReferenceRtfRenderer(RenderWithStyle);
}

bool RenderReferenceRtf(TDBMDataBase &db, const TDBMReference &ref, std::string &rtf) {
    const std::string style = GetClipboardStyleName();
    std::error_code ec;
    // The error_code form makes a path that cannot be examined count as missing; the other form
    // would throw out of the copy.
    if (style.empty() || !std::filesystem::is_regular_file(style, ec)) {
        ShowMissingStyle(style);
        return false;
    }
    return Renderer() && Renderer()(db, ref, style, rtf);
}

// ---- writer ----

BOOL CVLOleDataSource::SetClipboard() {
    return UiContext::Get().Clipboard().SetDataSource(m_source);
}

void CVLOleDataSource::CacheText(UINT format, const std::string &text) {
    m_source->CacheText(format, text);
}

// Always answers 1. An empty term list still caches an index block and the two text formats.
int CVLOleDataSource::CacheIndexData(int keyKind, const std::vector<std::string> &terms) {
    m_source->CacheData(IndexClipFormat(), refclip::EncodeIndex(keyKind, terms));
    TDBMString joined;
    // Separators go between terms only: three terms a, b, c give "a; b; c". Each separator is
    // turned into RTF before it is appended.
    for (size_t i = 0; i < terms.size(); ++i) {
        if (i > 0) {
            TDBMString separator("; ");
            separator.ConvertToRTF();
            joined.Append(separator);
        }
        joined.Append(TDBMString(terms[i]));
    }
    // A single term is added without a separator and may still be plain text, which must not be
    // offered under the RTF format.
    if (!joined.IsRTF())
        joined.ConvertToRTF();
    CacheText(RtfClipFormat(), joined);
    // The plain text is made from the finished RTF, so both formats carry the same terms.
    CacheText(CF_TEXT, PlainFromRtf(joined));
    return 1;
}

int CVLOleDataSource::CacheReferenceData(TDBMDataBase &db, const TDBMReference &ref) {
    // Cached before the rendering and independent of it: without a usable output style the
    // reference can still be pasted inside the program.
    m_source->CacheData(RefClipFormat(), refclip::EncodeReference(db, ref));
    std::string rtf;
    if (RenderReferenceRtf(db, ref, rtf)) {
        CacheText(RtfClipFormat(), rtf);
        CacheText(CF_TEXT, PlainFromRtf(rtf));
    }
    // Answers 1 even when nothing was rendered, so a caller cannot tell from it whether RTF and
    // text were cached.
    return 1;
}

// Caches the encoded record numbers alone; no RTF or plain text goes with them.
int CVLOleDataSource::CacheReferenceListData(const std::vector<uint32_t> &records) {
    m_source->CacheData(RefListClipFormat(), refclip::EncodeRefList(records));
    return 1;
}

// ---- reader ----

bool CVLOleDataObject::GetText(std::string &text) const {
    auto bytes = m_data->GetData(CF_TEXT);
    if (!bytes)
        return false;
    text = BytesToText(*bytes);
    return true;
}

bool CVLOleDataObject::GetRtf(std::string &text) const {
    auto bytes = m_data->GetData(RtfClipFormat());
    if (!bytes)
        return false;
    text = BytesToText(*bytes);
    return true;
}

bool CVLOleDataObject::GetIndexData(int &keyKind, std::vector<std::string> &terms) const {
    auto bytes = m_data->GetData(IndexClipFormat());
    // Decoded into a local first, so `keyKind` changes only when the whole block was accepted.
    int32_t kind = 0;
    if (!bytes || !refclip::DecodeIndex(*bytes, kind, terms))
        return false;
    keyKind = kind;
    return true;
}

bool CVLOleDataObject::GetReferenceData(TDBMDataBase &db, TDBMReference &ref, std::string *path,
                                        refclip::RefSource *source) const {
    auto bytes = m_data->GetData(RefClipFormat());
    refclip::RefSource from;
    if (!bytes || !refclip::DecodeReference(*bytes, db, ref, &from))
        return false;
    // A block from another database sets `path` to an empty text, so the caller does not go on
    // with an old value.
    if (path)
        *path = !from.path.empty() && db.IsSamePathText(from.path) ? from.path : std::string();
    // Moved last, because the lines above still read from.path.
    if (source)
        *source = std::move(from);
    return true;
}

bool CVLOleDataObject::GetReferenceListData(std::vector<uint32_t> &records) const {
    auto bytes = m_data->GetData(RefListClipFormat());
    return bytes && refclip::DecodeRefList(*bytes, records);
}

// ---- the program-wide clipboard reader ----

namespace {

// Attaches the data object to the clipboard for one read.
template <class Read> bool WithClipboard(CVLOleDataObject &data, Read read) {
    // Release follows only a successful attach, and it runs whether or not the read found its
    // format. The result is held until the clipboard has been released.
    if (!data.AttachClipboard())
        return false;
    bool ok = read();
    data.Release();
    return ok;
}

} // namespace

bool CClipboard::IsFormatAvailable(UINT format) {
    return WithClipboard(m_data, [&] { return m_data.IsDataAvailable(format); });
}

bool CClipboard::GetRtf(std::string &text) {
    return WithClipboard(m_data, [&] { return m_data.GetRtf(text); });
}

bool CClipboard::GetIndexData(int &keyKind, std::vector<std::string> &terms) {
    return WithClipboard(m_data, [&] { return m_data.GetIndexData(keyKind, terms); });
}

bool CClipboard::GetReferenceData(TDBMDataBase &db, TDBMReference &ref) {
    // Leaves out `path` and `source`, so callers of this class do not learn which database the
    // reference came from.
    return WithClipboard(m_data, [&] { return m_data.GetReferenceData(db, ref); });
}

CClipboard &GetProgramClipboard() {
    static CClipboard clipboard;
    return clipboard;
}

bool CopyIndexToClipboard(int keyKind, const std::vector<std::string> &terms) {
    // A fresh data source for each copy, filled completely before it goes to the clipboard.
    CVLOleDataSource writer(std::make_shared<COleDataSource>());
    writer.CacheIndexData(keyKind, terms);
    return writer.SetClipboard();
}
