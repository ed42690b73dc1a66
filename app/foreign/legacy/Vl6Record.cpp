/*
 * Turns the bytes of one stored part into field values and back, walking the same layout entries
 * in order both ways. Reading takes two passes: parsePart measures where each entry lies and sets
 * the marker in the read state, then convertPart uses those places, so it needs the same bytes,
 * layout and state. buildPart writes the entries again, in the current or the older form. The
 * other functions work on single values: empty tests, 90-character lines and year terms. Term and
 * periodical ids become text through the resolver the caller passes in.
 */
#include "foreign/legacy/Vl6Record.h"

#include <algorithm>

namespace legacy {

const char *const kNoPeriodicalName = "<None Specified>";
const char *const kUnreadableTerm = "XXXXXXXX";

namespace {

// One length byte and up to 255 characters.
constexpr std::size_t kTextBlock = 256;
// Two bytes of year, one of month, one of day, then a text block of 256.
constexpr std::size_t kDateBlock = 260;
constexpr std::uint8_t kCarriageReturn = 13;

std::string cut(std::string_view s, std::size_t n) {
    return std::string(s.substr(0, std::min(s.size(), n)));
}

// The length is capped at 255 as well as at the entry's own limit, because it has to fit the
// single byte in front; text beyond the cap is cut without notice.
void putText(std::vector<std::uint8_t> &out, std::string_view text, std::size_t most) {
    const std::size_t n = std::min({text.size(), most, kMaxText});
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

// Gives exactly m bytes, cutting a longer block and filling a shorter one with zeros, so that a
// fixed-width entry keeps its width and the entries behind it stay in place.
void putSized(std::vector<std::uint8_t> &out, const std::vector<std::uint8_t> &block, std::size_t m) {
    for (std::size_t i = 0; i < m; ++i)
        out.push_back(i < block.size() ? block[i] : 0);
}

void putId(std::vector<std::uint8_t> &out, std::uint32_t id, std::size_t m) {
    std::uint8_t b[3];
    putId3(b, id);
    putSized(out, std::vector<std::uint8_t>(b, b + 3), m);
}

std::string textAt(const std::vector<std::uint8_t> &bytes, std::size_t at) {
    if (at >= bytes.size())
        return {};
    // A length byte that promises more than the block holds is cut down to the bytes that are
    // there.
    const std::size_t n = std::min<std::size_t>(bytes[at], bytes.size() - at - 1);
    return std::string(reinterpret_cast<const char *>(bytes.data() + at + 1), n);
}

// The number-or-text value of storage kind 12: a text that is a small number is
// stored as its 16-bit value, anything else as FF FF and the text.
void putNumberOrText(std::vector<std::uint8_t> &out, const std::optional<Vl6FieldValue> &value,
                     std::size_t m) {
    // The cut to 20 characters comes before the blanks and zeros are stripped, so those count
    // towards the 20.
    std::string s = value ? cut(value->asText(), 20) : std::string();
    std::size_t lead = 0;
    while (lead < s.size() && (s[lead] == ' ' || s[lead] == '0'))
        ++lead;
    s.erase(0, lead);
    trimRight(s);
    const bool digits = std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Up to four digits fit a positive 16-bit value; five digits are compared as text, which
    // orders them rightly because both sides have the same length. " 0042 " becomes "42" and is
    // stored as 2A 00, while "32768" goes out as text. A blank or all-zero text is stored as 0,
    // which convertPart reads back as an empty text.
    if (s.empty() || (digits && (s.size() <= 4 || (s.size() == 5 && s <= "32767")))) {
        const int v = s.empty() ? 0 : std::stoi(s);
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        return;
    }
    // FF FF reads as -1, a value the number branch cannot write since it takes digits only.
    out.push_back(0xFF);
    out.push_back(0xFF);
    // Only as much as a read accepts: a longer text would make the record damaged.
    putText(out, s, m);
}

} // namespace

std::string Vl6FieldValue::asText() const {
    switch (form) {
    case Form::Text:
        return text;
    case Form::Bytes:
        return textAt(bytes, 0);
    case Form::Date:
        return date.text;
    case Form::Journal:
        return journal.text;
    default:
        return {};
    }
}

std::int16_t Vl6FieldValue::asNumber() const {
    return form == Form::Bytes && bytes.size() >= 2 ? getI16(bytes.data()) : 0;
}

// Terms and Lines have no block form and give an empty vector, which putSized then writes as
// zeros.
std::vector<std::uint8_t> Vl6FieldValue::rawBlock() const {
    std::vector<std::uint8_t> out;
    switch (form) {
    case Form::Bytes:
        return bytes;
    case Form::Text:
    case Form::Journal:
        putText(out, form == Form::Text ? text : journal.text, kMaxText);
        out.resize(kTextBlock, 0);
        return out;
    case Form::Date:
        // The year is stored low byte first.
        out.push_back(static_cast<std::uint8_t>(date.year));
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(date.year) >> 8));
        out.push_back(date.month);
        out.push_back(date.day);
        putText(out, date.text, kMaxText);
        out.resize(kDateBlock, 0);
        return out;
    default:
        return out;
    }
}

