// Texts of the engine codes as the retrieval window shows them.
#include "RTEMessages.h"

#include "TRTEParameters.h"
#include "database/access/RTECodes.h"

// Turns an engine code into the text a user reads. Numbered not-found codes are recognised by
// range first, then a switch handles the single codes and gives "Unknown error" for whatever is
// left. The date format is used by one message only and is put in capitals there.
std::string RetrievalErrorText(int code, const std::string &shortDateFormat) {
    // The distance from the base is the subparameter's number, so kNotFoundBase + 3 reads
    // "Subparameter #3: Not found!". Both ends are excluded; the base itself has its own text in
    // the switch.
    if (code > rte::kNotFoundBase && code < rte::kNoFirstElement)
        return "Subparameter #" + std::to_string(code - rte::kNotFoundBase) + ": Not found!";
    switch (code) {
    case rte::kIncompleteParameter:
        return "Incomplete parameter.";
    case rte::kElementNotStored:
        return "First parameter must be entered";
    case 10003:
        return "Cannot access the requested index field!";
    case rte::kNotFoundBase:
        return "Parameter not found!";
    case 10039:
        return "Feature not yet implemented!";
    case rte::kSyntaxError:
    case 10041:
        return "Invalid parameter!";
    case rte::kTermTooLong:
        return "Index text too long!";
    case rte::kRangeError:
        return "Range error in parameter";
    case rte::kBadDate:
        return "Date doesn't conform to system date format " + UpperText(shortDateFormat);
    case rte::kTooManyElements:
        return "You cannot have more than " + std::to_string(rte::kMaxElements) + " subparamters per line!";
    case rte::kUnknownReferenceIndex:
        return "Invalid Reference Index name";
    default:
        return "Unknown error";
    }
}
