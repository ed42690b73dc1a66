// The hooked string helper: each operation reads styled text into codes with
// its own per-character step (skip, keep, insert, count, mark, filter, compare)
// and, where it changes the text, writes the codes back as RTF.
#include "DBMStringHelper.h"

#include <memory>

#include "VUZStrHandler.h"

// Edits, measures, searches and filters styled text by position of visible character, leaving the
// formatting around the change intact. An operation stores its parameters in members, and
// ReadWithHook runs the parser, which calls PutChar for each character; fHook selects what happens
// there. Editing operations then close the codes with FinishCodes and write them back as RTF,
// while others take fOut or the counters as their result. The hook must be back at kEmit
// afterwards, because ordinary conversions use the same PutChar. At the end stand two process-wide
// handlers, whose default font is set together.
DBMStringHelper::DBMStringHelper() {
    // The helper's table already holds "Arial"; looking it up again finds it.
    int arial = LookupOrAddFont(RTFFontEntry{0, 0x20, 2, "Arial"});
    SetDefaultFont(arial);
}

// Clears only what PutChar gathers during a read. Parameters such as the fold flag, the filter
// table and the inserted codes stay as the operation set them.
void DBMStringHelper::BeginHook(Hook hook) {
    fHook = hook;
    fSeen = 0;
    fKept = 0;
    fLastChar = 0;
    fPendingLF = false;
    fInserted = false;
    // No charset is -1, so the first character always looks up its filter entry.
    fFilterCharSet = -1;
    fFilterEntry = -1;
    fDropped = 0;
    fLastDropped = false;
    fMarkOnWritten = false;
    fMarkOffWritten = false;
}

// Called when the parser gives up and the whole text is reported again as plain characters.
// Positions must then count from 0 again; otherwise the characters of the failed attempt would
// shift every range.
void DBMStringHelper::RestartRead() {
    DBMStrHandler::RestartRead();
    Hook hook = fHook;
    long long start = fStart, count = fCount;
    BeginHook(hook);
    fStart = start;
    fCount = count;
}

void DBMStringHelper::PutChar(int ch) {
    if (ch < 32 && ch != 9 && ch != 10)
        return;
    // Positions are zero-based and count tabs and line breaks, but not the control bytes rejected
    // above.
    long long pos = fSeen++;
    fLastChar = ch;
    switch (fHook) {
    case kEmit:
        EmitFormatted(ch);
        break;
    case kCut:
        // Start 2 and count 3 keep "cde" of "abcdef". A negative start still keeps the full count
        // from the beginning, because kept characters are counted rather than an end position
        // tested.
        if (pos >= fStart && fKept < fCount) {
            EmitFormatted(ch);
            ++fKept;
        }
        break;
    case kDelete:
        // Here the end is a position, so a negative start uses up part of the count: start -1 and
        // count 2 drop only the first character.
        if (pos < fStart || pos >= fStart + fCount)
            EmitFormatted(ch);
        break;
    case kInsert:
        if (!fInserted && pos == fStart) {
            // The inserted codes expect to start plain in the default font. The surrounding format
            // is closed before them and opened again after them; fWritten is not touched, so
            // EmitFormatted carries on as if nothing had come between.
            WriteOffCommands(fWritten);
            if (fWritten.fontIndex != fDefaultFont)
                WriteByte(StyleCode::kDefaultFont);
            fOut += fInsertCodes;
            if (fWritten.fontIndex != fDefaultFont) {
                WriteByte(StyleCode::kFont);
                WriteByte(static_cast<uint8_t>(fWritten.fontIndex + 1));
            }
            WriteOnCommands(fWritten);
            fInserted = true;
        }
        EmitFormatted(ch);
        break;
    // Nothing is written; fSeen and fLastChar are all that GetVisibleLength needs.
    case kCount:
        break;
    case kCompare: {
        uint8_t c = static_cast<uint8_t>(ch);
        // Uses the same pairs as CodesToCompareForm, and the two must stay alike for their results
        // to be comparable. Only the folding is optional here.
        uint8_t cls = c <= 64 ? 2 : static_cast<uint8_t>(FontCharSet(CharProps().fontIndex) + 2);
        WriteByte(cls);
        WriteByte(fFold ? Upper(c) : c);
        break;
    }
    case kPlain:
        // A line break is held back until another character follows, so the final one is never
        // written. "a" with two line breaks gives "a" with one.
        if (fPendingLF) {
            if (!fDropLF) {
                if (fCRLF)
                    WriteByte('\r');
                WriteByte('\n');
            }
            fPendingLF = false;
        }
        if (ch == '\n')
            fPendingLF = true;
        else
            WriteByte(static_cast<uint8_t>(ch));
        break;
    case kFilter: {
        bool allowed = true;
        if (fFilter) {
            int cs = FontCharSet(CharProps().fontIndex);
            // The table is searched only when the charset changes, not for each character.
            if (cs != fFilterCharSet) {
                fFilterCharSet = cs;
                fFilterEntry = -1;
                for (int i = 0; i < fFilter->GetCount(); ++i) {
                    int kind = -1;
                    fFilter->GetEntry(i, nullptr, &kind, nullptr);
                    if (kind == cs) {
                        fFilterEntry = i;
                        break;
                    }
                }
                // The entry's characters as a bit set: one test per character after this.
                fFilterAllowed.reset();
                if (fFilterEntry >= 0) {
                    CSetOfChar set("");
                    fFilter->GetEntry(fFilterEntry, &set, nullptr, nullptr);
                    for (char c : set.Text())
                        fFilterAllowed.set(static_cast<unsigned char>(c));
                }
            }
            allowed = fFilterAllowed.test(static_cast<unsigned char>(ch));
        }
        // Lets FilterCharacters tell whether the text's closing line break was among the dropped
        // characters.
        fLastDropped = !allowed;
        if (allowed)
            EmitFormatted(ch);
        else
            ++fDropped;
        break;
    }
    case kMark: {
        // The last marked position: start 1 and count 2 mark "bc" in "abcd". The mark bytes go
        // straight into fOut without being noted in fWritten.
        long long end = fStart + fCount - 1;
        if (pos == fStart) {
            WriteByte(fMarkOn);
            fMarkOnWritten = true;
        }
        if (pos == end && ch == '\n') {
            // Close before a line break so that a final line break stays last.
            WriteByte(fMarkOff);
            fMarkOffWritten = true;
            EmitFormatted(ch);
        } else {
            EmitFormatted(ch);
            if (pos == end && fMarkOnWritten) {
                WriteByte(fMarkOff);
                fMarkOffWritten = true;
            }
        }
        break;
    }
    }
}