// Gives 0 when field 1 holds no value. convertPart reads field 1 whatever the selection says, so a
// part containing it makes the type known.
std::uint8_t Vl6RefRecord::type() const {
    const auto &v = fields[1];
    return v && !v->bytes.empty() ? v->bytes[0] : 0;
}

// Values held as raw bytes start zeroed at their full size; the others get just their form and
// start empty.
std::optional<Vl6FieldValue> allocValue(std::uint8_t kind) {
    Vl6FieldValue v;
    switch (kind) {
    case kKindType:
        v.bytes.assign(1, 0);
        break;
    case kKindRefId:
    case kKindText:
        v.form = Vl6FieldValue::Form::Text;
        break;
    case kKindTermList:
        v.form = Vl6FieldValue::Form::Terms;
        break;
    case kKindFreeText:
        v.form = Vl6FieldValue::Form::Lines;
        break;
    case kKindDate:
        v.form = Vl6FieldValue::Form::Date;
        break;
    case kKindNumber:
        v.bytes.assign(kTextBlock, 0);
        break;
    case kKindJournal:
        v.form = Vl6FieldValue::Form::Journal;
        break;
    case kKindReprint:
        v.bytes.assign(4, 0);
        break;
    case kKindThreeA:
    case kKindThreeB:
        v.bytes.assign(3, 0);
        break;
    default:
        return std::nullopt;
    }
    return v;
}

bool valueEmpty(const std::optional<Vl6FieldValue> &value, std::uint8_t kind) {
    if (!value)
        return true;
    std::string s;
    switch (kind) {
    case kKindRefId:
        s = value->asText();
        normalizeSpacing(s);
        return s.empty();
    case kKindText:
        return value->asText().empty();
    case kKindDate:
        // A value held in another form than Date counts as filled.
        return value->form == Vl6FieldValue::Form::Date && value->date.cleared();
    case kKindNumber:
        return value->asNumber() == 0;
    case kKindJournal:
        s = value->asText();
        normalizeSpacing(s);
        return s.empty();
    case kKindReprint:
        return value->bytes.empty() || value->bytes[0] == 0;
    default:
        // A kind without a rule of its own counts as filled as soon as a value is held.
        return false;
    }
}

// Cuts and then pads, so every line added here is exactly 90 characters long; characters after the
// ninetieth are dropped.
void appendLine(Vl6FieldValue &value, std::string_view text) {
    std::string line = cut(text, kLineChars);
    line.resize(kLineChars, ' ');
    value.lines.push_back(std::move(line));
}

std::string lineText(const std::string &line) {
    std::string s = line;
    trimRight(s);
    return s;
}

