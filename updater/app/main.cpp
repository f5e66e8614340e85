#include "Core.Common.Application.h"
#include "UpdaterMain.h"

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("TarselUpdate"));
    return RunTarselUpdate(TApplication::arguments());
}
