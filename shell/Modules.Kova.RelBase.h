#pragma once
// What the four office reports share: the period with its presets, the issuer (and,
// in 002 and 004, the service) with their look-ups and searches, the status bar, the
// "Visualizar" and "Imprimir" buttons and the run that checks the dates, calls the
// server under the busy overlay, warns of an empty answer and hands the template to
// the view service. Every run is limited to the unit chosen at login.

#include "Core.Common.Types.h"
#include "Core.Views.WebClientBase.h"
#include "PopupDate.h"

#include <QDate>
#include <QVariant>

#include <memory>

class TFiltroPassagem;

namespace Domain::Common::Pesquisa {
class TPesquisa;
}
namespace tarsel::report {
class Report;
}
namespace tarsel::views {
class TFormLayout;
}
namespace tarsel::widgets {
class ButtonEdit;
class DateEdit;
}
class IServicoRest;
class IUsuarioUnidadeRest;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TServico;
class TUsuario;

class TFrmRelBase : public TFrmWebClientBase {
    Q_OBJECT
public:
    ~TFrmRelBase() override;

    // "Visualizar" (tag 0) and "Imprimir" (tag 1).
    void ClickBotoes(int ATag);
    // The report variables: DTINICIAL, DTFINAL, UNIDADE, USUARIO, SERVICO (and what a
    // member adds); an invalid value for other names.
    virtual QVariant GetValue(const QString &VarName) const;

    TUsuario *Usuario() const { return FUsuario; }
    TServico *Servico() const { return FServico; }

    tarsel::widgets::DateEdit *EdtDtInicial = nullptr;
    tarsel::widgets::DateEdit *EdtDtFinal = nullptr;
    TPopupDate *PopDatas = nullptr;
    tarsel::widgets::ButtonEdit *EdtCodUsuario = nullptr;
    QLineEdit *EdtNomeUsuario = nullptr;
    // 002 and 004 only.
    tarsel::widgets::ButtonEdit *EdtCodServico = nullptr;
    QStatusBar *StsPadrao = nullptr;
    QPushButton *BtnVisualizar = nullptr;
    QPushButton *BtnImprimir = nullptr;

protected:
    // The member's preset and whether it has the service field. Its constructor adds
    // its own controls through Layout() from ATopo of FiltrosTopo() down, then calls
    // FinalizarTela with the top of the button row.
    TFrmRelBase(TDateOption APreset, bool AComServico);

    tarsel::views::TFormLayout &Layout() { return *FLayout; }
    int FiltrosTopo() const { return FFiltrosTopo; }
    void FinalizarTela(int ATopoBotoes);

    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

    // Both dates are needed (003, 010), or only without a service (002, 004).
    virtual bool ExigeDatas() const { return !FServico; }
    // Calls the member's contract with the run's filter; the answer goes to the window's
    // bin and to the template. Answers the number of rows.
    virtual int Buscar() = 0;
    virtual tarsel::report::Report &Relatorio() = 0;

    // The period as the filter carries it: a date at midnight, or the zero date.
    static QDateTime Data(const tarsel::widgets::DateEdit *AEdit);
    bool DatasInformadas() const;
    // The period (when both dates are given: with a service and no period the server
    // gets no period), the session's unit, the issuer and the service.
    void PreencherFiltro(TFiltroPassagem &AFiltro) const;
    // The session unit's Id.
    QUuid IdUnidade() const;

private:
    void PesquisarUsuario();
    void BuscarUsuario();
    void MostrarUsuario();
    void PesquisarServico();
    void BuscarServico();
    void MostrarServico();

    std::unique_ptr<tarsel::views::TFormLayout> FLayout;
    int FFiltrosTopo = 0;
    TDateOption FPreset;
    std::unique_ptr<IUsuarioUnidadeRest> FWebServiceUsuarioUnidade;
    std::unique_ptr<IServicoRest> FWebServiceServico;
    std::unique_ptr<Domain::Common::Pesquisa::TPesquisa> FPesquisa;
    TUsuario *FUsuario = nullptr;
    TServico *FServico = nullptr;
    // What a search chose lives in the search's answer.
    std::shared_ptr<TUsuario> FUsuarioPesquisado;
    std::shared_ptr<TServico> FServicoPesquisado;
};
