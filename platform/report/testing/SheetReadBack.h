#pragma once
// A written spreadsheet read back as a person's spreadsheet program sees it: each cell's
// kind, its value and the number format it is shown with.

#include <QByteArray>
#include <QString>

#include <vector>

namespace reporttest {

// The entry `name` of a zip archive (an .xlsx), read with libarchive; empty if absent.
QByteArray zipEntry(const QString &archive, const QString &name);

struct SheetCell {
    QString ref;        // "G12"
    int row = 0;        // 1-based, as in the reference
    bool number = false;
    QString value;      // the number as stored ("430.66"), or the text
    QString format;     // the number format's code ("General" when none)
};

// The cells of the first sheet, in sheet order; empty when the file is no spreadsheet.
std::vector<SheetCell> readSheet(const QString &xlsx);

} // namespace reporttest
