// TDBMString made from a field value. Apart from TDBMString.cpp because it needs the
// field value classes, whose header includes the string's: the string class knows them
// only by name.
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMString.h"

// A field value's text: a string field's or a simple key's, empty for any other kind.
TDBMString::TDBMString(const TDBMBaseRefFieldType &value) {
    AssignFieldText(value);
}

TDBMString &TDBMString::AssignFieldText(const TDBMBaseRefFieldType &value) {
    if (const TDBMStrFieldType *s = dynamic_cast<const TDBMStrFieldType *>(&value))
        std::string::operator=(s->GetText());
    else if (const TDBMBasicSimpKeyType *t = dynamic_cast<const TDBMBasicSimpKeyType *>(&value))
        std::string::operator=(t->GetText());
    else
        clear();
    return *this;
}
