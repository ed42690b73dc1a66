// Names of reference types, destination fields and parse methods for the
// filter editor, taken from the program's built-in database definition (the
// editor has no database open), and the questions asked when a tag's
// destination or parse method changes.
//
// Contract: reference types 1..35, fields -1 ("<Source>"), 0 (none) and 2..37
// are offered; anything the definition lacks is named "<None specified>".
// The definition is made on first use and kept for the run. User-interface
// thread.
#pragma once

#include <string>

class CComboBox;

constexpr int kSourceField = -1;
constexpr int kGenericRefType = 33;
constexpr int kMaxRefType = 35;
constexpr int kMaxField = 37;

// The field's label, "<Source>" for -1, else "<None specified>"; with
// `withNumber` the label is followed by " [07]" (two digits at least).
std::string &GetFieldName(int field, std::string &out, int refType, bool withNumber);
std::string &GetRefTypeName(int refType, std::string &out);
// The name of a parse method 1..8, empty for any other.
const std::string &GetParseMethodName(int method);
// The parse method a tag for this field should take (0 for none).
int GetDefaultParseMethod(int field);

// Whether a tag's destination may change from oldField to newField.
bool ConfirmSourceChange(int oldField, int oldMethod, int newField, int newMethod, int refType);
// Whether the tag's parse method should become the field's default.
bool ConfirmParseMethodChange(int currentMethod, int field, int defaultMethod, int refType);

// Field 0, then "<Source>" (-1) when asked, then fields 2..37; item data is
// the field number.
void FillFieldList(CComboBox &list, int refType, bool withSource);
// The name a field has in those lists (numbered, but for field 0).
std::string FieldChoiceName(int field, int refType);
// The same names as a grid's choice list, one a line.
std::string FieldChoiceList(int refType, bool withSource);
// The field a list name stands for; `current` when it names that field (two
// fields the definition lacks share one name), else the first field of that
// name, else `current`.
int FieldOfChoice(const std::string &name, int refType, bool withSource, int current);
// Reference types 1..35; item data is the type number.
void FillRefTypeList(CComboBox &list);
// The names of reference types 1..35 as a grid's choice list, one a line.
std::string RefTypeChoiceList();
// The reference type a list name stands for: `current` when it names that type (types
// the definition lacks share one name), else the first type of that name, else 0.
int RefTypeOfChoice(const std::string &name, int current);
