// Journal formats ("*.jft"), the output styles of the program's versions 6 and 7:
// read only, and converted into a new output style.
//
// File (little-endian, no padding; "text" is one length byte L and max(L, m) bytes of
// which the first L are the characters; "style" a 16-bit style word):
//   version tag (text, m 5: "Aug92" or "Sep93"), format tag (text, m 5: "Ver60")
//   general information: u16, title, second title, flag A, numbered flag, range
//     separator + style, left delimiter + style, right delimiter + style, u8, u16
//   then until the end: type index (u8, 0 to 33), u16 list A follows, u16 list B
//     follows, the lists. A list is elements of a 6-byte header (field, position
//     kind, element kind, u16 body length, u8 3 = end of list) and a body.
//
// Contract: Read answers 0, kStyleCannotOpen, kStyleBadJournalTags, kStyleDamaged
// (the file ends inside a record: nothing is converted) or kStyleBadJournalType (an
// index of 34 or more). Convert fills a new, empty style. Not thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CStyledString.h"

class COutputStyleDoc;

struct JFMStyledText {
    std::string text;
    uint16_t style = 0;
};

struct JFMSnglName {
    int kind = 0, flag1 = 0, flag2 = 0, flag3 = 0;
    std::array<std::string, 7> texts;
};

// One element of a list; the members used depend on the element kind.
struct JFMFieldInFormat {
    int field = 0, position = 0, kind = 0;
    int enabled = 0;
    uint16_t dataStyle = 0;
    JFMStyledText prefix, suffix;
    // journal
    int choice1 = 0, choice2 = 0;
    std::string periodText;
    // end page
    int pageFlag1 = 0, pageFlag2 = 0;
    // year
    int flagY = 0, valueD = 0, yearFlags[3] = {0, 0, 0}, values[6] = {0, 0, 0, 0, 0, 0};
    std::string yearS, yearS2, yearS3, yearS4, yearS5;
    // static text
    JFMStyledText staticText;
    // names, keywords, start page: four text pairs
    std::array<JFMStyledText, 4> pairs;
    int nameKind1 = 0, secondKind = 0, nameKind2 = 0, count1 = 0, count2 = 0;
    JFMSnglName block1, block2;
    JFMStyledText t1, t2;
    std::string t3, t4, t5, keywordText;
};

struct JFMReferenceType {
    bool present = false;
    std::vector<JFMFieldInFormat> listA; // the reference's entry
    std::vector<JFMFieldInFormat> listB; // the in-text citation
};

struct JFMGnrlInfo {
    std::string title, secondTitle;
    int flagA = 0, numbered = 0;
    JFMStyledText rangeSeparator, leftDelimiter, rightDelimiter;
};

class CJournalFormat {
public:
    static constexpr int kTypes = 34;
    int Read(const std::string &path);
    int ReadBytes(const std::string &bytes);
    bool Convert(COutputStyleDoc &doc) const;

    std::string m_versionTag, m_formatTag;
    JFMGnrlInfo m_info;
    std::array<JFMReferenceType, kTypes> m_types;
};

// The styled text of a journal-format style word.
CStyledString JournalStyled(const std::string &text, uint16_t style);
// Reads a journal format and saves it as an output style; answers 0 or a status.
int ConvertJournalFormat(const std::string &jftPath, const std::string &stylePath);
