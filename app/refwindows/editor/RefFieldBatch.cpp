// Copy Field, Move Field, find and replace and pasting chosen fields.
#include "RefFieldBatch.h"

#include <cctype>
#include <map>
#include <memory>

#include "CRefEditDoc.h"
#include "CRefEditGrid.h"
#include "CRefListGridFrame.h"
#include "RefBatch.h"
#include "RefEditCodes.h"
#include "RefListContext.h"
#include "RefListIds.h"
#include "ShellServices.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "ui_doctemplate.h"

using namespace refedit;

namespace {

// Styled text is judged by its plain text, so that formatting alone does not count as content.
bool HasVisibleText(const TDBMString &text) {
    TDBMString plain;
    const std::string p = text.IsRTF() ? text.GetPlainText(plain, 1, 0).GetString() : text.GetString();
    for (char c : p)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return true;
    return false;
}

// Gives null when the database has no definition, no generic type or no such field; callers must
// test it.
const TDBMFieldDefType *GenericDef(const TDBMDataBase &db, int field) {
    const TDBMDatabaseDef *def = db.GetDatabaseDef();
    const TDBMRefDefType *type = def ? def->GetRefType(TDBMDataBase::kGenericType) : nullptr;
    return type ? type->GetField(field) : nullptr;
}

// Kind 7 is reported as the string kind, so fields of the two count as equal when a move is
// checked. A field without a definition has kind 0.
int KindOf(const TDBMDataBase &db, int field) {
    const TDBMFieldDefType *fd = GenericDef(db, field);
    const int kind = fd ? fd->GetValueKind() : 0;
    return kind == 7 ? TDBMBaseRefFieldType::kKindString : kind;
}

// Asks the reference's own type, unlike GenericDef, because a field can be in use in one type and
// not in another.
bool TypeUsesField(const TDBMDataBase &db, const TDBMReference &ref, int field) {
    const TDBMDatabaseDef *def = db.GetDatabaseDef();
    const TDBMRefDefType *type = def ? def->GetRefType(ref.GetRefType()) : nullptr;
    const TDBMFieldDefType *fd = type ? type->GetField(field) : nullptr;
    return fd && fd->GetInUse() && fd->GetValueKind() != 0;
}

// The plain text in lower case: the pre-test of find and replace always folds case.
std::string FoldedPlain(const TDBMString &text) {
    TDBMString plain;
    std::string p = text.IsRTF() ? text.GetPlainText(plain, 1, 0).GetString() : text.GetString();
    for (char &c : p)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return p;
}

bool IsText(int kind) {
    return kind == TDBMBaseRefFieldType::kKindString || kind == TDBMBaseRefFieldType::kKindFreeText;
}

// Every kind but free text gets a plain string value, kind 7 included.
std::unique_ptr<TDBMStrFieldType> NewText(int kind, const TDBMString &text) {
    if (kind == TDBMBaseRefFieldType::kKindFreeText)
        return std::make_unique<TDBMFreeTextType>(text);
    return std::make_unique<TDBMStrFieldType>(text);
}

// Without append the added text simply replaces the target, with its own styling.
TDBMString JoinTexts(const TDBMString &target, const TDBMString &added, bool append) {
    if (!append)
        return added;
    // The line break goes in only behind visible text: "ab" and "cd" give "ab\r\ncd", while an
    // empty target gives just "cd".
    if (!target.IsRTF() && !added.IsRTF())
        return TDBMString(HasVisibleText(target) ? target + "\r\n" + added : target + added);
    // One styled side is enough to come here. The work is done on a copy, so target stays as it
    // was.
    TDBMString out(target);
    if (HasVisibleText(target))
        out.Append(TDBMString("\n")); // a line break of styled text
    out.Append(added);
    return out;
}

// What one run does to one reference: applies? (before asking) and the change.
struct RunStep {
    // Tested before the question, so the user is not asked about references the command cannot
    // touch.
    std::function<bool(const TDBMReference &, TDBMDataBase &)> applies;
    // Works directly on the reference it is given; returning false means skipped, and nothing is
    // written.
    std::function<bool(TDBMReference &, TDBMDataBase &)> change;
    std::vector<int> fields; // rows marked changed in a holding editor
    bool skipSourceEditor = false;
};

// Takes the entries one by one, changing either an editor's working copy or a copy read from the
// database. Entries without a database, and those left after a cancel, count in total only.
FieldRunCounts Run(const std::vector<ListEntry> &entries, const FieldRunOptions &options,
                   const RunStep &step) {
    FieldRunCounts counts;
    counts.total = static_cast<int>(entries.size());
    // One write bracket for each database, opened at its first write and held until the loop is
    // over, so the writes of a run to one database share it.
    std::map<TDBMDataBase *, std::unique_ptr<TDBMWriteBracket>> brackets;
    std::map<TDBMDataBase *, int> written;
    bool askEach = static_cast<bool>(options.ask);
    bool noToAll = false;
    for (const ListEntry &entry : entries) {
        // Asked between two references, so none is left half changed; what was changed before the
        // cancel stays.
        if (options.cancelRequested && options.cancelRequested()) {
            counts.cancelled = true;
            break;
        }
        if (!entry.db)
            continue;
        TDBMDataBase &db = *entry.db;
        // Both database and record must match, as record numbers repeat between databases.
        if (step.skipSourceEditor && options.source && options.source->GetDatabase() == &db &&
            options.source->GetRecordNumber() == entry.record) {
            ++counts.skipped;
            continue;
        }
        // If an editor holds the record, its working copy is changed instead of the stored
        // reference, so the edits in it and this change come together.
        CRefEditDoc *holder = options.holder ? options.holder(db, entry.record) : nullptr;
        TDBMReference read;
        TDBMReference *ref = holder ? &holder->GetWorkingCopy() : &read;
        if (!holder) {
            TDBMRecNum rec(entry.record);
            if (db.ReadWholeReference(rec, read) != 0) {
                ++counts.unreadable;
                continue;
            }
            // UpdateReference gets nothing but this object, so the record number has to be in it.
            read.GetRecNum() = entry.record;
        }
        // After No to All the loop goes on just to count: the remaining readable references are
        // added to skipped, so the totals still add up.
        if (!step.applies(*ref, db) || noToAll) {
            ++counts.skipped;
            continue;
        }
        if (askEach) {
            const int answer = options.ask(RefIdText(*ref));
            // Cancel leaves the loop but not the function: the open brackets are still ended and
            // the main window is still told.
            if (answer == kCancelled) {
                counts.cancelled = true;
                break;
            }
            if (answer == kNoToAll) {
                noToAll = true;
                ++counts.skipped;
                continue;
            }
            // Yes to All goes on to change this reference too and only stops the questions for the
            // following ones. An answer that is none of the known ones is taken as No.
            if (answer == kYesToAll)
                askEach = false;
            else if (answer != IDYES) {
                ++counts.skipped;
                continue;
            }
        }
        if (!step.change(*ref, db)) {
            ++counts.skipped;
            continue;
        }
        if (holder) {
            // Marks all fields of the step, whether or not this change altered each of them.
            for (int field : step.fields)
                holder->SetRowChanged(holder->FindRow(field) - 1);
            holder->SetModified(true);
            if (IRefEditCells *grid = holder->GetGrid())
                grid->LoadReference(false, true);
            // Counted as modified although it is not stored yet: the change stays in the editor,
            // which is marked modified, and no bracket is opened for it.
            ++counts.modified;
            continue;
        }
        // The bracket must exist before the first update of its database, so it is made here and
        // not at the start, where databases without a write would get one too.
        auto &bracket = brackets[&db];
        if (!bracket)
            bracket = std::make_unique<TDBMWriteBracket>(db);
        if (db.UpdateReference(*ref) != 0) {
            ++counts.failed;
        } else {
            ++counts.modified;
            // Kept for each database because a failing End below has to take back exactly these.
            ++written[&db];
        }
    }
    // A shared database writes at the end of its bracket: when that fails, its
    // references of this run were not stored after all.
    for (auto &[db, bracket] : brackets)
        if (bracket && bracket->End() != 0) {
            // With 6 modified, 4 of them written to the failing database, the result is 2 modified
            // and 4 more failed. Changes made in editors are not in written and stay counted.
            counts.modified -= written[db];
            counts.failed += written[db];
        }
    // Sent after the brackets have ended, so that whoever reads the references again finds the
    // final state; it is sent after a cancel too.
    NotifyMainWindow(reflist::kMsgRefChanged, 0, 0);
    return counts;
}

} // namespace