// The lines "ab", "" and "cd" give "ab ", a carriage return and "cd"; the blank after "cd" is the
// dropped separator. When the last line is empty, its carriage return is what gets dropped.
std::string joinLines(const Vl6FieldValue &value) {
    std::string out;
    for (const auto &line : value.lines) {
        const std::string s = lineText(line);
        if (s.empty())
            out.push_back(static_cast<char>(kCarriageReturn));
        else
            out += s + ' ';
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

// The text "ab", carriage return, "cd" gives three lines: "ab", an empty one and "cd". Each pass
// moves i on by at least one character, since an empty piece occurs only at a carriage return,
// which is then stepped over.
void splitIntoLines(Vl6FieldValue &value, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::string_view piece = text.substr(i, kLineChars);
        const std::size_t blank = piece.rfind(' ');
        // Breaks after the last blank only when more text follows; the last piece stays whole. A
        // piece of 90 characters without a blank is broken hard at its end.
        if (blank != std::string_view::npos && i + piece.size() != text.size())
            piece = piece.substr(0, blank + 1);
        // Searched after the cut at the blank, so a carriage return behind that blank waits for a
        // later pass.
        const std::size_t cr = piece.find(static_cast<char>(kCarriageReturn));
        if (cr != std::string_view::npos)
            piece = piece.substr(0, cr);
        i += piece.size();
        if (!piece.empty())
            appendLine(value, piece);
        if (cr != std::string_view::npos) {
            ++i;
            appendLine(value, "");
        }
    }
}

// Records one place per entry and stops at the first that does not fit, so on failure places holds
// failedAt - 1 items. Lengths are checked before pos moves, which keeps pos within the part and
// remain() from wrapping below zero.
Vl6ParsedPart parsePart(const Vl6Layout &layout, const std::vector<std::uint8_t> &b, Vl6ReadState &state) {
    Vl6ParsedPart parsed;
    std::size_t pos = 0;
    const auto remain = [&] { return b.size() - pos; };
    // A length byte and at most m characters.
    const auto text = [&](std::size_t m) {
        if (remain() < 1 || b[pos] > m || remain() < 1u + b[pos])
            return false;
        pos += 1u + b[pos];
        return true;
    };
    for (std::size_t i = 0; i < layout.entries.size(); ++i) {
        const Vl6LayoutEntry &e = layout.entries[i];
        const std::size_t start = pos, m = e.size;
        bool ok = true;
        // In the old ID format this id takes a single byte, the 0 that buildPart writes for it.
        if (e.partId && state.olderForm && e.number == 2) {
            ok = remain() >= 1;
            pos += ok ? 1 : 0;
        } else if (e.kind <= 8) {
            ok = remain() >= m;
            pos += ok ? m : 0;
        } else if (e.kind == 9) {
            ok = text(m);
        } else if (e.kind == 10) {
            // The closing nil id belongs to the entry's length; a list that runs out of bytes
            // before it fails.
            for (;;) {
                if (remain() < 3) {
                    ok = false;
                    break;
                }
                const std::uint32_t id = getId3(b.data() + pos);
                pos += 3;
                if (id == kNilId)
                    break;
            }
        } else if (e.kind == 11) {
            // A zero length byte ends the list, so an empty line cannot be stored as a text of
            // length 0; buildPart stores it as one blank.
            for (;;) {
                if (remain() >= 1 && b[pos] == 0) {
                    ++pos;
                    break;
                }
                if (!text(m)) {
                    ok = false;
                    break;
                }
            }
        } else if (e.kind == 12) {
            ok = remain() >= 2;
            if (ok) {
                // FF FF announces a text; other pairs are the number itself and the entry ends
                // after them.
                const bool escaped = b[pos] == 0xFF && b[pos + 1] == 0xFF;
                pos += 2;
                if (escaped)
                    ok = text(m);
            }
        } else if (e.kind == 13) {
            ok = remain() >= 4;
            pos += ok ? 4 : 0;
        } else if (e.kind == 14) {
            // Two bytes are needed even for the one-byte form, because both are looked at to tell
            // the forms apart. A one-byte value in the very last byte of a part therefore fails
            // here.
            ok = remain() >= 2;
            if (ok && b[pos] == 0xFF && b[pos + 1] == 0xFF) {
                ok = remain() >= 3;
                if (ok) {
                    // The marker stays set for the entries and parts read later with the same
                    // state; kind 15 relies on it to know that month, day and text follow the
                    // year.
                    state.marker = true;
                    pos += 3;
                }
            } else if (ok) {
                pos += 1;
            }
        } else if (e.kind == 15) {
            ok = remain() >= 2;
            if (ok) {
                pos += 2;
                if (state.marker) {
                    ok = remain() >= 2;
                    if (ok) {
                        pos += 2;
                        ok = text(m);
                    }
                }
            }
        }
        if (!ok) {
            parsed.failedAt = i + 1;
            break;
        }
        parsed.places.push_back({start, pos - start});
    }
    return parsed;
}

// A failure behind the first layout.older entries is accepted when the older form is allowed,
// since such a part may end there. With older = 5, a failure at entry 6 is accepted and one at
// entry 5 is damage.
bool partDamaged(const Vl6Layout &layout, const Vl6ParsedPart &parsed, const Vl6ReadState &state) {
    return parsed.failedAt != 0 &&
           (!state.olderAllowed || layout.older == 0 || parsed.failedAt <= layout.older);
}

void convertPart(const Vl6Layout &layout, const std::vector<std::uint8_t> &b, const Vl6ParsedPart &parsed,
                 const Vl6ReadState &state, const Vl6Selection &selection, Vl6RefRecord &record,
                 Vl6PartResolver &resolver) {
    // Without the marker only the entries of the older form are taken, even if bytes behind them
    // happened to parse.
    std::size_t limit = state.marker || layout.older == 0 ? layout.entries.size() : layout.older;
    if (parsed.failedAt != 0)
        limit = std::min(limit, parsed.failedAt - 1);
    limit = std::min(limit, parsed.places.size());
    for (std::size_t i = 0; i < limit; ++i) {
        const Vl6LayoutEntry &e = layout.entries[i];
        const auto [start, length] = parsed.places[i];
        const std::uint8_t *p = b.data() + start;
        if (e.partId) {
            // The one-byte id of the older form is too short to hold an id, so the record's value
            // stays as it was.
            if (e.number <= 3 && length >= 3)
                record.parts[e.number] = getId3(p);
            continue;
        }
        if (e.number < 1 || e.number > kFields)
            continue;
        // Field 1 is built regardless of the selection because type() reads it.
        const std::uint8_t want = e.number == 1 ? 1 : selection[e.number];
        if (want == 0 || e.kind == 8 || e.kind > 15)
            continue;
        Vl6FieldValue v;
        using Form = Vl6FieldValue::Form;
        if (e.kind <= 5) {
            v.bytes.assign(p, p + length);
        } else if (e.kind == 6) {
            v.form = Form::Journal;
            v.journal.position = 0;
            v.journal.periodicalId = length >= 3 ? getId3(p) : kNilId;
            // A failed lookup also clears the id, so the journal is shown without a name and
            // buildPart writes a nil id for it. A lookup that succeeds with an empty name keeps
            // the id.
            if (resolver.periodicalName(v.journal.periodicalId, v.journal.text) != 0)
                v.journal.periodicalId = kNilId, v.journal.text.clear();
            if (v.journal.text.empty())
                v.journal.text = kNoPeriodicalName;
        } else if (e.kind == 7) {
            // Number blocks are held at 256 bytes whatever the entry's size, with zeros behind the
            // stored bytes.
            v.bytes.assign(kTextBlock, 0);
            std::copy_n(p, std::min(length, kTextBlock), v.bytes.begin());
        } else if (e.kind == 9) {
            v.form = Form::Text;
            // p[0] is the length byte; parsePart has already checked that so many characters
            // follow it.
            v.text.assign(reinterpret_cast<const char *>(p + 1), p[0]);
        } else if (e.kind == 10) {
            v.form = Form::Terms;
            // want doubles as the limit: a selection of 5 stops after five terms even if more ids
            // follow.
            for (std::size_t at = 0; at + 3 <= length && v.terms.size() < want; at += 3) {
                const std::uint32_t id = getId3(p + at);
                if (id == kNilId)
                    break;
                Vl6TermNode node;
                node.termId = id;
                node.position = static_cast<std::uint8_t>(v.terms.size() + 1);
                // A term that cannot be looked up keeps its place in the list, with the
                // placeholder as text and no id.
                if (resolver.termText(id, node.text) != 0) {
                    node.text = kUnreadableTerm;
                    node.termId = kNilId;
                }
                v.terms.push_back(std::move(node));
            }
        } else if (e.kind == 11) {
            v.form = Form::Lines;
            for (std::size_t at = 0; at < length && p[at] != 0; at += 1u + p[at])
                appendLine(v, std::string_view(reinterpret_cast<const char *>(p + at + 1), p[at]));
        } else if (e.kind == 12) {
            v.form = Form::Text;
            // -1 is the FF FF escape, with the length at p[2] and the characters from p[3]. A
            // stored 0 leaves the text empty.
            const std::int16_t n = getI16(p);
            if (n == -1)
                v.text.assign(reinterpret_cast<const char *>(p + 3), p[2]);
            else if (n != 0)
                v.text = std::to_string(n);
        } else if (e.kind == 13) {
            v.bytes.assign(p, p + 4);
        } else if (e.kind == 14) {
            // Three bytes mean the value follows an FF FF marker; otherwise it is the first byte.
            v.bytes.assign(1, length == 3 ? p[2] : p[0]);
        } else if (e.kind == 15) {
            v.form = Form::Date;
            v.date.year = getI16(p);
            // A place of two bytes is a year alone; month, day and text then keep the defaults of
            // a new date.
            if (length > 2) {
                v.date.month = p[2];
                v.date.day = p[3];
                v.date.text.assign(reinterpret_cast<const char *>(p + 5), p[4]);
            }
        }
        record.field(e.number) = std::move(v);
    }
}

// Entries without a value are still written, as zeros, nil ids, empty texts or defaults, because a
// reader finds each entry only by walking over those before it.
std::vector<std::uint8_t> buildPart(const Vl6Layout &layout, const Vl6RefRecord &record, bool olderForm,
                                    bool padOlder) {
    std::vector<std::uint8_t> out;
    // A size estimate over the whole layout, including entries the older form leaves out; it
    // serves only the padding test at the end.
    std::size_t bound = 0;
    std::size_t limit = layout.entries.size();
    if (olderForm && layout.older != 0)
        limit = std::min<std::size_t>(limit, layout.older);
    for (std::size_t i = 0; i < layout.entries.size(); ++i) {
        const Vl6LayoutEntry &e = layout.entries[i];
        const std::size_t m = e.size;
        // The two branches differ in value category, so the result is a temporary copy of the
        // field, which the reference keeps alive for this pass of the loop.
        const auto &value = e.partId || e.number < 1 || e.number > kFields ? std::optional<Vl6FieldValue>{}
                                                                           : record.field(e.number);
        if (e.kind <= 8)
            bound += m;
        else if (e.kind == 9)
            bound += m + 1;
        else if (e.kind == 10)
            bound += 3 * (value ? value->terms.size() : 0) + 3;
        else if (e.kind == 11) {
            std::size_t size = 0;
            if (value)
                for (const auto &line : value->lines)
                    size += lineText(line).size() + 1;
            bound += 2 * size + 2;
        } else if (e.kind == 12)
            bound += m + 3;
        else if (e.kind == 13)
            bound += 4;
        else if (e.kind == 14)
            bound += 3;
        else if (e.kind == 15)
            bound += 260;
        if (i >= limit)
            continue;

        if (e.partId) {
            if (olderForm && e.number == 2)
                out.push_back(0);
            else
                putId(out, e.number <= 3 ? record.parts[e.number] : kNilId, m);
            continue;
        }
        switch (e.kind) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 8:
            putSized(out, value ? value->rawBlock() : std::vector<std::uint8_t>{}, m);
            break;
        case 6:
            putId(out, value ? value->journal.periodicalId : kNilId, m);
            break;
        case 7: {
            // Only the 16-bit number is written; the remaining bytes of the held block are
            // replaced by zeros.
            const std::int16_t n = value ? value->asNumber() : 0;
            std::vector<std::uint8_t> block(2);
            putI16(block.data(), n);
            putSized(out, block, m);
            break;
        }
        case 9:
            putText(out, value ? value->asText() : std::string(), m);
            break;
        case 10: {
            // Of several terms with the same upperKey only the first is written, and terms without
            // text are left out.
            std::vector<std::string> seen;
            if (value)
                for (const auto &node : value->terms) {
                    const std::string upper = upperKey(node.text);
                    const bool repeat = std::find(seen.begin(), seen.end(), upper) != seen.end();
                    seen.push_back(upper);
                    if (!node.text.empty() && !repeat)
                        putId(out, node.termId, 3);
                }
            putId(out, kNilId, 3);
            break;
        }
        case 11:
            if (value)
                for (const auto &line : value->lines) {
                    std::string s = lineText(line);
                    // A length byte of 0 would end the list, so an empty line goes out as one
                    // blank. On reading it is padded to 90 blanks, which lineText turns back into
                    // an empty text.
                    if (s.empty())
                        s = " ";
                    // With m at 0, putText would write a bare 0 and so end the list early.
                    if (m > 0)
                        putText(out, s, m);
                }
            out.push_back(0);
            break;
        case 12:
            putNumberOrText(out, value, m);
            break;
        case 13:
            // A value with fewer than four bytes is replaced by 1 and today's date.
            if (value && value->bytes.size() >= 4) {
                out.insert(out.end(), value->bytes.begin(), value->bytes.begin() + 4);
            } else {
                const Vl6EngineDate d = today();
                out.insert(out.end(), {1, d.year, d.month, d.day});
            }
            break;
        case 14:
            // parsePart sets the marker on seeing this pair, and the long dates written below can
            // be read only with it set.
            if (!olderForm)
                out.insert(out.end(), {0xFF, 0xFF});
            out.push_back(value && !value->bytes.empty() ? value->bytes[0] : 0);
            break;
        case 15: {
            Vl6DateValue d;
            if (value && value->form == Vl6FieldValue::Form::Date)
                d = value->date;
            std::int16_t year = d.year;
            // The older form writes 0 where the record holds kNoYear.
            if (olderForm && year == kNoYear)
                year = 0;
            out.push_back(static_cast<std::uint8_t>(year));
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(year) >> 8));
            if (!olderForm) {
                out.push_back(d.month);
                out.push_back(d.day);
                putText(out, d.text, m);
            }
            break;
        }
        default:
            break;
        }
    }
    // Adds at most one byte. It gives a one-byte kind-14 value at the end of the part the second
    // byte that parsePart looks at.
    if (olderForm && padOlder && out.size() < bound)
        out.push_back(0);
    return out;
}

// In the two-byte form 1998, which is 07CE in hex, gives the bytes CE 07. That term may contain
// zero bytes, so it must be handled by its length and not as a C string.
std::string yearTerm(std::int16_t year, bool twoByteForm) {
    if (!twoByteForm)
        return intToText(4, year);
    std::string s(2, '\0');
    s[0] = static_cast<char>(static_cast<std::uint16_t>(year) & 0xFF);
    s[1] = static_cast<char>(static_cast<std::uint16_t>(year) >> 8);
    return s;
}

} // namespace legacy
