/*
 * Modal dialog that picks a company unit by typing its code or through the search. FUnidade is the
 * unit shown. A unit looked up by code is owned by the form's Factory, while one chosen in the
 * search is held by FUnidadePesquisada. The lookup by code resets FUnidadePesquisada, so which
 * holder is set tells Selecionar where the unit lives. Selecionar runs the dialog and moves or
 * copies the chosen unit into the caller's factory before the dialog is freed.
 */
#include "Modules.Kova.SelecionarUnidade.h"
#include "Core.Views.Layout.h"

#include "Core.Views.Wiring.h"
#include "ButtonEdit.h"
#include "Core.Common.Components.h"
#include "Core.Common.Factory.h"
#include "Core.Views.Api.h"
#include "Domain.Common.Pesquisa.h"
#include "Domain.Model.Empresa.h"
#include "ExceptionGuard.h"
#include "Framework.Common.Utils.h"
#include "Rest.Empresa.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

TFrmSelecionarUnidade::TFrmSelecionarUnidade(tarsel::xdata::XDataClient *AXDataClient)
    : TFrmWebClientBase(AXDataClient)
{
    setObjectName(QStringLiteral("FrmSelecionarUnidade"));
    setWindowTitle(QStringLiteral("Selecionar Unidade"));
    resize(420, 170);
    BtnMaximize->hide();

    QWidget *area = ClientArea();
    LblUnidade = new QLabel(QStringLiteral("*Unidade"), area);
    LblUnidade->setObjectName(QStringLiteral("LblUnidade"));
    LblUnidade->move(16, 14);

    // Its button, and F2 in it, open the search of units.
    EdtCodUnidade = new tarsel::widgets::ButtonEdit(area);
    EdtCodUnidade->setObjectName(QStringLiteral("EdtCodUnidade"));
    // Codes have at most 5 characters.
    EdtCodUnidade->setMaxLength(5);
    EdtCodUnidade->setGeometry(16, 32, 90, 26);
    // Lets eventFilter see this field's focus-in and show the F2 hint.
    EdtCodUnidade->installEventFilter(this);
    // Leaving the field looks the typed code up; after a search, the check in PesquisarUnidade
    // turns this into no request.
    tarsel::views::Connect(EdtCodUnidade, &tarsel::widgets::LineEdit::exited, this,
                           [this] { PesquisarUnidade(EdtCodUnidade->text()); });
    tarsel::views::Connect(EdtCodUnidade, &QLineEdit::returnPressed, this, [this] { EdtCodUnidadeEnter(); });
    // Only the button with index 0 opens the search.
    tarsel::views::Connect(EdtCodUnidade, &tarsel::widgets::ButtonEdit::buttonClicked, this, [this](int AIndex) {
        if (AIndex == 0)
            EdtCodUnidadePesquisar();
    });

    EdtNomeUnidade = new QLineEdit(area);
    EdtNomeUnidade->setObjectName(QStringLiteral("EdtNomeUnidade"));
    EdtNomeUnidade->setGeometry(112, 32, 290, 26);
    EdtNomeUnidade->setEnabled(false);

    BtnOk = new QPushButton(QStringLiteral("&Ok"), area);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(206, 72, 95, 30);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), area);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setGeometry(307, 72, 95, 30);
    tarsel::views::SetOkCancelIcons(BtnOk, BtnCancelar);
    tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    tarsel::views::Connect(BtnCancelar, &QPushButton::clicked, this, [this] { reject(); });

    StsPadrao = new QStatusBar(area);
    StsPadrao->setObjectName(QStringLiteral("StsPadrao"));
    StsPadrao->setSizeGripEnabled(false);
    StsPadrao->setGeometry(0, 112, 420, 22);

    setTabOrder(EdtCodUnidade, BtnOk);
    setTabOrder(BtnOk, BtnCancelar);

    FWebServiceUnidade = std::make_unique<IUnidadeEmpresaRest>(GetXDataClient());
    FPesquisa = std::make_unique<Domain::Common::Pesquisa::TPesquisa>(GetXDataClient());
}

TFrmSelecionarUnidade::~TFrmSelecionarUnidade() = default;

bool TFrmSelecionarUnidade::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == EdtCodUnidade && AEvent->type() == QEvent::FocusIn)
        StsPadrao->showMessage(QStringLiteral("F2 - Pesquisa"));
    // The event always reaches the base, whose answer is returned; showing the hint never stops
    // it.
    return TFrmWebClientBase::eventFilter(AWatched, AEvent);
}

