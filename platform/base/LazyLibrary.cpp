/*
 * Opens the library on the first symbol() call and keeps the handle for later look-ups. Each
 * failure is recorded as a Portuguese message for errorString.
 */
#include "LazyLibrary.h"

#include <dlfcn.h>

namespace tarsel {

void *LazyLibrary::symbol(const char *AName)
{
    if (!m_handle) {
        // Never closed: the functions stay in use until the program ends.
        m_handle = ::dlopen(m_soname, RTLD_NOW | RTLD_LOCAL);
        // The handle stays null after a failed open, so the next look-up tries to open the library
        // again.
        if (!m_handle) {
            const char *why = ::dlerror();
            m_error = QStringLiteral("Não foi possível carregar a biblioteca %1: %2")
                          .arg(QString::fromLatin1(m_soname), why ? QString::fromLocal8Bit(why) : QStringLiteral("erro desconhecido"));
            return nullptr;
        }
    }
    ::dlerror();
    void *address = ::dlsym(m_handle, AName);
    if (!address) {
        m_error = QStringLiteral("A biblioteca %1 não tem a função %2.")
                      .arg(QString::fromLatin1(m_soname), QString::fromLatin1(AName));
    }
    return address;
}

} // namespace tarsel
