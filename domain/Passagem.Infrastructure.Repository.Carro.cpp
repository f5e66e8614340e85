/*
 * Implements the coach repository on TAbstractWebRepository: each method starts with a request on
 * a "/carros" resource and turns the raw answer into a model. Both searches go through First,
 * which reads the answer as a list of TCarroSearch and keeps its first item, while BuscarPorId and
 * Incluir read a single TCarro.
 */
#include "Passagem.Infrastructure.Repository.Carro.h"

TCarroRepository::TCarroRepository(const TBaseUrl &BaseUrl) : TAbstractWebRepository(BaseUrl)
{
    // Both models are registered at construction, before any method reads a document of those
    // types.
    RegisterCarroModel();
    RegisterCarroSearch();
}

TCarroRepository::~TCarroRepository() = default;

std::unique_ptr<TCarroSearch> TCarroRepository::First(const QString &AResource, const QString &AArg)
{
    Get(AResource, {AArg});
    std::vector<std::unique_ptr<QObject>> found = ReadDocumentList(GetRawContent(), TCarroSearch::staticMetaObject);
    if (found.empty())
        return nullptr;
    // The static_cast relies on the list having been read with TCarroSearch's meta-object; release
    // hands the first item to the result and the other items are destroyed on return.
    return std::unique_ptr<TCarroSearch>(static_cast<TCarroSearch *>(found.front().release()));
}

std::unique_ptr<TCarroSearch> TCarroRepository::BuscarPorCodigo(const QString &Codigo)
{
    return First(QStringLiteral("/carros?filter=veiculo.codigo==%s"), Codigo);
}

std::unique_ptr<TCarroSearch> TCarroRepository::BuscarPorPlaca(const QString &Placa)
{
    // A text literal of the filter: between single quotes, an inner quote doubled.
    QString literal = Placa;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    // For example the plate AB'C goes into the filter as 'AB''C'.
    return First(QStringLiteral("/carros?filter=veiculo.placa==%s"), QLatin1Char('\'') + literal + QLatin1Char('\''));
}

std::unique_ptr<TCarro> TCarroRepository::BuscarPorId(const QString &Id)
{
    Get(QStringLiteral("/carros/%s"), {Id});
    return ReadDocument<TCarro>(GetRawContent());
}

std::unique_ptr<TCarro> TCarroRepository::Incluir(const TCarro &Carro)
{
    Post(QStringLiteral("/carros"), &Carro);
    return FollowLocation<TCarro>();
}

void TCarroRepository::Alterar(const QString &Id, const TAlteracaoCarro &Carro)
{
    Patch(QStringLiteral("/carros/%s"), {Id}, &Carro);
}

void TCarroRepository::Cancelar(const QString &Id)
{
    Delete(QStringLiteral("/carros/%s"), {Id});
}
