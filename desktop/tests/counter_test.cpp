// The counter's day on a real desktop, from the keys alone: the real TarselKova against a
// fresh stand-in, under a window manager at 1366x768. After every dialog the window
// manager is asked which window is active, and the next key must act there.

#include "Balcao.h"

#include "PrintQueue.h"
#include "ServerState.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace desktop {
namespace {

const QString kMapa = QStringLiteral("303 - Mapa de Serviço");
const QString kConfirmacao = QStringLiteral("Confirmação");
// The unit 00004 (Curitiba), which sells on paper stock.
constexpr char kCuritiba[] = "D6CB90CD-7812-12E6-D9EA-85E882C3633F";

QString corpo(const std::optional<standin::RecordedRequest> &APedido)
{
    return APedido ? QString::fromUtf8(APedido->body) : QString();
}

} // namespace

// The start makes only its two version look-ups; the login, then the unit window, then
// the main window take the keyboard in turn; a message of a routine window gives the
// keyboard back to that window.
TEST_F(Balcao, LoginAndUnitChoiceThenARoutineKeepsTheKeyboardAfterItsMessage)
{
    ASSERT_TRUE(Ativa(QStringLiteral("Login"), QStringLiteral("the start")));
    EXPECT_EQ(contar(QStringLiteral("/SistemaRest/id")), 2);
    for (const standin::RecordedRequest &r : server.requests())
        EXPECT_FALSE(r.path.startsWith(QLatin1String("/update"))) << "the start fetched " << r.path.toStdString();

    ASSERT_TRUE(Entrar(QStringLiteral("BETO"), QStringLiteral("beto123"), 2));
    const auto unidade = pedido(QStringLiteral("/UsuarioUnidadeRest/unidade"));
    ASSERT_TRUE(unidade);
    EXPECT_TRUE(QString::fromLatin1(unidade->rawQuery).contains(QLatin1String(kCuritiba), Qt::CaseInsensitive))
        << unidade->rawQuery.toStdString();

    const QString local = QStringLiteral("105 - Configurações Locais");
    ASSERT_TRUE(Rotina(QStringLiteral("105"), local));
    const Tela::Janela rotina = tela.ativa();
    ASSERT_TRUE(tela.tecla(QStringLiteral("F8")));
    ASSERT_TRUE(Ativa(QStringLiteral("TarselKova"), QStringLiteral("F8 in routine 105")));
    ASSERT_TRUE(tela.tecla(QStringLiteral("Return")));
    ASSERT_TRUE(Ativa(local, QStringLiteral("the message \"Configurações salvas com sucesso!\" closed")));
    EXPECT_EQ(tela.ativa().id, rotina.id);
    ASSERT_TRUE(tela.tecla(QStringLiteral("Escape")));
    ASSERT_TRUE(Fechou(local, QStringLiteral("Esc in routine 105")));
    ASSERT_TRUE(Ativa(janelaPrincipal, QStringLiteral("routine 105 closed")));
}

