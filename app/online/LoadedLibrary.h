// A remote-search library loaded by file name, once, and kept for the life of the process:
// its worker threads and the handlers it registered must not lose their code.
//
// Thread: user-interface thread.
#pragma once

#include <dlfcn.h>
#include <string>

namespace online {

class LoadedLibrary {
public:
    explicit LoadedLibrary(const char *fileName) : m_fileName(fileName) {}

    // The file to load: the one set (tests), else the library beside the program, else the
    // bare name for the loader's own search.
    void SetPath(const std::string &path) { m_path = path; }
    std::string Path() const;

    // Loads the library the first time and lets `bind` take its entry points from the
    // handle; `bind` answers whether the library is usable. Later calls answer the first
    // result. A library that loads but cannot be bound stays loaded, unused.
    template <class Bind> bool Load(Bind bind) {
        if (m_usable || m_tried)
            return m_usable;
        m_tried = true;
        void *handle = dlopen(Path().c_str(), RTLD_NOW | RTLD_LOCAL);
        m_usable = handle && bind(handle);
        return m_usable;
    }

    // The entry point `name` of a loaded library, as the function type `F`.
    template <class F> static F Entry(void *handle, const char *name) {
        return reinterpret_cast<F>(dlsym(handle, name));
    }

private:
    const char *m_fileName;
    std::string m_path;
    bool m_tried = false, m_usable = false;
};

// A search library's two entry points that every session needs, the application object
// ("GetApplicationObject") and its message pump: the library is usable only with both.
// `bindMore` then takes the library's own further entry points and answers for them.
template <class GetApp, class Pump> struct SearchLibrary {
    explicit SearchLibrary(const char *fileName) : library(fileName) {}

    template <class BindMore> bool Load(const char *pumpName, BindMore bindMore) {
        return library.Load([&](void *h) {
            getApp = LoadedLibrary::Entry<GetApp>(h, "GetApplicationObject");
            pump = LoadedLibrary::Entry<Pump>(h, pumpName);
            return getApp && pump && bindMore(h);
        });
    }

    LoadedLibrary library;
    GetApp getApp = nullptr;
    Pump pump = nullptr;
};

} // namespace online
