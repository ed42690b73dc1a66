// This product's data-transfer records as the add-in sends them to the main program and
// reads them back: the main program's own records (common/wire), byte for byte, except
// that the add-in writes its strings in the UTF-16 form. Their text members hold record
// text (WireArchive.h), so the add-in's characters cross whole.
//
// The styled text inside them is the main program's: superscript 0x100 and subscript
// 0x200 where the add-in has 0x20 and 0x40, no character set, a 32-byte face, and runs of
// at most 32,766 characters (the main program's reader takes one 16-bit length, so a
// longer run is sent as several of the same style).
#pragma once

#include "WTRecords.h"
#include "WideStyledString.h"

#include <string>
#include <string_view>

namespace penroost::VL {

using ::WT::Citation;
using ::WT::FormatResult;
using ::WT::FormatSpec;
using ::WT::FormattedCitation;
using ::WT::LayoutSpec;
using ::WT::RecordID;
using ::WT::RecordSetRow;
using ::WT::RefListItem;
using ::WT::SearchSpec;
using ::WT::StyledText;

// The longest run one 16-bit length carries to the main program.
inline constexpr int32_t kMaxRunLength = 0x7FFE;

// The add-in's styled text in the main program's form: text as record text (every
// character kept), flags mapped, faces cut to 31 characters, long runs split.
StyledText ToMainStyled(const CStyledString &s);
// And back: flags masked to bold, italic, underline, superscript and subscript (small
// capitals do not cross), mapped to the add-in's bits; character set 0.
CStyledString FromMainStyled(const StyledText &s);

// The archive image the add-in sends (strings in the UTF-16 form).
template <class T> std::string ToBytes(const T &v) {
    ::WT::WireWriter w(::WT::WireWriter::TextForm::kWide);
    ::WT::Store(w, v);
    return w.Bytes();
}
// A record from an image of either side; throws WT::WireError on a damaged image.
template <class T> void FromBytes(std::string_view bytes, T &v) {
    ::WT::FromBytes(bytes, v);
}

} // namespace penroost::VL
