// TZorlTermIndexList: one term key's index read as the list the term-list windows show: its
// length, the position of a key form, the entry at a position (stepped from the last one
// when near, so that scrolling reads a few entries), walks from a key form and the search for
// terms containing a text.
//
// Contract: works on the current engine instance inside the caller's bracket; key forms are
// 255 bytes. Positions count from 0. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDBMSimpkeyContainsResult;

class TZorlTermIndexList {
public:
    static constexpr int kKeyFormLength = 255;

    // The engine number of the term index (-1 unbinds).
    void Bind(int termIndex) {
        fTermIndex = termIndex;
        DropCursor();
    }
    // Forgets the last position (the index changed, or its current entry moved).
    void DropCursor() { fCursorPos = -1; }

    int Count() const;
    // The position of the first entry at or after the key form (of the entry equal to it when
    // there is one).
    int PositionOf(const std::string &keyForm) const;
    // The entry at `position`: its key form and term number (0 when there is none).
    void Seek(int position, std::string &keyForm, uint32_t &term);
    // Appends the term numbers of the entries from the first at or after `start` while
    // `inside` accepts the entry's key form.
    void Walk(const std::string &start, const std::function<bool(const uint8_t *form)> &inside,
              std::vector<uint32_t> &terms) const;
    // Adds to `result`, up to `max` of them, the terms whose key form (cut at its blanks and
    // its first byte 1) holds `plain`; with `anchored`, at its end, or followed by a comma
    // (`withComma`, when `commaEnds`).
    void Containing(const std::string &plain, const std::string &withComma, bool anchored, bool commaEnds,
                    int max, TDBMSimpkeyContainsResult &result) const;

private:
    int fTermIndex = -1;
    int fCursorPos = -1;
    std::string fCursorKey;
};
