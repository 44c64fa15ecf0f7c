#pragma once
// The state of one posting run, shared by its steps: the movement rows, the input discharge and the
// run itself. Nothing of it survives the call.
#include "voucher_detail/ColumnasGrilla.h"
#include "vouchers/ServiciosStock.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace ctl {
class Grilla;
}

namespace stock {

// The article grid's columns: the one table the voucher grids use too.
namespace art = voucher_detail::art;

struct Posteo {
    Posteo(ctl::Grilla& grid, const QString& tc, const QString& sucNroLetra, const QString& idComplemento,
           QString& fechaArg, vouchers::ArgumentosStock& argumentos)
            : grilla(grid), TC(tc), SucNroLetra(sucNroLetra), IdComplemento(idComplemento), fecha(fechaArg),
              a(argumentos)
    {}

    ctl::Grilla& grilla;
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

    // Reads kept for the run's later pieces (nothing changes them while the run holds its lock): a
    // lot's import dispatch, an article's master cost and its supplier account, by code.
    struct Despacho {
        QString controlado;
        QString origen;
    };
    std::map<QString, Despacho> despachos;
    std::map<QString, double> costosMaestro;
    std::map<QString, QString> cuentasProveedor;

    // The literal each field of the movement row made last, and from what value: a field whose value
    // comes back (most do, row after row) reuses it.
    struct LiteralHecho {
        int forma = 0;  // how it was made; 0: not yet
        QString texto;
        double numero = 0;
        QString literal;
    };
    std::vector<LiteralHecho> literales;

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
