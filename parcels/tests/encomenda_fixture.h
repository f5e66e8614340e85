#pragma once
// What the parcel form's tests share: the client windows' fixture over demo data with
// two extra parcels whose volumes carry amounts beyond the cent, questions answered in
// turn, the form opened as the parcel manager opens it, and the volume entry typed.

#include "ButtonEdit.h"
#include "DecimalEdit.h"
#include "Domain.Model.Encomenda.h"
#include "EntityListModel.h"
#include "LineEdit.h"
#include "LookupCombo.h"
#include "Modules.Kova.Encomenda.h"
#include "Modules.Kova.ItemEncomenda.h"
#include "Rest.Encomenda.h"
#include "ToggleSwitch.h"
#include "clientes_fixture.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace encomendas {

// Keys of demo entities that the extra parcels and the added city point at. kOutraSaoPaulo is not
// in the demo file; DadosComEncomendas adds it.
inline constexpr char kEmpresa25[] = "7F2026A1-6C83-954C-D708-AD78CEBB7E34";
inline constexpr char kSaoPaulo[] = "A5E82B4D-CB68-7909-CF0D-FEA855FB4014";
inline constexpr char kBeloHorizonte[] = "A5F188C6-AE9E-CB39-D955-8F618F7EAC48";
inline constexpr char kOutraSaoPaulo[] = "C0000000-0000-4000-8000-000000000001";
inline constexpr char kMinasGerais[] = "D5721055-CF36-9EDE-228D-1FE4599F4C7C";
inline constexpr char kClienteMaria[] = "2D4AE1C1-AC72-5CB9-88B4-905E40354610";
// Paid in part: 120.00, 50.00 paid in cash, its one volume in transit.
inline constexpr char kEncomendaParcial[] = "42FDA561-752E-589C-9CAF-C2F77AC1146F";
// The cash payment of 50.00 on kEncomendaParcial.
inline constexpr char kPagtoParcial[] = "B4ED6C19-05AE-5E13-9C59-3DC12C11AA66";
// Extra parcels, nothing paid: volumes of 10.125 and 10.135; of 0.005, 0.015 and 0.025.
inline constexpr char kEncomendaTres[] = "E0000000-0000-4000-8000-000000000001";
inline constexpr char kEncomendaMeios[] = "E0000000-0000-4000-8000-000000000002";

// A "Postado" volume with no invoice value. AId must not repeat among the ItemEncomenda rows.
inline QJsonObject Volume(const QString &AId, const char *AEncomenda, qint64 ALocalizador, double AValor)
{
    return QJsonObject{{"Id", AId},           {"Encomenda", AEncomenda}, {"Localizador", ALocalizador},
                       {"Descricao", "CAIXA"}, {"ValorNf", 0},           {"Valor", AValor},
                       {"Situacao", "Postado"}, {"NumNota", 0}};
}

// A parcel from client José to kClienteMaria, from kSaoPaulo to kBeloHorizonte, nothing paid.
// AValor is stored as given and not summed from the volumes: 10.125 + 10.135 = 20.26, but 0.005 +
// 0.015 + 0.025 = 0.045 is stored as 0.04.
inline QJsonObject Encomenda(const char *AId, qint64 ADespacho, double AValor)
{
    return QJsonObject{{"Id", AId},
                       {"Empresa", kEmpresa25},
                       {"Despacho", ADespacho},
                       {"Remetente", clientes::kClienteJose},
                       {"Destinatario", kClienteMaria},
                       {"Origem", kSaoPaulo},
                       {"Destino", kBeloHorizonte},
                       {"Valor", AValor},
                       {"ValorAdicional", 0},
                       {"ValorDesconto", 0},
                       {"ValorPago", 0},
                       {"Situacao", "Ativo"},
                       {"SituacaoFinanceira", "APagar"},
                       {"DtCadastro", "2025-12-11"}};
}

