// The session: which services the company uses, removing the parcel service, and the
// objects it keeps alive after the windows that loaded them are gone.

#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.ServicoSistema.h"
#include "Domain.Model.Usuario.h"
#include "EntityReader.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

using tarsel::entity::EntityReader;

namespace {

// Each test works on the process-wide session through Sessao(). Objects are created in
// TObjectFactory bins that stand for windows.
class SessaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDomainModel();
        // Releasing both before and after each test means every test starts without a session, and
        // the first Sessao() call creates a new one.
        TSessao::ReleaseInstance();
    }
    void TearDown() override { TSessao::ReleaseInstance(); }

    // The company's services as the session load receives them, held by a window's bin.
    static QList<TServicoEmpresa *> servicos(TObjectFactory &bin, const QList<int> &codigos)
    {
        QByteArray json = "[";
        for (int i = 0; i < codigos.size(); ++i) {
            if (i)
                json += ',';
            json += QStringLiteral(R"({"Id": "5E000000-0000-4000-8000-%1", "Servico": {"Codigo": %2, "Nome": "S%2"}})")
                        .arg(i, 12, 10, QLatin1Char('0'))
                        .arg(codigos.at(i))
                        .toUtf8();
        }
        json += ']';
        tarsel::entity::EntityGraph graph = EntityReader().readList<TServicoEmpresa>(json);
        QList<TServicoEmpresa *> out = graph.rootsAs<TServicoEmpresa>();
        // The bin takes the graph, so the returned pointers live only as long as the bin, unless
        // the session takes them over.
        bin.AddGraph(std::move(graph));
        return out;
    }

    static QList<int> codigosNaSessao()
    {
        QList<int> out;
        // Before the load, or after Limpar, the list is null, and the codes read as an empty list.
        if (TList<TServicoEmpresa> *lista = Sessao()->ServicosEmpresa()) {
            for (const TServicoEmpresa *s : *lista)
                out.append(s->Servico()->Codigo());
        }
        return out;
    }
};

TEST_F(SessaoTest, NothingIsUsedBeforeTheSessionLoad)
{
    EXPECT_EQ(Sessao()->ServicosEmpresa(), nullptr);
    EXPECT_EQ(Sessao()->UsuarioLogado(), nullptr);
    EXPECT_EQ(Sessao()->UnidadeSelecionada(), nullptr);
    EXPECT_FALSE(Sessao()->UsaFrota());
    EXPECT_FALSE(Sessao()->UsaPassagem());
    EXPECT_FALSE(Sessao()->UsaEncomenda());
    Sessao()->RemoverAcessoEncomenda();
    EXPECT_EQ(Sessao()->ServicosEmpresa(), nullptr);
}

TEST_F(SessaoTest, ServicesOfTheCompany)
{
    struct Case {
        QList<int> codigos;
        bool frota, passagem, encomenda;
    };
    // Code 2 enables frota, 3 passagem and 4 encomenda. Codes 1 and 5 enable nothing, and order
    // does not matter.
    const Case cases[] = {
        {{}, false, false, false},
        {{2}, true, false, false},
        {{3}, false, true, false},
        {{4}, false, false, true},
        {{1, 5}, false, false, false},
        {{4, 2, 3}, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.codigos.begin(), c.codigos.end())));
        TObjectFactory janela;
        Sessao()->SetServicosEmpresa(servicos(janela, c.codigos), janela);
        EXPECT_EQ(Sessao()->UsaFrota(), c.frota);
        EXPECT_EQ(Sessao()->UsaPassagem(), c.passagem);
        EXPECT_EQ(Sessao()->UsaEncomenda(), c.encomenda);
        // Resets the session before the next case's services are set.
        Sessao()->Limpar();
    }
}

TEST_F(SessaoTest, RemoverAcessoEncomenda)
{
    struct Case {
        QList<int> antes, depois;
    };
    // Removing code 4 keeps the other entries in their order.
    const Case cases[] = {
        {{2, 4, 3}, {2, 3}},
        {{4}, {}},
        {{3, 2}, {3, 2}},  // no parcel service: nothing changes
        {{}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.antes.begin(), c.antes.end())));
        TObjectFactory janela;
        const QList<TServicoEmpresa *> lista = servicos(janela, c.antes);
        Sessao()->SetServicosEmpresa(lista, janela);
        // Recorded before removal, to prove that only the parcel flag changes.
        const bool frota = Sessao()->UsaFrota();
        const bool passagem = Sessao()->UsaPassagem();
        Sessao()->RemoverAcessoEncomenda();
        EXPECT_EQ(codigosNaSessao(), c.depois);
        EXPECT_FALSE(Sessao()->UsaEncomenda());
        EXPECT_EQ(Sessao()->UsaFrota(), frota);
        EXPECT_EQ(Sessao()->UsaPassagem(), passagem);
        // Removed entries are taken out of the list, not freed.
        for (TServicoEmpresa *s : lista)
            EXPECT_NE(s->Servico(), nullptr);
        Sessao()->Limpar();
    }
}

