// What a Writer document asks of the host application that holds it.
#pragma once

#include "WordModel.h"

#include <functional>

namespace wordproc::writer {

class WriterDoc;

class DocumentHost {
public:
    // The host's own event, delivered to the listeners the add-in registered.
    virtual void Fire(const std::function<void(DocumentEvents &)> &event) = 0;
    // The document was closed: the host lets go of it.
    virtual void Forget(const WriterDoc *doc) = 0;

protected:
    ~DocumentHost() = default;
};

} // namespace wordproc::writer
