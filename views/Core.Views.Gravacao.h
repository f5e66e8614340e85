#pragma once
// How a window writes to the server. Every write a window sends goes through Gravar:
//
// - the write returns: Gravar answers TDesfechoGravacao::dgGravada and the window goes on;
// - the server answers with an error (a refusal, a 500): the error travels on to the
//   application-wide handler, which shows the server's message; the window stays open
//   with what was typed and nothing is reloaded;
// - the connection fails after the request may have reached the server: nobody knows
//   whether the write was carried out. The outcome-unknown text is shown and the window
//   never sends that write again from the state it sent it from: it forgets what must not
//   be sent or given back again, then either reloads its record from the server (it stays
//   open on what the server holds) or closes, a modal one with kGravacaoIncerta as its
//   result, so that its caller reloads. A reload that fails closes the window too.
//   Gravar answers TDesfechoGravacao::dgIncerta and the window does nothing more.

#include <QWidget>

#include <functional>

namespace kova {

// exec() of a modal window closed after a write whose outcome is unknown: neither
// confirmed (Accepted) nor given up (Rejected). The caller reloads what it shows.
constexpr int kGravacaoIncerta = 2;

inline bool GravacaoIncerta(int AResultadoExec) { return AResultadoExec == kGravacaoIncerta; }

// What a modal window that writes answers its caller: true only when confirmed.
class TRetornoJanela {
public:
    explicit TRetornoJanela(int AResultadoExec) : FResultado(AResultadoExec) {}
    bool Confirmada() const { return FResultado == 1; }   // QDialog::Accepted
    // Its write's outcome is unknown: the caller reloads before anything else is tried.
    bool Incerta() const { return GravacaoIncerta(FResultado); }
    explicit operator bool() const { return Confirmada(); }

private:
    int FResultado;
};

enum class TDesfechoGravacao { dgGravada, dgIncerta };

// What a window does after a write whose outcome is unknown, in this order.
struct TAposIncerteza {
    // Drops what must not be sent or given back again (a held paper ticket, typed rows).
    std::function<void()> Esquecer;
    // Brings the window's record back from the server; empty: the window closes instead.
    std::function<void()> Recarregar;
};

TDesfechoGravacao Gravar(QWidget *AJanela, const std::function<void()> &AEscrita,
                         const TAposIncerteza &AApos = {});

// A modal window's write whose outcome is unknown closes it: the caller reloads.
inline TDesfechoGravacao GravarOuFechar(QWidget *AJanela, const std::function<void()> &AEscrita,
                                        const std::function<void()> &AEsquecer = {})
{
    return Gravar(AJanela, AEscrita, TAposIncerteza{AEsquecer, {}});
}

} // namespace kova