void TFrmSelecionarUnidade::LimparCampos()
{
    // Clearing the fields forgets the unit too: what OK returns is what is shown.
    FUnidade = nullptr;
    FUnidadePesquisada.reset();
    EdtCodUnidade->clear();
    EdtNomeUnidade->clear();
}

void TFrmSelecionarUnidade::PesquisarUnidade(const QString &ACodigo)
{
    // An empty code forgets the unit from either path and clears the name.
    if (ACodigo.isEmpty()) {
        FUnidade = nullptr;
        FUnidadePesquisada.reset();
        EdtNomeUnidade->clear();
        return;
    }
    // The unit chosen in the search is the one shown: nothing to look up again.
    if (FUnidadePesquisada && FUnidade == FUnidadePesquisada.get() && ACodigo == FUnidade->Codigo())
        return;
    auto resposta = FWebServiceUnidade->BuscarPorCodigo(ACodigo);
    // The answer's graph moves into the form's Factory, which owns the unit from here on; the
    // pointer is null when no unit has the code.
    TUnidadeEmpresa *unidade = Factory()->AddGraphRoot<TUnidadeEmpresa>(resposta.takeGraph());
    if (!unidade) {
        LimparCampos();
        return;
    }
    if (unidade->Situacao() != TSituacaoPadrao::spAtivo) {
        LimparCampos();
        ViewApi()->ShowMessage(QStringLiteral("Esta unidade não está ativa"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, TMessageButton::mbOk, true);
    }
    FUnidade = unidade;
    // The shown unit now lives in the Factory, so the searched one is released; Selecionar then
    // finds the unit with IsAdded.
    FUnidadePesquisada.reset();
    EdtCodUnidade->setText(unidade->Codigo());
    EdtNomeUnidade->setText(unidade->Nome());
}

void TFrmSelecionarUnidade::EdtCodUnidadePesquisar()
{
    // The shared_ptr is kept in FUnidadePesquisada so that FUnidade, a plain pointer into it,
    // stays valid while the dialog lives.
    std::shared_ptr<TUnidadeEmpresa> unidade = FPesquisa->PesquisarUnidade(true);
    if (!unidade) {
        LimparCampos();
        return;
    }
    FUnidadePesquisada = unidade;
    FUnidade = unidade.get();
    EdtCodUnidade->setText(unidade->Codigo());
    EdtNomeUnidade->setText(unidade->Nome());
    // When focus leaves the field again, exited passes the same code and PesquisarUnidade returns
    // at once.
    EdtCodUnidade->setFocus(Qt::OtherFocusReason);
}

void TFrmSelecionarUnidade::EdtCodUnidadeEnter()
{
    const QString codigo = EdtCodUnidade->text();
    if (FUnidade && codigo == FUnidade->Codigo())
        BtnOkClick();
    PesquisarUnidade(codigo);
}

void TFrmSelecionarUnidade::BtnOkClick()
{
    if (!FUnidade)
        ViewApi()->ShowMessage(EdtCodUnidade, QStringLiteral("Informe a unidade"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, true);
    accept();
}

TUnidadeEmpresa *TFrmSelecionarUnidade::Selecionar(tarsel::xdata::XDataClient *XDataClient, TObjectFactory &ADestino)
{
    // The unique_ptr frees the dialog when Selecionar returns, so the unit must leave the dialog
    // first.
    std::unique_ptr<TFrmSelecionarUnidade> dialog(TFrmBase::CreateForm<TFrmSelecionarUnidade>(XDataClient));
    // Cancel, or OK with no unit, returns null and moves nothing.
    if (dialog->exec() != QDialog::Accepted || !dialog->Unidade())
        return nullptr;
    TUnidadeEmpresa *unidade = dialog->Unidade();
    // Looked up by code: the unit's graph moves to ADestino and the same pointer is returned.
    if (dialog->Factory()->IsAdded(unidade)) {
        dialog->Factory()->TakeGraph(unidade, ADestino);
        return unidade;
    }
    // Chosen in the search: a copy of its own for the destination.
    TUnidadeEmpresa *copia = TUtils::Clone(unidade);
    // ADestino owns the copy; the original stays with the dialog's search result.
    ADestino.AddObject(copia);
    return copia;
}
