// CSSFormat: the writer through which formatted references and citations reach a
// format stream. It applies character formats run by run and repairs punctuation
// where pieces meet: weak punctuation (",", ":", ";") at the end of a piece is
// held back until the next piece shows whether it is wanted, doubled end
// punctuation is dropped, and a held comma gives way to a following period.
//
// Contract: does not own the stream. Call Flush at the end of every entry and
// citation. Single-threaded.
#pragma once

#include "CFormatStream.h"

class CSSFormat {
public:
    explicit CSSFormat(CFormatStream *stream) : m_stream(stream) {}
    virtual ~CSSFormat() = default;

    // Writes held weak punctuation and forgets the held text.
    virtual void Flush();
    // Writes a field's text in the item's format (null: the text's own runs only).
    virtual void SetText(const CStyledString &text, const CStyleRun *format);
    // Writes connecting text after repairing its join with the held text.
    virtual void Append(const CStyledString &text);

    CFormatStream *GetStream() const { return m_stream; }
    void SetStream(CFormatStream *stream) { m_stream = stream; }
    bool IsWeakHeld() const { return m_heldWeak != 0; }
    const CStyledString &GetHeld() const { return m_held; }

protected:
    void Emit(const CStyleRun *format);
    void WriteRuns(const CStyledString &text, int heldCount, const CStyleRun *format);

    CFormatStream *m_stream;
    int m_heldWeak = 0;
    CStyledString m_held;
    CStyledString m_work;
};
