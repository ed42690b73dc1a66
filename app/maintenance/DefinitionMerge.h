// Bringing a database definition in from another: a whole copy (types, labels, flags and field
// orders) and a merge that only adds the field definitions the destination lacks. Both make
// sure every type's order lists fields 34 to 37 after field 33, and save the destination.
//
// Contract: the two copies answer 0 or the save's code (12039/12040 and the engine's codes
// are the caller's to report); nothing happens, with 0, when either definition is missing or
// both are the same object. Thread: user-interface thread.
#pragma once

class TDBMDatabaseDef;
class TDBMFieldDefType;

// Copies what the user chose for a field: its label, whether it is in use and whether it
// is required.
void CopyFieldChoices(const TDBMFieldDefType &from, TDBMFieldDefType &to);

int CopyDefinitionWithLateFields(const TDBMDatabaseDef *source, TDBMDatabaseDef *destination);
int MergeDatabaseDefinition(const TDBMDatabaseDef *source, TDBMDatabaseDef *destination);
// Inserts 34 after 33, 35 after 34, 36 after 35 and 37 after 36 in every type's order; a
// field already in the order stays where it is.
void AddLateFieldsToOrder(TDBMDatabaseDef &definition);

class TDBMDataBase;
// True when the database's generic type has no field 34: its definition predates the late
// fields and takes them from the built-in definition.
bool LacksLateFields(TDBMDataBase &db);
// Merges the built-in definition into the database's; 0 or the save's code.
int MergeBuiltInDefinition(TDBMDataBase &db);