std::vector<ListEntry> ListEntries(CDBHDatabaseList &list, uint16_t id, ListScope scope) {
    std::vector<ListEntry> out;
    const int n = list.GetRecordCount(id);
    for (int pos = 0; pos < n; ++pos) {
        if (scope != ListScope::All) {
            const bool marked = list.IsMarked(id, pos) != 0;
            // Here the scope is either Marked or its opposite: a row is passed over when its mark
            // differs from the wanted one.
            if (marked != (scope == ListScope::Marked))
                continue;
        }
        TDBMRecNum rec;
        uint16_t member = 0;
        // Rows whose record or database cannot be found are left out, so the total of a run can be
        // smaller than the list.
        if (ListRecordAt(list, id, pos, rec, member) != 0)
            continue;
        CDBHDatabase *handle = nullptr;
        if (list.GetDatabase(member, handle) != 0 || !handle)
            continue;
        out.push_back({handle, rec.Get()});
    }
    return out;
}

// Failed and unreadable references are named only when there are some; skipped ones show just as
// the difference, as in "Copy Field completed.  3 out of 5 reference(s) modified."
std::string DescribeRun(const std::string &command, const FieldRunCounts &c) {
    std::string text = c.cancelled ? command + " canceled at user's request.  " : command + " completed.  ";
    text += std::to_string(c.modified) + " out of " + std::to_string(c.total) + " reference(s) modified.";
    if (c.failed)
        text += "  " + std::to_string(c.failed) + " reference(s) could not be written.";
    if (c.unreadable)
        text += "  " + std::to_string(c.unreadable) + " reference(s) could not be read and were skipped.";
    return text;
}

