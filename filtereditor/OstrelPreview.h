// The filter preview: how one built-in sample reference (a book chapter) would
// look in a text file written in the format a filter describes, laid out tag
// by tag with the sample value of each tag's destination field.
//
// Contract: texts are taken as stored (a carriage return is a real line end,
// a NUL byte stays); the list previews end lines with CR LF for an edit
// control. A position that names nothing gives an empty preview. Pure
// functions of the model; user-interface thread.
#pragma once

#include <string>

class CCapService;
class CCapTagInfo;
struct CTagPosition;

// Replaces every occurrence of `find`, left to right without overlap; nothing
// when either text is empty.
void ReplaceAll(std::string &text, const std::string &find, const std::string &replacement);
// Appends `addition`, merging the longest end of `text` that begins it.
void AppendOverlapping(std::string &text, const std::string &addition);

// The sample value of the entry's destination field, adjusted by its parse settings.
std::string &GetSampleValue(const CCapTagInfo &entry, std::string &out);
// The preview of one tag (empty when the entry is not included).
std::string &GetTagPreviewText(const CCapTagInfo &entry, std::string &out);
// The preview of the common tags or of one reference type, lines ending in CR LF.
std::string GetTagListPreview(const CCapService &service, const CTagPosition &pos);
// The preview of one tag, lines ending in CR LF.
std::string GetTagPreview(const CCapTagInfo &entry);
