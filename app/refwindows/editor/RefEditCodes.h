// The reference editor's numbers in one place: its message ids (string ids shown in
// message boxes), the answers of its save question, its commands, its user messages and
// the registered cell controls of its grid.
#pragma once

#include "CommandIds.h"
#include "ui_types.h"

namespace refedit {

// Messages.
inline constexpr int kMsgRefIdInUse = 10101;
inline constexpr int kMsgMandatory = 10102;
inline constexpr int kMsgBadDate = 10103;
inline constexpr int kMsgSaveChanges = 10109;
inline constexpr int kMsgKeywordsFound = 10148;
inline constexpr int kMsgNoKeywords = 10149;
inline constexpr int kMsgOneKeyword = 10150;
inline constexpr int kMsgOverwriteReference = 10153;
inline constexpr int kMsgSearchRunning = 10154;
inline constexpr int kMsgCannotPaste = 10157;

// Answers of SaveReference (the message-box button ids).
inline constexpr int kSaved = 6;
inline constexpr int kDropped = 7;
inline constexpr int kCancelled = 2;
// Batch answers beside Yes, No and Cancel.
inline constexpr int kYesToAll = 1016;
inline constexpr int kNoToAll = 14845;

// User messages.
inline constexpr UINT kMsgScrollCell = 0x2B10;
inline constexpr UINT kMsgRelayout = 0x2B11;
inline constexpr UINT kMsgShowDuplicates = 0x2B12;

// Registered cell controls.
inline constexpr UINT kCtrlAttachments = 101;
inline constexpr UINT kCtrlRichText = 10000;
inline constexpr UINT kCtrlRefType = 10120;
inline constexpr UINT kCtrlReprint = 10121;
inline constexpr UINT kCtrlPubYear = 10123;
inline constexpr UINT kCtrlRefId = 10126;
inline constexpr UINT kCtrlReprintDate = 10127;
inline constexpr UINT kCtrlAuthor1 = 10143;
inline constexpr UINT kCtrlAuthor2 = 10144;
inline constexpr UINT kCtrlAuthor3 = 10145;
inline constexpr UINT kCtrlKeyword1 = 10146;
inline constexpr UINT kCtrlPeriodical1 = 10147;
inline constexpr UINT kCtrlPlainEdit = 10151;

// Field numbers the editor treats in its own way.
inline constexpr int kFieldType = 1;
inline constexpr int kFieldRefId = 2;
inline constexpr int kFieldTitle = 3;
inline constexpr int kFieldAuthors = 4;
inline constexpr int kFieldDate = 5;
inline constexpr int kFieldKeywords = 7;
inline constexpr int kFieldReprint = 8;
inline constexpr int kFieldPeriodical = 11;
inline constexpr int kFieldAttachments = 34;

// Limits.
inline constexpr int kMaxRows = 37;
inline constexpr int kMaxRefIdLength = 234;
inline constexpr int kTermSlots = 256;

} // namespace refedit