inline QString DadosComEncomendas(const QTemporaryDir &ADir)
{
    // Returns an empty path if the demo file cannot be read or the copy cannot be written; SetUp
    // asserts on that.
    return clientes::DadosDemo(ADir, [](QJsonObject &entidades) {
        QJsonArray encomendas = entidades.value(QStringLiteral("Encomenda")).toArray();
        encomendas.append(Encomenda(kEncomendaTres, 25000201, 20.26));
        encomendas.append(Encomenda(kEncomendaMeios, 25000202, 0.04));
        entidades.insert(QStringLiteral("Encomenda"), encomendas);
        QJsonArray itens = entidades.value(QStringLiteral("ItemEncomenda")).toArray();
        itens.append(Volume(QStringLiteral("F0000000-0000-4000-8000-000000000001"), kEncomendaTres, 250000000201, 10.125));
        itens.append(Volume(QStringLiteral("F0000000-0000-4000-8000-000000000002"), kEncomendaTres, 250000000202, 10.135));
        itens.append(Volume(QStringLiteral("F0000000-0000-4000-8000-000000000003"), kEncomendaMeios, 250000000203, 0.005));
        itens.append(Volume(QStringLiteral("F0000000-0000-4000-8000-000000000004"), kEncomendaMeios, 250000000204, 0.015));
        itens.append(Volume(QStringLiteral("F0000000-0000-4000-8000-000000000005"), kEncomendaMeios, 250000000205, 0.025));
        entidades.insert(QStringLiteral("ItemEncomenda"), itens);
        // A second "SAO PAULO" on a route, listed before the unit's own city.
        QJsonArray cidades = entidades.value(QStringLiteral("Cidade")).toArray();
        // A city with the same name as the unit's city but in kMinasGerais.
        cidades.append(QJsonObject{{"Id", kOutraSaoPaulo}, {"Codigo", 9999999}, {"Nome", "SAO PAULO"}, {"Estado", kMinasGerais}});
        entidades.insert(QStringLiteral("Cidade"), cidades);
        QJsonArray cidadesRota = entidades.value(QStringLiteral("CidadeRota")).toArray();
        // first() on an empty array is not valid, so this needs the demo data to have at least one
        // route city.
        const QJsonObject primeira = cidadesRota.first().toObject();
        // The row is prepended, so this city comes before the unit's own city. It takes the first
        // row's Rota, so both cities are on the same route.
        cidadesRota.prepend(QJsonObject{{"Id", "00000000-0000-4000-8000-000000000009"},
                                        {"Cidade", kOutraSaoPaulo},
                                        {"Rota", primeira.value(QStringLiteral("Rota"))},
                                        {"Sequencia", 99},
                                        {"Situacao", "Ativo"}});
        entidades.insert(QStringLiteral("CidadeRota"), cidadesRota);
    });
}

class EncomendaTest : public clientes::ClientesTest {
protected:
    void SetUp() override
    {
        ClientesTest::SetUp();
        // A temporary folder that could not be created stops SetUp before any file is written.
        ASSERT_TRUE(dados.isValid());
        const QString arquivo = DadosComEncomendas(dados);
        ASSERT_FALSE(arquivo.isEmpty());
        // The base SetUp logged in over the plain demo data; this restarts over the data with the
        // extra parcels. ASSERT_NO_FATAL_FAILURE stops SetUp if the restart failed.
        ASSERT_NO_FATAL_FAILURE(ReiniciarStandin(arquivo));
        SelecionarUnidade(kSaoPaulo, QStringLiteral("SÃO PAULO"));
    }

    void TearDown() override
    {
        // If the form has already been destroyed, the QPointer is null and this delete does
        // nothing. The form is deleted before the base TearDown restores the error handler.
        delete janela.data();
        ClientesTest::TearDown();
    }

    // The form as the manager opens it; a new posting waits for the cities.
    void Abrir(TEncomenda *AEncomenda = nullptr, TOperacaoEncomenda AOperacao = TOperacaoEncomenda::oePostagem)
    {
        janela = TFrmBase::CreateForm<TFrmEncomenda>();
        // With no parcel given, the form is prepared for a new posting.
        janela->Preparar(AEncomenda, AOperacao);
        Mostrar();
    }
    void AbrirFinalizacao(TEncomenda *AEncomenda, const QList<TItemEncomenda *> &AItens)
    {
        janela = TFrmBase::CreateForm<TFrmEncomenda>();
        janela->PrepararFinalizacao(AEncomenda, AItens);
        Mostrar();
    }
    void Mostrar()
    {
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
        // Until the origin combo has entries, the cities have not arrived, and typing could act on
        // an empty form.
        ASSERT_TRUE(EsperarAte([this] { return janela->CmbCidadeOrigem->count() > 0; }));
        RodarPendentes();
        // Clearing here drops the loading requests, so Pedidos() and mensagens hold only what the
        // test triggers.
        server().clearRequests();
        mensagens.clear();
    }

