// Text conversions shared by the online sessions: filling "%s"-style templates from
// definition files and settings without printf, and turning MARC display records, whose
// subfields are marked by the byte 0x87, into one tagged line per subfield for import.
#pragma once

#include <string>
#include <vector>

struct TRTETerm;

namespace online {

// The byte that opens a MARC subfield in a display record; a one-byte code follows it.
inline constexpr char kMarcSubfieldMark = '\x87';

// Replaces each "%s" (and "%d") of `pattern` by the next value, in order, and "%%" by
// "%". Every other "%" stays as it is. Returns false, leaving `out` empty, when the
// number of placeholders differs from the number of values: a template from a file or
// the settings can then never read past its arguments.
bool FillPlaceholders(const std::string &pattern, const std::vector<std::string> &values, std::string &out);
// The filled pattern, empty when the counts differ (for the program's own messages).
std::string FilledText(const std::string &pattern, const std::vector<std::string> &values);

// One subfield as a tagged line: tag + code + tab + value, with the value's leading
// blanks, trailing ". , ; : \ /" and blanks, and enclosing brackets removed; tag 260
// loses every bracket.
std::string ConvertMarcLine(const std::string &tag, char code, const std::string &value);

// Rebuilds a record text holding subfield marks line by line: each subfield becomes a
// line of its own (ConvertMarcLine), the indicators before the first subfield are
// dropped, a line without marks keeps its tag, a tab and its text. A text without any
// mark is returned unchanged.
std::string SplitMarcSubfields(const std::string &text);

// The text without leading and trailing blanks, tabs and line ends.
std::string Trimmed(const std::string &s);
// A search term as remote services read it: its text with "*" where a wildcard stands.
std::string TermText(const TRTETerm &term);
// An author as services index it: "Last, First Other" becomes "Last FO" (the last name,
// a space and the initials of the given names). False, the name unchanged, when it has
// no last name.
bool NormaliseAuthor(std::string &name);

} // namespace online
