#include "ArchiveChild.h"
#include "Core.Common.Application.h"
#include "UpdaterMain.h"

int main(int argc, char **argv)
{
    // The extraction child of this program's own update engine: nothing else starts.
    if (const int child = tarsel::archive::runExtractChild(argc, argv); child >= 0)
        return child;
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("TarselUpdate"));
    return RunTarselUpdate(TApplication::arguments());
}