// Finds modified editors only. For a record open without changes it gives null, and the run then
// writes to the database.
CRefEditDoc *FindHoldingEditor(const IShellServices *app, TDBMDataBase &db, uint32_t record) {
    if (!app)
        return nullptr;
    for (CDocument *doc : app->GetDocuments(ShellWindow::RefEdit))
        if (auto *editor = DynamicDowncast<CRefEditDoc>(doc); editor && editor->IsModified() &&
                                                              editor->GetDatabase() == &db &&
                                                              editor->GetRecordNumber() == record)
            return editor;
    // The editor docked in the list window is reached through its frame and has to pass the same
    // three tests.
    if (CRefListGridFrame *frame = GetRefListGridFrame(app))
        if (CView *view = frame->GetRefEditView())
            if (CRefEditDoc *docked = GetEditorDocument(view); docked && docked->IsModified() &&
                                                               docked->GetDatabase() == &db &&
                                                               docked->GetRecordNumber() == record)
                return docked;
    return nullptr;
}

// ---- Copy Field ----

bool CopyValueIntoField(TDBMReference &ref, int field, const TDBMBaseRefFieldType &value, bool append) {
    const int kind = value.GetKind();
    // Terms are added behind those already there; append plays no part for term lists.
    if (kind == TDBMBaseRefFieldType::kKindTermList) {
        const auto &terms = static_cast<const TDBMRepeatingSimpKeyType &>(value);
        auto *target = dynamic_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(field));
        // A missing value, or one of another class, is replaced by an empty list. The pointer is
        // then fetched again, because the reference now owns the new list.
        if (!target) {
            ref.SetField(field, std::make_unique<TDBMRepeatingSimpKeyType>());
            target = static_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(field));
        }
        // The last index is -1 for an empty list, so last index + 1 is the number of terms. A
        // target with 250 terms takes 6 more; the rest are not copied.
        for (int i = 0; i <= terms.GetLastIndex(); ++i)
            if (const TDBMBasicSimpKeyType *t = terms.GetTerm(i);
                t && target->GetLastIndex() + 1 < kTermSlots)
                target->AddTerm(*t);
        // The empty flag is set by hand from the real content, since adding to a list marked empty
        // could leave it hidden from tests of IsEmpty.
        target->SetEmpty(target->GetLastIndex() < 0);
        return true;
    }
    // Kind 7 values are handled as strings here, just as KindOf treats them.
    if (IsText(kind) || kind == 7) {
        const auto &text = static_cast<const TDBMStrFieldType &>(value);
        const auto *old = dynamic_cast<const TDBMStrFieldType *>(ref.GetField(field));
        const TDBMString joined = JoinTexts(old ? old->GetText() : TDBMString(), text.GetText(), append);
        // An existing text keeps its own kind, so a string copied into a free text field does not
        // change what that field holds.
        const int targetKind = old ? old->GetKind() : kind;
        ref.SetField(field, NewText(targetKind, joined));
        return true;
    }
    // Values of other kinds cannot be joined, so they replace the old one whatever append says. If
    // Clone gives null, the reference is left as it was and counted as skipped.
    std::unique_ptr<TDBMBaseRefFieldType> copy = value.Clone();
    if (!copy)
        return false;
    copy->SetEmpty(0);
    // The reference type is set through SetRefType and not stored as a field value; the clone is
    // simply dropped in this case.
    if (kind == TDBMBaseRefFieldType::kKindRefType)
        ref.SetRefType(static_cast<const TDBMRefTypeFieldType &>(value).GetRefType());
    else
        ref.SetField(field, std::move(copy));
    return true;
}

