// What the database model needs of the windows it fills or reads: the rich-text
// cell a field is edited in and a window whose text can be read. The window
// layer implements these over its controls.
//
// Contract: calls happen on the user-interface thread; the model never keeps
// the pointers it is given beyond the call.
#pragma once

#include <cstdint>
#include <string>

class CRTFValidChars;

class IRichEditCell {
public:
    // Message that sets the text limit of a rich-text control.
    static constexpr unsigned kMsgLimitText = 1077;

    virtual ~IRichEditCell() = default;
    // Installs the table of characters the cell accepts (null: all).
    virtual void SetValidChars(const CRTFValidChars *table) = 0;
    // Character-check flags: 0x1007 on, 0 off.
    virtual void SetValidationFlags(uint32_t flags) = 0;
    // Sends a control message and answers its result.
    virtual intptr_t SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
    // The RTF of the whole text (selectionOnly 0) or of the selection.
    virtual void GetRTFText(std::string &out, int selectionOnly) = 0;
};

class IWindowText {
public:
    virtual ~IWindowText() = default;
    virtual void GetWindowText(std::string &out) const = 0;
};
