// Template filling and percent-encoding for request URLs (see UrlText.h).

#include "UrlText.h"

#include "AnsiText.h"

namespace kelvane {
namespace {

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void append_escaped(std::string &out, unsigned char byte) {
    static const char kHex[] = "0123456789ABCDEF";
    // A Windows-1252 character outside ASCII goes out as its UTF-8 bytes.
    std::string bytes = byte < 0x80 ? std::string(1, static_cast<char>(byte)) : ansi_byte_to_utf8(byte);
    for (unsigned char b : bytes) {
        out += '%';
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
}

template <typename Fill> std::string fill_with(const std::string &tmpl, size_t value_count, Fill fill) {
    if (value_count == 0)
        return tmpl;
    std::string out;
    out.reserve(tmpl.size() + 64);
    size_t next = 0;
    for (size_t i = 0; i < tmpl.size(); ++i) {
        char c = tmpl[i];
        if (c == '%' && i + 1 < tmpl.size()) {
            if (tmpl[i + 1] == 's') {
                if (next < value_count)
                    fill(out, next);
                ++next;
                ++i;
                continue;
            }
            if (tmpl[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

UrlPlace url_place_after(const std::string &url_so_far) {
    return url_so_far.find_first_of("?#") == std::string::npos ? UrlPlace::Path : UrlPlace::Query;
}

std::string encode_url_value(const std::string &value, UrlPlace place) {
    std::string out;
    out.reserve(value.size() + 8);
    if (place == UrlPlace::Path && (value == "." || value == "..")) {
        for (unsigned char c : value)
            append_escaped(out, c);
        return out;
    }
    for (unsigned char c : value) {
        if (is_unreserved(c) || c == ',' || c == ':' || c == '@' || (c == '/' && place == UrlPlace::Query))
            out += static_cast<char>(c);
        else
            append_escaped(out, c);
    }
    return out;
}

std::string encode_url_loose(const std::string &text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (unsigned char c : text) {
        bool bad = c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
                   c == '`' || c == '{' || c == '|' || c == '}' || c == '#';
        if (bad)
            append_escaped(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string fill_template(const std::string &tmpl, const std::vector<std::string> &values) {
    return fill_with(tmpl, values.size(), [&](std::string &out, size_t k) { out += values[k]; });
}

std::string fill_url_template(const std::string &url_before, const std::string &tmpl,
                              const std::vector<std::string> &values) {
    UrlPlace place = url_place_after(url_before);
    // The place changes as the template's own literal "?" or "#" goes by.
    size_t scanned = 0;
    return fill_with(tmpl, values.size(), [&](std::string &out, size_t k) {
        if (place == UrlPlace::Path && out.find_first_of("?#", scanned) != std::string::npos)
            place = UrlPlace::Query;
        scanned = out.size();
        out += encode_url_value(values[k], place);
    });
}

} // namespace kelvane
