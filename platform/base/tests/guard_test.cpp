/*
 * Checks that guarded() wraps a callable so that any exception escaping it goes to the handler set
 * with setUnhandledExceptionHandler, except EAbort, which is dropped silently, and that a handler
 * that throws does not let the exception escape.
 */
#include "Exception.h"
#include "ExceptionGuard.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tarsel;

namespace {
// Installs a handler for one test and restores the previous one when destroyed, so later tests see
// the handler they started with.
struct HandlerScope {
    explicit HandlerScope(UnhandledExceptionHandler h) : previous(setUnhandledExceptionHandler(std::move(h))) {}
    ~HandlerScope() { setUnhandledExceptionHandler(previous); }
    UnhandledExceptionHandler previous;
};
} // namespace

TEST(ExceptionGuard, RoutesEscapingExceptionsButSwallowsTheSilentAbort)
{
    QStringList seen;
    HandlerScope scope([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const Exception &ex) {
            seen << ex.message();
        } catch (const std::exception &ex) {
            seen << QString::fromUtf8(ex.what());
        }
    });
    guarded([] { throw Exception(QStringLiteral("falhou")); })();
    guarded([] { throw EAbort(); })();
    // Arguments pass through the wrapper: the 7 given to the call reaches the lambda and comes
    // back as the message.
    guarded([](int v) { throw std::runtime_error(std::to_string(v)); })(7);
    guarded([] {})();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("falhou"), QStringLiteral("7")}));
}

TEST(ExceptionGuard, AThrowingHandlerIsContained)
{
    HandlerScope scope([](std::exception_ptr) { throw std::logic_error("handler broke"); });
    EXPECT_NO_THROW(guarded([] { throw Exception(QStringLiteral("x")); })());
}
