#pragma once
// Loops and copies over the in-memory tables the windows show. The tables have no
// cursor of their own: the caller keeps the current row and the loop moves it.

#include <MemTableModel.h>

#include <functional>

namespace TUtilsDataSets {

using Proc = std::function<void()>;

// Calls proc once per row, in the order shown, with currentRow on that row (proc
// reads and edits the row through it). useDisableCtrls batches the repaints until
// the loop ends, also when proc throws; the exception reaches the caller with
// currentRow on the failing row. Without a failure currentRow ends on the last row
// (-1 when empty), or back where it was when useBookMark is set and that row still
// exists.
void AutoLoop(tarsel::widgets::MemTableModel &dataSet, int &currentRow, const Proc &proc,
              bool useDisableCtrls, bool useBookMark);

// Adds to `to` every column of `from`, in order, with the same name, type and size
// (calculated columns become data columns holding the calculated value; a column
// without a name becomes "Field" followed by the target's column count plus one).
// With appendData, appends a copy of every row of `from` in the order shown. A
// name `to` already has throws EArgumentException before anything changes.
void CloneDataSets(tarsel::widgets::MemTableModel &from, tarsel::widgets::MemTableModel &to, bool appendData);

} // namespace TUtilsDataSets
