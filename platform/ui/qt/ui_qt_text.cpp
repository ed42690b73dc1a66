// Windows-1252 to Unicode and back, line ends and colours for the Qt backend.
#include "ui_qt_text.h"

#include "ui_rtf.h"

namespace {
// Unicode of the bytes 0x80-0x9F; 0 where Windows-1252 leaves the byte undefined
// (those bytes map to the control character of the same number, as decoders do).
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QString UiQtFromCp1252(const std::string &text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (unsigned char c : text) {
        if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80])
            out.append(QChar(kHigh[c - 0x80]));
        else
            out.append(QChar(static_cast<char16_t>(c)));
    }
    return out;
}

std::string UiQtToCp1252(const QString &text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (char32_t code : text.toUcs4()) {
        // The five bytes Windows-1252 leaves undefined came in as the control characters
        // of the same number; they go back unchanged, so no byte is lost on the way.
        if (code >= 0x80 && code < 0xA0)
            out.push_back(static_cast<char>(code));
        else
            out.push_back(UiUnicodeToCp1252(static_cast<unsigned>(code)));
    }
    return out;
}

QString UiQtFromCp1252Lines(const std::string &text) {
    QString s = UiQtFromCp1252(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

std::string UiQtToCp1252Lines(const QString &text) {
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\n'), QStringLiteral("\r\n"));
    return UiQtToCp1252(s);
}

QString UiQtMenuText(const std::string &text) {
    return UiQtFromCp1252(text.substr(0, text.find('\t')));
}

QColor UiQtColor(COLORREF c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

COLORREF UiQtColorRef(const QColor &c) {
    return MakeRgb(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}
