// The citation-field and older-field seams over the word processor's object model, and
// the keyword texts the host writes for empty fields.
#pragma once

#include "CitationFieldCodes.h"
#include "OlderFields.h"
#include "WordCommand.h"
#include "WordModel.h"

#include <memory>

namespace penroost {

// ICitationFieldHost over a Field; data travels as the word processor's binary string.
class WordCitationFieldHost : public ICitationFieldHost {
public:
    explicit WordCitationFieldHost(std::shared_ptr<wordproc::Field> field) : m_field(std::move(field)) {}
    int Type() override;
    std::u16string CodeText() override;
    void SetCodeText(const std::u16string &code) override;
    std::vector<NestedField> CodeFields() override;
    void AddDataField(const std::u16string &code, const std::u16string &data) override;
    int CodeAllCaps() override;
    void SetCodeAllCaps(int value) override;
    void Update() override;

private:
    std::shared_ptr<wordproc::Field> m_field;
};

// IOlderFieldHost over a Field of a document; the selection's bytes come from the host's
// command entry (CWordAPICall::GetText).
class WordOlderFieldHost : public IOlderFieldHost {
public:
    WordOlderFieldHost(std::shared_ptr<wordproc::Field> field, std::shared_ptr<wordproc::Document> doc)
        : m_field(std::move(field)), m_doc(std::move(doc)) {}
    int Type() override;
    std::u16string CodeText() override;
    std::optional<std::u16string> Data() override;
    bool ReadSelectedBytes(uint8_t *buffer, size_t capacity) override;
    std::unique_ptr<IOlderFieldHost> Next() override;
    int32_t ResultEnd() override;
    void DeleteRange(int32_t start, int32_t end) override;

private:
    std::shared_ptr<wordproc::Field> m_field;
    std::shared_ptr<wordproc::Document> m_doc;
};

// The code text the host writes for an empty field of a type (" ADDIN "), found with a
// scratch document that is closed again; empty when the host cannot make one.
std::u16string DiscoverFieldKeyword(wordproc::Application &app, int fieldType);
// The ADDIN and QUOTE keywords, discovered once per add-in run.
FieldPrefixes HostFieldPrefixes(wordproc::Application &app);

} // namespace penroost

namespace penroost {
// The command entry answered by the object-model host: the window query gives 0 (the host
// has no window of its own), the text query the active document's selection in
// Windows-1252 (cut at the capacity), any other command fails with kWordApiUnknown.
WordCommandEntry HostCommandEntry(std::weak_ptr<wordproc::Application> app);
} // namespace penroost
