/*
 * Carries call-backs from the sibling desktop program to one open document. Each sink retains its
 * document for its own lifetime and tests it for null before use. A formatting request raises the
 * progress level in the sink's constructor, reports through OnUpdate, ends in OnComplete or
 * OnAbort, and lowers the level when the sink is destroyed. A result that arrives as a variant is
 * unpacked by SinkComplete before it reaches OnComplete.
 */
#include "AddinSinks.h"

#include "ArchiveVariant.h"
#include "LinkText.h"
#include "Progress.h"

#include <utility>

namespace penroost {

namespace {
// A function-local static is built on first use, so the hook can be set even while other globals
// are still being initialised.
std::function<void()> &ResumeHook() {
    static std::function<void()> resume;
    return resume;
}
} // namespace

void SetBackgroundFormatterResume(std::function<void()> resume) {
    ResumeHook() = std::move(resume);
}

// ---- Format sink ----------------------------------------------------------------------

WTFormatSinkImp::WTFormatSinkImp(ISinkDocument *document) : m_document(document) {
    if (m_document != nullptr)
        m_document->Retain();
    BeginProgress(false); // keeps a dialog the command opened until the result is in
}

WTFormatSinkImp::~WTFormatSinkImp() {
    EndProgress();
    if (m_document != nullptr)
        m_document->Release();
}

bool WTFormatSinkImp::OnUpdate(const std::u16string &message, int minimum, int maximum, int value) {
    ProgressSetText(link::ToAnsi(message));
    // The request fills the bar from 20 % to 80 %, leaving room for the work before and after it.
    ProgressSetPhaseRange(minimum, maximum, 20, 80);
    return ProgressSetPos(value);
}

void WTFormatSinkImp::OnAbort() {
    if (m_document == nullptr || !m_document->IsValid())
        return;
    // The notice clears the document's formatting flag, so it has to come before the question
    // whether instant formatting should run.
    m_document->NotifyFormatDone();
    if (m_document->ShouldRunInstantFormatting() && ResumeHook())
        ResumeHook()();
}

void WTFormatSinkImp::OnComplete(WT::IFormatResult *result) {
    if (m_document == nullptr || !m_document->IsValid())
        return;
    m_document->ApplyFormatResult(result);
    // A completed request finishes like an aborted one: the document is tested again, notified,
    // and the background formatter resumed.
    OnAbort();
}

WT::IFormatSink *CreateFormatSink(ISinkDocument *document) {
    return Kestrelwood::NewCounted<WTFormatSinkImp>(document);
}

// ---- Document sink ----------------------------------------------------------------------

WT::IMDLSink *CMDLSinkImp::Create(ISinkDocument *document) {
    return Kestrelwood::NewCounted<CMDLSinkImp>(document);
}

CMDLSinkImp::CMDLSinkImp(ISinkDocument *document) : m_document(document) {
    if (m_document != nullptr)
        m_document->Retain();
}

CMDLSinkImp::~CMDLSinkImp() {
    if (m_document != nullptr)
        m_document->Release();
}

std::u16string CMDLSinkImp::GetDocName() {
    return m_document ? m_document->GetName() : std::u16string();
}

int32_t CMDLSinkImp::GetDocID() {
    return m_document ? m_document->PeekWordDocument() : 0;
}

void CMDLSinkImp::GetCitations(std::vector<WT::Citation> &citations) {
    if (m_document == nullptr)
        return;
    std::vector<WT::Citation> all;
    m_document->GetFieldCitations(all);
    for (WT::Citation &c : all)
        if (!c.MDL.empty())
            citations.push_back(std::move(c));
}

vlcom::IDispatch *WrapMDLSinkDispatch(WT::IMDLSink *sink) {
    if (sink == nullptr)
        return nullptr;
    return WTMDLSinkDispatch::CreateFor<WTMDLSinkDispatch>(sink, VL::kMDLSinkIid);
}

// ---- Format sink object -------------------------------------------------------------------

void WTFormatSink::SinkComplete(const vlcom::Variant &result) {
    WT::FormatResult record;
    TObject<WT::FormatResult> object(&record);
    LoadObjectFromVariant(result, object);
    // The record is moved into a counted result that this method holds until the sink has
    // returned.
    WT::TCounted<WT::IFormatResult> held =
        WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(std::move(record)));
    GuardSinkCall([&] { m_sink->OnComplete(held.Get()); });
}

} // namespace penroost
