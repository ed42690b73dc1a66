// This product's link seen through the add-in's common server interfaces: CVLServerWrapper
// (WT::IServer over a CVLServer it owns), CVLRecordSetWrapper (WT::IRecordSet over a
// VL::IRecordSet), the sink adapters CVLFormatSink, CMDLSinkWrapper and CCitationsSinkWrapper,
// and the record conversions between the add-in's records (UTF-16) and the main program's
// (Windows-1252, record ids in two halves).
//
// Contract: counted through Kestrelwood::IBase, each new object handed out with one reference.
// A wrapper makes its CVLServer on its first operation that needs one (the link connects on
// its first call); errors of the link pass through unchanged. User-interface thread only.
#pragma once

#include "ServerInterfaces.h"
#include "VLServer.h"

#include <functional>
#include <optional>

namespace penroost {

// Record conversions, member by member.
WT::Citation ToCommon(const VL::Citation &c);
VL::Citation ToMain(const WT::Citation &c);
WT::FormattedCitation ToCommon(const VL::FormattedCitation &c);
VL::FormattedCitation ToMain(const WT::FormattedCitation &c);
// The two halves of a main-program record id as one number: high·65536 + low.
WT::RecordID ToCommon(const VL::RecordID &id);
// And back: the high half is the id shifted right by 16 (arithmetic), the low half its low 16 bits.
VL::RecordID ToMain(const WT::RecordID &id);
WT::RecordSetRow ToCommon(const VL::RecordSetRow &row);
WT::FormatResult ToCommon(const VL::FormatResult &result);

// Puts a style's layout from the main program into a document layout: the style, the font
// name and size only when set, the title, numbering, indents, spacing, orders and switches;
// the delimiters stay the document's.
void ConvertLayoutSpec(WT::LayoutSpec &target, const VL::LayoutSpec &source);

// The document layout a format request is built from: the layer that owns the documents
// answers the active document's layout, or none. Without a source (or an answer) the request's
// own style and starting number are sent with default settings.
using ActiveLayoutSource = std::function<std::optional<WT::LayoutSpec>()>;
void SetActiveLayoutSource(ActiveLayoutSource source);

// The main program's request for a common one: document name and id, the active document's
// style and settings, the citations. The sink is not part of the record.
VL::FormatSpec BuildMainFormatSpec(const WT::FormatSpec &spec);

// Making the link: the wrapper's first operation calls it for a server with one reference
// (tests replace it; empty restores the real link).
using VLServerMaker = std::function<VL::IServer *()>;
void SetVLServerMaker(VLServerMaker maker);

class CVLServerWrapper : public WT::IServer {
public:
    CVLServerWrapper() = default;
    virtual ~CVLServerWrapper() = default;
    // Whether the first operation made the link yet.
    bool HasServer() const { return static_cast<bool>(m_server); }

    // GetStylePaths: the folder from the main program; the names are the titles of its ".os"
    // files (the extension compared with case), sorted without regard to case. Categories stay
    // as given. GetRecordPreview: label and value of each field of the record's type that the
    // record has, without a call.
    PENROOST_DECLARE_WT_SERVER
    // The style's layout defaults, converted into `layout` (which keeps what the style leaves).
    void GetLayoutDefaults(const std::u16string &style, WT::LayoutSpec &layout);

private:
    VL::IServer &Ensure();
    WT::TCounted<VL::IServer> m_server;
};

// This product's server factory: a new wrapper with one reference, without a link yet.
WT::IServer *CreateVLServerWrapper();

class CVLRecordSetWrapper : public WT::IRecordSet {
public:
    // Adopts one reference of `set`.
    explicit CVLRecordSetWrapper(VL::IRecordSet *set) : m_set(WT::TCounted<VL::IRecordSet>::Adopt(set)) {}
    virtual ~CVLRecordSetWrapper() = default;

    PENROOST_DECLARE_WT_RECORD_SET

private:
    WT::TCounted<VL::IRecordSet> m_set;
};

// A main-program sink (Main) that forwards to one of the add-in's (Common), holding a
// reference of its own to it. Create hands out a new one with one reference; null for a
// null sink.
template <class Self, class Main, class Common> class CForwardingSink : public Main {
public:
    static Main *Create(Common *sink) { return sink ? Kestrelwood::NewCounted<Self>(sink) : nullptr; }
    explicit CForwardingSink(Common *sink) : m_sink(WT::TCounted<Common>::Share(sink)) {}
    virtual ~CForwardingSink() = default;

protected:
    WT::TCounted<Common> m_sink;
};

// Forwards the main program's progress and result to the add-in's format sink.
class CVLFormatSink : public CForwardingSink<CVLFormatSink, VL::IFormatSink, WT::IFormatSink> {
public:
    using CForwardingSink::CForwardingSink;

    bool OnUpdate(const std::u16string &message, int32_t minimum, int32_t maximum, int32_t value) override;
    void OnAbort() override;
    void OnComplete(VL::IFormatResult *result) override;
};

// The add-in's document sink as the main program asks it.
class CMDLSinkWrapper : public CForwardingSink<CMDLSinkWrapper, VL::IMDLSink, WT::IMDLSink> {
public:
    using CForwardingSink::CForwardingSink;

    std::u16string GetDocName() override;
    int32_t GetDocID() override;
    void GetCitations(std::vector<VL::Citation> &citations) override;
};

// A document sink over citations the caller keeps for the length of one export: no name, id 0.
class CCitationsSinkWrapper : public VL::IMDLSink {
public:
    static VL::IMDLSink *Create(const std::vector<WT::Citation> *citations);
    explicit CCitationsSinkWrapper(const std::vector<WT::Citation> *citations) : m_citations(citations) {}
    virtual ~CCitationsSinkWrapper() = default;

    std::u16string GetDocName() override { return {}; }
    int32_t GetDocID() override { return 0; }
    void GetCitations(std::vector<VL::Citation> &citations) override;

private:
    const std::vector<WT::Citation> *m_citations;
};

} // namespace penroost