int DBMStringHelper::ToRTF(std::string &text) {
    fHook = kEmit;
    return DBMStrHandler::ToRTF(text);
}

std::string &DBMStringHelper::RTFToCodes(std::string &text, int dropTrailingBlanks) {
    // Reading calls PutChar, so a hook left from another operation would change the codes.
    fHook = kEmit;
    return DBMStrHandler::RTFToCodes(text, dropTrailingBlanks);
}

void DBMStringHelper::ToCompareForm(std::string &text) {
    fHook = kEmit;
    DBMStrHandler::ToCompareForm(text);
}

// Text that is not styled is taken to be codes already and comes back as it is.
std::string DBMStringHelper::CodesOf(const std::string &text) {
    std::string codes = text;
    if (IsStyledText(codes)) {
        fHook = kEmit;
        DBMStrHandler::RTFToCodes(codes, 0);
    }
    return codes;
}

void DBMStringHelper::ReadWithHook(Hook hook, std::string &text) {
    // Plain input is first written as RTF, so every operation sees the same stream of characters,
    // with a closing line break.
    if (!IsStyledText(text)) {
        fHook = kEmit;
        DBMStrHandler::CodesToRTF(text, text);
    }
    long long start = fStart, count = fCount;
    BeginHook(hook);
    fStart = start;
    fCount = count;
    Reset();
    // On return fOut may still have styles open and fHook is still set. Callers that write the
    // codes back must call FinishCodes first.
    ReadRTF(text);
}

void DBMStringHelper::MakeCompareForm(std::string &text, int fold) {
    if (!IsStyledText(text))
        return;
    fFold = fold;
    ReadWithHook(kCompare, text);
    // The closing line break is the pair 2, '\n'. Left on a search text, it would allow matches
    // only in front of a line break.
    if (fOut.size() > 2 && static_cast<uint8_t>(fOut[fOut.size() - 2]) == 2 && fOut.back() == '\n')
        fOut.resize(fOut.size() - 2);
    text = fOut;
    fHook = kEmit;
}

int DBMStringHelper::GetVisibleLength(const std::string &text) {
    if (!IsStyledText(text))
        return static_cast<int>(text.size());
    // Text that this handler wrote a moment ago is answered from the memo, without a parse.
    if (int known; WrittenVisibleLength(text, known))
        return known;
    std::string copy = text;
    ReadWithHook(kCount, copy);
    long long n = fSeen;
    if (n > 0 && fLastChar == '\n')
        --n;
    fHook = kEmit;
    return static_cast<int>(n);
}

