// The field list boxes of the editor's field-choice dialogs (Paste Fields, Duplicate
// Reference): each item carries its field number; a choice text holds '1' at the fields
// chosen.
#pragma once

#include <string>

class CListBox;

// Selects the items whose field the choice marks '1' (fields past its end stay as they are).
void SelectChosenFields(CListBox &list, const std::string &choice);
// Selects every item, or none.
void SelectAllFields(CListBox &list, bool chosen);
