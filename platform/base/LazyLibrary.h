#pragma once
// A C library that only some tasks need, opened at its first use instead of being
// linked: every linked library (and each one it pulls in) is loaded and relocated at
// every start of the program, before its first window shows.
//
// Usage: a table of the functions a unit calls, resolved once (a function-local static
// is thread-safe), each declared from the library's own header:
//     struct Api { decltype(&cupsGetJobs2) getJobs = nullptr; ... };
//     LazyLibrary lib("libcups.so.2");
//     ok = lib.resolve(api.getJobs, "cupsGetJobs2") && ...;

#include <QString>

namespace tarsel {

class LazyLibrary {
public:
    // ASoname: the library's run-time name, as the linker would record it.
    explicit LazyLibrary(const char *ASoname) : m_soname(ASoname) {}

    // Points AFunction at the library's function AName, opening the library first when
    // needed. False when the library or the name is missing: errorString says why.
    template <typename F>
    bool resolve(F *&AFunction, const char *AName)
    {
        AFunction = reinterpret_cast<F *>(symbol(AName));
        return AFunction != nullptr;
    }

    // Why the last open or look-up failed, in Portuguese, naming the library.
    QString errorString() const { return m_error; }

private:
    void *symbol(const char *AName);

    const char *m_soname;
    void *m_handle = nullptr;
    QString m_error;
};

} // namespace tarsel