void DBMStringHelper::CutRange(std::string &text, int start, int count) {
    fStart = start;
    fCount = count;
    ReadWithHook(kCut, text);
    // FinishCodes also removes line breaks at the end of the cut piece itself, not only the one
    // that closed the text.
    FinishCodes(0);
    fHook = kEmit;
    DBMStrHandler::CodesToRTF(fOut, text);
}

void DBMStringHelper::DeleteRange(std::string &text, int start, int count) {
    fStart = start;
    fCount = count < 0 ? 0 : count;
    ReadWithHook(kDelete, text);
    FinishCodes(0);
    fHook = kEmit;
    DBMStrHandler::CodesToRTF(fOut, text);
}

void DBMStringHelper::InsertText(std::string &text, const std::string &insert, int position) {
    // Must come before the main read: CodesOf may run a read of its own, which clears fOut and
    // changes the hook.
    fInsertCodes = CodesOf(insert);
    fStart = position < 0 ? 0 : position;
    fCount = 0;
    ReadWithHook(kInsert, text);
    FinishCodes(0);
    // Position 2 in "ab" is still found during the read, at the closing line break. Only positions
    // beyond that get here, and the insert then follows in the default format.
    if (!fInserted)
        fOut += fInsertCodes; // a position past the end appends
    fHook = kEmit;
    DBMStrHandler::CodesToRTF(fOut, text);
}

void DBMStringHelper::AppendText(std::string &text, const std::string &other) {
    // Codes read from styled text end plain and without a final line break, so the second text
    // continues on the same line and inherits no format.
    std::string codes = CodesOf(text) + CodesOf(other);
    fHook = kEmit;
    DBMStrHandler::CodesToRTF(codes, text);
}

void DBMStringHelper::ToPlainText(std::string &text, int dropLineFeeds, int crBeforeLF) {
    if (!IsStyledText(text))
        return;
    fDropLF = dropLineFeeds;
    fCRLF = crBeforeLF;
    ReadWithHook(kPlain, text);
    // A pending line break here is the text's final one, which is not content.
    text = fOut;
    fHook = kEmit;
}

int DBMStringHelper::FindText(const std::string &find, const std::string &text, int fold, int start) {
    std::string hay = text;
    std::string needle = find;
    fHook = kEmit;
    // MakeCompareForm leaves plain text alone, so both texts must be styled before it is called.
    if (!IsStyledText(hay))
        DBMStrHandler::CodesToRTF(hay, hay);
    if (!IsStyledText(needle))
        DBMStrHandler::CodesToRTF(needle, needle);
    MakeCompareForm(hay, fold);
    MakeCompareForm(needle, fold);
    if (start < 0)
        start = 0;
    // Each character takes two bytes, so the offset moves in steps of 2 and is halved for the
    // answer. "cd" in "abcd" matches at offset 4, which is position 2.
    for (size_t off = static_cast<size_t>(start) * 2; off + needle.size() <= hay.size(); off += 2)
        if (hay.compare(off, needle.size(), needle) == 0)
            return static_cast<int>(off / 2);
    return -1;
}

void DBMStringHelper::FindCodeRanges(const std::string &text, uint8_t on, uint8_t off, TDBMCodeRange *ranges,
                                     int capacity, int &count) {
    count = 0;
    std::string codes = CodesOf(text);
    int last = -1;
    int first = 0;
    bool open = false;
    for (size_t i = 0; i < codes.size() && count < capacity; ++i) {
        uint8_t b = static_cast<uint8_t>(codes[i]);
        if (b == 0)
            break;
        // The byte after a font command is a number that could equal a mark code or a character,
        // so it is skipped.
        if (b == StyleCode::kFont) {
            ++i;
            continue;
        }
        if (b == on) {
            // last is the position of the latest visible character, so the range starts at the
            // next one. For 'a', on, 'b', 'c', off the result is 1 to 2, both ends included.
            first = last + 1;
            open = true;
        } else if (b == off) {
            if (open && ranges) {
                ranges[count++] = TDBMCodeRange{first, last};
            }
            open = false;
        } else if (b >= 32 || b == StyleCode::kTab || b == StyleCode::kLineBreak) {
            ++last;
        }
    }
}

void DBMStringHelper::SurroundText(std::string &text, char before, char after) {
    std::string codes = CodesOf(text);
    // Both characters go outside all codes and so appear in the default format. Zero means that
    // none is added on that side.
    if (before)
        codes.insert(codes.begin(), before);
    if (after)
        codes.push_back(after);
    fHook = kEmit;
    DBMStrHandler::CodesToRTF(codes, text);
}

