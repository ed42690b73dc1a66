// Dialog data exchange of styled text: a rich edit control exchanges a styled string as
// RTF (the add-in's writer in, the add-in's reader out), any other control as its plain
// text with one default run. The dialog layer's text is Windows-1252, so characters
// outside it do not survive a plain control or the rich edit model.
//
// Thread: user-interface thread.
#pragma once

#include "RtfStreams.h"
#include "WideStyledString.h"

#include "ui_ddx.h"

#include <string>

namespace penroost {

// The stream format of RTF whose text bytes are UTF-8 (SF_RTF | SF_USECODEPAGE, code page
// 65001 in the high word).
inline constexpr uint32_t kRtfUtf8StreamFormat = 0xFDE90022;

void DDX_StyledString(CDataExchange *pDX, UINT id, CStyledString &value, const CFontSpec &defaultFont);
// Loading only: streams RTF whose text bytes are UTF-8 into the rich edit control, then
// repaints it. Saving leaves the bytes as they are.
void DDX_RichEditRtf(CDataExchange *pDX, UINT id, const std::string &utf8Rtf);

// UTF-8 RTF as plain RTF: "{\urtf" opens as "{\rtf" and every UTF-8 character outside
// ASCII becomes a "\u" escape, so that a reader of 8-bit RTF takes the same characters.
std::string Utf8RtfToPlainRtf(std::string_view utf8Rtf);

} // namespace penroost
