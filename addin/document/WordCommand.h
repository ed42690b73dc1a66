// The word processor's add-in-library command entry: the main window's handle and the
// selection's text, which the object model does not offer. The host registers the entry;
// every failure, a missing entry included, is raised as WDWordAPIException.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace penroost {

constexpr int16_t kWordCmdGetWindow = static_cast<int16_t>(0x81E1);
constexpr int16_t kWordCmdGetText = static_cast<int16_t>(0x8155);
constexpr int kWordApiOk = 0;
constexpr int kWordApiOkToo = 5031;  // also success
constexpr int kWordApiNoEntry = -1;  // the host has no command entry
constexpr int kWordApiUnknown = 509; // a command the host does not know

enum WordOperandType : uint16_t { kOperandInt = 2, kOperandString = 4 };

// One operand: a 32-bit value or a buffer with its length; the low four bits of flags hold
// the type.
struct WordOperand {
    int32_t value = 0;
    char *buffer = nullptr;
    uint16_t length = 0;
    uint16_t flags = 0;
};

// command, dialog options, argument count, arguments, return operand -> result code.
using WordCommandEntry = std::function<int(int16_t, int16_t, int16_t, WordOperand *, WordOperand *)>;

class WDWordAPIException : public std::runtime_error {
public:
    explicit WDWordAPIException(int code);
    int Code() const { return m_code; }
    // The message text ("Word API Error: ID = %d." with the code).
    static std::string MessageFor(int code);

private:
    int m_code;
};

class CWordAPICall {
public:
    // The entry the host answers; an empty one means the host offers none.
    static void SetEntry(WordCommandEntry entry);
    static bool HasEntry();
    // Calls the entry; 0 and 5031 are returned, anything else is raised. Every failing
    // call raises, also while an earlier exception is being handled.
    static int Dispatch(int16_t command, int16_t dialogOptions, WordOperand &ret);
    // The word processor's main window handle (0 when it has none).
    static int32_t GetWordWindow();
    // The selection's bytes into buffer (cleared first, NUL-terminated within capacity);
    // false when the call failed or there is no entry.
    static bool GetText(char *buffer, size_t capacity);
};

} // namespace penroost
