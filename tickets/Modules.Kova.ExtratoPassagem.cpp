/*
 * Read-only statement dialog for one ticket. The constructor builds a grid of caption and value
 * label pairs, plus an operations table backed by an EntityListModel. Preencher copies the
 * ticket's fields, its passenger's person data and its operation list into them. Executar creates
 * the dialog, fills it inside a loading scope, shows it modally and frees it on return, and
 * nothing is written back to the ticket.
 */
#include "Modules.Kova.ExtratoPassagem.h"

#include "Core.Common.Components.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Wiring.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Usuario.h"
#include "EntityListModel.h"
#include "Theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <memory>

namespace {

// Returns the full name of the city behind a route city. The result is an empty string when either
// the route city or its city is null, so a ticket without an origin or destination still fills the
// form.
QString NomeCidade(const TCidadeLinha *ACidadeLinha)
{
    const TCidade *cidade = ACidadeLinha ? ACidadeLinha->Cidade() : nullptr;
    return cidade ? cidade->NomeCompleto() : QString();
}

} // namespace

TFrmExtratoPassagem::TFrmExtratoPassagem(QWidget *AOwner) : TFrmBase(AOwner)
{
    setObjectName(QStringLiteral("FrmExtratoPassagem"));
    SetTitle(QStringLiteral("Extrato da Passagem"));
    resize(760, 470);
    BtnMaximize->hide();

    tarsel::views::TFormLayout layout(this);
    // Caption above, value below; four columns per row.
    auto campo = [&](const QString &ACaption, const char *ANome, int AColuna, int ALinha, int ALargura = 170) {
        // Columns are 184 px apart and rows are 46 px apart, starting at (16, 48). For example,
        // column 2, row 1 lands at x = 16 + 2*184 = 384 and y = 48 + 46 = 94.
        const int x = 16 + AColuna * 184;
        const int y = 48 + ALinha * 46;
        layout.Label(ACaption, {x, y, ALargura, 16});
        // The value label sits 16 px under its caption and carries the object name, so it is the
        // label returned and kept in the member.
        QLabel *valor = layout.Label(QString(), {x, y + 16, ALargura, 22}, nullptr, ANome);
        valor->setFont(tarsel::theme::UiFont(14, true));
        // Plain text keeps ticket and passenger data from being read as rich-text markup.
        valor->setTextFormat(Qt::PlainText);
        return valor;
    };
    LblNumero = campo(QStringLiteral("Bilhete"), "LblNumero", 0, 0);
    LblLocalizador = campo(QStringLiteral("Localizador"), "LblLocalizador", 1, 0);
    LblPoltrona = campo(QStringLiteral("N.º Poltrona"), "LblPoltrona", 2, 0);
    LblTipoPassagem = campo(QStringLiteral("Tipo de Passagem"), "LblTipoPassagem", 3, 0);
    LblOrigem = campo(QStringLiteral("Origem"), "LblOrigem", 0, 1);
    LblDestino = campo(QStringLiteral("Destino"), "LblDestino", 1, 1);
    LblDtEmbarque = campo(QStringLiteral("Dt. de Embarque"), "LblDtEmbarque", 2, 1);
    LblHoraEmbarque = campo(QStringLiteral("Horário de Embarque"), "LblHoraEmbarque", 3, 1);
    LblValorTotal = campo(QStringLiteral("Valor Total"), "LblValorTotal", 0, 2);
    LblBox = campo(QStringLiteral("Box"), "LblBox", 1, 2);
    // Wide fields span two columns: 354 = 2*170 + the 14 px gap between columns.
    LblPassageiro = campo(QStringLiteral("Passageiro"), "LblPassageiro", 0, 3, 354);
    LblDocumento = campo(QStringLiteral("Documento"), "LblDocumento", 2, 3);
    LblTelefone = campo(QStringLiteral("Telefone"), "LblTelefone", 3, 3);
    LblEmail = campo(QStringLiteral("E-mail"), "LblEmail", 0, 4, 354);

    using TColuna = tarsel::widgets::EntityListModel::Column;
    using TFormato = tarsel::widgets::EntityListModel::Format;
    // The model is parented to the dialog. Each column names a property path on the operation
    // objects, such as Usuario.Nome, with its header, width and format.
    FModelOperacoes = new tarsel::widgets::EntityListModel(this);
    FModelOperacoes->addColumn(TColuna{QStringLiteral("DescricaoTipo"), QStringLiteral("Operação"), 130, TFormato::Text, {}, false});
    FModelOperacoes->addColumn(TColuna{QStringLiteral("Data"), QStringLiteral("Data"), 120, TFormato::DateTime, {}, false});
    FModelOperacoes->addColumn(TColuna{QStringLiteral("ValorTaxa"), QStringLiteral("Valor da Taxa"), 90, TFormato::Money, {}, false});
    FModelOperacoes->addColumn(TColuna{QStringLiteral("Usuario.Nome"), QStringLiteral("Usuário"), 120, TFormato::Text, {}, false});
    // A unit's name ("RODOVIARIA DE BELO HORIZONTE") whole.
    FModelOperacoes->addColumn(TColuna{QStringLiteral("Unidade.Nome"), QStringLiteral("Unidade"), 180, TFormato::Text, {}, false});
    // Width 0 leaves this column to the stretched last section.
    FModelOperacoes->addColumn(TColuna{QStringLiteral("Obs"), QStringLiteral("Mais detalhes"), 0, TFormato::Text, {}, false});
    GrdOperacoes = layout.Add<QTableView>("GrdOperacoes", {16, 286, 728, 130});
    GrdOperacoes->setModel(FModelOperacoes);
    GrdOperacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdOperacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdOperacoes->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdOperacoes->verticalHeader()->hide();
    GrdOperacoes->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    GrdOperacoes->horizontalHeader()->setStretchLastSection(true);
    // Only positive widths are applied, and the last section stretches to fill what remains.
    for (int c = 0; c < FModelOperacoes->columnCount(); ++c)
        if (FModelOperacoes->column(c).width > 0)
            GrdOperacoes->setColumnWidth(c, FModelOperacoes->column(c).width);

    BtnOk = layout.Button("BtnOk", QStringLiteral("&Ok"), {649, 426, 95, 30});
    // The icon is skipped when CommonComponents is null.
    if (CommonComponents)
        BtnOk->setIcon(CommonComponents->ImgList16x16.Icon(QStringLiteral("ok")));
    tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { accept(); });
    layout.FinishTabOrder();
}

