/*
 * Registers the coach model and a coach repository on the program-wide container and builds it.
 * The destructor releases that container.
 */
#include "CarrosNoContainer.h"

#include "Container.h"
#include "Framework.Common.WebRepository.h"
#include "Passagem.Domain.Model.Carro.h"
#include "Passagem.Infrastructure.Repository.Carro.h"

#include <memory>

namespace testing_support {

CarrosNoContainer::CarrosNoContainer(const QString &ABaseUrl)
{
    RegisterCarroModel();
    tarsel::TContainer &container = tarsel::GlobalContainer();
    container.RegisterType<ICarroRepository, TCarroRepository>(
        tarsel::TLifetime::Transient,
        [ABaseUrl](tarsel::TContainer &) { return std::make_shared<TCarroRepository>(TBaseUrl(ABaseUrl)); });
    container.Build();
}

CarrosNoContainer::~CarrosNoContainer()
{
    tarsel::ReleaseGlobalContainer();
}

} // namespace testing_support