// A sale paid in cash on paper stock at Curitiba, its boarding pass printed from the
// preview through the print queue and read back from what the queue wrote.
TEST_F(Balcao, SaleInCashPrintsItsBoardingPassThroughTheQueue)
{
    TARSEL_SKIP_WITHOUT_PRINT_QUEUES();
    const auto filas = tarsel::report::testing::printQueues();
    ASSERT_TRUE(Entrar(QStringLiteral("BETO"), QStringLiteral("beto123"), 2));
    ASSERT_TRUE(Rotina(QStringLiteral("303"), kMapa));
    // Today's 2020, Curitiba to São Paulo: the destination, Enter lists it, Enter opens it.
    ASSERT_TRUE(tela.digitar(QStringLiteral("SAO P")));
    qsizetype antes = pedidos();
    ASSERT_TRUE(tela.tecla(QStringLiteral("Return")));
    ASSERT_TRUE(pedido(QStringLiteral("/ServicoRest/trajeto"), antes)) << "Enter on the destination searched nothing";
    antes = pedidos();
    ASSERT_TRUE(tela.tecla(QStringLiteral("Return")));
    ASSERT_TRUE(pedido(QStringLiteral("/PassagemRest/trajeto"), antes)) << "Enter on the service list opened no service";
    ASSERT_TRUE(Ativa(kMapa, QStringLiteral("the service opened")));

    // Seat 1 (Space takes the first seat), Alt+V.
    ASSERT_TRUE(tela.teclas({QStringLiteral("space"), QStringLiteral("alt+v")}));
    ASSERT_TRUE(Ativa(QStringLiteral("Venda de Passagem"), QStringLiteral("Alt+V on seat 1")));
    // Document, name, then Enter through the fields to the cash payment, which it adds
    // and, the payments covering the total, asks to confirm.
    ASSERT_TRUE(tela.digitar(QStringLiteral("12345678")) && tela.tecla(QStringLiteral("Return")));
    ASSERT_TRUE(tela.digitar(QStringLiteral("MARIA TESTE")));
    ASSERT_TRUE(tela.teclas(QStringList(7, QStringLiteral("Return"))));
    ASSERT_TRUE(Ativa(kConfirmacao, QStringLiteral("the cash payment was entered")));
    const Tela::Janela confirma = tela.ativa();
    antes = pedidos();
    ASSERT_TRUE(tela.tecla(QStringLiteral("Return")));
    const auto venda = pedido(QStringLiteral("/PassagemRest/Incluir"), antes);
    ASSERT_TRUE(venda) << "the confirmed sale was not sent";
    EXPECT_TRUE(corpo(venda).contains(QLatin1String("MARIA TESTE"))) << corpo(venda).toStdString();
    EXPECT_TRUE(corpo(venda).contains(QLatin1String("114.24"))) << corpo(venda).toStdString();

    // "Deseja imprimir o bilhete de embarque?": yes, the options, the preview.
    ASSERT_TRUE(Ativa(kConfirmacao, QStringLiteral("the sale was recorded"), confirma.id));
    ASSERT_TRUE(tela.tecla(QStringLiteral("Return")));
    ASSERT_TRUE(Ativa(QStringLiteral("Impressão do Bilhete"), QStringLiteral("yes to printing the boarding pass")));
    ASSERT_TRUE(tela.tecla(QStringLiteral("Return")));
    const QString previa = QStringLiteral("Visualização de impressão - Bilhete de Embarque");
    ASSERT_TRUE(Ativa(previa, QStringLiteral("the print options closed")));

    tarsel::report::testing::PrintCapture captura;
    ASSERT_TRUE(tela.tecla(QStringLiteral("ctrl+p")));
    ASSERT_TRUE(Ativa(QStringLiteral("Imprimir"), QStringLiteral("Ctrl+P in the preview")));
    ASSERT_TRUE(tela.tecla(QStringLiteral("Return")));   // the default printer: the 79 mm queue
    const auto job = captura.job(filas.printer79);
    ASSERT_TRUE(job.ok()) << job.error.toStdString();
    for (const char *linha : {"BILHETE DE EMBARQUE", "NOME: MARIA TESTE", "DOCUMENTO: 12345678", "ORIGEM: CURITIBA-PR",
                              "DESTINO: SAO PAULO-SP", "ASSENTO: 1", "BILHETE: 4010003"})
        EXPECT_TRUE(job.text.contains(QLatin1String(linha))) << linha << " not in:\n" << job.text.toStdString();

    ASSERT_TRUE(Ativa(previa, QStringLiteral("the print dialog closed")));
    ASSERT_TRUE(tela.tecla(QStringLiteral("Escape")));
    ASSERT_TRUE(Ativa(kMapa, QStringLiteral("the preview closed")));
    // The map has the keyboard: the next seat and Alt+V open a sale there, and Esc
    // from the sale form gives the map the keyboard back.
    ASSERT_TRUE(tela.teclas({QStringLiteral("Right"), QStringLiteral("alt+v")}));
    ASSERT_TRUE(Ativa(QStringLiteral("Venda de Passagem"), QStringLiteral("Alt+V on seat 4")));
    ASSERT_TRUE(tela.tecla(QStringLiteral("Escape")));
    ASSERT_TRUE(Ativa(kMapa, QStringLiteral("Esc in the sale form")));
    EXPECT_EQ(contar(QStringLiteral("/PassagemRest/Incluir")), 1);
}

