// The passenger frame in a window, driven by keys and clicks against the stand-in:
// the document looked up as a passenger, then as a person; the phone mask and its
// check; the cases and limits of the edits.

#include "Modules.Kova.Passageiro.h"

#include "Core.Views.Api.h"
#include "Core.Views.Base.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Registry.h"
#include "EditMask.h"
#include "ExceptionGuard.h"
#include "LineEdit.h"
#include "MaskedEdit.h"
#include "Rest.Passageiro.h"
#include "Rest.Pessoa.h"
#include "TestMain.h"
#include "WindowTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {

using testing_support::demo::kEmpresa25;

// People with documents as the agent types them (digits only), beside the demo data.
constexpr char kPassageiroCompleto[] = "A0000000-0000-4000-8000-000000000001";
constexpr char kPassageiroSemFone[] = "A0000000-0000-4000-8000-000000000002";
constexpr char kPessoaCompleta[] = "B0000000-0000-4000-8000-000000000001";
constexpr char kPessoaSemFone[] = "B0000000-0000-4000-8000-000000000002";
// This person has no passenger record, so finding it needs the person look-up.
constexpr char kPessoaSemPassageiro[] = "B0000000-0000-4000-8000-000000000003";

// Builds a physical person of company kEmpresa25; an empty phone or e-mail string stands for a
// person without one.
QJsonObject Pessoa(const char *AId, int ACodigo, const char *ANome, const char *ARg, const char *AFone, const char *AEmail)
{
    return QJsonObject{{"Id", AId},
                       {"Empresa", kEmpresa25},
                       {"Codigo", ACodigo},
                       {"Nome", QString::fromUtf8(ANome)},
                       {"Tipo", "Fisica"},
                       {"RgIe", ARg},
                       {"Fone", AFone},
                       {"Email", AEmail}};
}

QString DadosComDocumentos(const QTemporaryDir &ADir)
{
    QFile demo(QStringLiteral(":/standin/demo.json"));
    if (!demo.open(QIODevice::ReadOnly))
        return {};
    // Invalid JSON produces an empty object, so the additions would then be written into otherwise
    // empty entities.
    QJsonObject raiz = QJsonDocument::fromJson(demo.readAll()).object();
    QJsonObject entidades = raiz.value(QStringLiteral("entities")).toObject();
    QJsonArray pessoas = entidades.value(QStringLiteral("Pessoa")).toArray();
    pessoas.append(Pessoa(kPessoaCompleta, 901, "LUIZA FERREIRA", "40111222", "(21) 98888-7000", "luiza@email.com"));
    pessoas.append(Pessoa(kPessoaSemFone, 902, "ROBERTO ALVES", "40222333", "", ""));
    pessoas.append(Pessoa(kPessoaSemPassageiro, 903, "SÍLVIA MOURA", "40333444", "(47) 3322-1100", "silvia@email.com"));
    entidades.insert(QStringLiteral("Pessoa"), pessoas);
    QJsonArray passageiros = entidades.value(QStringLiteral("Passageiro")).toArray();
    passageiros.append(QJsonObject{{"Id", kPassageiroCompleto}, {"Pessoa", kPessoaCompleta}});
    passageiros.append(QJsonObject{{"Id", kPassageiroSemFone}, {"Pessoa", kPessoaSemFone}});
    entidades.insert(QStringLiteral("Passageiro"), passageiros);
    raiz.insert(QStringLiteral("entities"), entidades);

    // The file lives inside the temporary directory and goes away with it.
    const QString nome = ADir.filePath(QStringLiteral("dados.json"));
    QFile saida(nome);
    if (!saida.open(QIODevice::WriteOnly))
        return {};
    saida.write(QJsonDocument(raiz).toJson());
    return nome;
}

