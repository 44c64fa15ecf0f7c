#pragma once
// Lists of lots, serials and positions as a voucher line carries them: items between "|" marks
// ("|L-1|L-2|"); a lot-and-serial item joins lot and serial with the character ÿ (U+00FF); a position
// entry joins position and quantity with "*". Items are compared without regard to letter case.
// Nothing here touches the database or keeps state; counts and places have no 16-bit limit.
#include <QString>
#include <vector>

namespace lots {

inline constexpr QChar kMarca = u'|';
inline constexpr QChar kUnion = QChar(0x00FF);  // ÿ, code 255 of Windows-1252
inline constexpr QChar kCantidadPosicion = u'*';

// The distinct items, each after one blank, in order of first appearance; empty items are left out.
// An unclosed last item is ignored.
QString StrSerieLote(const QString& Serie_Lote);

// Items 0..n-1 without blanks and one further empty element at index n (a list with no items leaves
// the single empty element). An unclosed last item is closed; a text without marks is one item.
void DescomponeSerieLote(const QString& Serie_Lote, std::vector<QString>& arreglo);

// Position entries split into positions (text before the first "*") and quantities (text after it),
// neither trimmed again, and the lot list split as DescomponeSerieLote does. Each array ends with
// one empty element. An unclosed last entry is read like a closed one; an entry without "*" is a
// position without quantity.
void DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                    std::vector<QString>& ArrPosiciones, std::vector<QString>& ArrCantidades,
                                    std::vector<QString>& ArrLote);

// Number of pieces: the series items (or the lot items when there are no series) with
// `SinConsolidar`; otherwise the distinct non-blank (serial, lot) pairs.
long Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar);

// Removes every ÿ from both lists (in the caller's variables) and returns the lot whose quantity is
// the first above zero; the empty text when none is (or when the lot list is shorter).
QString ExtraeSerieLoteConValor(QString& Serie, QString& Lote);

// Item number `QuePosicion` (from 1) exactly as written, blanks kept; the empty text below 1 or beyond
// the items. A text without marks is item 1; an unclosed last item of a list with marks is not read.
// Repeated calls on the same list text split it only once.
QString ExtraeSerieLote(const QString& Serie_Lote, long QuePosicion);

// 0 for the empty text, otherwise the number of items DescomponeSerieLote finds.
long Cantidad_Series_Lotes(const QString& Pipes);

// "|" followed by the list from its second character on with every "|" replaced by "ÿ|".
QString InsertaCHR255(const QString& iPipe);

// The place (from 1) of the first item equal to `QueSerieLote` (blanks and letter case ignored);
// 0 when absent or when the text has no marks ("|a" holds the item "a").
long Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote);

// The items of a text as written (blanks kept), each closed by its mark; the walk ends at an item
// without closing mark, or where what follows a mark is blank. No leading mark is dropped here.
std::vector<QString> ItemsCerrados(QStringView texto);

// Builds a list in the written form: "|" then each item and its closing "|".
class ArmaLista {
public:
    void agrega(QStringView item)
    {
        texto_ += item;
        texto_ += kMarca;
    }
    const QString& texto() const { return texto_; }

private:
    QString texto_ = QString(kMarca);
};

}  // namespace lots
