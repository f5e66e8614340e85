#pragma once
// How a window's controls reach its handlers; every window uses this and nothing
// hand-made:
//
//   tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
//
// An exception that escapes a handler (the silent abort included) goes to the
// application-wide handler exactly once, where it was connected; nothing crosses Qt's
// event dispatch. (Loads run in a TLoadingScope, Core.Views.Loading.h.)

#include "ExceptionGuard.h"

#include <QObject>

#include <type_traits>
#include <utility>

namespace tarsel::views {

namespace detail {

// Calls the handler with the signal's arguments when it takes them, without otherwise.
template<class F, class... Args>
void invokeHandler(F &AHandler, Args &&...AArgs)
{
    if constexpr (std::is_invocable_v<F &, Args...>)
        AHandler(std::forward<Args>(AArgs)...);
    else
        AHandler();
}

} // namespace detail

// Connects a signal to a handler run in AContext's thread while AContext lives.
template<class Sender, class Signal, class Handler>
QMetaObject::Connection Connect(const Sender *ASender, Signal ASignal, const QObject *AContext, Handler AHandler,
                                Qt::ConnectionType AType = Qt::AutoConnection)
{
    return QObject::connect(
        ASender, ASignal, AContext,
        [handler = std::move(AHandler)](auto &&...AArgs) mutable noexcept {
            try {
                detail::invokeHandler(handler, std::forward<decltype(AArgs)>(AArgs)...);
            } catch (...) {
                tarsel::handleUnhandledException(std::current_exception());
            }
        },
        AType);
}

// Runs a handler called from an event filter, an event handler or a callback of our
// own, with the same routing of what escapes as Connect.
template<class F>
void Guard(F &&AHandler) noexcept
{
    try {
        std::forward<F>(AHandler)();
    } catch (...) {
        tarsel::handleUnhandledException(std::current_exception());
    }
}

} // namespace tarsel::views
