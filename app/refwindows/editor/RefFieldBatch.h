// The batch commands over one field of many references: Copy Field (one value into a
// field), Move Field (one field into another inside each reference), find and replace
// in text fields, and pasting chosen fields of a copied reference.
//
// Each run walks the references in the list's order, asks for each one (Yes, No, Yes to
// All, No to All, Cancel), changes the reference in the editor that holds it with
// unsaved edits, else reads, changes and writes it. A reference that cannot be read is
// skipped and counted as unreadable; a write that fails is counted as failed, never as
// modified. Term lists hold at most 256 terms: terms that do not fit stay where they
// were (Move) or are not copied (Copy).
//
// Thread: user-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/model/TDBMReference.h"

class TDBMDataBase;
class CDBHDatabaseList;
class CRefEditDoc;
class CRTFValidChars;

// One reference of a list: its database (the member for the all-databases view) and record.
struct ListEntry {
    TDBMDataBase *db = nullptr;
    uint32_t record = 0;
};
// The references of a list in list order: all of them, or the marked (wanted 1) or
// unmarked (wanted 0) ones.
enum class ListScope { All, Marked, Unmarked };
std::vector<ListEntry> ListEntries(CDBHDatabaseList &list, uint16_t id, ListScope scope);

struct FieldRunCounts {
    int total = 0;
    int modified = 0;
    int skipped = 0;    // answered No, or the field does not apply
    int failed = 0;     // the write failed
    int unreadable = 0; // the reference could not be read
    bool cancelled = false;
};
// Summary line of a run for its message.
std::string DescribeRun(const std::string &command, const FieldRunCounts &counts);

// The question before each reference, given its Ref ID: 6 Yes, 7 No, 1016 Yes to All,
// 14845 No to All, 2 Cancel. Null: every reference without asking.
using FieldRunAsker = std::function<int(const std::string &refId)>;
// The editor that holds a reference with unsaved edits (its working copy is changed
// instead of the stored record); the default looks through the open editors.
// None: the stored records are changed.
using EditorHolderLookup = std::function<CRefEditDoc *(TDBMDataBase &, uint32_t)>;
class IShellServices;
// The program's open editor (its own window or the list's docked one) holding the reference
// with unsaved edits, or null.
CRefEditDoc *FindHoldingEditor(const IShellServices *app, TDBMDataBase &db, uint32_t record);

struct FieldRunOptions {
    FieldRunAsker ask;
    EditorHolderLookup holder;
    // The editor a Copy Field came from: its own reference is skipped.
    CRefEditDoc *source = nullptr;
    std::function<bool()> cancelRequested;
};

// ---- Copy Field ----
// Puts the value into the field of one reference by the value's kind; answers whether
// the field applies. append: texts are added after a CR LF (only when the target shows
// visible text).
bool CopyValueIntoField(TDBMReference &ref, int field, const TDBMBaseRefFieldType &value, bool append);
FieldRunCounts RunCopyField(const std::vector<ListEntry> &entries, int field,
                            const TDBMBaseRefFieldType &value, bool append, const FieldRunOptions &options);

// ---- Move Field ----
// Two fields are compatible when their kinds agree (and for term lists their keys).
bool FieldsCompatible(TDBMDataBase &db, int a, int b);
// Moves From into To; false when From is empty or To does not apply.
bool MoveFieldValue(TDBMReference &ref, int from, int to, bool append, const TDBMDataBase &db);
FieldRunCounts RunMoveField(const std::vector<ListEntry> &entries, int from, int to, bool append,
                            const FieldRunOptions &options);

// ---- Find and replace ----
struct FindReplaceRequest {
    TDBMString find;
    TDBMString replace;
    bool matchCase = false;
    bool wholeWord = false;
    std::array<bool, 38> fields{}; // chosen fields 1..37 (text fields only are searched)
};
// Replaces every occurrence in one text; a replacement is never searched again, so a
// replace text that contains the find text cannot loop. Answers the number replaced.
int ReplaceInText(TDBMString &text, const FindReplaceRequest &request, const CRTFValidChars *table);
FieldRunCounts RunFindReplace(const std::vector<ListEntry> &entries, const FindReplaceRequest &request,
                              const FieldRunOptions &options);

// ---- Pasting chosen fields ----
// Copies the chosen fields (never the Ref ID) of the source into the target; a chosen
// field empty in the source empties the target's.
void PasteChosenFields(TDBMReference &target, const TDBMReference &source, const std::vector<int> &fields);
// The setting text of a choice ('1' at each chosen field, 38 characters) and back.
std::string PasteChoiceText(const std::vector<int> &fields);
std::vector<int> PasteChoiceFields(const std::string &text);
