/*
 * Copies the term character by character, adding a backslash before braces, backslashes and
 * asterisks.
 */
#include "termlists/TermRetrievalText.h"

std::string EscapeRetrievalText(const std::string &term) {
    std::string out;
    out.reserve(term.size() + 4);
    for (char c : term) {
        if (c == '{' || c == '}' || c == '\\' || c == '*')
            out += '\\';
        out += c;
    }
    return out;
}
