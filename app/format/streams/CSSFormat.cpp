// Punctuation-aware writing: the trailing punctuation and blanks of each piece are
// remembered (weak ones unwritten) and compared with the start of the next piece.
#include "CSSFormat.h"

namespace {
bool IsStrong(char c) {
    return c == '.' || c == '!' || c == '?';
}
bool IsWeak(char c) {
    return c == ',' || c == ':' || c == ';';
}
} // namespace

void CSSFormat::Flush() {
    if (m_heldWeak) {
        m_heldWeak = 0;
        WriteRuns(m_held, 0, nullptr);
    }
    m_held.Empty();
}

void CSSFormat::SetText(const CStyledString &text, const CStyleRun *format) {
    if (text.IsEmpty())
        return;
    m_work = text;
    Emit(format);
}

void CSSFormat::Emit(const CStyleRun *format) {
    if (m_heldWeak) {
        m_heldWeak = 0;
        WriteRuns(m_held, 0, nullptr);
    }
    const std::string &t = m_work.GetText();
    const int len = static_cast<int>(t.size());
    int n = 0;
    enum { kOnlyBlanks, kStrong, kWeakEnd, kOther } end = kOnlyBlanks;
    for (int i = len - 1; i >= 0; --i) {
        ++n;
        char c = t[static_cast<size_t>(i)];
        if (c == ' ')
            continue;
        end = IsStrong(c) ? kStrong : IsWeak(c) ? kWeakEnd : kOther;
        break;
    }
    m_heldWeak = end == kWeakEnd ? 1 : 0;
    if (end == kWeakEnd || end == kStrong)
        m_held = m_work.Right(n);
    else if (end == kOther)
        m_held.Empty();
    else
        m_held += m_work;
    if (format) {
        CStyleRunArray &runs = m_held.GetRuns();
        for (int i = 0; i < runs.GetSize(); ++i)
            runs[i].flags |= format->flags;
    }
    WriteRuns(m_work, n, format);
}

void CSSFormat::WriteRuns(const CStyledString &text, int heldCount, const CStyleRun *format) {
    if (!m_stream)
        return;
    const CStyleRunArray &runs = text.GetRuns();
    const int len = text.GetLength();
    const int limit = m_heldWeak ? len - heldCount : len;
    int p = 0;
    for (int i = 0; i < runs.GetSize(); ++i) {
        const CStyleRun &run = runs[i];
        unsigned flags = run.flags;
        if (format)
            flags |= format->flags;
        CStreamFont &font = m_stream->m_font;
        font.style = StyleBitsFromRunFlags(flags);
        std::string face = run.GetFace();
        if (face.empty() && format)
            face = format->GetFace();
        font.face = face.empty() ? m_stream->m_setup.baseFace : face;
        int size = run.size;
        if (size == 0 && format)
            size = format->size;
        font.size = size != 0 ? size : m_stream->m_setup.baseSize;
        int count = run.length;
        if (m_heldWeak) {
            if (p + count > limit)
                count = limit - p;
            if (count > 0)
                m_stream->Write(text.GetText().data() + p, count);
        } else if (count >= 1 && p + count <= len) {
            m_stream->Write(text.GetText().data() + p, count);
        }
        p += run.length;
    }
}

void CSSFormat::Append(const CStyledString &text) {
    if (text.IsEmpty())
        return;
    const std::string &held = m_held.GetText();
    int hAt = static_cast<int>(held.size()) - 1;
    while (hAt >= 0 && held[static_cast<size_t>(hAt)] == ' ')
        --hAt;
    const bool hasH = hAt >= 0;
    const char h = hasH ? held[static_cast<size_t>(hAt)] : 0;
    const int t = hasH ? static_cast<int>(held.size()) - 1 - hAt : 0;
    const std::string &s = text.GetText();
    const int len = static_cast<int>(s.size());
    int i = 0;
    while (i < len && s[static_cast<size_t>(i)] == ' ')
        ++i;
    int c = 0;
    if (hasH && i < len) {
        if (!IsStrong(h) && !IsWeak(h)) {
            c = 0;
        } else {
            c = i;
            bool ruleB = false;
            while (c < len) {
                char ch = s[static_cast<size_t>(c)];
                if (IsStrong(h)) {
                    if (IsStrong(ch)) {
                        ++c;
                    } else if (IsWeak(ch)) {
                        if (t == 0 && i == 0)
                            break; // an abbreviation's period directly before a comma
                        ++c;
                    } else {
                        ruleB = true;
                        break;
                    }
                } else {
                    if (IsStrong(ch)) {
                        // The held comma gives way to the period.
                        m_held.Empty();
                        m_heldWeak = 0;
                        break;
                    }
                    if (IsWeak(ch)) {
                        ++c;
                    } else {
                        ruleB = true;
                        break;
                    }
                }
            }
            if (ruleB && i >= 1 && c == i)
                c = 0;
            // Punctuation was dropped and the held text already ends in blanks:
            // the blanks after the dropped punctuation would double them.
            if (c > i && t > 0)
                while (c < len && s[static_cast<size_t>(c)] == ' ')
                    ++c;
        }
    }
    CStyledString piece;
    if (m_heldWeak) {
        if (!m_held.IsEmpty())
            piece = m_held;
        piece += text.Mid(c);
        m_heldWeak = 0;
    } else {
        piece = text.Mid(c);
    }
    if (piece.IsEmpty())
        return;
    m_work = piece;
    Emit(nullptr);
}