// Setting the user, unit and services moves them out of their window bins into the session, so
// they outlive those bins.
TEST_F(SessaoTest, KeepsWhatItRefersToAfterTheWindowsAreGone)
{
    QPointer<TUsuario> usuario;
    QPointer<TEmpresa> empresa;
    QPointer<TUnidadeEmpresa> unidade;
    QPointer<TServicoEmpresa> servico;
    {
        TObjectFactory login;
        tarsel::entity::EntityGraph graph = EntityReader().readObject<TUsuario>(
            R"({"$id": 1, "Nome": "ANA", "Empresa": {"$id": 2, "NomeFantasia": "TARSEL", "Codigo": 7}})");
        usuario = login.AddGraphRoot<TUsuario>(std::move(graph));
        empresa = usuario->Empresa();

        TObjectFactory escolhaUnidade;
        unidade = escolhaUnidade.AddGraphRoot<TUnidadeEmpresa>(
            EntityReader().readObject<TUnidadeEmpresa>(R"({"$id": 1, "Codigo": "001", "Nome": "RODOVIÁRIA"})"));

        TObjectFactory principal;
        const QList<TServicoEmpresa *> lista = servicos(principal, {3});
        servico = lista.first();

        Sessao()->SetUsuarioLogado(usuario, login);
        Sessao()->SetUnidadeSelecionada(unidade, escolhaUnidade);
        Sessao()->SetServicosEmpresa(lista, principal);
        // The user's company is part of the user's graph, so it leaves the bin with the user.
        EXPECT_FALSE(login.IsAdded(usuario));
        EXPECT_FALSE(login.IsAdded(empresa));
    }
    // The QPointers would be null if a bin had freed these objects when its scope ended above.
    ASSERT_FALSE(usuario.isNull());
    ASSERT_FALSE(empresa.isNull());
    ASSERT_FALSE(unidade.isNull());
    ASSERT_FALSE(servico.isNull());
    EXPECT_EQ(Sessao()->UsuarioLogado(), usuario.data());
    EXPECT_EQ(Sessao()->UsuarioLogado()->Empresa()->NomeFantasia(), QStringLiteral("TARSEL"));
    EXPECT_EQ(Sessao()->UnidadeSelecionada()->Nome(), QStringLiteral("RODOVIÁRIA"));
    EXPECT_TRUE(Sessao()->UsaPassagem());

    // A new login starts by clearing the session, which frees what it kept.
    Sessao()->Limpar();
    EXPECT_EQ(Sessao()->UsuarioLogado(), nullptr);
    EXPECT_EQ(Sessao()->UnidadeSelecionada(), nullptr);
    EXPECT_EQ(Sessao()->ServicosEmpresa(), nullptr);
    EXPECT_FALSE(Sessao()->UsaPassagem());
    // The session owned these objects, so Limpar freed them, and the QPointers turned null.
    EXPECT_TRUE(usuario.isNull());
    EXPECT_TRUE(empresa.isNull());
    EXPECT_TRUE(unidade.isNull());
    EXPECT_TRUE(servico.isNull());
}

// A unit loaded by the company's lazy list belongs to the company, so the session keeps a copy.
TEST_F(SessaoTest, KeepsACopyOfAnObjectThatTheBinDoesNotHold)
{
    // A unit the company's lazy list brought belongs to the company, not to the bin.
    auto loader = tarsel::makeEntityLoader([](const QString &) -> QByteArray {
        return R"({"value": [{"$id": 1, "Codigo": "002", "Nome": "CENTRO"}]})";
    });
    QPointer<TUnidadeEmpresa> original;
    {
        tarsel::entity::ReadOptions options;
        options.loader = loader;
        TObjectFactory janela;
        auto *empresa = janela.AddGraphRoot<TEmpresa>(EntityReader(options).readObject<TEmpresa>(
            R"({"$id": 1, "Unidades@xdata.proxy": "Empresa(1)/Unidades"})"));
        original = empresa->Unidades()->Items(0);
        Sessao()->SetUnidadeSelecionada(original, janela);
        // The session holds a copy, not the object that was passed in.
        EXPECT_NE(Sessao()->UnidadeSelecionada(), original.data());
    }
    // The original was freed with the company when the window's bin went. The copy keeps its Nome
    // and Codigo.
    EXPECT_TRUE(original.isNull());
    ASSERT_NE(Sessao()->UnidadeSelecionada(), nullptr);
    EXPECT_EQ(Sessao()->UnidadeSelecionada()->Nome(), QStringLiteral("CENTRO"));
    EXPECT_EQ(Sessao()->UnidadeSelecionada()->Codigo(), QStringLiteral("002"));
}

TEST_F(SessaoTest, OneInstanceUntilReleased)
{
    // Sessao() returns the same object as GetInstance().
    TSessao *a = TSessao::GetInstance();
    EXPECT_EQ(Sessao(), a);
    EXPECT_TRUE(TSessao::HasInstance());
    TSessao::ReleaseInstance();
    EXPECT_FALSE(TSessao::HasInstance());
}

TEST_F(SessaoTest, StartupUnitCreatesAndFreesTheSession)
{
    // Initialize creates the session, and Finalize releases it.
    const Startup::TUnit unit = SessaoUnit();
    unit.Initialize();
    ASSERT_TRUE(TSessao::HasInstance());
    QPointer<TUsuario> usuario;
    {
        TObjectFactory login;
        usuario = login.AddGraphRoot<TUsuario>(EntityReader().readObject<TUsuario>(R"({"Nome": "ANA"})"));
        Sessao()->SetUsuarioLogado(usuario, login);
    }
    ASSERT_FALSE(usuario.isNull());
    unit.Finalize();
    EXPECT_FALSE(TSessao::HasInstance());
    // Finalize also frees what the session kept, as Limpar does.
    EXPECT_TRUE(usuario.isNull());
}

} // namespace