void DBMStringHelper::MarkRange(std::string &text, uint8_t on, uint8_t off, int start, int count) {
    // An empty range marks nothing, but the text still comes back as styled text.
    if (count <= 0) {
        if (!IsStyledText(text)) {
            fHook = kEmit;
            DBMStrHandler::CodesToRTF(text, text);
        }
        return;
    }
    fMarkOn = on;
    fMarkOff = off;
    fStart = start;
    fCount = count;
    ReadWithHook(kMark, text);
    FinishCodes(0);
    // The range reached beyond the text, so its last position was never seen. The mark is closed
    // here, after the final line break has been removed.
    if (fMarkOnWritten && !fMarkOffWritten)
        WriteByte(off);
    fHook = kEmit;
    DBMStrHandler::CodesToRTF(fOut, text);
}

// Decides whether plain text would pass the filter whole, which saves a parse. A false answer only
// means that the full read has to decide.
bool DBMStringHelper::FilterKeepsAll(const std::string &text, const CRTFValidChars *table) {
    if (IsStyledText(text))
        return false;
    // Plain text is read in the default font, as the default font's table entry names it.
    const RTFFontEntry &font = FontTable().At(fDefaultFont);
    if (font.faceName.empty() || FontTable().Find(font.faceName) != fDefaultFont)
        return false;
    std::bitset<256> allowed;
    if (!table) {
        allowed.set();
    } else {
        for (int i = 0; i < table->GetCount(); ++i) {
            int kind = -1;
            table->GetEntry(i, nullptr, &kind, nullptr);
            // The first entry for the charset counts, as in the kFilter step, so both ways give
            // the same answer.
            if (kind != font.charSet)
                continue;
            CSetOfChar set("");
            table->GetEntry(i, &set, nullptr, nullptr);
            for (char c : set.Text())
                allowed.set(static_cast<unsigned char>(c));
            break;
        }
    }
    // The styled form ends in a line break, which the filter sees too: dropped, it is not
    // counted, and kept, it is cut from the codes; either way the result is the one below.
    for (char c : text) {
        // Command bytes could change the font or style, so text containing them takes the full
        // read.
        unsigned char b = static_cast<unsigned char>(c);
        if ((b < 32 && b != '\t' && b != '\n') || !allowed.test(b))
            return false;
    }
    return true;
}

int DBMStringHelper::FilterCharacters(std::string &text, const CRTFValidChars *table) {
    if (FilterKeepsAll(text, table)) {
        // Nothing is dropped: the text becomes styled text, without its final line breaks.
        std::string codes = text;
        // FinishCodes trims the same line breaks on the other path.
        while (!codes.empty() && codes.back() == '\n')
            codes.pop_back();
        fHook = kEmit;
        DBMStrHandler::CodesToRTF(codes, text);
        return 0;
    }
    fFilter = table;
    ReadWithHook(kFilter, text);
    long long dropped = fDropped;
    if (fLastDropped && fLastChar == '\n' && dropped > 0)
        --dropped; // the final line break is not a character of the text
    fFilter = nullptr;
    FinishCodes(0);
    fHook = kEmit;
    DBMStrHandler::CodesToRTF(fOut, text);
    return static_cast<int>(dropped);
}

// ---- process-wide instances ----

DBMStringHelper *GetSharedStrHandler() {
    // Created on the first call and kept until the program ends. The static pointer owns the
    // object, so callers must not delete it.
    static std::unique_ptr<DBMStringHelper> helper = std::make_unique<DBMStringHelper>();
    return helper.get();
}

VUZStrHandler *GetSharedVuzHandler() {
    static std::unique_ptr<VUZStrHandler> handler = std::make_unique<VUZStrHandler>();
    return handler.get();
}

namespace {
void ApplyDefaultFont(DBMStrHandler &h, const char *faceName, int points, int charSet) {
    std::string face = faceName ? faceName : "";
    RTFFontEntry current;
    h.GetFontEntry(h.GetDefaultFont(), current);
    // Only name and size are compared; a different charset alone changes nothing.
    if (current.faceName == face && h.GetFontSize() == points)
        return;
    h.LookupOrAddFont(RTFFontEntry{static_cast<uint8_t>(charSet), 0, 0, face});
    // The font is looked up by name because a full table may not have taken it. In that case the
    // old default font stays, but the size is still set.
    int index = h.FontTable().Find(face);
    if (index >= 0)
        h.SetDefaultFont(index);
    h.SetFontSize(points);
}
} // namespace

void SetSharedDefaultFont(const char *faceName, int points, int charSet) {
    // Each handler has its own font table, so the same font can have a different index in each.
    ApplyDefaultFont(*GetSharedStrHandler(), faceName, points, charSet);
    ApplyDefaultFont(*GetSharedVuzHandler(), faceName, points, charSet);
}
