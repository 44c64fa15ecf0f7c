#pragma once
// The state of one posting run, shared by its steps: the movement rows, the input discharge and the
// run itself. Nothing of it survives the call.
#include "vouchers/ServiciosStock.h"

#include <QString>
#include <functional>
#include <map>

namespace ctl {
class FlexGrid;
}

namespace stock {

// Columns of the article grid that the posting reads and writes.
namespace col {
inline constexpr int Articulo = 0;
inline constexpr int Descripcion = 1;
inline constexpr int Posicion = 4;
inline constexpr int Unidad = 5;
inline constexpr int Deposito = 6;
inline constexpr int Cantidad = 8;
inline constexpr int Coeficiente = 10;
inline constexpr int UnidadEquiv = 11;
inline constexpr int CantidadEquiv = 12;
inline constexpr int Descuento = 14;
inline constexpr int UnidadPrecio = 15;
inline constexpr int ImporteUd = 16;
inline constexpr int Precio = 17;
inline constexpr int Exento = 19;
inline constexpr int PrecioSinIva = 20;
inline constexpr int PideSerie = 22;
inline constexpr int PideLote = 23;
inline constexpr int Lotes = 24;
inline constexpr int Series = 25;
inline constexpr int MarcaOP = 31;
inline constexpr int Iva = 36;
inline constexpr int CpteOrigen = 37;
inline constexpr int IdCpteOrigen = 38;
inline constexpr int LoteOrigen = 39;
inline constexpr int LoteAduana = 40;
inline constexpr int Costo = 41;
inline constexpr int Impuestos = 43;
inline constexpr int UnidadBase = 44;
inline constexpr int IvaRni = 48;
inline constexpr int Perecedero = 49;
inline constexpr int PideTalle = 64;
inline constexpr int CantidadM3 = 65;
inline constexpr int CantidadBL = 66;
inline constexpr int CantidadKG = 67;
inline constexpr int InsumosPorcentaje = 71;
inline constexpr int CantidadBase = 77;
inline constexpr int Pesable = 79;
inline constexpr int IdInsert = 83;
inline constexpr int IdCompulsa = 84;
inline constexpr int Oferta = 88;
inline constexpr int MotivoStock = 89;
inline constexpr int ControladoPor = 90;
inline constexpr int Comodato = 91;
inline constexpr int Impuesto2 = 96;
}  // namespace col

struct Posteo {
    Posteo(ctl::FlexGrid& grid, const QString& tc, const QString& sucNroLetra, const QString& idComplemento,
           QString& fechaArg, vouchers::ArgumentosStock& argumentos)
            : grilla(grid), TC(tc), SucNroLetra(sucNroLetra), IdComplemento(idComplemento), fecha(fechaArg),
              a(argumentos)
    {}

    ctl::FlexGrid& grilla;
    const QString TC;
    const QString SucNroLetra;
    const QString IdComplemento;
    QString& fecha;
    vouchers::ArgumentosStock& a;

    // Read at the start.
    bool CargaInsumosProduccion = false;
    bool ConfirmaUDEquiv = false;
    bool EsCompra = false;
    bool EsOP = false;
    bool SPNL = false;
    bool motivoDelGrid = false;      // IdMotivoStock was "ELDELGRID"
    bool tcOrigenDelGrid = false;    // tcOrigen was "ELDELGRID"
    bool cpteOrigenDelGrid = false;  // ComprobanteOrigen was "ELDELGRID"
    double PIVA = 0;
    int gLenDesc = 100;

    // Passes and rows.
    int pasada = 1;
    short signo = 1;
    long secuencia = 0;
    bool comodato = false;
    QString cuentaResuelta;                 // the account the last row resolved
    std::map<int, QString> depositoOrigen;  // grid line -> the deposit its exit rows wrote

    // Sends one statement: runs it (direct mode) or appends it to SqlTemp after a CR.
    std::function<void(const QString&)> envia;
    QString freeText;  // the free text of the last free-text input, kept for the run

    // The piece being written.
    QString lote;
    QString serie;
    double cantidadPieza = 0;
    long piezas = 0;

    // The cell of line j as text.
    QString celda(int j, int c) const;
    void fijaCelda(int j, int c, const QString& texto);
    bool bandera(int j, int c) const;  // the cell read as a yes/no switch, empty reads as no
};

// The deposit literal a line writes: its own deposit (when `leeCelda`), else the run's; for the run's
// "ELDELGRID" with an empty cell the configured default, refused (error) when there is none.
QString DepositoDeLinea(const Posteo& p, int j, bool leeCelda);

// The production input discharge after the passes: rows of a "PE" voucher of its own.
void DescargaInsumos(Posteo& p);

// The INSERT of the movement row of the current piece of line j.
QString ArmaFilaStock(Posteo& p, int j);

}  // namespace stock
