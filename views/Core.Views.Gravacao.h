#pragma once
// How a window writes to the server. Every write a window sends goes through Gravar:
//
// - the write returns: the window is in the written state and runs what follows it (its
//   reload, the documents it offers, its closing) under a guard. When that fails, the
//   failure is shown as any other and the window leaves the state it wrote from, so that
//   nothing of it is sent again: it reloads its record from the server (it stays open on
//   what the server holds) or closes as saved, a modal one with kGravadaInterrompida as its
//   result, so that its caller reloads. A reload that fails closes the window too.
//   Gravar answers TDesfechoGravacao::dgGravada either way;
// - the server answers with an error (a refusal, a 500): the error travels on to the
//   application-wide handler, which shows the server's message; the window stays open
//   with what was typed and nothing is reloaded;
// - the connection fails after the request may have reached the server: nobody knows
//   whether the write was carried out. The outcome-unknown text is shown and the window
//   never sends that write again from the state it sent it from: it forgets what must not
//   be sent or given back again, then either reloads its record from the server or closes,
//   a modal one with kGravacaoIncerta as its result, so that its caller reloads. A reload
//   that fails closes the window too. Gravar answers TDesfechoGravacao::dgIncerta and the
//   window does nothing more.
//
// A caller that goes on from a modal window's write (it reloads, offers documents) runs that
// through Seguir, under the same guard.

#include <QWidget>

#include <functional>

namespace kova {

// exec() of a modal window closed after a write whose outcome is unknown: neither
// confirmed (Accepted) nor given up (Rejected). The caller reloads what it shows.
constexpr int kGravacaoIncerta = 2;

// exec() of a modal window closed as saved because what followed its write failed: the
// write went through, the window's reload or documents did not. The caller reloads.
constexpr int kGravadaInterrompida = 3;

inline bool GravacaoIncerta(int AResultadoExec) { return AResultadoExec == kGravacaoIncerta; }

// What a modal window that writes answers its caller: true only when confirmed.
class TRetornoJanela {
public:
    explicit TRetornoJanela(int AResultadoExec) : FResultado(AResultadoExec) {}
    // Its write went through (QDialog::Accepted, or closed as saved).
    bool Confirmada() const { return FResultado == 1 || Interrompida(); }
    // Its write's outcome is unknown: the caller reloads before anything else is tried.
    bool Incerta() const { return GravacaoIncerta(FResultado); }
    // Saved, but what followed the write failed: the caller reloads what it shows.
    bool Interrompida() const { return FResultado == kGravadaInterrompida; }
    // The caller shows the server's state again before anything else.
    bool Recarregar() const { return Incerta() || Interrompida(); }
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
    // Also what a window in the written state does when what follows its write fails.
    std::function<void()> Recarregar;
};

TDesfechoGravacao Gravar(QWidget *AJanela, const std::function<void()> &AEscrita,
                         const TAposIncerteza &AApos = {});

// The write, then, once it went through, ASeguimento in the written state.
TDesfechoGravacao Gravar(QWidget *AJanela, const std::function<void()> &AEscrita,
                         const std::function<void()> &ASeguimento, const TAposIncerteza &AApos = {});

// What follows a write that went through, in the written state: a failure in it is shown,
// then the window reloads (ARecarregar) or, without a reload or when that fails too, closes
// as saved. False when it failed.
bool Seguir(QWidget *AJanela, const std::function<void()> &ASeguimento,
            const std::function<void()> &ARecarregar = {});

// A modal window's write whose outcome is unknown closes it: the caller reloads.
inline TDesfechoGravacao GravarOuFechar(QWidget *AJanela, const std::function<void()> &AEscrita,
                                        const std::function<void()> &AEsquecer = {})
{
    return Gravar(AJanela, AEscrita, TAposIncerteza{AEsquecer, {}});
}

} // namespace kova
