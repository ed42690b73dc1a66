// Text at the edge between the window layer and Qt: the layer keeps Windows-1252
// bytes, Qt shows Unicode. Characters without a Windows-1252 form become '?'.
//
// Thread: any (pure functions).
#pragma once

#include "ui_types.h"

#include <QColor>
#include <QString>
#include <string>

QString UiQtFromCp1252(const std::string &text);
std::string UiQtToCp1252(const QString &text);
// The layer's "\r\n" line ends as Qt's '\n', and back.
QString UiQtFromCp1252Lines(const std::string &text);
std::string UiQtToCp1252Lines(const QString &text);
// A menu or button text: the layer's '&' mnemonic stays ("&&" is a plain '&'), and
// a tab separates the accelerator text, which a Qt action shows by itself.
QString UiQtMenuText(const std::string &text);
QColor UiQtColor(COLORREF c);
COLORREF UiQtColorRef(const QColor &c);
