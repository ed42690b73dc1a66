// Reference-type templates of an output style: the bibliography template
// (CWorkformStyle) and the citation template (CCitationStyle) with their field
// formats, the two name tables of template text (displayed names, stored tokens),
// the tokenizer that splits template text into segments, and CStyleDocRef.
//
// Stored template text: a field marker is "<" 0x01 code ">" (codes 1 to 37, or the
// special bytes 0xFE any author, 0xFD any author-title, 0xFC any title, 0xFB
// citation number, 0xFA any date, 0xF9 page numbers); "|" separates items; 0xAB
// and 0xBB open and close optional groups; "\" makes the next character literal.
// Displayed text holds "<name>" instead of each marker.
//
// Contract: the tokenizer never throws; it reports errors in the segment list
// (1 a group closed but none open, 2 a group left open, 3 two fields in one item).
// Serialize throws as the field formats do. Not thread-safe.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "CStyledString.h"
#include "FieldFormats.h"
#include "StyleCodes.h"
#include "VLArchive.h"

class CVLWorkform;
class CFileBasedDocument;

// Name tables: 44 entries, index 0 empty; 1 to 37 the record fields, 38 to 43 the
// special fields any author, any author-title, any title, citation number, any date,
// page numbers.
using CFieldNameTable = std::array<std::string, 44>;
inline constexpr int kFieldTableSize = 44;
// The field code of a table index, and back (0 when none).
int FieldCodeOfIndex(int index);
int IndexOfFieldCode(int code);
// The stored marker byte of a field code ("<" 0x01 byte ">"), 0 when none.
uint8_t MarkerByteOfCode(int code);
// The code of a marker byte.
int CodeOfMarkerByte(uint8_t byte);

// Display table: "<name>" for each field the workform defines (the generic workform
// when null) and for the special fields; the citation number only for citations.
void BuildFieldNameTable(CFieldNameTable &table, bool forCitation, const CVLWorkform *workform = nullptr);
// Token table: the stored markers.
void BuildFieldTokens(CFieldNameTable &table);
// The stored marker of a field code.
std::string FieldToken(int code);
// The program's reference-type descriptions (the built-in definition).
class CVLWorkformServer;
CVLWorkformServer &StyleWorkforms();

enum TemplateSegmentKind : uint8_t {
    kSegField = 0,
    kSegBeginGroup,
    kSegEndGroup,
    kSegSeparator,
    kSegLiteral,
};

// One piece of a template. Positions by kind:
//   field:       p1 prefix start, p2 "<", p3 after the marker, p4 end of the suffix
//   begin group: p1 start of the item's text before the group mark (the mark
//                when there is none), p2 after the mark, p3 end of the opening
//                text; the opening text is [p1, p2 - 1) followed by [p2, p3)
//   end group:   p1 start of the closing text, p2 the group mark, p3 after it
//   separator:   p1 "|", p2 after it
//   literal:     p1 start, p2 end
struct CTemplateSegment {
    uint8_t kind = kSegLiteral;
    uint8_t code = 0;
    int p1 = 0, p2 = 0, p3 = 0, p4 = 0;
};

enum TemplateError : int {
    kTemplateOk = 0,
    kTemplateUnopenedGroup = 1,
    kTemplateOpenGroup = 2,
    kTemplateTwoFields = 3,
};

struct CTemplateSegmentList {
    std::vector<CTemplateSegment> segments;
    int error = kTemplateOk;
    int errorPos = 0;
};

// Length of the longest non-empty table entry matching `text` at `pos` (ASCII case
// ignored), with its field code; 0 when the text there does not start with "<".
int MatchFieldName(const CFieldNameTable &table, const std::string &text, size_t pos, int &code);
void ParseTemplateSegments(const CFieldNameTable &table, const std::string &text, CTemplateSegmentList &list);
// Replaces each field segment's marker range by its token, last to first.
void ReplaceFieldNamesWithTokens(CStyledString &text, const CTemplateSegmentList &list,
                                 const CFieldNameTable &tokens);
// Codes of the fields before the error position (first code) and of the field that
// begins there.
void FindFieldSegments(const CTemplateSegmentList &list, int &firstCode, int &codeAtError);
// Displayed text (field names) to stored text (tokens); false on a template error.
bool ConvertDisplayToStored(CStyledString &text, bool forCitation, const CVLWorkform *workform = nullptr);

// A template with its field formats: authors 4, 14, 24; titles 3, 13, 23; the
// periodical 11; dates 5, 28; keywords; page numbers. Archived in that order after
// the template text.
template <class AuthorFormat> class CTemplateStyle {
public:
    CTemplateStyle();
    void Serialize(VLArchive &ar, int version);
    // The field formats alone, as versions 0 to 5 kept the generic citation inline.
    void SerializeFormats(VLArchive &ar, int version);

    CStyledString m_template;
    std::array<AuthorFormat, 3> m_authors;
    std::array<STYLDLG_Title, 3> m_titles;
    STYLDLG_Journal m_journal;
    std::array<STYLDLG_Date, 2> m_dates;
    STYLDLG_Keyword m_keyword;
    STYLDLG_PageNumber m_pages;
};

class CWorkformStyle : public CTemplateStyle<STYLDLG_Author> {};

class CCitationStyle : public CTemplateStyle<STYLDLG_Author_Manuscript> {
public:
    CCitationStyle();
};

// The generic template of a new style, in displayed form.
extern const char *const kDefaultReferenceTemplate;

// Holds a document open (AddUse) for the length of a scope.
class CStyleDocRef {
public:
    explicit CStyleDocRef(CFileBasedDocument *doc);
    ~CStyleDocRef();
    CStyleDocRef(const CStyleDocRef &) = delete;
    CStyleDocRef &operator=(const CStyleDocRef &) = delete;
    CFileBasedDocument *Get() const { return m_doc; }

private:
    CFileBasedDocument *m_doc;
};
