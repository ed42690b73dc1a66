// Record parsing and display text.
#include "Records.h"

#include "Marc8.h"
#include "SmartBuf.h"

#include <cstdio>
#include <cstring>
#include <new>

CDatabaseRec::CDatabaseRec(int32_t syntax, const char *data, uint32_t length) : m_syntax(syntax) {
    m_data = new char[length + 1];
    if (length)
        std::memcpy(m_data, data, length);
    m_data[length] = 0;
    m_length = length;
}

CDatabaseRec::~CDatabaseRec() {
    delete[] m_data;
}

CMarcRec::CMarcRec(int32_t syntax, const char *data, uint32_t length) : CDatabaseRec(syntax, data, length) {
    Parse();
}

void CMarcRec::Parse() {
    m_fields.clear();
    uint32_t len = m_length;
    if (len > 0 && static_cast<unsigned char>(m_data[len - 1]) == 0x1D)
        --len;
    if (len < 24) {
        m_status = 1;
        return;
    }
    MarcField leader;
    leader.start = m_data;
    leader.leadingLength = 24;
    leader.record = this;
    leader.tag = 0;
    m_fields.push_back(leader);
    const char *end = static_cast<const char *>(std::memchr(m_data + 24, 0x1E, len - 24));
    if (!end) {
        m_status = 1;
        return;
    }
    uint32_t dirEnd = static_cast<uint32_t>(end - m_data);
    uint32_t base = dirEnd + 1;
    for (uint32_t e = 24; e < dirEnd; e += 12) {
        // An entry cut short by the terminator reads its missing digits as absent.
        char entry[13] = {};
        std::memcpy(entry, m_data + e, std::min<uint32_t>(12, len - e));
        for (int k = 0; k < 12; ++k)
            if (static_cast<unsigned char>(entry[k]) == 0x1E)
                entry[k] = 0;
        MarcField f;
        f.record = this;
        f.tag = ParseNumber(entry, 3);
        int flen = ParseNumber(entry + 3, 4);
        int start = ParseNumber(entry + 7, 5);
        if (start < 0)
            start = 0;
        uint64_t from = static_cast<uint64_t>(base) + static_cast<uint64_t>(start);
        if (from > len)
            from = len;
        f.start = m_data + from;
        uint64_t stop = flen > 0 ? from + static_cast<uint64_t>(flen) - 1 : from;
        if (stop > len)
            stop = len;
        for (uint64_t p = from; p < stop; ++p) {
            auto c = static_cast<unsigned char>(m_data[p]);
            if (c == 0x1F) {
                MarcSubfield s;
                s.code = p + 1 < stop ? static_cast<unsigned char>(m_data[p + 1]) : 0;
                s.data = m_data + std::min<uint64_t>(p + 2, stop);
                f.subfields.push_back(s);
                ++p; // the code byte
            } else if (!f.subfields.empty()) {
                f.subfields.back().length++;
            } else {
                f.leadingLength++;
            }
        }
        m_fields.push_back(std::move(f));
    }
    m_status = 2;
}

std::string CMarcRec::GetFieldText(const MarcField &f, bool includeSubfields, bool plain,
                                   const std::string &excluded) const {
    int cs = GetCharacterSet();
    std::string text = ConvertMarcText(f.start, f.leadingLength, cs);
    if (f.tag >= 10 && plain)
        text.clear();
    if (includeSubfields) {
        for (const auto &s : f.subfields) {
            if (excluded.find(static_cast<char>(s.code)) != std::string::npos && s.code)
                continue;
            std::string data = ConvertMarcText(s.data, s.length, cs);
            if (!plain) {
                text += '$';
                text += static_cast<char>(s.code);
                text += data;
            } else if (text.empty()) {
                text = data;
            } else {
                text += " " + data;
            }
        }
    }
    return text;
}

std::string CMarcRec::GetTagLabel(const MarcField &f) {
    if (f.tag == 0)
        return "Leader";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", f.tag);
    return buf;
}

std::string CMarcRec::GetLeaderText() const {
    return m_fields.empty() ? std::string() : GetFieldText(m_fields[0], true, false, "");
}

std::string CMarcRec::GetControlFieldText(int tag) const {
    if (tag < 1 || tag > 99)
        return {};
    for (const auto &f : m_fields)
        if (f.tag == tag)
            return GetFieldText(f, true, false, "");
    return {};
}

std::string CMarcRec::GetDisplayText() const {
    std::string out = "Host/Database: ";
    out += m_host ? m_host->m_name : "Unknown";
    out += "/";
    out += m_database ? m_database->m_name : "Unknown";
    out += "\n";
    int cs = GetCharacterSet();
    for (const auto &f : m_fields) {
        out += GetTagLabel(f);
        out += '\t';
        if (f.tag == 0) {
            out += GetLeaderText();
        } else if (f.tag < 10) {
            out += GetControlFieldText(f.tag);
        } else {
            for (const auto &s : f.subfields) {
                out += '\x87';
                out += static_cast<char>(s.code);
                out += ConvertMarcText(s.data, s.length, cs);
            }
        }
        out += "\r\n";
    }
    return out;
}

CSutrsRec::CSutrsRec(const char *data, uint32_t length) : CDatabaseRec(2, data, length) {
    Parse();
}

void CSutrsRec::Parse() {
    m_lines.clear();
    uint32_t i = 0;
    while (i < m_length) {
        SutrsLine line;
        line.start = m_data + i;
        uint32_t j = i;
        while (j < m_length && m_data[j] != '\n')
            ++j;
        line.length = j - i;
        while (line.indent < line.length &&
               (line.start[line.indent] == ' ' || line.start[line.indent] == '\t'))
            ++line.indent;
        for (uint32_t k = line.indent; k < line.length; ++k) {
            if (line.start[k] == ':') {
                line.colon = static_cast<int32_t>(k);
                break;
            }
        }
        m_lines.push_back(line);
        i = j + 1;
    }
    m_status = m_lines.empty() ? 1 : 2;
}

std::string CSutrsRec::GetDisplayText() const {
    std::string out = "Database: ";
    out += m_database ? m_database->m_name : "Unknown";
    out += "\n";
    out.append(m_data, m_length);
    return out;
}

std::unique_ptr<CDatabaseRec> CreateDatabaseRecord(int32_t syntax, const char *data, uint32_t length) {
    std::unique_ptr<CDatabaseRec> r;
    switch (syntax) {
    case 0: // USMARC
    case 4: // UNIMARC
    case 6: // UKMARC
    case 7: // CANMARC
        r = std::make_unique<CMarcRec>(syntax, data, length);
        break;
    case 2:
        r = std::make_unique<CSutrsRec>(data, length);
        break;
    default:
        return nullptr;
    }
    if (r->m_status == 1)
        return nullptr;
    return r;
}
