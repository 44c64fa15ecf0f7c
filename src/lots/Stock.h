#pragma once
// The stock module's unit and lot services: the balance by unit (ControlStock), an article's base
// unit, the equivalences between its units and the conversions they allow, the recomputation of a
// voucher line's package, cubic-metre and kilogram quantities, and the lots and inputs that the
// stock posting asks for. They only read, through the shared database object.
#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ctl {
class Grilla;
}

namespace lots {

// ---- Balance by unit --------------------------------------------------------------------------
// The balance of the article in unit `IdUnidad` and deposit `IdDeposito` (a blank deposit sums every
// deposit); with the kilogram-unit stock setting on, the kilogram-unit table without a unit filter.
// An empty article leaves `Saldo` as given; no row gives 0. Errors are trapped ("ControlStock").
void ControlStock(const QString& IdDeposito, const QString& IdArticulo, const QString& IdUnidad, double& Saldo);

// ---- Units and equivalences -------------------------------------------------------------------
// The article's base unit, trimmed. No trap: an article not on file raises 3021.
QString ObtieneUnidadArticulo(const QString& IdArticulo);

// True when a coefficient relates `IdUnidad` (the article's base unit when empty; written back) with
// `IdUnidadEquiv`: operator "/" for a row stored in that direction (multiply by the coefficient), "*"
// for the reverse row (divide), and "/" for the kilogram chain through the base unit. A row whose
// coefficient is null or zero relates nothing. Errors are trapped ("IdArticuloTieneEquivalencias").
bool IdArticuloTieneEquivalencias(const QString& IdArticulo, const QString& IdUnidadEquiv, QString& Operador,
                                  QString& IdUnidad, double& Coeficiente, bool& SinUnidad);

// `Cantidad` given in `IdUnidad`, expressed in `IdUnidadEquiv`, rounded to four decimals (half to
// even); 0 without an equivalence. Raises overflow (6) past the range of a four-decimal amount.
double ConvierteCantidadEquivalente(const QString& IdArticulo, QString& IdUnidad, double Cantidad,
                                    const QString& IdUnidadEquiv);
// `Cantidad` given in `IdUnidadEquiv`, expressed in `IdUnidad` (the base unit when empty); unchanged
// without an equivalence; not rounded.
double ConvierteCantidadUnidadBase(const QString& IdArticulo, QString& IdUnidad, double Cantidad,
                                   const QString& IdUnidadEquiv);

// Columns of the voucher's article grid that the recomputation reads and writes.
namespace columna {
inline constexpr int Articulo = 0;
inline constexpr int Unidad = 5;
inline constexpr int Cantidad = 8;
inline constexpr int UnidadEquiv = 11;
inline constexpr int CantidadEquiv = 12;
inline constexpr int Lotes = 24;
inline constexpr int Series = 25;
inline constexpr int CantidadM3 = 65;
inline constexpr int CantidadBL = 66;
inline constexpr int CantidadKG = 67;
inline constexpr int PideEquivalencia = 97;
}  // namespace columna

// The package, cubic-metre and kilogram quantities of the grid's current row. No trap.
void RecalculaEquivalenciasGrilla(ctl::Grilla& Grilla);

// The base units of the articles whose rows a caller has read already, so that the unit reads of the
// conversions made meanwhile on this thread take them from there instead of reading each row again.
// Lives for one task (a voucher's load); an article not noted is read as always. Nested scopes
// shadow the outer one until they end. The key literals of the codes those conversions send (the
// same few units on every line) are made once in the scope as well.
class UnidadesLeidas {
public:
    UnidadesLeidas();
    ~UnidadesLeidas();
    UnidadesLeidas(const UnidadesLeidas&) = delete;
    UnidadesLeidas& operator=(const UnidadesLeidas&) = delete;

    // The article's base unit as its row holds it (IDUNIDAD, not trimmed; Null as the empty text).
    void anota(const QString& IdArticulo, const QString& unidad);

private:
    friend std::optional<QString> unidadAnotada(const QString& IdArticulo);
    friend QString literalDeClave(const QString& codigo, int ancho);
    std::unordered_map<QString, QString> unidades_;         // by the article's key form
    std::unordered_map<QString, QString> literalesUnidad_;  // 4-character codes, by the code as given
    UnidadesLeidas* anterior_;
};

// The base unit noted for the article in the innermost live scope of this thread, if any.
std::optional<QString> unidadAnotada(const QString& IdArticulo);

// A code trimmed, in its key form of `ancho` characters, as a quoted literal; a unit's (4) is made
// once per live scope of this thread.
QString literalDeClave(const QString& codigo, int ancho);

// ---- Lots and inputs --------------------------------------------------------------------------
// An element of the lot and input arrays: a 25-character code, a 4-character unit (both left-aligned,
// blank-filled or cut) and a quantity. A fresh item is blank with quantity 0.
struct ItemCantidad {
    QString Codigo = QString(25, u' ');
    QString Unidad = QString(4, u' ');
    double Cantidad = 0;

    void setCodigo(const QString& texto) { Codigo = fijo(texto, 25); }
    void setUnidad(const QString& texto) { Unidad = fijo(texto, 4); }
    static QString fijo(const QString& texto, int ancho) { return texto.left(ancho).leftJustified(ancho, u' '); }
};

// Spreads `Cantidad` over the article's lots with positive stock in the deposit, in lot order (see the
// cases in the tests); true when such a lot exists. "ELDELGRID" returns false at once, leaving
// `Lotes` as it was. The deposit may come as a code or as the posting's prepared literal (a quoted
// code, or NULL, which matches no lot). Errors are trapped ("ArticuloTieneLotes").
bool ArticuloTieneLotes(const QString& IdArticulo, const QString& IdDeposito, std::vector<ItemCantidad>& Lotes,
                        double Cantidad);

// True when the article has input rows; unless `SoloVerifica`, `Insumos` receives them in the order
// read, followed by one empty item (always at least that one). Errors are trapped ("IdArticuloTieneInsumos").
bool IdArticuloTieneInsumos(const QString& IdArticulo, std::vector<ItemCantidad>& Insumos, bool SoloVerifica);

}  // namespace lots