// A reservation, its confirmation and cancellation, and the refund of another ticket,
// on today's 2020 at Curitiba; after each the map keeps the keyboard.
TEST_F(Balcao, ReservationConfirmationCancellationAndRefund)
{
    ASSERT_TRUE(Entrar(QStringLiteral("BETO"), QStringLiteral("beto123"), 2));
    ASSERT_TRUE(Rotina(QStringLiteral("303"), kMapa));
    ASSERT_TRUE(tela.digitar(QStringLiteral("SAO P")));
    qsizetype antes = pedidos();
    ASSERT_TRUE(tela.tecla(QStringLiteral("Return")));
    ASSERT_TRUE(pedido(QStringLiteral("/ServicoRest/trajeto"), antes));
    antes = pedidos();
    ASSERT_TRUE(tela.tecla(QStringLiteral("Return")));
    ASSERT_TRUE(pedido(QStringLiteral("/PassagemRest/trajeto"), antes));
    ASSERT_TRUE(Ativa(kMapa, QStringLiteral("the service opened")));

    // Seat 2 (the first seat, then the one below), Alt+R, the name, Enter through.
    ASSERT_TRUE(tela.teclas({QStringLiteral("space"), QStringLiteral("Down"), QStringLiteral("alt+r")}));
    ASSERT_TRUE(Ativa(QStringLiteral("Reserva de Assento"), QStringLiteral("Alt+R on seat 2")));
    ASSERT_TRUE(tela.digitar(QStringLiteral("JOAO RESERVA")));
    ASSERT_TRUE(tela.teclas(QStringList(3, QStringLiteral("Return"))));
    ASSERT_TRUE(Ativa(kConfirmacao, QStringLiteral("the reservation form was filled")));
    antes = pedidos();
    ASSERT_TRUE(tela.tecla(QStringLiteral("Return")));
    const auto reserva = pedido(QStringLiteral("/PassagemRest/Reservar"), antes);
    ASSERT_TRUE(reserva) << "the reservation was not sent";
    EXPECT_TRUE(corpo(reserva).contains(QLatin1String("JOAO RESERVA"))) << corpo(reserva).toStdString();
    ASSERT_TRUE(Ativa(kMapa, QStringLiteral("the reservation was recorded")));

    // Its confirmation, paid in cash; no boarding pass.
    ASSERT_TRUE(tela.tecla(QStringLiteral("alt+f")));
    ASSERT_TRUE(Ativa(kConfirmacao, QStringLiteral("Alt+F on the reserved seat")));
    ASSERT_TRUE(tela.tecla(QStringLiteral("alt+s")));
    ASSERT_TRUE(Ativa(QStringLiteral("Confirmação de Reserva"), QStringLiteral("yes to confirming the reservation")));
    ASSERT_TRUE(tela.digitar(QStringLiteral("87654321")));
    ASSERT_TRUE(tela.teclas(QStringList(8, QStringLiteral("Return"))));
    ASSERT_TRUE(Ativa(kConfirmacao, QStringLiteral("the confirmation's cash payment was entered")));
    const Tela::Janela confirma = tela.ativa();
    antes = pedidos();
    ASSERT_TRUE(tela.tecla(QStringLiteral("Return")));
    ASSERT_TRUE(pedido(QStringLiteral("/PassagemRest/Confirmar"), antes)) << "the confirmation was not sent";
    ASSERT_TRUE(Ativa(kConfirmacao, QStringLiteral("the confirmation was recorded"), confirma.id));
    ASSERT_TRUE(tela.tecla(QStringLiteral("alt+n")));
    ASSERT_TRUE(Ativa(kMapa, QStringLiteral("no to printing the boarding pass")));

    // Its cancellation, the paper ticket reused.
    ASSERT_TRUE(tela.tecla(QStringLiteral("alt+c")));
    ASSERT_TRUE(Ativa(kConfirmacao, QStringLiteral("Alt+C on the confirmed seat")));
    ASSERT_TRUE(tela.tecla(QStringLiteral("alt+s")));
    ASSERT_TRUE(Ativa(QStringLiteral("Informe o motivo de cancelamento"), QStringLiteral("yes to cancelling")));
    ASSERT_TRUE(tela.digitar(QStringLiteral("DESISTENCIA")) && tela.tecla(QStringLiteral("alt+o")));
    ASSERT_TRUE(Ativa(QStringLiteral("Cancelamento de Bilhete"), QStringLiteral("the reason was given")));
    antes = pedidos();
    ASSERT_TRUE(tela.tecla(QStringLiteral("Return")));
    const auto cancelamento = pedido(QStringLiteral("/PassagemRest/Cancelar"), antes);
    ASSERT_TRUE(cancelamento) << "the cancellation was not sent";
    EXPECT_TRUE(corpo(cancelamento).contains(QLatin1String("DESISTENCIA"))) << corpo(cancelamento).toStdString();
    ASSERT_TRUE(Ativa(kMapa, QStringLiteral("the cancellation was recorded")));

    // The refund of seat 8 (sold yesterday on paper), two seats to the right.
    ASSERT_TRUE(tela.teclas({QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("alt+d")}));
    ASSERT_TRUE(Ativa(QStringLiteral("Devolução de Passagens"), QStringLiteral("Alt+D on seat 8")));
    ASSERT_TRUE(tela.tecla(QStringLiteral("alt+o")));
    ASSERT_TRUE(Ativa(kConfirmacao, QStringLiteral("OK in the refund")));
    antes = pedidos();
    ASSERT_TRUE(tela.tecla(QStringLiteral("alt+s")));
    const auto devolucao = pedido(QStringLiteral("/PassagemRest/Devolver"), antes);
    ASSERT_TRUE(devolucao) << "the refund was not sent";
    EXPECT_TRUE(corpo(devolucao).contains(standin::ServerState::derivedGuid(QStringLiteral("passagem:Q9PB4T1L")), Qt::CaseInsensitive))
        << corpo(devolucao).toStdString();
    ASSERT_TRUE(Ativa(kMapa, QStringLiteral("the refund was recorded")));
    for (const char *escrita : {"/PassagemRest/Reservar", "/PassagemRest/Confirmar", "/PassagemRest/Cancelar", "/PassagemRest/Devolver"})
        EXPECT_EQ(contar(QLatin1String(escrita)), 1) << escrita;
}