    // A parcel as the manager holds it, in the test's bin.
    TEncomenda *Carregar(const char *AId)
    {
        IEncomendaRest ws(&standin->client());
        // The parcel is adopted by bin, so the pointer stays valid until the fixture ends.
        return bin.Adopt(ws.BuscarPorId(QUuid::fromString(QLatin1String(AId))));
    }
    QList<TItemEncomenda *> CarregarItens(const char *AId)
    {
        IItemEncomendaRest ws(&standin->client());
        return bin.Adopt(ws.Buscar(QUuid::fromString(QLatin1String(AId)), false, true));
    }

    // Types into a field and leaves it by Tab.
    void Informar(QLineEdit *AEdit, const QString &ATexto)
    {
        Ativa();
        AEdit->setFocus();
        // Typing before the focus has moved would go to the old control.
        ASSERT_TRUE(EsperarAte([AEdit] { return Foco() == AEdit; }));
        // Selecting all first makes the typed text replace what the field already holds.
        AEdit->selectAll();
        Teclar(ATexto);
        Avancar();
    }

    // The volume entry, typed and confirmed with Enter in the observation.
    void IncluirVolume(const QString &ADescricao, int AQtde, const QString &AValor, const QString &AObs = QString())
    {
        bool mostrou = false;
        // The handler is set before the click that opens the volume dialog. It fills the fields
        // and confirms with Enter in the observation.
        QuandoModal<TFrmItemEncomenda>([&](TFrmItemEncomenda *d) {
            mostrou = true;
            d->EdtDescricao->setFocus();
            Teclar(ADescricao);
            Avancar();
            // Ctrl+A selects the quantity's current text, so the typed number replaces it.
            Tecla(Qt::Key_A, Qt::ControlModifier);
            Teclar(QString::number(AQtde));
            d->EdtValorUnitario->setFocus();
            Teclar(AValor);
            d->MemObs->setFocus();
            Teclar(AObs);
            Tecla(Qt::Key_Return);
        });
        QTest::mouseClick(janela->BtnIncluirVolume, Qt::LeftButton);
        // Fails the test when the click opened no volume dialog.
        EXPECT_TRUE(mostrou);
        Ativa();
    }

    // Pays with the kind named, typing the amount and pressing the sign's button.
    void Pagar(const QString &AForma, const QString &AValor, bool ASomar = true)
    {
        Ativa();
        janela->CmbFormaPagto->setFocus();
        // An empty AForma keeps whichever payment kind is already chosen.
        if (!AForma.isEmpty())
            Teclar(AForma);
        janela->EdtValorPagamento->setFocus();
        janela->EdtValorPagamento->selectAll();
        Teclar(AValor);
        QTest::mouseClick(ASomar ? static_cast<QWidget *>(janela->BtnAdicionarValor) : janela->BtnSubtrairValor,
                          Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // A click on the option's mark.
    void Situacao(int AIndice)
    {
        QAbstractButton *opcao = janela->GrpSituacaoPagto->button(AIndice);
        // The click lands 8 pixels from the left edge, halfway down, which is on the option's mark
        // and not on its text.
        QTest::mouseClick(opcao, Qt::LeftButton, {}, QPoint(8, opcao->height() / 2));
    }

    // After a dialog closes the form is active again before the agent types on.
    void Ativa()
    {
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    }

    // The sender (code 1), the recipient (code 2) and the sender as deliverer.
    void Partes()
    {
        Informar(janela->EdtCodRemetente, QStringLiteral("1"));
        Informar(janela->EdtCodDestinatario, QStringLiteral("2"));
        QTest::mouseClick(janela->TgsEntregadorRemetente, Qt::LeftButton);
    }

    QStringList Linhas(QTableView *AGrade) const
    {
        // This assumes the grid's model is an EntityListModel. Each row becomes its cells joined
        // by "|", e.g. "a|b|c".
        auto *model = static_cast<tarsel::widgets::EntityListModel *>(AGrade->model());
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList celulas;
            for (int c = 0; c < model->columnCount(); ++c)
                celulas << model->text(r, c);
            out << celulas.join(QLatin1Char('|'));
        }
        return out;
    }

    QTemporaryDir dados;
    TObjectFactory bin;
    // A QPointer, so it becomes null if the form deletes itself.
    QPointer<TFrmEncomenda> janela;
};

} // namespace encomendas
