// A library opened at first use: its functions work, a missing library or function
// says which.

#include "LazyLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using ZlibVersion = const char *();

TEST(LazyLibrary, FunctionsOfAnOpenedLibraryWorkAndWhatIsMissingIsNamed)
{
    // Each case names a library, a symbol, whether resolve should succeed and the expected start
    // of errorString(); an empty prefix matches any text.
    struct Case {
        const char *library;
        const char *function;
        bool found;
        const char *error;
    };
    const Case cases[] = {
        {"libz.so.1", "zlibVersion", true, ""},
        {"libz.so.1", "semEssaFuncao", false, "A biblioteca libz.so.1 não tem a função semEssaFuncao."},
        {"libtarsel-inexistente.so.9", "zlibVersion", false, "Não foi possível carregar a biblioteca libtarsel-inexistente.so.9: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        tarsel::LazyLibrary lib(c.library);
        ZlibVersion *f = nullptr;
        EXPECT_EQ(lib.resolve(f, c.function), c.found);
        const std::string error = lib.errorString().toStdString();
        // Only a prefix is compared, because the text after the colon for a library that fails to
        // load is not fixed here.
        EXPECT_EQ(error.substr(0, std::strlen(c.error)), c.error);
        if (c.found) {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(QByteArray(f()).left(1), "1");
        } else {
            // A failed resolve must leave the out pointer null.
            EXPECT_EQ(f, nullptr);
        }
    }
}

} // namespace
