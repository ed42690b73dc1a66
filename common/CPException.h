// CP::CException: the portability layer's one exception type, a numbered error
// with four fixed messages. Thrown only inside the layer's C++ interfaces and
// never across a C export.
#pragma once

#include <exception>

namespace Kestrelwood::CP {

class CException : public std::exception {
public:
    enum Code {
        kNullPointer = 0, // "Attempt to access a NULL pointer."
        kOutOfMemory,     // "Memory is too low to complete the operation."
        kBufferTooSmall,  // "Buffer is too small to hold requested data."
        kBadParams,       // "Bad params were used."
    };

    explicit CException(int code) noexcept : m_code(code) {}
    CException(const CException &) noexcept = default;
    CException &operator=(const CException &) noexcept = default;
    ~CException() override = default;

    // The message of the code; the empty text for a code outside the table.
    const char *what() const noexcept override;
    int GetCode() const noexcept { return m_code; }

private:
    int m_code;
};

} // namespace Kestrelwood::CP

namespace CP = Kestrelwood::CP;
