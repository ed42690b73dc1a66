// The document as the main program asks it while it resolves and formats: its name, its
// identity and the citations that carry their own records.
//
// Thread: user-interface thread.
#pragma once

#include "ServerInterfaces.h"

#include <memory>

namespace penroost {

class WTDocumentImp;

// A new sink over the document (one reference, held by the result).
WT::TCounted<WT::IMDLSink> CreateDocumentSink(std::shared_ptr<WTDocumentImp> document);

} // namespace penroost
