// CitationText: the grammar of a citation typed into a document before it is formatted, e.g.
// "Smith, 1999 #12 /pt \"see\" @23-25", parsed into a CCitationSpecifier (words, the Ref ID
// word, prefix, suffix, pages and the /a /d /h switches); and the citation text the program
// writes for a reference.
//
// Contract: parsing reads only inside the text, whatever it ends with. Single thread.
#pragma once

#include <string>

#include "FormatItems.h"

// Parses one citation without its enclosing delimiters. The words are collected only when
// collectWords is set; a word written after " #" is always collected and becomes the ID word.
void ParseCitationText(const std::string &text, CCitationSpecifier &cited, bool collectWords);
// The same; *byIdSwitch tells whether the ID word was named by "/id" after it (which the
// title form "Author, Year Title words /id" also ends with) rather than by " #" before it.
void ParseCitationText(const std::string &text, CCitationSpecifier &cited, bool collectWords,
                       bool *byIdSwitch);

// The program's citation text of a reference: first author's surname (", et al." or " & "
// and the second for two or more), else the title; the year; then " <Ref ID> /id".
CStyledString BuildUnformattedCitation(const CStyledString &dateText, const std::string &refId,
                                       const CStyledString &authors, const CStyledString &title);
