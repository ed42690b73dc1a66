// Numbers the reference list window shares with the rest of the program: the user
// messages between windows, the commands of the list and its frame, the update-hint
// kinds of the docked views, the answers of the batch questions and the list ids.
#pragma once

#include <cstdint>

#include "CommandIds.h"
#include "ui_types.h"

namespace reflist {

// User messages (WM_APP + n) between the program's windows.
enum : UINT {
    kMsgActivateTab = WM_APP + 0x64,
    kMsgActiveDbChanged,
    kMsgMayCloseDb,
    kMsgDbClosed,
    kMsgRecordAdded,
    kMsgRecordDeleted,
    kMsgRecordUpdated,
    kMsgRefChanged = WM_APP + 0x6C,
    kMsgFontChanged = WM_APP + 0x72,
    kMsgColumnsChanged,
    kMsgWidthsChanged,
    kMsgViewModeChanged,
    kMsgResultListEmpty,
    kMsgDragRefused,
    // The list window to its docked editor: check the spelling of the shown reference from
    // its third row and save it; answers 1 to go on, 0 when the person stopped.
    kMsgSpellCheckRecord = WM_APP + 0x2B13,
};

// Update hints to the views that share the list's document.
inline constexpr UINT kHintShowRecord = 1;
inline constexpr UINT kHintNoRecord = 38;

// Answers of the batch questions (button identifiers).
inline constexpr int kCancel = 2;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
inline constexpr int kYesToAll = 1016;
inline constexpr int kNoToAll = 14845;

// List ids of the pseudo lists.
enum : uint16_t {
    kDuplicatesId = 253,
    kImportedId,
    kRetrievedId,
};
inline bool IsPseudoList(uint16_t id) {
    return id >= kDuplicatesId;
}

// Record numbers handed between lists: the member database id in the top 4 bits.
inline constexpr uint32_t kRecordMask = 0x0FFFFFFF;
inline uint32_t PackRecord(uint32_t record, uint16_t member) {
    return (record & kRecordMask) | (uint32_t(member & 0xF) << 28);
}
inline uint16_t MemberOf(uint32_t packed) {
    return static_cast<uint16_t>(packed >> 28);
}

// Timer of the list view that debounces the display of the current reference.
inline constexpr UINT kShowTimer = 1145;
inline constexpr UINT kShowTimerMs = 100;

} // namespace reflist