// The window that holds the frame, with a field after it for the focus to move on to.
class TFrmHospede : public TFrmBase {
public:
    // A 640 x 140 window with the passenger frame at the top and one plain edit below it.
    TFrmHospede()
    {
        resize(640, 140);
        Frame = TFrameBase::CreateFrame<TFraPassageiro>(ClientArea());
        Frame->move(8, 8);
        EdtDepois = new tarsel::widgets::LineEdit(ClientArea());
        EdtDepois->setObjectName(QStringLiteral("EdtDepois"));
        EdtDepois->setGeometry(8, 70, 120, 24);
        QWidget::setTabOrder(Frame->EdtEmail, EdtDepois);
    }
    TFraPassageiro *Frame = nullptr;
    tarsel::widgets::LineEdit *EdtDepois = nullptr;
};

class PassageiroFrameTest : public WindowTest {
protected:
    // Starts a fresh standin session on the extended data, logs in as ANA, installs an error
    // recorder, and shows the frame with its focus on the document edit.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(dados.isValid());
        const QString arquivo = DadosComDocumentos(dados);
        ASSERT_FALSE(arquivo.isEmpty());
        // The fixture's existing session is released before a new one is built on the extended
        // data file.
        standin.reset();
        standin = std::make_unique<testing_support::StandinSession>(arquivo);
        ASSERT_TRUE(standin->ok()) << standin->error().toStdString();
        // Called before login and before the REST clients are created.
        RegisterDomainModel();
        standin->login(QStringLiteral("ANA"), QStringLiteral("ana123"),
                       QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
        // The previous handler is kept and given back in TearDown. For each unhandled error this
        // records whether the loading panel was still up, then the error's message.
        anterior = tarsel::setUnhandledExceptionHandler([this](std::exception_ptr AErro) {
            overlayNoErro.push_back(ViewApi()->LoadingPanel() != nullptr);
            try {
                // Rethrowing lets the error be caught by type: tarsel::Exception gives message(),
                // std::exception gives what(), and any other type is not recorded.
                std::rethrow_exception(AErro);
            } catch (const tarsel::Exception &e) {
                erros << e.message();
            } catch (const std::exception &e) {
                erros << QString::fromUtf8(e.what());
            }
        });

        // The clients use the session's client and are owned by the fixture; the frame only
        // receives raw pointers to them.
        wsPassageiro = std::make_unique<IPassageiroRest>(&standin->client());
        wsPessoa = std::make_unique<IPessoaRest>(&standin->client());
        janela = TFrmBase::CreateForm<TFrmHospede>();
        frame = janela->Frame;
        frame->SetWebServicePassageiro(wsPassageiro.get());
        frame->SetWebServicePessoa(wsPessoa.get());
        // The frame attaches the passenger it finds to this member ticket, which the tests read
        // through passagem.Passageiro().
        frame->SetPassagem(&passagem);
        janela->show();
        // The window must be active before the key and mouse events sent to it are handled.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
        frame->EdtDocumento->setFocus();
        // The requests made while opening are cleared, so Pedidos starts empty.
        server().clearRequests();
    }

    void TearDown() override
    {
        // The handler is restored first, and the window is deleted before the clients whose
        // pointers the frame holds.
        tarsel::setUnhandledExceptionHandler(anterior);
        delete janela;
        wsPassageiro.reset();
        wsPessoa.reset();
        WindowTest::TearDown();
    }

    // "GET <path> <query>" of every request since the frame showed.
    QStringList Pedidos() const
    {
        // One line per request, such as "GET /tarsel/PassageiroRest/rg Rg='40111222'", with each
        // query pair as name=value.
        QStringList out;
        for (const standin::RecordedRequest &r : standin->server().requests()) {
            QString linha = QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
            for (const auto &q : r.query)
                linha += QLatin1Char(' ') + q.first + QLatin1Char('=') + q.second;
            out << linha;
        }
        return out;
    }

    // A click alone may not move the focus at once, so this waits until it arrives and names the
    // control if it never does.
    void Clicar(QWidget *AControl)
    {
        QTest::mouseClick(AControl, Qt::LeftButton);
        ASSERT_TRUE(EsperarAte([AControl] { return AControl->hasFocus(); })) << AControl->objectName().toStdString();
    }

