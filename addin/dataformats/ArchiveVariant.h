// Archived records in byte-array variants: how records cross to and from the library
// programs. TObject<T> wraps a record it does not own; SaveObjectToVariant archives it
// (strings in the UTF-16 form) into a variant of VT_ARRAY | VT_UI1, LoadObjectFromVariant
// refuses any other variant with E_INVALIDARG (vlcom::CComError) and reads the record
// back (::WT::WireError on damaged bytes, the record keeping what was read).
#pragma once

#include "AddinRecords.h"
#include "VLRecords.h"
#include "Variant.h"

namespace penroost {

template <class T> class TObject {
public:
    explicit TObject(T *value) : m_value(value) {}
    void Serialize(::WT::WireWriter &w) const {
        using ::WT::Store;
        using WT::Store;
        Store(w, *m_value);
    }
    void Serialize(::WT::WireReader &r) {
        using ::WT::Load;
        using WT::Load;
        Load(r, *m_value);
    }

private:
    T *m_value;
};

// Throws vlcom::CComError(E_INVALIDARG) unless the variant holds a byte array.
const std::vector<uint8_t> &ByteArrayOf(const vlcom::Variant &v);

template <class T> void SaveObjectToVariant(vlcom::Variant &out, const TObject<T> &object) {
    ::WT::WireWriter w(::WT::WireWriter::TextForm::kWide);
    object.Serialize(w);
    out = vlcom::Variant::Bytes(w.TakeBytes());
}

template <class T> void LoadObjectFromVariant(const vlcom::Variant &in, TObject<T> &object) {
    const std::vector<uint8_t> &bytes = ByteArrayOf(in);
    ::WT::WireReader r(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    object.Serialize(r);
}

// One string in the archive form (either width); the bytes after it are ignored.
void LoadStringFromVariant(const vlcom::Variant &in, std::u16string &out);

} // namespace penroost
