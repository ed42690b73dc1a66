// Editing operations on the import filter model that only the filter editor
// needs: removing, resetting and deep-copying databases, reference types, tags,
// subfields, replace items and character sets, and the check of the links
// between tag entries and the definitions they follow.
//
// Contract: indexes count from 0; an index outside its list leaves everything
// unchanged. After every operation the model keeps these invariants:
//   1. a reference type's own tag entry k is linked to its own definition k,
//      and both lists have the same count (subfields of a source parse alike);
//   2. every reference type holds exactly one common-tag entry per common tag
//      of the filter, entry k linked to common definition k;
//   3. every element has one owner; a copy never shares storage with its source.
// Appends answer 1, or 0 when storage cannot be had (nothing changed); copies
// answer 0 or 6020 (what was copied so far stays). User-interface thread.
#pragma once

#include <string>

#include "CapModel.h"

class CCapSourceParse;

// ---- removal ----
// Removing or moving a database or reference type keeps the default one on the
// same element; when the default itself is removed the first one becomes it.
void RemoveDatabase(CCapService &service, int index);
// Removes common definition `index` and every reference type's entry for it.
void RemoveCommonTag(CCapService &service, int index);
void RemoveRefType(CCapDatabase &database, int index);
void RemoveTag(CCapRefTypeDefinition &type, int index);
void RemoveCommonEntry(CCapRefTypeDefinition &type, int index);
void RemoveSubfield(CCapSourceParse &parse, int index);
void RemoveAt(CCapReplaceList &list, int index);
void RemoveAt(CCapCharRun &run, int index);

// ---- appending ----
// A default common definition, and a default entry for it in every reference type.
int AddCommonTag(CCapService &service);
int AddSubfield(CCapSourceParse &parse);
int AddReplace(CCapReplaceList &list);

// ---- reordering (the element at `from` moves to `to`; others shift) ----
void MoveDatabase(CCapService &service, int from, int to);
// Moves a common definition and, in every reference type, its entry alike.
void MoveCommonTag(CCapService &service, int from, int to);
void MoveRefType(CCapDatabase &database, int from, int to);
// Moves an own tag: its definition and its entry together.
void MoveTag(CCapRefTypeDefinition &type, int from, int to);

// ---- resetting to the default state ----
void Reset(CCapTagInfo &info);
void Reset(CCapTagDefinition &tag);
void Reset(CCapReplace &item);
void Reset(CCapRefTypeDefinition &type);
void Reset(CCapDatabase &database);

// ---- copying ----
// Include flag, own text, own field and the link (the caller relinks).
void Assign(CCapTagInfo &target, const CCapTagInfo &source);
int CopyFrom(CCapCharRun &target, const CCapCharRun &source);
int CopyFrom(CCapReplaceList &target, const CCapReplaceList &source);
// The parse method and a new parse object with the source's settings
// (subfields included for the source method).
int CopyParseFrom(CCapTagDefinition &target, const CCapTagDefinition &source);
// Texts, field, flags, the parse and then the replace list.
int CopyFrom(CCapTagDefinition &target, const CCapTagDefinition &source);
int CopySubfieldsFrom(CCapSourceParse &target, const CCapSourceParse &source);
// Onto a reference type of a database of `targetFilter`: number, identifier,
// own tags (entries relinked), and the common-tag entries matched by index to
// the target filter's common tags: extra source entries are dropped, missing
// ones are default entries.
int CopyFrom(CCapRefTypeDefinition &target, const CCapRefTypeDefinition &source,
             const CCapService &targetFilter);
int CopyFrom(CCapDatabase &target, const CCapDatabase &source, const CCapService &targetFilter);

// ---- other ----
void SetName(CCapService &service, const std::string &name);
// Frees the current parse object, stores the method and creates its object;
// 0 or 6020.
int SetTagParseMethod(CCapTagDefinition &tag, int method);
// Links every reference type's common-tag entries to the common definitions
// of the same index.
void RelinkCommonEntries(CCapService &service);

// Empty when the invariants hold, else a description of the first break.
std::string CheckFilterInvariants(const CCapService &service);