FieldRunCounts RunCopyField(const std::vector<ListEntry> &entries, int field,
                            const TDBMBaseRefFieldType &value, bool append, const FieldRunOptions &options) {
    RunStep step;
    // The record shown in the editor given as options.source is passed over, so an appended text
    // is not put into it a second time.
    step.skipSourceEditor = true;
    step.fields = {field};
    step.applies = [field](const TDBMReference &ref, TDBMDataBase &db) {
        return TypeUsesField(db, ref, field);
    };
    // Capturing by reference is enough, because Run calls the step only before this function
    // returns.
    step.change = [&](TDBMReference &ref, TDBMDataBase &) {
        return CopyValueIntoField(ref, field, value, append);
    };
    return Run(entries, options, step);
}

// ---- Move Field ----

bool FieldsCompatible(TDBMDataBase &db, int a, int b) {
    const TDBMFieldDefType *da = GenericDef(db, a), *dbf = GenericDef(db, b);
    // KindOf has already folded kind 7, so such a field and a string field match. Kind 0 never
    // matches, not even itself.
    if (!da || !dbf || KindOf(db, a) != KindOf(db, b) || KindOf(db, a) == 0)
        return false;
    // Term lists must also share the key kind, which keeps terms of one key, such as author names,
    // out of a field with another.
    return KindOf(db, a) != TDBMBaseRefFieldType::kKindTermList || da->GetKeyKind() == dbf->GetKeyKind();
}