TFrmExtratoPassagem::~TFrmExtratoPassagem() = default;

void TFrmExtratoPassagem::Preencher(TPassagem *APassagem)
{
    // Dates and times use the Brazilian Portuguese locale with explicit patterns, so they read the
    // same on any machine locale.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    LblNumero->setText(QString::number(APassagem->Numero()));
    LblLocalizador->setText(APassagem->Localizador());
    LblPoltrona->setText(QString::number(APassagem->NumAssento()));
    LblTipoPassagem->setText(APassagem->DescricaoTipo());
    LblOrigem->setText(NomeCidade(APassagem->Origem()));
    LblDestino->setText(NomeCidade(APassagem->Destino()));
    LblDtEmbarque->setText(br.toString(APassagem->DtEmbarque().date(), QStringLiteral("dd/MM/yyyy")));
    // The time shows as, for example, 14:30H.
    LblHoraEmbarque->setText(br.toString(APassagem->DtEmbarque().time(), QStringLiteral("HH:mm")) + QLatin1Char('H'));
    LblValorTotal->setText(tarsel::formatCurrency(APassagem->ValorTotal()));
    // A box number of 0 shows as a dash instead of the digit.
    LblBox->setText(APassagem->NumBox() == 0 ? QStringLiteral("-") : QString::number(APassagem->NumBox()));

    // The passenger and the person may both be missing. The four person labels are then set empty
    // rather than left with earlier text.
    const TPassageiro *passageiro = APassagem->Passageiro();
    const TPessoa *pessoa = passageiro ? passageiro->Pessoa() : nullptr;
    LblPassageiro->setText(pessoa ? pessoa->Nome() : QString());
    LblDocumento->setText(pessoa ? pessoa->RgIe() : QString());
    LblTelefone->setText(pessoa ? pessoa->Fone() : QString());
    LblEmail->setText(pessoa ? pessoa->Email() : QString());

    // The grid is given the objects of the ticket's operation list, in the order that list returns
    // them.
    FModelOperacoes->setObjects(APassagem->Operacoes()->Objects());
}

void TFrmExtratoPassagem::Executar(TPassagem *Passagem)
{
    // The form is owned by a unique_ptr, so the window is freed when Executar returns.
    std::unique_ptr<TFrmExtratoPassagem> form(TFrmBase::CreateForm<TFrmExtratoPassagem>());
    {
        // The scope ends at the closing brace, before exec(), so the loading indicator covers only
        // the filling and not the modal loop.
        TLoadingScope carregando(QStringLiteral("Carregando visualização..."));
        // A null ticket still opens the dialog, with every value label empty.
        if (Passagem)
            form->Preencher(Passagem);
    }
    form->exec();
}
