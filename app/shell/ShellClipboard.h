// The program's clipboard transfer of references and term lists: CVLOleDataSource
// caches the program's formats (with RTF and plain text beside the index and reference
// formats) on a data source for the clipboard or a drag; CVLOleDataObject reads them
// from a paste or a drop; CClipboard is the program-wide clipboard reader. The byte
// layouts and their checks live in database/access/RefClipboardBlocks.h.
//
// Contract: a writer lives for one copy or drag, a reader for one paste or drop; the
// data source is shared with the clipboard or the drag. Readers refuse damaged blocks
// (false, outputs unchanged). User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/access/RefClipboardBlocks.h"
#include "ui_dataobject.h"

class TDBMDataBase;
class TDBMReference;

UINT IndexClipFormat();   // "VL 8.00 Index Format"
UINT RefClipFormat();     // "VL 8.00 Reference Format"
UINT RefListClipFormat(); // "VL 8.00 Reference List Format"
UINT RtfClipFormat();     // "Rich Text Format"

// Renders one reference as RTF with the copy/paste output style; false when it cannot.
using ReferenceRtfRenderer = std::function<bool(TDBMDataBase &db, const TDBMReference &ref,
                                                const std::string &stylePath, std::string &rtf)>;
// Replaces the renderer (tests); null restores the program's own, which formats the
// reference as the style's reference-list entry.
void SetReferenceRtfRenderer(ReferenceRtfRenderer renderer);

// Formats the reference with the copy/paste output style. A missing style file shows
// message 1197 with its path and answers false.
bool RenderReferenceRtf(TDBMDataBase &db, const TDBMReference &ref, std::string &rtf);

class CVLOleDataSource {
public:
    explicit CVLOleDataSource(std::shared_ptr<COleDataSource> source) : m_source(std::move(source)) {}
    // Puts the data source on the system clipboard.
    BOOL SetClipboard();
    // The terms as the Index Format, then joined by "; " as RTF and plain text.
    int CacheIndexData(int keyKind, const std::vector<std::string> &terms);
    // The Reference Format; its RTF and plain text when the reference can be rendered.
    int CacheReferenceData(TDBMDataBase &db, const TDBMReference &ref);
    int CacheReferenceListData(const std::vector<uint32_t> &records);
    // One text with its terminating zero under a format.
    void CacheText(UINT format, const std::string &text);
    COleDataSource &Source() { return *m_source; }

private:
    std::shared_ptr<COleDataSource> m_source;
};

class CVLOleDataObject {
public:
    CVLOleDataObject() : m_own(std::make_unique<COleDataObject>()), m_data(m_own.get()) {}
    // Wraps a data object without owning it (the data object of a drop).
    explicit CVLOleDataObject(COleDataObject *data) : m_data(data) {}

    BOOL AttachClipboard() { return m_data->AttachClipboard(); }
    void Release() { m_data->Release(); }
    bool IsDataAvailable(UINT format) const { return m_data->IsDataAvailable(format); }
    // The zero-terminated text of the format; the string is unchanged when it is missing.
    bool GetText(std::string &text) const;
    bool GetRtf(std::string &text) const;
    bool GetIndexData(int &keyKind, std::vector<std::string> &terms) const;
    // Reads into `ref` (usually empty). The reference's record number is never taken
    // from the block (the block's claim is in `source`); `path` receives the source
    // database's path only when it is `db` itself, so a pasted block cannot name a file.
    bool GetReferenceData(TDBMDataBase &db, TDBMReference &ref, std::string *path = nullptr,
                          refclip::RefSource *source = nullptr) const;
    bool GetReferenceListData(std::vector<uint32_t> &records) const;

private:
    std::unique_ptr<COleDataObject> m_own;
    COleDataObject *m_data;
};

// The program-wide clipboard reader: each call attaches to the clipboard, reads and
// releases it; false when the clipboard cannot be attached.
class CClipboard {
public:
    virtual ~CClipboard() = default;
    bool IsFormatAvailable(UINT format);
    bool GetRtf(std::string &text);
    bool GetIndexData(int &keyKind, std::vector<std::string> &terms);
    bool GetReferenceData(TDBMDataBase &db, TDBMReference &ref);

private:
    CVLOleDataObject m_data;
};

// The one clipboard reader of the run.
CClipboard &GetProgramClipboard();

// Puts a term list on the clipboard as the Index Format with RTF and text.
bool CopyIndexToClipboard(int keyKind, const std::vector<std::string> &terms);