bool MoveFieldValue(TDBMReference &ref, int from, int to, bool append, const TDBMDataBase &db) {
    TDBMBaseRefFieldType *source = ref.GetField(from);
    // Equal fields must be refused here: the steps below remove From last and would delete the
    // value just moved.
    if (!source || source->IsEmpty() || from == to)
        return false;
    // The kind comes from the definition, while the casts below test the value itself. If the two
    // disagree, the function returns false before anything has changed.
    const int kind = KindOf(db, from);
    if (kind == TDBMBaseRefFieldType::kKindTermList) {
        auto *src = dynamic_cast<TDBMRepeatingSimpKeyType *>(source);
        if (!src)
            return false;
        auto *target = dynamic_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(to));
        if (!target) {
            ref.SetField(to, std::make_unique<TDBMRepeatingSimpKeyType>());
            target = static_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(to));
        }
        // Terms that do not fit into the 256 slots of To stay in From, in their order.
        auto kept = std::make_unique<TDBMRepeatingSimpKeyType>();
        // With 250 terms in To and 10 in From, the first 6 are moved and the last 4 go into kept.
        for (int i = 0; i <= src->GetLastIndex(); ++i) {
            const TDBMBasicSimpKeyType *t = src->GetTerm(i);
            if (!t)
                continue;
            if (target->GetLastIndex() + 1 < kTermSlots)
                target->AddTerm(*t);
            else
                kept->AddTerm(*t);
        }
        target->SetEmpty(target->GetLastIndex() < 0);
        // From is replaced by the terms left over, or removed when none are, so no term is in both
        // fields or lost.
        if (kept->GetLastIndex() >= 0) {
            kept->SetEmpty(0);
            ref.SetField(from, std::move(kept));
        } else {
            ref.RemoveField(from);
        }
        return true;
    }
    if (kind == TDBMBaseRefFieldType::kKindPubDate) {
        auto *src = dynamic_cast<TDBMPubDateType *>(source);
        if (!src)
            return false;
        // A date cannot be joined to another, so it replaces the one in To and append is not
        // looked at.
        auto date = std::make_unique<TDBMPubDateType>();
        date->SetDate(src->GetDate());
        ref.SetField(to, std::move(date));
        ref.RemoveField(from);
        return true;
    }
    if (IsText(kind)) {
        auto *src = dynamic_cast<TDBMStrFieldType *>(source);
        if (!src)
            return false;
        const auto *old = dynamic_cast<const TDBMStrFieldType *>(ref.GetField(to));
        // The text already in To decides the kind of the result; without one, free text stays free
        // text and the rest becomes a string.
        const int targetKind =
            old ? old->GetKind() : (kind == TDBMBaseRefFieldType::kKindFreeText ? kind : 4);
        const TDBMString joined = JoinTexts(old ? old->GetText() : TDBMString(), src->GetText(), append);
        ref.SetField(to, NewText(targetKind, joined));
        // Removed last, because src points into this field and its text is needed for the joined
        // value.
        ref.RemoveField(from);
        return true;
    }
    return false;
}

FieldRunCounts RunMoveField(const std::vector<ListEntry> &entries, int from, int to, bool append,
                            const FieldRunOptions &options) {
    RunStep step;
    // Both rows change, as From loses what To gains.
    step.fields = {from, to};
    // From only has to hold a value; it is To that the reference's type must use, or the moved
    // text would go where the type has no field for it.
    step.applies = [from, to](const TDBMReference &ref, TDBMDataBase &db) {
        const TDBMBaseRefFieldType *value = ref.GetField(from);
        return value && !value->IsEmpty() && TypeUsesField(db, ref, to);
    };
    step.change = [=](TDBMReference &ref, TDBMDataBase &db) {
        return MoveFieldValue(ref, from, to, append, db);
    };
    return Run(entries, options, step);
}

// ---- Find and replace ----

int ReplaceInText(TDBMString &text, const FindReplaceRequest &request, const CRTFValidChars *table) {
    const int findLength = request.find.GetTextLength();
    // An empty search text has no length to step over, so the search could never move on.
    if (findLength <= 0)
        return 0;
    // Filtered in a copy, because each field can have its own character table and the request is
    // used again for the next one.
    TDBMString replacement(request.replace);
    replacement.FilterCharacters(table);
    // A replacement without visible text counts as length 0, so the match is then deleted and
    // nothing inserted.
    const int insertLength = HasVisibleText(replacement) ? replacement.GetTextLength() : 0;
    int replaced = 0;
    int start = 0;
    for (;;) {
        const int at = text.Find(request.find, request.matchCase ? 1 : 0, start);
        if (at < 0)
            break;
        // The plain text is taken anew for each match, since earlier replacements have shifted the
        // positions.
        if (request.wholeWord) {
            TDBMString plainOut;
            const std::string plain =
                text.IsRTF() ? text.GetPlainText(plainOut, 1, 0).GetString() : text.GetString();
            const auto alnum = [&](int i) {
                return i >= 0 && i < static_cast<int>(plain.size()) &&
                       std::isalnum(static_cast<unsigned char>(plain[static_cast<size_t>(i)]));
            };
            // Outside the text alnum is false, so its start and end count as word limits.
            // Searching "cat" in "concat" finds 3, where the "n" before it rejects the match, and
            // goes on at 6.
            if (alnum(at - 1) || alnum(at + findLength)) {
                start = at + findLength;
                continue;
            }
        }
        if (insertLength > 0)
            text.Insert(replacement, at);
        // The replacement was inserted before the match and has pushed it back. For "ab" to "xyz"
        // in "1ab2" the text is now "1xyzab2", so 2 characters are deleted at 1 + 3 = 4.
        text.Delete(at + insertLength, findLength);
        start = at + insertLength; // the replacement itself is never searched again
        ++replaced;
    }
    return replaced;
}

