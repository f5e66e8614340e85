// The extraction child for the tests, which link the update engine without being one
// of the programs: it does what TarselKova and TarselUpdate do with the argument.
#include "ArchiveChild.h"

int main(int argc, char **argv)
{
    const int code = tarsel::archive::runExtractChild(argc, argv);
    return code < 0 ? 2 : code;
}
