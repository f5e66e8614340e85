#pragma once
// Extraction of a module archive in a child process that the system bounds: the reader
// (libarchive) only ever sees an archive there, under limits on its address space,
// processor time and the size of each file it writes, and the parent ends it at a
// wall-clock bound. The parent takes nothing from the child but its short report; what
// it wrote is judged again from the folder itself.

#include "ArchiveExtract.h"

#include <QString>

namespace tarsel::archive {

// The first argument that makes a program the extraction child.
inline constexpr char kExtractChildArgument[] = "--tarsel-extrair";

// Whether the system bounds the child's address space (maxMemory): not in a sanitized
// build, whose reserved shadow memory passes any such bound; there only one allocation
// past maxMemory fails, so the child's peak may pass it.
bool childAddressSpaceBounded();

// When the command line asks for the extraction child, extracts and answers the exit
// code; -1 for any other command line. Called first in main, before any application
// object exists (the child needs none).
int runExtractChild(int argc, char **argv);

// Extracts archivePath into targetFolder (as extractArchive) in a child: program, run
// with kExtractChildArgument, is the executable that handles it (the running program
// when empty). The whole archive is refused (LimitExceeded) when the child passes a
// limit of limits, runs past timeoutMs or dies; then nothing is left of targetFolder.
// files and folders are those the folder holds afterwards, in name order.
ExtractResult extractInChild(const QString &program, const QString &archivePath, const QString &targetFolder,
                             const ExtractLimits &limits, int timeoutMs);

} // namespace tarsel::archive