FieldRunCounts RunFindReplace(const std::vector<ListEntry> &entries, const FindReplaceRequest &request,
                              const FieldRunOptions &options) {
    // Folded once for the whole run; the lambda below holds its own copy.
    const std::string key = FoldedPlain(request.find);
    RunStep step;
    for (int f = 1; f <= 37; ++f)
        if (request.fields[static_cast<size_t>(f)])
            step.fields.push_back(f);
    // The pre-test folds case, as the search form of a record does.
    step.applies = [&request, key](const TDBMReference &ref, TDBMDataBase &) {
        for (int f = 1; f <= 37; ++f) {
            // The cast gives null for values that are not text, such as dates and term lists, so
            // those are passed over even when their field is chosen.
            const auto *value = dynamic_cast<const TDBMStrFieldType *>(ref.GetField(f));
            if (!request.fields[static_cast<size_t>(f)] || !value || value->IsEmpty())
                continue;
            // This test is wider than the replacement, as it looks at neither matchCase nor
            // wholeWord. An empty key matches nothing, so such a run changes no reference.
            if (!key.empty() && FoldedPlain(value->GetText()).find(key) != std::string::npos)
                return true;
        }
        return false;
    };
    step.change = [&request](TDBMReference &ref, TDBMDataBase &db) {
        // The character table depends on the reference's own type, so it is looked up for each
        // reference.
        const TDBMDatabaseDef *def = db.GetDatabaseDef();
        const TDBMRefDefType *type = def ? def->GetRefType(ref.GetRefType()) : nullptr;
        for (int f = 1; f <= 37; ++f) {
            auto *value = dynamic_cast<TDBMStrFieldType *>(ref.GetField(f));
            if (!request.fields[static_cast<size_t>(f)] || !value || value->IsEmpty())
                continue;
            const TDBMFieldDefType *fd = type ? type->GetField(f) : nullptr;
            // The replacing is done on a copy, and SetText then puts the result back into the same
            // value, which keeps its kind.
            TDBMString text(value->GetText());
            ReplaceInText(text, request, fd ? fd->GetCharSet() : nullptr);
            value->SetText(text);
        }
        return true;
    };
    return Run(entries, options, step);
}

// ---- Pasting chosen fields ----

void PasteChosenFields(TDBMReference &target, const TDBMReference &source, const std::vector<int> &fields) {
    // source must be another object than target, since each chosen field is removed from target
    // before it is read from source.
    for (int f : fields) {
        // The reference ID is never pasted, so target keeps its own; numbers outside 1 to 37 are
        // ignored.
        if (f < 1 || f > 37 || f == kFieldRefId)
            continue;
        // A reference without a type in source leaves target's type alone; unlike the other
        // fields, it is never cleared.
        if (f == kFieldType) {
            if (!source.IsFieldEmpty(f))
                target.SetRefType(source.GetRefType());
            continue;
        }
        // Removed first, so a chosen field that is empty in source ends up empty in target as
        // well.
        target.RemoveField(f);
        if (const TDBMBaseRefFieldType *value = source.GetField(f); value && !value->IsEmpty())
            target.SetField(f, value->Clone());
    }
}

std::string PasteChoiceText(const std::vector<int> &fields) {
    // 38 characters let the field number be the index itself; position 0 stays '0'. Fields 3 and 5
    // put a '1' at those two positions, the form SelectChosenFields reads.
    std::string text(38, '0');
    for (int f : fields)
        if (f >= 1 && f <= 37 && f != kFieldRefId)
            text[static_cast<size_t>(f)] = '1';
    return text;
}

std::vector<int> PasteChoiceFields(const std::string &text) {
    std::vector<int> out;
    // A shorter text just chooses fewer fields, and characters behind 37 are ignored. The result
    // is in rising order without duplicates: 5, 3, 3 written by PasteChoiceText come back as 3, 5.
    for (size_t i = 1; i < text.size() && i <= 37; ++i)
        if (text[i] == '1' && static_cast<int>(i) != kFieldRefId)
            out.push_back(static_cast<int>(i));
    return out;
}
