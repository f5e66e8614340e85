#pragma once
// Exceptions never cross Qt's event dispatch: every entry point (QApplication::notify,
// queued calls, pool tasks) hands what escapes to one application-wide handler.

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace tarsel {

using UnhandledExceptionHandler = std::function<void(std::exception_ptr)>;

// Replaces the handler; returns the previous one (tests restore it).
UnhandledExceptionHandler setUnhandledExceptionHandler(UnhandledExceptionHandler handler);

// Sends the exception to the handler. The silent abort (EAbort) is swallowed here and
// shows nothing; a handler that throws itself is contained too.
void handleUnhandledException(std::exception_ptr error) noexcept;

// Wraps a callable for a signal, a queued call, a timer slot or a pool task. It catches
// in its own frame, so nothing unwinds through Qt's; a callable that takes no arguments
// may be connected to a signal that has some.
namespace detail {

// With the signal's arguments when the callable takes them, else without. Both calls
// depend on the template's own parameters, so only the chosen one is ever checked.
template <typename F, typename... Args>
void invokeWithOrWithoutArgs(F &f, Args &&...args)
{
    if constexpr (std::is_invocable_v<F &, Args...>)
        f(std::forward<Args>(args)...);
    else
        f();
}

} // namespace detail

template <typename F>
auto guarded(F f)
{
    return [f = std::move(f)](auto &&...args) mutable noexcept {
        try {
            detail::invokeWithOrWithoutArgs(f, std::forward<decltype(args)>(args)...);
        } catch (...) {
            handleUnhandledException(std::current_exception());
        }
    };
}

} // namespace tarsel
