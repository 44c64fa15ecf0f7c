#pragma once
// The state one load of a stored voucher shares between its phases (entry and queries, order-line
// corrections, tasks, the article-line pass and phase, other concepts), and the trap every step runs
// under. Internal to the loading.
#include "db/DB_Dll.h"
#include "lots/Stock.h"
#include "platform/Currency.h"
#include "platform/Pasos.h"
#include "platform/Variant.h"
#include "platform/data/FieldPositions.h"
#include "platform/data/Recordset.h"
#include "platform/maker/Utilidades.h"
#include "voucher_detail/CantRepartoPend.h"
#include "voucher_detail/CargaComprobante.h"

#include <QHashFunctions>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

namespace voucher_detail::carga {

// The user chose to leave the load (any answer but Retry and Ignore).
struct Abandono {};

// A stored flag: Null, empty and blank read as false (a line stored without its mark is not marked).
bool verdadero(const rt::Variant& v);

// The user's answer to an error of the load (MuestraError with the routine's name).
int informaError(const rt::RuntimeError& error);

// Runs one step of the load: an error is reported; Retry runs the step again, Ignore goes on after
// it, any other answer leaves the load.
template <class Accion>
void paso(Accion&& accion)
{
    if (!rt::pasos::ejecutaPaso(
            accion, [](const rt::RuntimeError& error) { return rt::pasos::segunRespuesta(informaError(error)); }))
        throw Abandono{};
}

class Carga {
public:
    Carga(vouchers::ClsCmnCptes& clase, const ArgumentosCarga& argumentos);
    // The whole load; raises Abandono when the user leaves it.
    void ejecuta();

private:
    // ---- Entry, switches and queries ----------------------------------------------------------
    void leeInterruptores();
    void leeLimiteLineas();
    void abreConsultas();
    QString condicionClave() const;
    QString lineasOrdenInicial() const;
    QString lineasPedidoAFactura() const;

    // ---- Branch-9999 order corrections --------------------------------------------------------
    void corrigePedido9999();
    void corrigeLinea(const ado::Recordset& lineas, const ado::Recordset& cabecera);
    void ejecutaCorreccion(const QString& sentencia);

    // ---- Tasks and other concepts -------------------------------------------------------------
    void cargaTareas();
    void cargaOtrosConceptos();

    // ---- Article-line pass and phase ----------------------------------------------------------
    void pasadaArticulos();
    void avisoPaginas();
    void faseArticulo();
    void inicioLinea(bool& terminado);
    void pendientesYAplicados();
    double cantidadAplicadaConsulta();
    void unidadesYCantidades();
    void datosArticulo();
    rt::Variant descripcionTipo(const QString& tipo);
    void preciosMonedaImpuestos();
    void listaPreciosYFinales();
    void lotesSeriesOrigen();
    void exentoYColumnasPorTipo();
    void restoYOrigen();
    void medidasMadera();
    std::optional<int> fusionaFila();
    void completaFila(int fila, bool fusionada);

    // ---- Reading -------------------------------------------------------------------------------
    // The article of a line (its code padded to 25) into `articulo`; `estado` in and out as the
    // look-up takes it (2 back: another business unit).
    bool buscaArticulo(const ado::Recordset& linea, ado::Recordset& articulo, short& estado) const;
    // The field's value on the current row, Null included.
    const rt::Variant& campo(const ado::Recordset& rs, const char* nombre) const;
    rt::Variant valor(const ado::Recordset& rs, const char* campo) const;
    QString texto(const ado::Recordset& rs, const char* campo) const;  // trimmed
    double numero(const ado::Recordset& rs, const char* campo) const;
    rt::Currency moneda(const ado::Recordset& rs, const char* campo) const;
    bool nulo(const ado::Recordset& rs, const char* campo) const;
    rt::Variant cabecera(const char* campo) const;  // Empty without a header row
    QString linea(const char* campo) const { return texto(LrcsInsumos, campo); }
    rt::Variant crudo(const char* campo) const;  // the line's own value, Null included
    rt::Currency cur(const QString& t) const { return util_.ConvierteAMoneda(t); }
    double dbl(const QString& t) const { return util_.ConvierteADoble(t); }
    QString literal(const QString& t) const { return base_.SQLValue(t, QStringLiteral("'")); }
    QString dineroTexto(const rt::Variant& v) const;  // FmtMoneda, session decimals, no separators
    rt::Currency cotizacion() const;
    bool esTC(const char* tipo) const;  // Trim(TC), without case

    // ---- Grids ---------------------------------------------------------------------------------
    ctl::Grilla& articulos() const;
    QString celda(int col) const;
    void pon(int col, const QString& t);
    void pon(int col, const rt::Variant& v);

    vouchers::ClsCmnCptes& clase_;
    const ArgumentosCarga& a_;
    db::DB_Dll& base_;
    const zz::Utilidades& util_;

    // Switches, read once.
    bool PidePrecioAPP_ = false;
    bool PideBultosAPP_ = false;
    bool NoConvertirBLaKG_ = false;
    bool FacturaNPPreparadas_ = false;
    bool PreciosFinales_ = false;
    bool DescargaStockRemitos_ = false;
    bool EntregaParcialRemito_ = false;
    bool PideNroReparto_ = false;
    bool NegarCantidades_ = false;
    bool EsTipoCompras_ = false;
    long limite_ = 9999;
    QString prefijo_;
    QString clave_;
    QString unidadKG_;

    ado::Recordset LrcsCabecera;
    ado::Recordset LrcsInsumos;
    ado::Recordset LrcsTareas;
    ado::Recordset LrcsOtrosConceptos;
    ado::Recordset LrcsArticulo;

    // The load's recordsets are read field by field dozens of times a line, by the same few names, and
    // the article rows of the lines come from one statement whose results share one description.
    mutable ado::FieldPositions posicionesLineas_;
    mutable ado::FieldPositions posicionesCabecera_;
    mutable ado::FieldPositions posicionesArticulo_;
    mutable ado::FieldPositions posicionesTareas_;
    mutable ado::FieldPositions posicionesOtros_;

    // The article-line pass.
    long contador_ = 0;
    bool primeraFila_ = true;
    short estadoLinea_ = 0;
    // One line's values.
    int fila_ = 0;
    double aplicado_ = 0;
    double pendiente_ = 0;
    bool pideDeposito_ = false;
    bool articuloEncontrado_ = false;
    QString descripAbrev_;
    QString procedencia_;
    std::optional<QString> letraFactura_;                 // the invoice letter, asked once per load
    std::optional<PendientesDelComprobante> pendientes_;  // the voucher's pending quantities, per article

    // Master rows read once per load: the articles found (by padded code and the business-unit state
    // the look-up was given) and the article types' descriptions (by type code).
    struct ArticuloLeido {
        ado::Recordset fila;
        short estado = 0;
    };
    struct HashArticulo {
        std::size_t operator()(const std::pair<QString, short>& clave) const noexcept
        {
            return qHash(clave.first, static_cast<std::size_t>(static_cast<unsigned short>(clave.second)));
        }
    };
    mutable std::unordered_map<std::pair<QString, short>, ArticuloLeido, HashArticulo> articulosLeidos_;
    std::map<QString, rt::Variant> tiposLeidos_;
    std::optional<bool> pideDepositoLeido_;  // the deposit switch (PideDepositoEnCptes)
    // The base units of the articles found, for the unit conversions of the lines' quantities.
    mutable lots::UnidadesLeidas unidadesLeidas_;
};

}  // namespace voucher_detail::carga
