#include "Core.Common.Application.h"
#include "Core.Startup.h"

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("TarselKova"));
    return Startup::RunKova();
}
