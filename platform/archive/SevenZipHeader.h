#pragma once
// A look at a 7z archive's header before libarchive reads it: libarchive takes the
// header whole into memory, allocates every entry it declares and opens each coder
// with the dictionary it declares, so those counts and sizes are bounded here first,
// with the sizes it declares for the entries and the whole, and an entry marked as
// anything but a file or a folder (a link's content would be read whole as its
// target) is refused. It is a fast first refusal only: a second parser lags the one
// that really reads, so whatever reads differently to the two (archive properties,
// a property whose declared size its structure does not fill) is refused, and the
// extraction itself runs in a child the system bounds (ArchiveChild.h).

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
