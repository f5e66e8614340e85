/*
 * Shared gtest fixture for the service-map window. Once per suite it registers the domain and
 * coach models and logs a StandinSession in at the São Paulo unit. It then registers, in the
 * global container, a transient coach repository bound to that session's server URL and the map
 * controller. Before each test it resets the server clock, handlers and faults, and installs a
 * dialog responder that records every message and answers Ok. The window is built lazily by
 * form(), and filtro and abrir drive it the way an agent would.
 */
#pragma once
// The service map against a fresh stand-in: ANA logged in at unit 00001 (TERMINAL
// TIETE, São Paulo), the coach repository and the layout controller in the program's
// container, messages answered and recorded instead of shown.

#include "Modules.Kova.MapaServico.h"

#include "Container.h"
#include "Core.Views.Api.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Exception.h"
#include "TestToolkit.h"
#include "Framework.Common.WebRepository.h"
#include "LookupCombo.h"
#include "DateEdit.h"
#include "DecimalEdit.h"
#include "Passagem.Application.Controller.MapaCarro.h"
#include "Passagem.Infrastructure.Repository.Carro.h"
#include "StandinSession.h"

#include <QCoreApplication>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mapaservico {

using testing_support::StandinSession;

// Formats a recorded request as method, a space, then path, e.g. "GET /tarsel/UtilRest/datahora",
// which is the shape the tests compare request lists against.
inline QString pathOf(const standin::RecordedRequest &r)
{
    return QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
}

class MapaServicoFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterDomainModel();
        RegisterCarroModel();
        s_session = new StandinSession();
        // An ASSERT inside this static void function only returns from it, so a failed start skips
        // the login and the container registrations below.
        ASSERT_TRUE(s_session->ok()) << s_session->error().toStdString();
        s_session->login(QStringLiteral("ANA"), QStringLiteral("ana123"),
                         QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));

        tarsel::TContainer &container = tarsel::GlobalContainer();
        const QString base = s_session->server().baseUrl();
        // Transient lifetime with a factory that captures the base URL by value, so every resolve
        // builds a repository aimed at this session's server.
        container.RegisterType<ICarroRepository, TCarroRepository>(
            tarsel::TLifetime::Transient,
            [base](tarsel::TContainer &) { return std::make_shared<TCarroRepository>(TBaseUrl(base)); });
        container.RegisterType<TMapaCarroController>(
            tarsel::TLifetime::Transient, [](tarsel::TContainer &) { return std::make_shared<TMapaCarroController>(); });
        // Build runs only after both registrations; TearDownTestSuite releases the container
        // again.
        container.Build();

        testing_support::SelecionarUnidadeSaoPaulo();
    }

    static void TearDownTestSuite()
    {
        // The session is cleared and the container released before the StandinSession is deleted,
        // because the registered repository factory points at that session's server URL.
        Sessao()->Limpar();
        tarsel::ReleaseGlobalContainer();
        delete s_session;
        s_session = nullptr;
    }

    void SetUp() override
    {
        // Each test starts with a null clock and no custom handlers or faults, so a clock or
        // handler that one test sets does not carry into the next.
        server().setClock(QDateTime());
        server().clearHandlers();
        server().clearFaults();
        // The previous responder is kept for TearDown; tests clear m_messages just before the step
        // whose messages they count.
        m_previous = ViewApi()->SetDialogResponder([this](const TMessageRequest &ARequest) {
            m_messages.push_back(ARequest);
            return TMessageReturn::msrOk;
        });
    }

    void TearDown() override
    {
        // Resetting the form here makes the next test's form() build a fresh window.
        m_form.reset();
        ViewApi()->SetDialogResponder(m_previous);
        server().setClock(QDateTime());
        server().clearHandlers();
    }

    static standin::StandinServer &server() { return s_session->server(); }
    static StandinSession &session() { return *s_session; }

    // The window shown, with its cities loaded by its own timer.
    TFrmMapaServico &form()
    {
        // Built on first use in each test. WA_DeleteOnClose is turned off because the unique_ptr
        // owns the window, and a close must not delete it from under the pointer.
        if (!m_form) {
            m_form.reset(TFrmBase::CreateForm<TFrmMapaServico>());
            m_form->setAttribute(Qt::WA_DeleteOnClose, false);
            m_form->show();
            // The cities load from the form's own timer after show, so this waits until the list
            // is non-empty; cidade() can then look names up at once.
            EsperarAte([this] { return !m_form->Cidades().isEmpty(); });
        }
        return *m_form;
    }

    QUuid cidade(const QString &ANome)
    {
        // Linear search by exact name over the loaded cities. An unknown name records a non-fatal
        // failure and returns a null QUuid, which the caller then uses as a key.
        for (const TCidade *c : form().Cidades()) {
            if (c->Nome() == ANome)
                return c->Id();
        }
        ADD_FAILURE() << "no city " << ANome.toStdString();
        return QUuid();
    }

    static QDate hoje() { return QDate::currentDate(); }

    // Sets the filter as the agent does.
    void filtro(const QString &AOrigem, const QString &ADestino, const QDate &AData)
    {
        TFrmMapaServico &f = form();
        f.CmbCidadeOrigem->setKeyValue(QVariant::fromValue(cidade(AOrigem)));
        f.CmbCidadeDestino->setKeyValue(QVariant::fromValue(cidade(ADestino)));
        f.EdtData->setDate(AData);
    }

    // Searches the stretch and opens the service of that code.
    void abrir(const QString &AOrigem, const QString &ADestino, const QDate &AData, int ACodigo)
    {
        filtro(AOrigem, ADestino, AData);
        // A non-zero code opens that service directly. The ASSERTs return only from abrir, so a
        // caller goes on after a failed open.
        form().LocalizarServicos(ACodigo);
        ASSERT_NE(form().Servico(), nullptr);
        ASSERT_EQ(form().Servico()->Servico()->Codigo(), ACodigo);
    }

    // Lists every request the server recorded since its last clearRequests, formatted by pathOf;
    // the caller is expected to have cleared first.
    QStringList requestsSinceClear() const
    {
        QStringList paths;
        for (const standin::RecordedRequest &r : server().requests())
            paths.append(pathOf(r));
        return paths;
    }

    std::vector<TMessageRequest> m_messages;

private:
    // One session per suite, shared by every test through server() and session().
    static inline StandinSession *s_session = nullptr;
    std::unique_ptr<TFrmMapaServico> m_form;
    TDialogResponder m_previous;
};

} // namespace mapaservico
