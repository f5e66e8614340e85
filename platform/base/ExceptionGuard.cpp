/*
 * Sends exceptions that escape an entry point to one handler that is replaceable at run time and
 * guarded by a mutex, and falls back to qCritical when no handler is set or the handler throws.
 */
#include "ExceptionGuard.h"
#include "Exception.h"

#include <QtGlobal>

#include <mutex>

namespace tarsel {

namespace {
std::mutex g_mutex;
UnhandledExceptionHandler g_handler;

void reportToStderr(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qCritical("Unhandled exception: %s", e.what());
    } catch (...) {
        qCritical("Unhandled exception of unknown type");
    }
}
} // namespace

UnhandledExceptionHandler setUnhandledExceptionHandler(UnhandledExceptionHandler handler)
{
    std::lock_guard lock(g_mutex);
    // Swapping under the lock hands the old handler back to the caller in one step.
    std::swap(g_handler, handler);
    return handler;
}

void handleUnhandledException(std::exception_ptr error) noexcept
{
    if (!error)
        return;
    try {
        // Rethrown only to test its type: an EAbort ends here silently, and every other exception
        // goes on to the handler.
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        return;
    } catch (...) {
    }
    UnhandledExceptionHandler handler;
    {
        std::lock_guard lock(g_mutex);
        // Copied under the lock and called outside it, so a handler may itself call
        // setUnhandledExceptionHandler without deadlocking on the mutex.
        handler = g_handler;
    }
    try {
        if (handler)
            handler(error);
        else
            reportToStderr(error);
    } catch (...) {
        // A handler that throws has its own exception reported instead of letting it out of this
        // noexcept function.
        reportToStderr(std::current_exception());
    }
}

} // namespace tarsel
