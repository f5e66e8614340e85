#pragma once
// The small borderless card the service map pops up above a seat, one card per ticket
// on it. Modeless; it tells the map which ticket is current through a callback, fades
// away by itself after 15 seconds, closes as soon as it loses the activation, and frees
// itself.
//
//   TFrmDetalhesPassagens::Mostrar(ponto, passagens, [this](TPassagem *p) { ... }, idPadrao);

#include "Core.Views.WebClientBase.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QPoint>
#include <QUuid>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class IPassagemRest;
class TPassagem;

using TSelecionarPassagemEvent = std::function<void(TPassagem *Passagem)>;

class TFrmDetalhesPassagens : public TFrmWebClientBase {
    Q_OBJECT
public:
    // One card.
    struct TCartao {
        QString Passageiro;
        QString Trajeto;
        QString Localizador;
        qint64 Numero = 0;
        QString Emissor;
        QDateTime Data;
        QString Tipo;
        QUuid Id;
    };

    static constexpr int IntervaloFechar = 15000;
    static constexpr int TempoFade = 80;

    explicit TFrmDetalhesPassagens(QWidget *AOwner = nullptr);
    ~TFrmDetalhesPassagens() override;

    // Shows the pop-up modeless and returns at once: its left edge at Posicao's X, its
    // bottom edge 4 pixels above Posicao's Y (screen coordinates). The list is not
    // owned and must outlive the pop-up; the callback gets tickets of that list.
    // Returns the pop-up (it frees itself when it closes).
    static TFrmDetalhesPassagens *Mostrar(const QPoint &Posicao, const QList<TPassagem *> &ListaPassagens,
                                          TSelecionarPassagemEvent EventoSelecionarPassagem,
                                          const QUuid &IdPassagemPadrao);

    // The close timer's interval and the fade's tick of the pop-ups made from now on
    // (tests change them); negative restores the default.
    static void SetIntervaloFechar(int AMilissegundos);
    static void SetIntervaloAnimacao(int AMilissegundos);

    void Preencher(const QList<TPassagem *> &AListaPassagens);
    const QList<TCartao> &Cartoes() const { return FCartoes; }
    int CartaoAtual() const { return FAtual; }
    void SetCartaoAtual(int AIndice);
    int Opacidade() const { return FOpacidade; }
    QTimer *TmrFechar = nullptr;
    QTimer *TmrAnimacao = nullptr;

    void BtnVoltarClick();
    void BtnAvancarClick();
    void BtnMaisInformacoesClick();
    void ManterVisivel();

    QFrame *PnlCartao = nullptr;
    QLabel *LblPosicao = nullptr;
    QLabel *LblPassageiro = nullptr;
    QLabel *LblTrajeto = nullptr;
    QLabel *LblLocalizador = nullptr;
    QLabel *LblNumero = nullptr;
    QLabel *LblEmissor = nullptr;
    QLabel *LblData = nullptr;
    QLabel *LblTipo = nullptr;
    QPushButton *BtnVoltar = nullptr;
    QPushButton *BtnAvancar = nullptr;
    QPushButton *BtnMaisInformacoes = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void changeEvent(QEvent *AEvent) override;
    void FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void CartaoAlterado();
    void TmrFecharTimer();
    void TmrAnimacaoTimer();
    void SetOpacidade(int AValue);
    // The window it was shown over stopped being the agent's: the pop-up goes (at once,
    // AJa, when another window covers it).
    void DonoDeixado(bool AJa = false);

    std::unique_ptr<IPassagemRest> FWebServicePassagem;
    // The window that was active when the pop-up showed; it keeps the keys.
    QPointer<QWidget> FDono;
    QList<TPassagem *> FListaPassagens;
    QList<TCartao> FCartoes;
    int FAtual = -1;
    TSelecionarPassagemEvent FOnSelecionarPassagem;
    QUuid FUltimaPassagemSelecionada;
    QUuid FIdPassagemPadrao;
    bool FSelecionarPassagem = false;
    bool FExtratoAberto = false;
    bool FFecharAposExtrato = false;
    int FOpacidade = 255;
    int FPassoFade = 3;
};
