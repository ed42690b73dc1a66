// The command-line edit mode: a list of edits applied to a filter document one
// line at a time, through the same document operations the windows use.
//
// Script lines (numbers count from 1; texts in double quotes, in the editor's
// visible form, "" for a quote; "#" starts a comment line):
//   name "NAME" "DESCRIPTION"          tag-format "TEXT"       ansi 0|1
//   separator KIND "TEXT"              style bold|italic|underline|superscript|subscript "START" "STOP"
//   add-database | remove-database D | copy-database D | move-database D TO
//   database-description D "TEXT" | database-identifier D "TEXT" | default-database D
//   add-reftype D | remove-reftype D R | copy-reftype D R TD | move-reftype D R TO
//   copy-reftype-from FILE D R TD      (from another filter into database TD)
//   reftype-number D R N | reftype-identifier D R "TEXT" | default-reftype D R
//   add-tag common | add-tag D R       remove-tag POS | move-tag POS TO
//   copy-tag POS to common | copy-tag POS to D R
//   tag-text POS "TEXT" | tag-field POS F | tag-include POS 0|1 | parse-method POS M
//   add-replace POS "FROM" "TO" "WITH" [COUNT] | remove-replace POS I
//   add-subfield POS "TEXT" FIELD | remove-subfield POS I
// where POS is "common T", "entry D R T" (a reference type's entry for common
// tag T) or "tag D R T" (a reference type's own tag).
//
// Contract: returns 0 when every line was applied, else the number of the
// first line that could not be (nothing after it is applied; `error` says
// why). Script text is Windows-1252. User-interface thread.
#pragma once

#include <functional>
#include <string>

class COstrelCapDoc;

int RunEditScript(COstrelCapDoc &doc, const std::string &script, std::string &error,
                  const std::function<void(int line)> &afterEach = {});
