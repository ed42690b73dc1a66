// Paragraph formatting over the `w:pPr` bytes a paragraph keeps, and the style sheet the
// formatting inherits from: what indents, spacing, alignment and tab stops a paragraph
// shows, a change of them written back with every other property kept byte for byte, and
// the fonts of the styles.
#pragma once

#include "RawXml.h"
#include "WordModel.h"

#include <string>
#include <string_view>
#include <vector>

namespace wordproc {

// The formatting a `w:pPr` element sets, laid over `format` (what it does not set stays).
void ReadParagraphProperties(std::string_view pPr, ParagraphFormat &format);
// The element with the change applied; `inherited` is what the paragraph shows without its
// own formatting (a cleared tab stop of the style is written as a clear). Children and
// attributes the change does not touch are kept as they were; new ones go where the schema
// places them.
std::string ApplyParagraphChange(std::string_view pPr, const ParagraphFormatChange &change,
                                 const ParagraphFormat &inherited);
// The element without paragraph formatting: its style, paragraph-mark font, section
// properties and revision record stay; empty when nothing stays.
std::string ResetParagraphProperties(std::string_view pPr);
// The element for a paragraph split from this one: the same without section properties.
std::string SplitParagraphProperties(std::string_view pPr);
// The element naming another paragraph style (none when the id is empty).
std::string SetParagraphStyleId(std::string_view pPr, const std::string &id);
// The style id the element names, empty for none.
std::string ParagraphStyleId(std::string_view pPr);

struct StyleDef {
    std::string id, basedOn, type; // type "paragraph", "character", ...
    std::u16string name;
    std::string pPr, rPr; // raw
};

// The document's styles (`word/styles.xml`) and theme fonts.
struct StyleSheet {
    std::string defaultPPr, defaultRPr; // of w:docDefaults
    std::vector<StyleDef> styles;
    std::string defaultParagraphStyle; // id
    std::u16string majorFont, minorFont;

    // Reads the styles part and the theme part (either may be empty).
    void Read(const std::string &stylesXml, const std::string &themeXml, const XmlLimits &limits = {});
    const StyleDef *ById(std::string_view id) const;
    const StyleDef *ByName(std::u16string_view name) const;
    // A paragraph style by id (the default one when empty or unknown): its formatting and
    // font with what it inherits.
    ParagraphFormat ParagraphFormatOf(std::string_view id) const;
    Font FontOf(std::string_view id) const;
    std::u16string NameOf(std::string_view id) const;
};

// The style sheet of a document made in memory: "Normal", Times New Roman 12 points.
StyleSheet BuiltinStyleSheet();

} // namespace wordproc