// A new client saved from the register, then found by its name with F2 and shown; the
// register keeps the keyboard after the search.
TEST_F(Balcao, AClientSavedThenFoundByName)
{
    ASSERT_TRUE(Entrar(QStringLiteral("ANA"), QStringLiteral("ana123")));
    const QString cadastro = QStringLiteral("106 - Cadastro de Clientes");
    ASSERT_TRUE(Rotina(QStringLiteral("106"), cadastro));
    // F7 includes; Down picks the person type "FÍSICA" and moves on to the name.
    ASSERT_TRUE(tela.teclas({QStringLiteral("F7"), QStringLiteral("Down")}));
    ASSERT_TRUE(tela.digitar(QStringLiteral("PAULA DESKTOP")) && tela.tecla(QStringLiteral("Return")));
    ASSERT_TRUE(tela.digitar(QStringLiteral("24681357928")) && tela.tecla(QStringLiteral("Return")));
    ASSERT_TRUE(tela.digitar(QStringLiteral("135792468")));
    qsizetype antes = pedidos();
    ASSERT_TRUE(tela.tecla(QStringLiteral("F8")));
    const auto salvo = pedido(QStringLiteral("/ClienteRest/Salvar"), antes);
    ASSERT_TRUE(salvo) << "F8 saved nothing";
    EXPECT_TRUE(corpo(salvo).contains(QLatin1String("PAULA DESKTOP"))) << corpo(salvo).toStdString();
    EXPECT_TRUE(corpo(salvo).contains(QLatin1String("24681357928"))) << corpo(salvo).toStdString();
    ASSERT_TRUE(Ativa(cadastro, QStringLiteral("the client was saved")));

    // Back, F2, the start of the name, Enter searches, Alt+O shows the one found.
    ASSERT_TRUE(tela.teclas({QStringLiteral("F10"), QStringLiteral("F2")}));
    ASSERT_TRUE(Ativa(QStringLiteral("Pesquisa de Clientes"), QStringLiteral("F2 in the register")));
    antes = pedidos();
    ASSERT_TRUE(tela.digitar(QStringLiteral("PAULA DESK")) && tela.tecla(QStringLiteral("Return")));
    ASSERT_TRUE(esperar([&] {
        const QList<standin::RecordedRequest> todos = server.requests();
        for (qsizetype i = antes; i < todos.size(); ++i)
            if (QUrl::fromPercentEncoding(todos[i].rawQuery).contains(QLatin1String("PAULA DESK"), Qt::CaseInsensitive))
                return true;
        return false;
    })) << "Enter in the search field searched nothing";
    ASSERT_TRUE(tela.tecla(QStringLiteral("alt+o")));
    ASSERT_TRUE(Ativa(cadastro, QStringLiteral("the client was chosen in the search")));
    ASSERT_TRUE(tela.tecla(QStringLiteral("Escape")));
    ASSERT_TRUE(Fechou(cadastro, QStringLiteral("Esc in the register")));
    ASSERT_TRUE(Ativa(janelaPrincipal, QStringLiteral("the register closed")));
    EXPECT_EQ(contar(QStringLiteral("/ClienteRest/Salvar")), 1);
}