    QTemporaryDir dados;
    tarsel::UnhandledExceptionHandler anterior;
    QStringList erros;
    // One entry per recorded error: whether a loading panel was present when the error reached the
    // handler.
    std::vector<bool> overlayNoErro;
    std::unique_ptr<IPassageiroRest> wsPassageiro;
    std::unique_ptr<IPessoaRest> wsPessoa;
    TPassagem passagem;
    TFrmHospede *janela = nullptr;
    TFraPassageiro *frame = nullptr;
};

// One row per document: what is typed, the passenger and person expected to be attached, the
// fields expected afterwards, and whether a person look-up was made.
struct CasoDocumento {
    const char *nome;
    const char *documento;
    const char *passageiroId;  // the passenger attached; "" for a new one
    const char *pessoaId;      // its person; "" for a new, empty one
    const char *nomeFinal;
    const char *foneFinal;
    const char *emailFinal;
    // True when no passenger was found, so the search went on to the person.
    bool buscaPessoa;          // the person look-up followed the passenger's
};

// gtest prints the row's name instead of its raw bytes.
void PrintTo(const CasoDocumento &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class PassageiroDocumentoTest : public PassageiroFrameTest, public ::testing::WithParamInterface<CasoDocumento> {};

// The agent types name, phone and e-mail first, then the document, and leaves it.
TEST_P(PassageiroDocumentoTest, AnexaOQueAchaEPreencheOsCampos)
{
    const CasoDocumento &c = GetParam();
    Clicar(frame->EdtNome);
    Digitar(frame->EdtNome, QStringLiteral("nome digitado"));
    QTest::keyClick(frame->EdtNome, Qt::Key_Tab);
    // Eleven digits, which the mask shows as (11) 91234-5678.
    Digitar(frame->EdtFone, QStringLiteral("11912345678"));
    QTest::keyClick(frame->EdtFone, Qt::Key_Tab);
    // Typed in mixed case; the expected value is in lower case.
    Digitar(frame->EdtEmail, QStringLiteral("Digitado@Email.com"));
    Clicar(frame->EdtDocumento);
    Digitar(frame->EdtDocumento, QString::fromLatin1(c.documento));
    // Tab out of the document starts the look-up.
    QTest::keyClick(frame->EdtDocumento, Qt::Key_Tab);

    // The look-up is asynchronous; the test waits until a passenger is attached to the ticket.
    ASSERT_TRUE(EsperarAte([&] { return passagem.Passageiro() != nullptr; }));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
    TPassageiro *passageiro = passagem.Passageiro();
    EXPECT_EQ(passageiro->Id(), QUuid::fromString(QString::fromLatin1(c.passageiroId)));
    ASSERT_NE(passageiro->Pessoa(), nullptr);
    EXPECT_EQ(passageiro->Pessoa()->Id(), QUuid::fromString(QString::fromLatin1(c.pessoaId)));
    // An empty person id means a new, empty person was attached, so its name must be empty too.
    if (!*c.pessoaId) {
        EXPECT_TRUE(passageiro->Pessoa()->Nome().isEmpty());
    }
    // Found data replaces the typed values; the typed phone and e-mail stay only where the
    // register has none, and with no register at all the typed name stays, in upper case.
    EXPECT_EQ(frame->EdtNome->text(), QString::fromUtf8(c.nomeFinal));
    EXPECT_EQ(frame->EdtFone->text(), QString::fromLatin1(c.foneFinal));
    EXPECT_EQ(frame->EdtEmail->text(), QString::fromLatin1(c.emailFinal));
    // After the look-up the focus is on the name edit.
    EXPECT_TRUE(frame->EdtNome->hasFocus());

    const QStringList pedidos = Pedidos();
    const QString doc = QString::fromLatin1(c.documento);
    ASSERT_FALSE(pedidos.isEmpty());
    // The passenger look-up by Rg is always the first request; the quotes belong to the query
    // value.
    EXPECT_EQ(pedidos.first(), QStringLiteral("GET /tarsel/PassageiroRest/rg Rg='%1'").arg(doc));
    EXPECT_EQ(pedidos.contains(QStringLiteral("GET /tarsel/PessoaRest/rg RgIe='%1'").arg(doc)), c.buscaPessoa)
        << pedidos.join(QLatin1Char('|')).toStdString();
    // The loading panel is gone once the look-up ends.
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
}

// Four rows: a full passenger, a passenger without phone or e-mail, a person without a passenger,
// and a document found nowhere.
INSTANTIATE_TEST_SUITE_P(
    Tabela, PassageiroDocumentoTest,
    ::testing::Values(
        CasoDocumento{"PassageiroCompleto", "40111222", kPassageiroCompleto, kPessoaCompleta, "LUIZA FERREIRA",
                      "(21) 98888-7000", "luiza@email.com", false},
        CasoDocumento{"PassageiroSemFoneNemEmailGuardaODigitado", "40222333", kPassageiroSemFone, kPessoaSemFone,
                      "ROBERTO ALVES", "(11) 91234-5678", "digitado@email.com", false},
        CasoDocumento{"SoPessoaGanhaPassageiroNovo", "40333444", "", kPessoaSemPassageiro, "SÍLVIA MOURA",
                      "(47) 3322-1100", "silvia@email.com", true},
        CasoDocumento{"NenhumCadastroGuardaOQueFoiDigitado", "55512345", "", "", "NOME DIGITADO", "(11) 91234-5678",
                      "digitado@email.com", true}),
    [](const ::testing::TestParamInfo<CasoDocumento> &AInfo) { return std::string(AInfo.param.nome); });

// One row: the document, the key that leaves its edit, and the name the register fills in.
struct CasoNomeSobreposto {
    const char *nome;
    const char *documento;
    Qt::Key tecla;         // that leaves the document
    const char *preenchido;
};

// gtest prints the row's name.
void PrintTo(const CasoNomeSobreposto &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class PassageiroNomeSobrepostoTest : public PassageiroFrameTest, public ::testing::WithParamInterface<CasoNomeSobreposto> {};

// The name filled from the register is the name edit's text as the agent enters it: what
// the agent types next replaces it whole, as in any edit the agent enters by key.
TEST_P(PassageiroNomeSobrepostoTest, ODigitadoSubstituiONomePreenchido)
{
    // After the look-up fills the name, the agent's typing must replace it entirely.
    const CasoNomeSobreposto &c = GetParam();
    Digitar(frame->EdtDocumento, QString::fromLatin1(c.documento));
    QTest::keyClick(frame->EdtDocumento, c.tecla);
    // All three conditions are needed: focus on the name, the filled text present, and the loading
    // panel closed; otherwise keys could arrive too early.
    ASSERT_TRUE(EsperarAte([&] {
        return frame->EdtNome->hasFocus() && frame->EdtNome->text() == QString::fromUtf8(c.preenchido) && !ViewApi()->LoadingPanel();
    })) << frame->EdtNome->text().toStdString();
    // Lowercase keys go in; the edit shows them in upper case, and nothing of the filled name is
    // left.
    QTest::keyClicks(frame->EdtNome, QStringLiteral("maria souza"));
    EXPECT_EQ(frame->EdtNome->text(), QStringLiteral("MARIA SOUZA"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// Tab and Return both leave the document and trigger the look-up.
INSTANTIATE_TEST_SUITE_P(
    Tabela, PassageiroNomeSobrepostoTest,
    ::testing::Values(CasoNomeSobreposto{"PassageiroPorTab", "40111222", Qt::Key_Tab, "LUIZA FERREIRA"},
                      CasoNomeSobreposto{"PassageiroPorEnter", "40111222", Qt::Key_Return, "LUIZA FERREIRA"},
                      CasoNomeSobreposto{"SoPessoaPorTab", "40333444", Qt::Key_Tab, "SÍLVIA MOURA"}),
    [](const ::testing::TestParamInfo<CasoNomeSobreposto> &AInfo) { return std::string(AInfo.param.nome); });

// Only digits are kept, up to 15.
TEST_F(PassageiroFrameTest, DocumentoSoAceitaDigitosEAteQuinze)
{
    // The input holds 18 digits, 12 34 5 6789012345678; the first 15 are 123456789012345.
    Digitar(frame->EdtDocumento, QStringLiteral("12.ab-34/5 6789012345678"));
    EXPECT_EQ(frame->EdtDocumento->text(), QStringLiteral("123456789012345"));
}

// Leaving an empty document moves the focus on without any look-up.
TEST_F(PassageiroFrameTest, DocumentoVazioNaoBuscaNada)
{
    QTest::keyClick(frame->EdtDocumento, Qt::Key_Tab);
    ASSERT_TRUE(EsperarAte([&] { return frame->EdtNome->hasFocus(); }));
    // No look-up follows: the check is that nothing happens, so a fixed wait.
    QTest::qWait(50);
    EXPECT_TRUE(Pedidos().isEmpty()) << Pedidos().join(QLatin1Char('|')).toStdString();
    // No passenger is attached to the ticket.
    EXPECT_EQ(passagem.Passageiro(), nullptr);
    EXPECT_TRUE(mensagens.empty());
}

// Without a ticket, leaving the document shows an error and sends no request.
TEST_F(PassageiroFrameTest, SemPassagemAvisaENaoBusca)
{
    frame->SetPassagem(nullptr);
    Digitar(frame->EdtDocumento, QStringLiteral("40111222"));
    QTest::keyClick(frame->EdtDocumento, Qt::Key_Return);

    ASSERT_TRUE(EsperarAte([&] { return !mensagens.empty(); }));
    EXPECT_EQ(mensagens.front().Message, QStringLiteral("Passagem não informada"));
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Erro"));
    EXPECT_EQ(mensagens.front().Type, TMessageType::mstError);
    EXPECT_TRUE(Pedidos().isEmpty()) << Pedidos().join(QLatin1Char('|')).toStdString();
}

// A failing person look-up reaches the unhandled-error handler once, after the loading panel has
// closed, and the ticket still gets a passenger holding a person.
TEST_F(PassageiroFrameTest, FalhaNaBuscaDePessoaChegaAoTratadorEOPassageiroTemPessoa)
{
    server().failWithError(QStringLiteral("/tarsel/PessoaRest"), 500, QStringLiteral("SomeError"),
                           QStringLiteral("Falha ao buscar pessoa"), 1);
    // No passenger has this document, so the person look-up follows.
    Digitar(frame->EdtDocumento, QStringLiteral("55512345"));
    QTest::keyClick(frame->EdtDocumento, Qt::Key_Tab);

    ASSERT_TRUE(EsperarAte([&] { return !erros.isEmpty(); }));
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.front().contains(QStringLiteral("Falha ao buscar pessoa"))) << erros.front().toStdString();
    // A single error, received when no loading panel was up.
    EXPECT_EQ(overlayNoErro, std::vector<bool>{false});
    ASSERT_NE(passagem.Passageiro(), nullptr);
    ASSERT_NE(passagem.Passageiro()->Pessoa(), nullptr);
    // The attached person has a null Id, so it is a new one rather than a found record.
    EXPECT_TRUE(passagem.Passageiro()->Pessoa()->Id().isNull());
}

// Enter walks the frame in screen order, as Tab does.
TEST_F(PassageiroFrameTest, EnterPercorreOsCamposNaOrdemDaTela)
{
    QStringList caminho;
    // Four presses of Enter starting from the document edit, each recording where the focus lands.
    for (int i = 0; i < 4; ++i) {
        QWidget *antes = QApplication::focusWidget();
        QTest::keyClick(antes, Qt::Key_Return);
        // Waits for the focus to leave the widget that received Enter.
        ASSERT_TRUE(EsperarAte([antes] { return QApplication::focusWidget() != antes; }));
        caminho << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(caminho, (QStringList{"EdtNome", "EdtFone", "EdtEmail", "EdtDepois"}));
}

// The name is shown in upper case and the e-mail in lower case, both cut at 60 characters.
TEST_F(PassageiroFrameTest, NomeEmMaiusculasEmailEmMinusculasAteSessenta)
{
    Clicar(frame->EdtNome);
    // 14 characters plus 60 x's is 74 characters, so 14 of the x's are dropped.
    Digitar(frame->EdtNome, QStringLiteral("joao da silva ") + QString(60, QLatin1Char('x')));
    Clicar(frame->EdtEmail);
    Digitar(frame->EdtEmail, QStringLiteral("Joao.Silva@Email.COM") + QString(60, QLatin1Char('X')));
    EXPECT_EQ(frame->EdtNome->text(), (QStringLiteral("JOAO DA SILVA ") + QString(60, QLatin1Char('X'))).left(60));
    EXPECT_EQ(frame->EdtEmail->text(), (QStringLiteral("joao.silva@email.com") + QString(60, QLatin1Char('x'))).left(60));
}

// One row: the keys typed, the text expected when the number is accepted, and whether it is
// accepted.
struct CasoFone {
    const char *nome;
    const char *teclas;
    const char *mostrado;  // the text after typing, when it is accepted
    bool aceito;
};

void PrintTo(const CasoFone &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class PassageiroFoneTest : public PassageiroFrameTest, public ::testing::WithParamInterface<CasoFone> {};

TEST_P(PassageiroFoneTest, MascaraEConferenciaAoSair)
{
    const CasoFone &c = GetParam();
    Clicar(frame->EdtFone);
    Digitar(frame->EdtFone, QString::fromLatin1(c.teclas));
    // Refused rows have a null mostrado, so the text is checked only when one is given.
    if (c.mostrado) {
        EXPECT_EQ(frame->EdtFone->text(), QString::fromLatin1(c.mostrado));
    }
    QTest::keyClick(frame->EdtFone, Qt::Key_Tab);

    // An accepted number moves the focus to the e-mail edit without a message; a refused one
    // brings the warning and keeps the focus on the phone.
    if (c.aceito) {
        ASSERT_TRUE(EsperarAte([&] { return frame->EdtEmail->hasFocus(); }));
        EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(frame->EdtFone->text(), QString::fromLatin1(c.mostrado));
    } else {
        ASSERT_TRUE(EsperarAte([&] { return !mensagens.empty(); }));
        EXPECT_EQ(mensagens.front().Message, QStringLiteral("Informe um número de telefone válido"));
        EXPECT_EQ(mensagens.front().Title, QStringLiteral("Aviso"));
        EXPECT_EQ(mensagens.front().Type, TMessageType::mstWarning);
        // A refused number leaves the mask incomplete; the text is printed if it is not.
        EXPECT_FALSE(frame->EdtFone->isMaskComplete()) << frame->EdtFone->text().toStdString();
        ASSERT_TRUE(EsperarAte([&] { return frame->EdtFone->hasFocus(); })) << "the refused phone keeps the focus";
    }
}

// Five rows: a mobile and a landline accepted; a short number, a zero area code and a nine
// followed by zero refused.
INSTANTIATE_TEST_SUITE_P(
    Tabela, PassageiroFoneTest,
    ::testing::Values(CasoFone{"Celular", "11912345678", "(11) 91234-5678", true},
                      CasoFone{"Fixo", "4733221100", "(47) 3322-1100", true},
                      CasoFone{"Incompleto", "4733221", nullptr, false},
                      // The mask refuses the zero, so the number stays short.
                      CasoFone{"DddComZero", "0133221100", nullptr, false},
                      CasoFone{"CelularComNoveZero", "11902345678", nullptr, false}),
    [](const ::testing::TestParamInfo<CasoFone> &AInfo) { return std::string(AInfo.param.nome); });

// The mask is checked on its own, without the edit: the two valid shapes pass, while a zero area
// code, a nine followed by zero and the sample (11) 1234-5678 fail.
TEST(PassageiroMascaraFone, AceitaFixoECelularSemZeros)
{
    // Built from the frame's own MascaraFone, so this test follows any change to it.
    const tarsel::widgets::RegExpMask mascara(TFraPassageiro::MascaraFone);
    ASSERT_TRUE(mascara.isValid());
    EXPECT_TRUE(mascara.matches(QStringLiteral("(11) 91234-5678")));
    EXPECT_TRUE(mascara.matches(QStringLiteral("(47) 3322-1100")));
    EXPECT_FALSE(mascara.matches(QStringLiteral("(01) 3322-1100")));
    EXPECT_FALSE(mascara.matches(QStringLiteral("(11) 90234-5678")));
    EXPECT_FALSE(mascara.matches(QStringLiteral("(11) 1234-5678")));
}

// A phone that was entered but left untouched drops its mask when left, ends with empty text, and
// shows no warning.
TEST_F(PassageiroFrameTest, FoneIntocadoFicaVazioSemMascara)
{
    Clicar(frame->EdtFone);
    // While the edit is focused, the mask kind is RegExp.
    EXPECT_EQ(frame->EdtFone->maskKind(), tarsel::widgets::MaskedEdit::MaskKind::RegExp);
    QTest::keyClick(frame->EdtFone, Qt::Key_Tab);
    ASSERT_TRUE(EsperarAte([&] { return frame->EdtEmail->hasFocus(); }));
    // The exit rules run once the focus has moved.
    EXPECT_TRUE(EsperarAte([&] { return frame->EdtFone->maskKind() == tarsel::widgets::MaskedEdit::MaskKind::None; }));
    EXPECT_EQ(frame->EdtFone->text(), QString());
    EXPECT_TRUE(mensagens.empty());
}

// Typing and then erasing everything counts as an empty phone, with no warning when the edit is
// left.
TEST_F(PassageiroFrameTest, FoneApagadoFicaVazio)
{
    Clicar(frame->EdtFone);
    Digitar(frame->EdtFone, QStringLiteral("11"));
    // Six backspaces, more than the two digits typed.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(frame->EdtFone, Qt::Key_Backspace);
    QTest::keyClick(frame->EdtFone, Qt::Key_Tab);
    ASSERT_TRUE(EsperarAte([&] { return frame->EdtEmail->hasFocus(); })) << frame->EdtFone->text().toStdString();
    EXPECT_EQ(frame->EdtFone->text(), QString());
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
}

// The folder where the picture of the frame is saved.
QString PastaCapturas()
{
    return TestScreenshotFolder();
}

// The fields are filled with setText rather than keys, and processEvents lets the window update
// before it is captured.
TEST_F(PassageiroFrameTest, CapturaDoPassageiro)
{
    frame->EdtDocumento->setText(QStringLiteral("40111222"));
    frame->EdtNome->setText(QStringLiteral("LUIZA FERREIRA"));
    frame->EdtFone->setText(QStringLiteral("(21) 98888-7000"));
    frame->EdtEmail->setText(QStringLiteral("luiza@email.com"));
    QCoreApplication::processEvents();

    // The folder path is normalised and created if missing.
    const QString pasta = QDir::cleanPath(PastaCapturas());
    ASSERT_TRUE(QDir().mkpath(pasta));
    // What the picture shows: the fields enabled and nothing cut by its panel.
    for (QWidget *campo : {static_cast<QWidget *>(frame->EdtDocumento), static_cast<QWidget *>(frame->EdtNome),
                           static_cast<QWidget *>(frame->EdtFone), static_cast<QWidget *>(frame->EdtEmail)})
        EXPECT_TRUE(campo->isVisible() && campo->isEnabled()) << NomeDoControle(campo).toStdString();
    // ControlesCortados lists controls of the window that are clipped; the list must be empty.
    EXPECT_TRUE(ControlesCortados(janela).isEmpty()) << ControlesCortados(janela).join(QLatin1Char(',')).toStdString();
    // The window is captured and saved as passageiro-frame.png.
    const QImage imagem = janela->grab().toImage();
    ASSERT_FALSE(imagem.isNull());
    EXPECT_TRUE(imagem.save(QDir(pasta).filePath(QStringLiteral("passageiro-frame.png")), "PNG"));
}

} // namespace
