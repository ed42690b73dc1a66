// The reference editor's numbers in one place: its message ids (string ids shown in
// message boxes), the answers of its save question, its commands, its user messages and
// the registered cell controls of its grid.
#pragma once

#include "CommandIds.h"
#include "RefListIds.h"
#include "ui_types.h"

namespace refedit {

// Messages.
enum : int {
    kMsgRefIdInUse = 10101,
    kMsgMandatory,
    kMsgBadDate,
    kMsgSaveChanges = 10109,
    kMsgKeywordsFound = 10148,
    kMsgNoKeywords,
    kMsgOneKeyword,
    kMsgOverwriteReference = 10153,
    kMsgSearchRunning,
    kMsgCannotPaste = 10157,
};

// Answers of SaveReference: the buttons of the batch questions.
inline constexpr int kSaved = reflist::kYes;
inline constexpr int kDropped = reflist::kNo;
inline constexpr int kCancelled = reflist::kCancel;
// Batch answers beside Yes, No and Cancel.
using reflist::kNoToAll;
using reflist::kYesToAll;

// User messages.
enum : UINT {
    kMsgScrollCell = 0x2B10,
    kMsgRelayout,
    kMsgShowDuplicates,
};

// Registered cell controls.
enum : UINT {
    kCtrlAttachments = 101,
    kCtrlRichText = 10000,
    kCtrlRefType = 10120,
    kCtrlReprint,
    kCtrlPubYear = 10123,
    kCtrlRefId = 10126,
    kCtrlReprintDate,
    kCtrlAuthor1 = 10143,
    kCtrlAuthor2,
    kCtrlAuthor3,
    kCtrlKeyword1,
    kCtrlPeriodical1,
    kCtrlPlainEdit = 10151,
};

// Field numbers the editor treats in its own way.
enum : int {
    kFieldType = 1,
    kFieldRefId,
    kFieldTitle,
    kFieldAuthors,
    kFieldDate,
    kFieldKeywords = 7,
    kFieldReprint,
    kFieldPeriodical = 11,
    kFieldAttachments = 34,
};

// Limits.
inline constexpr int kMaxRows = 37;
inline constexpr int kMaxRefIdLength = 234;
inline constexpr int kTermSlots = 256;

} // namespace refedit
