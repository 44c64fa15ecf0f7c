#pragma once
// Looking a code up in a grid's code column (column 0): the voucher loading passes over a stored line
// whose article is already in the article grid, and the voucher class answers the same question for
// a host window. One search, so both agree on blanks, letter case and the caption row.
#include <QString>

namespace ctl {

class Grilla;

// Two codes are the same one apart from surrounding blanks and letter case.
bool MismoCodigo(const QString& a, const QString& b);

// True when the trimmed text of column 0 of some row, the caption row included, equals the trimmed
// code without regard to case.
bool ExisteCodigoEnGrilla(const Grilla& grilla, const QString& codigo);

}  // namespace ctl
