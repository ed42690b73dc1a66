/*
 * Passes commands to one process-wide entry and turns its result codes into exceptions or, for the
 * text query, into false. SetEntry registers the entry; Dispatch and GetText reach it through
 * Entry(), and GetWordWindow goes through Dispatch.
 */
#include "WordCommand.h"

#include <cstring>
#include <string>

namespace penroost {

namespace {

// A function-local static is built at the first call, so an entry can be set even from another
// file's static initializer.
WordCommandEntry &Entry() {
    static WordCommandEntry entry;
    return entry;
}

} // namespace

std::string WDWordAPIException::MessageFor(int code) {
    if (code == kWordApiNoEntry)
        return "Word API Error: the word processor offers no command entry.";
    return "Word API Error: ID = " + std::to_string(code) + ".";
}

WDWordAPIException::WDWordAPIException(int code) : std::runtime_error(MessageFor(code)), m_code(code) {}

void CWordAPICall::SetEntry(WordCommandEntry entry) {
    Entry() = std::move(entry);
}

bool CWordAPICall::HasEntry() {
    return static_cast<bool>(Entry());
}

int CWordAPICall::Dispatch(int16_t command, int16_t dialogOptions, WordOperand &ret) {
    if (!Entry())
        throw WDWordAPIException(kWordApiNoEntry);
    const int result = Entry()(command, dialogOptions, 0, nullptr, &ret);
    if (result != kWordApiOk && result != kWordApiOkToo)
        throw WDWordAPIException(result);
    return result;
}

int32_t CWordAPICall::GetWordWindow() {
    WordOperand ret;
    ret.flags = kOperandInt;
    Dispatch(kWordCmdGetWindow, 0, ret);
    return ret.value;
}

bool CWordAPICall::GetText(char *buffer, size_t capacity) {
    if (capacity == 0)
        return false;
    std::memset(buffer, 0, capacity);
    if (!Entry())
        return false;
    WordOperand ret;
    ret.buffer = buffer;
    // The operand's length has 16 bits: a capacity of 70000 is passed as 65535, where a plain cast
    // would give 4464.
    ret.length = static_cast<uint16_t>(capacity > 0xFFFF ? 0xFFFF : capacity);
    ret.flags = kOperandString;
    return Entry()(kWordCmdGetText, 0, 0, nullptr, &ret) == kWordApiOk;
}

} // namespace penroost
