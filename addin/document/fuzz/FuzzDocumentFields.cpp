// libFuzzer target: any bytes as what a document holds: the selection data and hex data of
// older fields, the data fields and inline code of a citation field, a citation field code
// of the word processor and its sources part. Each must end with a result and never touch
// memory outside its input or the record buffer.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "CitationFieldCodes.h"
#include "OlderFields.h"
#include "VlCodePage.h"
#include "WordCitations.h"

namespace {

class BytesField : public penroost::IOlderFieldHost {
public:
    explicit BytesField(const std::string &bytes) : m_bytes(bytes) {}
    int Type() override { return penroost::kFieldAddin; }
    std::u16string CodeText() override { return u" ADDIN "; }
    std::optional<std::u16string> Data() override { return penroost::DataBytesToUnits(m_bytes); }
    bool ReadSelectedBytes(uint8_t *buffer, size_t capacity) override {
        std::memset(buffer, 0, capacity);
        std::memcpy(buffer, m_bytes.data(), std::min(capacity, m_bytes.size()));
        return true;
    }
    std::unique_ptr<penroost::IOlderFieldHost> Next() override { return nullptr; }
    int32_t ResultEnd() override { return 0; }
    void DeleteRange(int32_t, int32_t) override {}

private:
    const std::string &m_bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    BytesField field(bytes);
    std::u16string text;
    for (int kind : {2, 4, 6})
        penroost::DecodeOlderRecord(kind, field, text);
    auto buffer = std::make_unique<penroost::OlderRecordBuffer>();
    buffer->fill(0);
    std::memcpy(buffer->data(), bytes.data(), std::min(buffer->size(), bytes.size()));
    penroost::ParseMarkerRecord(*buffer, text);
    penroost::DecodeHexRecord(*buffer);

    const std::u16string units = penroost::DataBytesToUnits(bytes);
    penroost::DecodeCitationData({units, units});
    penroost::InlineCitationXml(units, u" ADDIN TOLVEX.CITE ");
    const std::u16string wide = vl::os::Utf8ToWide(bytes);
    penroost::ParseCitationTags(wide);
    penroost::Bibform2Kwxml(wide);
    penroost::ReadSourcesPart(bytes);
    return 0;
}
