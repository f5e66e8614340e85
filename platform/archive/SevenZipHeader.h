#pragma once
// A look at a 7z archive's header before libarchive reads it: libarchive takes the
// header whole into memory, allocates every entry it declares and opens each coder
// with the dictionary it declares, so those counts and sizes are bounded here first.

#include "ArchiveExtract.h"

#include <QString>

namespace tarsel::archive {

struct HeaderCheck {
    ExtractStatus status = ExtractStatus::Ok;
    QString reason;  // Portuguese, completes "O arquivo X foi recusado: ..."; empty when Ok
    bool ok() const { return status == ExtractStatus::Ok; }
};

// Reads the signature header, the header (unpacking it, within the bound, when it is
// compressed) and every coder's properties; nothing of a size it has not bounded is
// allocated. Only the bounds are judged: what is merely damaged is left to libarchive.
HeaderCheck checkSevenZipHeader(const QString &archivePath, const ExtractLimits &limits);

} // namespace tarsel::archive
