// The word processor's own citations and bibliography in a `.docx` as Writer reads them,
// put back as the fields they were.
#pragma once

namespace wordproc::writer {

class WriterDoc;

// Each of Writer's bibliography marks and bibliography indexes read from such a file made
// the CITATION or BIBLIOGRAPHY field it was (code and result); the modified state stays.
// Returns the number put back.
int ConvertCitationMarksOf(WriterDoc &doc);

} // namespace wordproc::writer
