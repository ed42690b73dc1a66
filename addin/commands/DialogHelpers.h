// Small helpers the add-in's dialogs share: the screen's metrics with font heights and
// sizes scaled from 96 pixels per inch, measurement fields in inches or centimetres (twips
// inside, 1440 per inch), the font size list, path splitting and name ordering.
//
// Thread: user-interface thread (the screen metrics are filled once at start-up).
#pragma once

#include <string>
#include <vector>

namespace penroost {

struct CScreenMetrics {
    int vScrollWidth = 16;
    int hScrollHeight = 16;
    int iconWidth = 32;
    int iconHeight = 32;
    int pixelsPerInchX = 96;
    int pixelsPerInchY = 96;
};
CScreenMetrics &ScreenMetrics();

// a * b / c rounded to the nearest integer (halves away from zero).
int MulDiv(int a, int b, int c);
// A size given at 96 pixels per inch on this screen (across).
int ScaleFrom96(int pixels);

struct LogFont {
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    int charSet = 1;         // DEFAULT_CHARSET
    std::u16string faceName; // at most 31 characters
};
LogFont MakeLogFont(const std::u16string &face, int pointSize, bool bold, bool italic, bool underline);
int PointsFromLogicalHeight(const LogFont &font);
// The face name when it fits a 32-character buffer with its NUL; else false.
bool CopyFaceName(std::u16string &destination, const std::u16string &source);
// 8 .. 72 as the size list shows them.
std::vector<std::string> FontSizeChoices();

inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kTwipsPerCm = 566.9291338582677;
// A typed measurement in twips: a number and an optional unit ("in" or '"', "cm", "li" or
// "pi", "pt"; none: inches). -1 for text without a number or with another unit.
int ParseMeasurement(const std::string &text);
// "%.3f cm" on a metric system, else "%.3f in".
std::string FormatMeasurement(int twips, bool metric);
// Whether the user's locale measures in the metric system.
bool IsMetricLocale();
// The warning of a value outside minimum..maximum (always stated in inches); empty inside.
std::string MeasurementRangeWarning(int twips, int minimum, int maximum);

struct CSplitPath {
    explicit CSplitPath(const std::string &path);
    std::string drive, folder, fileName, extension;
};

// Order without regard to the case of A to Z: below 0, 0 or above 0 as a sorts before, with
// or after b.
int CompareNoCase(const std::u16string &a, const std::u16string &b);
bool CompareNoCaseLess(const std::u16string &a, const std::u16string &b);
bool StringEquals(const std::u16string &a, const std::u16string &b);

} // namespace penroost
