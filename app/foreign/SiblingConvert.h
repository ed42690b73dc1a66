// What the converters of both sibling products share: a styled text written in
// a text mode, field values set by kind, author names written back from their
// parts, page ranges split over two fields, dates with their other
// information, and the keyword and caption gathering of a conversion.
//
// Contract: none of these fail; a field the target type does not define is
// left alone. User-interface thread only.
#pragma once

#include <string>

#include "CAuthor.h"
#include "CRTFFromStyledString.h"
#include "CStyledString.h"

class TDBMRefDefType;
class TDBMReference;
class TDBMRefRequest;

namespace foreign {

// Text modes of a conversion.
enum TextMode { kTextRTF = 0, kTextTwoByte = 1, kTextPlainUnlessStyled = 2 };

// A styled text in a text mode: 0 RTF; 1 a marker byte (4 for the Symbol and
// Wingdings faces, else 2) and the upper-cased character for each character;
// 2 RTF when styled (several runs or a face), else the plain text. RTF is
// written by the converter's own writer, which carries its default font.
std::string ConvertText(const CStyledString &text, int textMode, CRTFFromStyledString &rtf);
// The text without its "*" characters.
CStyledString WithoutAsterisks(CStyledString s);
// An author written back: a verbatim (corporate) name as "=" and the name;
// else last name, "," given names (a single letter followed by "."), then
// "," suffix and "," title when present.
CStyledString FormatAuthor(const CAuthor &a);
// Sets a field of value kind `kind` (text, free text, journal, term) to a text.
void SetTextField(TDBMReference &ref, int field, int kind, const std::string &text);
// The value kind of a field in a reference type, 0 when the type lacks it.
int FieldKind(const TDBMRefDefType *type, int field);
// A page text: first and last page into fields 9 and 10 when the type has
// both and the text has a last page, else the whole text into field 9.
void SetPageRange(TDBMReference &ref, const TDBMRefDefType *type, const CStyledString &text, int textMode,
                  CRTFFromStyledString &rtf);
// A slot aimed at the notes (6) is added to `notes`, one aimed at the pages (9) is set by
// SetPageRange; false, with nothing done, for any other target.
bool PutNotesOrPages(TDBMReference &ref, const TDBMRefDefType *type, int target, const CStyledString &text,
                     CStyledString &notes, int textMode, CRTFFromStyledString &rtf);
// A publication date: `datePart` parsed; with a year found the date takes
// year, month, day and `otherWithYear`, else `otherWithoutYear` as its text.
void SetPubDate(TDBMReference &ref, int field, const std::string &datePart, const std::string &otherWithYear,
                const std::string &otherWithoutYear);
// Fields 2 (the reference ID text) and 8 (the reprint status) when the
// request asks for them.
void SetIdAndReprint(TDBMReference &ref, const TDBMRefRequest &request, const std::string &id,
                     int reprintStatus, int textMode, CRTFFromStyledString &rtf);
// The notes: the notes text, then the caption lines, into field 6 when the
// request asks for it and the result is not empty.
void SetNotes(TDBMReference &ref, const TDBMRefDefType *type, const TDBMRefRequest &request,
              CStyledString notes, const std::string &captions, int textMode, CRTFFromStyledString &rtf);
// Adds a term at the end of a term-list field unless it holds `limit` terms.
void AppendTerm(TDBMReference &ref, int field, const std::string &text, int limit);

} // namespace foreign
