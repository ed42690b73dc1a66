// The generic import object and the module's class objects: what a client program
// creates to hand over a tagged file, and how the library hands out and registers its
// classes.
#pragma once

#include <string>

#include "PombixInterfaces.h"
#include "PombixSupport.h"

namespace pombix {

class CPombixGenericImport : public IPombixGenericImport {
public:
    HRESULT QueryInterface(const Guid &iid, void **out) override;
    // Runs the whole hand-over: chooser, the destination's questions, the transfer with its
    // progress window. Nonzero only when the destination was driven to the end: a cancelled
    // question, a stopped transfer and a transfer that failed inside answer 0.
    int32_t ImportFile(const char *taggedFile, const char *definition) override;

private:
    int32_t Run(const char *taggedFile, const char *definition);
    LiveObject m_live;
};

// The class object of either class (IClassFactory); CLASS_E_CLASSNOTAVAILABLE otherwise.
HRESULT GetClassObject(const Guid &clsid, const Guid &iid, void **out);
// S_OK when no object of the library lives and no lock is held, else S_FALSE.
HRESULT CanUnloadNow();
// Writes both classes' entries to the classes root, naming `libraryPath` as their
// in-process server. S_OK, or SELFREG_E_CLASS when the settings could not be written.
HRESULT RegisterServer(const std::string &libraryPath);

} // namespace pombix
