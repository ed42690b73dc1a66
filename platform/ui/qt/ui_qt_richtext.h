// Conversion between the layer's rich text model and a Qt text document: character
// formats (bold, italic, underline, strike-out, face, size, colour, raised and
// lowered text) and paragraph formats (alignment, indents).
//
// Thread: user-interface thread (Qt documents).
#pragma once

#include "ui_richtext.h"

#include <QTextCharFormat>

class QTextDocument;

QTextCharFormat UiQtCharFormat(const CHARFORMAT &cf);
// The Qt format as a character format; base gives what Qt does not carry.
CHARFORMAT UiQtFromCharFormat(const QTextCharFormat &f, const CHARFORMAT &base);
// Replaces the document's content by the model's paragraphs and runs.
void UiQtFillDocument(QTextDocument &doc, const UiRichText &model);
// The document's text and formats as a model; paragraphs end with '\r'.
UiRichText UiQtReadDocument(const QTextDocument &doc, const CHARFORMAT &base);
