#pragma once
// Volume movement by locator: embarking volumes on a freight, unloading them at the
// unit's city, reversing an embark and delivering them to a receiver. The agent marks
// volumes and finishes, or reads locators one by one with the optical reader, each
// reading being sent at once.

#include "Core.Views.WebClientBase.h"
#include "Domain.Model.Encomenda.h"
#include "Core.Views.Gravacao.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>

namespace Domain::Common::Pesquisa {
class TPesquisa;
}
namespace tarsel::widgets {
class LineEdit;
class MemTableModel;
class ToggleSwitch;
} // namespace tarsel::widgets
class IEncomendaRest;
class IItemEncomendaRest;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TCliente;
class TEncomenda;
class TFrete;
class TItemEncomenda;

class TFrmMovItens : public TFrmWebClientBase {
    Q_OBJECT
public:
    explicit TFrmMovItens(QWidget *AOwner = nullptr);
    ~TFrmMovItens() override;

    // Each ends True when the window closed with OK (something was moved), and Incerta()
    // when a movement's outcome was unknown.
    static kova::TRetornoJanela EmbarcarVolumes(const QUuid &AIdCidadeUnidade);
    static kova::TRetornoJanela DesembarcarVolumes(const QUuid &AIdCidadeUnidade);
    static kova::TRetornoJanela EstornarEmbarque(const QUuid &AIdCidadeUnidade);
    // The parcel and the volumes stay the caller's; only those awaiting delivery show.
    static kova::TRetornoJanela EntregarVolumes(TEncomenda *AEncomenda, const QList<TItemEncomenda *> &AItens);

    void SetOperacao(TTipoOperacaoItemEncomenda AValue) { FOperacao = AValue; }
    TTipoOperacaoItemEncomenda Operacao() const { return FOperacao; }
    void SetIdCidadeUnidade(const QUuid &AValue) { FIdCidadeUnidade = AValue; }

    // Grid rows: parcels at the top level; under each, a caption row and its volumes
    // (the locator, with the mark box, in the first column).
    static constexpr int RoleTipoLinha = Qt::UserRole + 1; // 0 parcel, 1 caption, 2 volume
    static constexpr int RoleId = Qt::UserRole + 2;        // the parcel's or the volume's Id

    QTreeWidget *GrdEncomendas = nullptr;
    tarsel::widgets::ToggleSwitch *TgsUsarLeitor = nullptr;
    tarsel::widgets::LineEdit *EdtLocalizador = nullptr;
    QPushButton *BtnFinalizar = nullptr;
    QTimer *TmrCarregarEncomendas = nullptr;
    // The volumes shown, with the mark column Chk.
    tarsel::widgets::MemTableModel *MtbItens = nullptr;

    void reject() override;

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    static kova::TRetornoJanela Executar(TTipoOperacaoItemEncomenda AOperacao, const QUuid &AIdCidadeUnidade, const QString &ATitulo);

    void TmrCarregarEncomendasTimer();
    void TgsUsarLeitorPropertiesEditValueChanged();
    void EdtLocalizadorKeyDown();
    void BtnFinalizarClick();
    void GrdEncomendasItemChanged(QTreeWidgetItem *AItem, int AColumn);

    void CarregarItens();
    void ExibirEncomendas();
    void RemoverVolume(int ARow);
    int LinhaDoVolume(const QUuid &AId) const;
    // The operation's call for one volume; false when its outcome is unknown: AEsquecer
    // has taken the volume out of what can be sent again and the window closed as
    // uncertain.
    bool Movimentar(qint64 ALocalizador, const std::function<void()> &AEsquecer);
    // After a delivery: the receipt term of the parcel, reloaded with its delivered volumes.
    void OferecerTermoRecebimento();
    // The parcel of the current row; the one given when no row is current (its last
    // volume was read).
    TEncomenda *EncomendaAtual() const;
    void Fechar(QDialog::DialogCode ACode);

    std::unique_ptr<IEncomendaRest> FWebServiceEncomenda;
    std::unique_ptr<IItemEncomendaRest> FWebServiceItemEncomenda;
    std::shared_ptr<TFrete> FFrete;
    QList<TEncomenda *> FListaEncomendas;
    QList<TItemEncomenda *> FListaItens;
    TTipoOperacaoItemEncomenda FOperacao = TTipoOperacaoItemEncomenda::oieEmbarque;
    std::shared_ptr<TCliente> FRecebedor;
    QUuid FIdCidadeUnidade;
    std::unique_ptr<Domain::Common::Pesquisa::TPesquisa> FPesquisa;
    // A movement reached the server: closing reports it, so the caller reloads.
    bool FMovimentou = false;
    // A movement's outcome is unknown: closing says so, and the caller reloads.
    bool FIncerto = false;
    bool FExibindo = false;
    QSet<QUuid> FEncomendasRemovidas;
};
