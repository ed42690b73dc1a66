// MdlRecordForm: the two XML forms in which a document's citations carry a whole reference.
// The document record form (root "MDL") is written and read here; the XML record form (root
// "record", one record of the XML export) is read. Both hold styled text as nested "f", "b",
// "i", "u", "super" and "sub" elements. The element names, their order and the escaping are
// shared with the word-processor add-in.
//
// Contract: writers produce 8-bit text in which every byte from 128 up is a character
// reference, so the text is also valid UTF-8. Readers take UTF-8 (or that 8-bit text, or
// record text) and
// return false when it is not well-formed XML (the record may then be partly filled).
// Elements that are not known are skipped with their content. Single thread.
#pragma once

#include <string>

class TDBMDatabaseDef;
class VLDBRecord;

// Escapes text for element content and attribute values (see the .cpp for the table).
std::string EscapeXmlText(const std::string &text);

// The element name of a field of the document record form: fields 1-37, the journal names
// 38-41 and 42 for the reference type number; null for other numbers.
const char *MdlElementName(int field);

// Reference-type numbers of the XML record form and of the database.
int ExternalToInternalRefType(int xmlNumber);
int InternalToExternalRefType(int databaseType);

// What a reader makes of a character Windows-1252 lacks: a blank in a record that is to be
// stored (a database holds Windows-1252), the character itself (as record text,
// WireArchive.h) in a record read for one call, whose text goes back to the add-in.
enum class RecordText { kStored, kWhole };

// A character of record text that Windows-1252 lacks is written as its reference.
std::string WriteMdlRecord(const VLDBRecord &record);
// The record's number becomes 999999; its field styles are synchronised.
bool ReadMdlRecord(const std::string &text, VLDBRecord &record, RecordText form = RecordText::kStored);
// With a definition, "ref-type" also fills field 1 with that type's name. The record number
// is left to the caller.
bool ReadXmlRecordForm(const std::string &text, VLDBRecord &record, const TDBMDatabaseDef *definition,
                       RecordText form = RecordText::kStored);
// Either form: the XML record form when the text begins with "<record>".
bool ReadEmbeddedRecord(const std::string &text, VLDBRecord &record, const TDBMDatabaseDef *definition,
                        RecordText form = RecordText::kStored);
