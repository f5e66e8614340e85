#pragma once
// The paper ticket a counter window holds while it sells on its unit's ticket stock (the
// ticket form, the rebooking form). While held the server counts the ticket as in use;
// the window gives it back when it lets it go, voids it, or hands it to the operation it
// records. Holding and giving back are writes of their own: after a lost answer the
// window neither sells on that ticket nor gives it back, and it closes as uncertain
// (kova::kGravacaoIncerta) so that its caller reloads. No widget: the window answers
// through TJanelaBilhete.
//
//   TJanelaBilhete janela;
//   janela.Janela = this;
//   janela.Linha = [this] { return FServico->IdLinha(); };
//   janela.TipoBloco = [this] { return GetTipoBloco(); };
//   janela.MostrarNumero = [this](const QString &ANumero) { EdtNumeroPassagem->setText(ANumero); };
//   ...
//   FBilhete = std::make_unique<TBilheteEmUso>(FWebServiceBilhete.get(), Factory(), std::move(janela));
//   // when shown:
//   FBilhete->Configurar(utilizaBloco, operacaoComBilhete);
//   FBilhete->Buscar();

#include "Core.Views.Gravacao.h"

#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>

class IBilheteBlocoRest;
class QDialog;
class TBilheteBloco;
class TObjectFactory;

enum class TTipoBlocoPassagem : quint8;

// What the holder asks of its window.
struct TJanelaBilhete {
    // Closed after a lost answer (kGravacaoIncerta) and when the agent gives up on a unit
    // with no ticket left.
    QDialog *Janela = nullptr;
    // The line of the service the ticket is for, and the kind of block it comes from.
    std::function<QUuid()> Linha;
    std::function<TTipoBlocoPassagem()> TipoBloco;
    // Shows the held ticket's number; "0" while none is held.
    std::function<void(const QString &)> MostrarNumero;
    // "Emitir passagem posteriormente": whether it can be used now, and marking it.
    std::function<bool()> EmissaoPosteriorHabilitada;
    std::function<void()> MarcarEmissaoPosterior;
    // No ticket left and no later issue: the rebooking form closes; the ticket form only
    // ends the current action (which closes it while it is being shown).
    bool FecharSemBilhete = false;
};

class TBilheteEmUso {
public:
    TBilheteEmUso(IBilheteBlocoRest *AWebService, TObjectFactory *AFactory, TJanelaBilhete AJanela);

    // Whether the unit sells on ticket stock ("TIPOBILHETEPASSAGEM" is "BLOCO") and whether
    // the window's operation takes a ticket. Without stock nothing is ever held.
    void Configurar(bool AUtilizaBloco, bool AOperacaoComBilhete);
    bool UtilizaBloco() const { return FUtilizaBloco; }

    TBilheteBloco *Bilhete() const { return FBilhete; }
    // The kind the held ticket was asked for.
    TTipoBlocoPassagem TipoBloco() const { return FTipo; }

    // Takes the next ticket of the window's line and kind and holds it. None left: with
    // later issue the agent may choose it (Yes marks it; No closes the window and ends
    // the action); without, a warning and the action ends (see FecharSemBilhete). A lost
    // answer to the hold ends the action too, the window closing as uncertain.
    void Buscar();
    // Gives the held ticket back (nothing when none is held). Refused: still held. Lost
    // answer: not held, not sent again; the window closes as uncertain and the action ends.
    void Estornar();
    // Gives the held ticket back and takes the next (a type change, a full discount).
    void Trocar();
    // Voids the held ticket for the reason the agent types, then takes the next one.
    void Inutilizar();
    // The window ends without recording: the held ticket goes back. A refusal is shown
    // and the window closes all the same; true when the answer was lost (the window's
    // result is then kGravacaoIncerta). Nothing is held afterwards.
    bool EstornarAoFechar();
    // Lets the ticket go without giving it back: it belongs to the operation recorded, or
    // to a write whose outcome is unknown.
    void Liberar();

private:
    void MostrarNumero(const QString &ANumero) const;
    [[noreturn]] void FecharIncerta() const;
    [[noreturn]] void Desistir() const;

    IBilheteBlocoRest *FWebService;
    TObjectFactory *FFactory;
    TJanelaBilhete FJanela;
    QPointer<QDialog> FDialogo;
    bool FUtilizaBloco = false;
    bool FOperacaoComBilhete = false;
    TBilheteBloco *FBilhete = nullptr;
    TTipoBlocoPassagem FTipo{};
};