// Report 002 of the agent's sales, previewed, then exported to PDF and to a spreadsheet
// through the file dialogs; what the files hold is read back.
TEST_F(Balcao, SalesReportPreviewedAndExported)
{
    ASSERT_TRUE(Entrar(QStringLiteral("ANA"), QStringLiteral("ana123")));
    const QString relatorio = QStringLiteral("002 - Relatório de Vendas de Passagens");
    ASSERT_TRUE(Rotina(QStringLiteral("002"), relatorio));
    // Enter goes through the filter to "Visualizar".
    const QString previa = QStringLiteral("Visualização de impressão - Relatório de Vendas de Passagens");
    bool aberta = false;
    for (int i = 0; i < 6 && !aberta; ++i) {
        ASSERT_TRUE(tela.tecla(QStringLiteral("Return")));
        aberta = Ativa(previa, QStringLiteral("Enter in the filter"), QString(), 2000);
    }
    ASSERT_TRUE(aberta) << "Enter through the filter never opened the preview; the active window is \""
                        << tela.ativa().titulo.toStdString() << "\"";
    EXPECT_EQ(contar(QStringLiteral("/OperacaoPassagemRest/BuscarVendas")), 1);

    const QTemporaryDir saida;
    struct Exportacao {
        const char *tecla;
        QString dialogo;
        QString arquivo;
    };
    const Exportacao exportacoes[] = {
        {"alt+p", QStringLiteral("Exportar para PDF"), saida.filePath(QStringLiteral("vendas.pdf"))},
        {"alt+l", QStringLiteral("Exportar para planilha"), saida.filePath(QStringLiteral("vendas.xlsx"))},
    };
    for (const Exportacao &e : exportacoes) {
        ASSERT_TRUE(tela.tecla(QLatin1String(e.tecla)));
        ASSERT_TRUE(Ativa(e.dialogo, QStringLiteral("%1 in the preview").arg(QLatin1String(e.tecla))));
        ASSERT_TRUE(tela.tecla(QStringLiteral("ctrl+a")) && tela.digitar(e.arquivo) && tela.tecla(QStringLiteral("Return")));
        ASSERT_TRUE(esperar([&] { return QFileInfo(e.arquivo).size() > 0; })) << e.arquivo.toStdString() << " was not written";
        ASSERT_TRUE(Ativa(previa, QStringLiteral("the file dialog \"%1\" closed").arg(e.dialogo)));
    }
    // Today's sale of the agent is in both files.
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), exportacoes[0].arquivo, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(30000));
    const QString pdf = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(pdf.contains(QStringLiteral("RELATÓRIO DE VENDAS DE PASSAGENS"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QLatin1String("N5TB7Y4A"))) << pdf.toStdString();
    QProcess planilha;
    planilha.start(QStringLiteral("bsdtar"), {QStringLiteral("-xOf"), exportacoes[1].arquivo, QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(planilha.waitForFinished(30000));
    EXPECT_TRUE(planilha.readAllStandardOutput().contains("N5TB7Y4A"));

    ASSERT_TRUE(tela.tecla(QStringLiteral("Escape")));
    ASSERT_TRUE(Ativa(relatorio, QStringLiteral("the preview closed")));
    ASSERT_TRUE(tela.tecla(QStringLiteral("Escape")));
    ASSERT_TRUE(Fechou(relatorio, QStringLiteral("Esc in report 002")));
    ASSERT_TRUE(Ativa(janelaPrincipal, QStringLiteral("report 002 closed")));
}

// A parcel of two volumes posted at São Paulo for Belo Horizonte, its labels printed
// through the queue, its volumes embarked on freight 5001 by the locators the labels
// carry (typed as a reader types them), then, at Belo Horizonte, unloaded, paid and
// delivered; after each dialog the window it came from has the keyboard.
TEST_F(Balcao, ParcelPostedLabelledEmbarkedAndDelivered)
{
    TARSEL_SKIP_WITHOUT_PRINT_QUEUES();
    const auto filas = tarsel::report::testing::printQueues();
    const QString gerenciador = QStringLiteral("403 - Gerenciador de Encomendas");
    const QString encomenda = QStringLiteral("Encomenda");
    auto esperarEscritas = [&](const QString &ASufixo, int AQuantas, qsizetype ADesde) {
        return esperar([&] { return contar(ASufixo, ADesde) >= AQuantas; });
    };

    ASSERT_TRUE(Entrar(QStringLiteral("BETO"), QStringLiteral("beto123"), 0));   // 00001, São Paulo
    ASSERT_TRUE(Rotina(QStringLiteral("403"), gerenciador));
    // Three Tabs reach "Postar Encomenda".
    ASSERT_TRUE(tela.teclas({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")}));
    ASSERT_TRUE(Ativa(encomenda, QStringLiteral("Space on \"Postar Encomenda\"")));
    qsizetype antes = pedidos();
    ASSERT_TRUE(tela.digitar(QStringLiteral("BELO")) && tela.tecla(QStringLiteral("Tab")));
    ASSERT_TRUE(tela.digitar(QStringLiteral("1")) && tela.tecla(QStringLiteral("Tab")));
    ASSERT_TRUE(esperarEscritas(QStringLiteral("/ClienteRest/codigo"), 1, antes)) << "leaving the sender's code looked nobody up";
    ASSERT_TRUE(tela.digitar(QStringLiteral("2")) && tela.tecla(QStringLiteral("Tab")));
    ASSERT_TRUE(esperarEscritas(QStringLiteral("/ClienteRest/codigo"), 2, antes)) << "leaving the recipient's code looked nobody up";
    // Two volumes at once, 25,00 each.
    ASSERT_TRUE(tela.teclas({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")}));
    ASSERT_TRUE(Ativa(QStringLiteral("Volumes da Encomenda"), QStringLiteral("Space on \"Incluir Volume\"")));
    ASSERT_TRUE(tela.digitar(QStringLiteral("CAIXA")) && tela.teclas({QStringLiteral("Tab"), QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(tela.digitar(QStringLiteral("2")) && tela.teclas({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")}));
    ASSERT_TRUE(tela.digitar(QStringLiteral("25,00")) && tela.tecla(QStringLiteral("alt+o")));
    ASSERT_TRUE(Ativa(encomenda, QStringLiteral("the volumes were added")));
    // To be paid at delivery ("À Pagar", the third choice), then "Salvar".
    ASSERT_TRUE(tela.teclas(QStringList(6, QStringLiteral("Tab")) + QStringList{QStringLiteral("Right"), QStringLiteral("Right"),
                                                                             QStringLiteral("Tab"), QStringLiteral("space")}));
    ASSERT_TRUE(Ativa(kConfirmacao, QStringLiteral("Space on \"Salvar\"")));
    Tela::Janela pergunta = tela.ativa();
    antes = pedidos();
    ASSERT_TRUE(tela.tecla(QStringLiteral("alt+s")));
    const auto postagem = pedido(QStringLiteral("/EncomendaRest/Postar"), antes);
    ASSERT_TRUE(postagem) << "the parcel was not posted";
    EXPECT_EQ(corpo(postagem).count(QLatin1String("CAIXA")), 2) << corpo(postagem).toStdString();

    // "Deseja imprimir as etiquetas dos volumes?": yes; the labels print on the queue.
    ASSERT_TRUE(Ativa(kConfirmacao, QStringLiteral("the parcel was posted"), pergunta.id));
    ASSERT_TRUE(tela.tecla(QStringLiteral("Return")));
    ASSERT_TRUE(Ativa(QStringLiteral("Impressão de Etiquetas"), QStringLiteral("yes to printing the labels")));
    QString despacho;
    QStringList localizadores;
    {
        // The labels' bar codes are not decoded here (the decoder of the print tests
        // aborts on them); their text is read back from the file the queue wrote.
        tarsel::report::testing::PrintCapture captura;
        const QDir saida(filas.out);
        const QStringList antigos = saida.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        ASSERT_TRUE(tela.tecla(QStringLiteral("alt+i")));
        QString texto;
        const bool impresso = esperar([&] {
            for (const QString &f : saida.entryList({QStringLiteral("Etiquetas*.pdf")}, QDir::Files)) {
                if (antigos.contains(f))
                    continue;
                QProcess leitor;
                leitor.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), saida.filePath(f), QStringLiteral("-")});
                leitor.waitForFinished(30000);
                texto = QString::fromUtf8(leitor.readAllStandardOutput());
                if (texto.count(QLatin1String("Loc.:")) >= 2)
                    return true;
            }
            return false;
        }, 30000);
        ASSERT_TRUE(impresso) << "Alt+I in the label window printed no labels on the queue";
        const QRegularExpression loc(QStringLiteral("Loc\\.: (\\d+)"));
        for (auto it = loc.globalMatch(texto); it.hasNext();)
            localizadores << it.next().captured(1);
        despacho = QRegularExpression(QStringLiteral("Despacho\\s+(\\d+)")).match(texto).captured(1);
        ASSERT_EQ(localizadores.size(), 2) << texto.toStdString();
        ASSERT_FALSE(despacho.isEmpty()) << texto.toStdString();
    }
    ASSERT_TRUE(Ativa(QStringLiteral("Impressão de Etiquetas"), QStringLiteral("the labels were printed")));
    ASSERT_TRUE(tela.tecla(QStringLiteral("Escape")));
    ASSERT_TRUE(Ativa(kConfirmacao, QStringLiteral("the label window closed")));   // the delivery term
    ASSERT_TRUE(tela.tecla(QStringLiteral("alt+n")));
    ASSERT_TRUE(Ativa(gerenciador, QStringLiteral("the parcel form closed")));

    // A movement window: the freight (the first, 5001 São Paulo to Belo Horizonte), the
    // reader switched on, each locator and Enter, then "Finalizar".
    auto movimentar = [&](const QStringList &ATeclas, const QString &ATitulo, const QString &AEscrita) -> ::testing::AssertionResult {
        if (!tela.teclas(ATeclas))
            return ::testing::AssertionFailure() << "xdotool failed";
        if (auto r = Ativa(QStringLiteral("Pesquisa de Fretes"), QStringLiteral("Space on the movement's button")); !r)
            return r;
        tela.tecla(QStringLiteral("alt+o"));
        if (auto r = Ativa(ATitulo, QStringLiteral("the freight was chosen")); !r)
            return r;
        tela.teclas({QStringLiteral("shift+Tab"), QStringLiteral("space")});
        const qsizetype inicio = pedidos();
        for (int i = 0; i < localizadores.size(); ++i) {
            tela.digitar(localizadores[i]);
            tela.tecla(QStringLiteral("Return"));
            if (!esperarEscritas(AEscrita, i + 1, inicio))
                return ::testing::AssertionFailure() << "locator " << localizadores[i].toStdString() << " typed in \""
                                                     << ATitulo.toStdString() << "\" was not sent; the active window is \""
                                                     << tela.ativa().titulo.toStdString() << "\"";
        }
        for (const standin::RecordedRequest &r : server.requests().mid(inicio))
            if (r.path.endsWith(AEscrita, Qt::CaseInsensitive) && !localizadores.contains(QString::fromUtf8(r.body).section(QLatin1Char('"'), 3, 3))
                && !localizadores.contains(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("Localizador")).toVariant().toString()))
                return ::testing::AssertionFailure() << "an unknown volume was moved: " << r.body.toStdString();
        tela.tecla(QStringLiteral("alt+f"));
        return Ativa(gerenciador, QStringLiteral("\"Finalizar\" in \"%1\"").arg(ATitulo));
    };
    // "Embarcar Volumes" is the next button after "Postar Encomenda".
    ASSERT_TRUE(movimentar({QStringLiteral("Tab"), QStringLiteral("space")}, QStringLiteral("Embarque de Volumes"),
                           QStringLiteral("/ItemEncomendaRest/Embarcar")));

    // At Belo Horizonte: the manager closed, the agent changes unit through 9900.
    ASSERT_TRUE(tela.tecla(QStringLiteral("alt+F4")));
    ASSERT_TRUE(Fechou(gerenciador, QStringLiteral("Alt+F4 in the parcel manager")));
    ASSERT_TRUE(Ativa(janelaPrincipal, QStringLiteral("the parcel manager closed")));
    ASSERT_TRUE(tela.digitar(QStringLiteral("9900")) && tela.tecla(QStringLiteral("Return")));
    ASSERT_TRUE(Entrar(QStringLiteral("BETO"), QStringLiteral("beto123"), 1));   // 00003, Belo Horizonte
    ASSERT_TRUE(Rotina(QStringLiteral("403"), gerenciador));
    // Five Tabs reach "Desembarc. Volumes".
    ASSERT_TRUE(movimentar(QStringList(5, QStringLiteral("Tab")) + QStringList{QStringLiteral("space")},
                           QStringLiteral("Desembarque de Volumes"), QStringLiteral("/ItemEncomendaRest/Desembarcar")));

    // F2 finds the parcel by its dispatch ("N.º DESPACHO", two below the name, chosen
    // in the field's list: each choice sends the keyboard on to the value).
    antes = pedidos();
    ASSERT_TRUE(tela.teclas({QStringLiteral("F2"), QStringLiteral("alt+Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                             QStringLiteral("Return")}));
    ASSERT_TRUE(tela.digitar(despacho) && tela.tecla(QStringLiteral("Return")));
    ASSERT_TRUE(pedido(QStringLiteral("/EncomendaRest/Localizar"), antes)) << "the dispatch typed searched nothing";
    ASSERT_TRUE(Ativa(gerenciador, QStringLiteral("the search")));
    // "Entregar Volumes", ten controls back from the search field: the parcel is paid
    // first (cash for the whole, Enter on the value adds it and asks to save).
    ASSERT_TRUE(tela.teclas(QStringList(10, QStringLiteral("shift+Tab")) + QStringList{QStringLiteral("space")}));
    ASSERT_TRUE(Ativa(encomenda, QStringLiteral("Space on \"Entregar Volumes\"")));
    ASSERT_TRUE(tela.teclas(QStringList(7, QStringLiteral("Tab")) + QStringList{QStringLiteral("Return")}));
    ASSERT_TRUE(Ativa(kConfirmacao, QStringLiteral("the cash payment was entered")));
    antes = pedidos();
    ASSERT_TRUE(tela.tecla(QStringLiteral("alt+s")));
    ASSERT_TRUE(pedido(QStringLiteral("/EncomendaRest/Postar"), antes)) << "the payment was not sent";
    ASSERT_TRUE(Ativa(QStringLiteral("Informe o Recebedor"), QStringLiteral("the parcel was paid")));
    antes = pedidos();
    ASSERT_TRUE(tela.digitar(QStringLiteral("2")) && tela.tecla(QStringLiteral("Tab")));
    ASSERT_TRUE(esperarEscritas(QStringLiteral("/ClienteRest/codigo"), 1, antes));
    ASSERT_TRUE(tela.tecla(QStringLiteral("alt+o")));
    ASSERT_TRUE(Ativa(QStringLiteral("Entrega de Volumes"), QStringLiteral("the receiver was chosen")));
    ASSERT_TRUE(tela.teclas({QStringLiteral("shift+Tab"), QStringLiteral("space")}));
    antes = pedidos();
    for (int i = 0; i < localizadores.size(); ++i) {
        ASSERT_TRUE(tela.digitar(localizadores[i]) && tela.tecla(QStringLiteral("Return")));
        ASSERT_TRUE(esperarEscritas(QStringLiteral("/ItemEncomendaRest/Entregar"), i + 1, antes))
            << "locator " << localizadores[i].toStdString() << " was not delivered";
    }
    ASSERT_TRUE(tela.tecla(QStringLiteral("alt+f")));
    ASSERT_TRUE(Ativa(kConfirmacao, QStringLiteral("\"Finalizar\" in the delivery")));   // the receipt term
    ASSERT_TRUE(tela.tecla(QStringLiteral("alt+n")));
    ASSERT_TRUE(Ativa(gerenciador, QStringLiteral("the delivery window closed")));
    for (const char *escrita : {"/ItemEncomendaRest/Embarcar", "/ItemEncomendaRest/Desembarcar", "/ItemEncomendaRest/Entregar"})
        EXPECT_EQ(contar(QLatin1String(escrita)), 2) << escrita;
}

} // namespace desktop
