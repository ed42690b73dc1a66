/*
 * Adapts the word processor's object model to the two field interfaces, finds the keywords a host
 * writes into empty fields, and supplies a command entry answered from the object model. Field
 * data crosses as a binary string, converted on the way in and out, with empty data reported as no
 * data. Selected bytes take a longer path: the field is selected, CWordAPICall::GetText calls the
 * registered entry, and the entry made here reads the active document's selection back.
 */
#include "WordFieldHosts.h"

#include "VlCodePage.h"
#include "WordCommand.h"

#include <algorithm>
#include <cstring>

namespace penroost {

using namespace wordproc;

int WordCitationFieldHost::Type() {
    return m_field->Type();
}

std::u16string WordCitationFieldHost::CodeText() {
    auto code = m_field->Code();
    return code ? code->Text() : std::u16string();
}

void WordCitationFieldHost::SetCodeText(const std::u16string &code) {
    m_field->Code()->SetText(code);
}

std::vector<NestedField> WordCitationFieldHost::CodeFields() {
    std::vector<NestedField> out;
    auto fields = m_field->Code()->GetFields();
    for (int i = 1, n = fields->Count(); i <= n; ++i) {
        auto f = fields->Item(i);
        NestedField nf{f->Type(), f->Code()->Text(), std::nullopt};
        const std::string bytes = f->Data();
        if (!bytes.empty())
            nf.data = BinaryStringOf(bytes);
        out.push_back(std::move(nf));
    }
    return out;
}

void WordCitationFieldHost::AddDataField(const std::u16string &code, const std::u16string &data) {
    auto at = m_field->Code();
    // Collapsing to the end puts the new field behind the code text already there, so it nests
    // inside this field's code.
    at->Collapse(wdCollapseEnd);
    auto f = at->GetFields()->Add(*at, wdFieldAddin);
    f->Code()->SetText(code);
    f->SetData(BytesOfBinaryString(data));
}

int WordCitationFieldHost::CodeAllCaps() {
    return m_field->Code()->GetFont().AllCaps ? 1 : 0;
}

void WordCitationFieldHost::SetCodeAllCaps(int value) {
    auto code = m_field->Code();
    // The font is a copy: changing AllCaps alone and writing it back keeps the other settings as
    // they were read.
    Font f = code->GetFont();
    f.AllCaps = value != 0;
    code->SetFont(f);
}

void WordCitationFieldHost::Update() {
    m_field->Update();
}

int WordOlderFieldHost::Type() {
    return m_field->Type();
}

std::u16string WordOlderFieldHost::CodeText() {
    return m_field->Code()->Text();
}

std::optional<std::u16string> WordOlderFieldHost::Data() {
    const std::string bytes = m_field->Data();
    if (bytes.empty())
        return std::nullopt;
    return BinaryStringOf(bytes);
}

bool WordOlderFieldHost::ReadSelectedBytes(uint8_t *buffer, size_t capacity) {
    // The selection goes back to its own story, which need not be the main text.
    auto before = m_doc->Selection();
    // GetText reads whatever is selected, so the field is selected first, and the result is held
    // until the old selection is back.
    m_field->Select();
    const bool ok = CWordAPICall::GetText(reinterpret_cast<char *>(buffer), capacity);
    if (before)
        before->Select();
    return ok;
}

std::unique_ptr<IOlderFieldHost> WordOlderFieldHost::Next() {
    auto next = m_field->Next();
    if (!next)
        return nullptr;
    return std::make_unique<WordOlderFieldHost>(std::move(next), m_doc);
}

int32_t WordOlderFieldHost::ResultEnd() {
    return m_field->Result()->End();
}

void WordOlderFieldHost::DeleteRange(int32_t start, int32_t end) {
    // The range lies in the field's own story, which need not be the main text.
    auto r = m_field->Result()->Duplicate();
    r->SetRange(start, end);
    r->Delete();
}

std::u16string DiscoverFieldKeyword(Application &app, int fieldType) {
    // A host that writes its fields' codes itself knows the answer: no scratch document (a
    // window that shows and closes, and events for it) is needed.
    if (std::optional<std::u16string> known = app.EmptyFieldCode(fieldType))
        return *known;
    // The scratch document becomes active while it is open: the one active before is
    // made active again afterwards.
    std::shared_ptr<Document> before, scratch;
    try {
        // When this raises WordError, before stays null and no document is activated at the end.
        before = app.ActiveDocument();
    } catch (const WordError &) {
    }
    std::u16string code;
    try {
        scratch = app.GetDocuments()->Add();
        auto at = scratch->GetRange(0, 0);
        code = scratch->GetFields()->Add(*at, fieldType)->Code()->Text();
    } catch (const WordError &) {
        // A failure after the document was added leaves scratch set, so it is still closed below
        // and an empty code is returned.
        code.clear();
    }
    if (scratch && app.IsObjectValid(*scratch))
        scratch->Close();
    if (before && app.IsObjectValid(*before))
        before->Activate();
    return code;
}

FieldPrefixes HostFieldPrefixes(Application &app) {
    return {GetAddinKeyword([&] { return DiscoverFieldKeyword(app, wdFieldAddin); }),
            GetQuoteKeyword([&] { return DiscoverFieldKeyword(app, wdFieldQuote); })};
}

} // namespace penroost

namespace penroost {

WordCommandEntry HostCommandEntry(std::weak_ptr<wordproc::Application> weak) {
    // The weak pointer keeps a registered entry from holding the application alive. Once the
    // application is gone the text query fails, while the window query still answers 0.
    return [weak](int16_t command, int16_t, int16_t, WordOperand *, WordOperand *ret) -> int {
        if (command == kWordCmdGetWindow) {
            ret->value = 0;
            return kWordApiOk;
        }
        if (command != kWordCmdGetText || !ret->buffer)
            return kWordApiUnknown;
        auto app = weak.lock();
        if (!app)
            return kWordApiUnknown;
        try {
            auto sel = app->ActiveDocument()->Selection();
            std::string bytes;
            vl::os::WideToNarrow(1252, sel ? sel->Text() : std::u16string(), bytes);
            // One byte is kept for the NUL: a length of 256 takes at most 255 bytes. Windows-1252
            // has one byte per character, so the cut splits none.
            const size_t n = std::min<size_t>(bytes.size(), ret->length ? ret->length - 1u : 0u);
            std::memcpy(ret->buffer, bytes.data(), n);
            ret->buffer[n] = 0;
            return kWordApiOk;
        } catch (const wordproc::WordError &) {
            return kWordApiUnknown;
        }
    };
}

} // namespace penroost
