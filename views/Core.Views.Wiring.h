#pragma once
// How a window's controls reach its handlers, keep the busy overlay honest and take
// what the server returned. Every window uses these three and nothing hand-made:
//
//   tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
//
//   void TFrmX::Carregar()
//   {
//       TLoadingScope carregando(QStringLiteral("Carregando dados. Aguarde..."));
//       FItens = Factory()->Adopt(FWebServiceX->Buscar());
//   }   // overlay closed here, also when Buscar raised
//
// An exception that escapes a handler (the silent abort included) goes to the
// application-wide handler exactly once, where it was connected; nothing crosses Qt's
// event dispatch.

#include "ExceptionGuard.h"

#include <QObject>
#include <QString>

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

// The busy overlay of the view service for as long as the scope lasts. It closes on
// every exit, before the error that ended the scope is shown; Close() ends it early,
// before a message of the scope's own.
class TLoadingScope {
public:
    // On the active window (StartLoading) or in a window of its own (StartFormLoading).
    enum class TKind { Window, Form };
    explicit TLoadingScope(const QString &AMessageText, TKind AKind = TKind::Window);
    ~TLoadingScope();
    TLoadingScope(const TLoadingScope &) = delete;
    TLoadingScope &operator=(const TLoadingScope &) = delete;

    void Close();

private:
    TKind FKind;
    bool FOpen = true;
};
