// The stock movement row: one table of fields, in the order they are written, each with the rule
// that gives its literal or leaves it out.
#include "stock/Comun.h"
#include "stock/Posteo.h"

#include "lookup/PeriodoDespacho.h"
#include "platform/App.h"
#include "platform/controls/Grilla.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"
#include "session/SessionState.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace stock {

using namespace comun;

// Several field rules write normalized values back through fijaCelda, so the grid keeps them after
// the row is built.
QString Posteo::celda(int j, int c) const { return grilla.TextMatrix(j, c); }
void Posteo::fijaCelda(int j, int c, const QString& texto) { grilla.setTextMatrix(j, c, texto); }
// A blank cell is false. Otherwise the trimmed text goes to ValorBooleano.
bool Posteo::bandera(int j, int c) const
{
    const QString t = rt::Trim(celda(j, c));
    return !t.isEmpty() && sesion::ValorBooleano(t, true);
}

// A line's own deposit cell wins when leeCelda is set. Otherwise a run deposit of "ELDELGRID" is
// replaced by the configured DepositoDefault. Any other run deposit is returned unchanged.
// Example: run deposit "ELDELGRID", blank cell and DepositoDefault "3" give the key literal of "3"
// padded to 4.
QString DepositoDeLinea(const Posteo& p, int j, bool leeCelda)
{
    const QString deposito = p.a.IdDeposito;
    if (leeCelda) {
        const QString propio = rt::Trim(p.celda(j, art::Deposito));
        if (!propio.isEmpty()) return clave(propio, 4);
    }
    if (igual(rt::Trim(deposito), QStringLiteral("ELDELGRID"))) {
        const QString defecto = rt::Trim(sesion::Cfg(QStringLiteral("DepositoDefault")));
        // With no default configured, the error names the grid line and ends the posting.
        if (defecto.isEmpty())
            throw rt::RuntimeError(kSentenciaRechazada,
                                   QStringLiteral("La línea %1 no indica depósito y no hay un depósito por defecto "
                                                  "configurado (DepositoDefault)")
                                       .arg(j),
                                   QStringLiteral("ActualizaStock"));
        return clave(defecto, 4);
    }
    return deposito;  // the run's literal: a quoted code or NULL
}

namespace {

const zz::Utilidades& util() { return zz::gUtil(); }
double moneda(const QString& t) { return util().ConvierteAMoneda(t).toDouble(); }
// Gives pending events a turn through DoEventsIfDue with a 30 ms interval.
void cede() { rt::DoEventsIfDue(std::chrono::milliseconds(30)); }

// One row being built: the run, the line and what the import dispatch of the piece's lot gave.
struct Fila {
    Posteo& p;
    int j;
    // The index in the field table; it also picks the field's slot in the literal cache.
    std::size_t campo = 0;  // the field being built
    // Filled by the NroLote rule and read by ControladoPor and IdOrigen, which come after it in
    // the table.
    QString despachoControlado;
    QString despachoOrigen;
    // Set by the Cantidad rule and read by CantidadUD, which must come after it.
    double cantidad = 0;  // the row's Cantidad, signed

    QString c(int columna) const { return p.celda(j, columna); }
    QString t(int columna) const { return rt::Trim(c(columna)); }
    bool conLote() const { return !rt::Trim(p.lote).isEmpty(); }
    bool conSerie() const { return !rt::Trim(p.serie).isEmpty(); }
};

// A field's literal made again only when its value changed since the field's last row: most values
// come back row after row (the voucher's, the line's), and a literal is the same for the same value.
Posteo::LiteralHecho& hecho(Fila& f)
{
    // There is one slot per field index, kept in the run across rows and grown on demand.
    std::vector<Posteo::LiteralHecho>& hechos = f.p.literales;
    if (hechos.size() <= f.campo) hechos.resize(f.campo + 1);
    return hechos[f.campo];
}

template <class Hace>
QString deTexto(Fila& f, int forma, const QString& valor, const Hace& hace)
{
    Posteo::LiteralHecho& h = hecho(f);
    // A cached literal is reused only for the same form and the same text, with a null text and an
    // empty one counted as different.
    if (h.forma != forma || h.texto.isNull() != valor.isNull() || h.texto != valor) {
        h.literal = hace();
        h.texto = valor;
        h.forma = forma;
    }
    return h.literal;
}

QString textoF(Fila& f, const QString& valor)
{
    return deTexto(f, 1, valor, [&] { return texto(valor); });
}

QString claveF(Fila& f, const QString& valor, int ancho)
{
    // The width is part of the form, so the same value at widths 4 and 25 (forms 14 and 35) never
    // share a slot.
    return deTexto(f, 10 + ancho, valor, [&] { return clave(valor, ancho); });
}

QString numeroF(Fila& f, double valor)
{
    Posteo::LiteralHecho& h = hecho(f);
    // Numbers are compared by bit pattern, so 0.0 and -0.0 count as different and a NaN matches
    // itself.
    if (h.forma != 2 || std::bit_cast<std::uint64_t>(h.numero) != std::bit_cast<std::uint64_t>(valor)) {
        h.literal = numero(valor);
        h.numero = valor;
        h.forma = 2;
    }
    return h.literal;
}

QString numeroF(Fila& f, const rt::Variant& valor)
{
    // Only text variants are cached, under form 3; other variants are converted on every row.
    if (const QString* t = valor.stringIf()) return deTexto(f, 3, *t, [&] { return numero(valor); });
    return numero(valor);
}

using Valor = std::optional<QString>;  // nullopt: the field is left out
using Regla = std::function<Valor(Fila&)>;

struct Campo {
    const char* nombre;
    Regla regla;
};

// A lot or serial as the piece carries it: untrimmed, cut to its first 25 characters when its trimmed
// text is longer, NULL when blank.
QString loteOSerie(Fila& f, const QString& v)
{
    // Example: "  AB" is written untrimmed, and a 30-character lot keeps the first 25 characters
    // of the untrimmed text.
    const QString recortado = rt::Trim(v);
    if (recortado.isEmpty()) return QStringLiteral("NULL");
    return textoF(f, recortado.size() > 25 ? v.left(25) : v);
}

QString primeroNoVacio(std::initializer_list<QString> valores)
{
    // Values are not trimmed here; all values empty gives an empty text.
    for (const QString& v : valores)
        if (!v.isEmpty()) return v;
    return {};
}

// A bulk quantity: rounded half to even, then signed; held in 32 bits.
QString bulto(const Fila& f, int columna)
{
    // Under the default rounding mode nearbyint rounds halves to even. Example: 2.5 on an outgoing
    // run gives 2, then -2.
    const double redondo = std::nearbyint(util().ConvierteADoble(f.c(columna)));
    const double firmado = redondo * f.p.signo;
    // A signed value beyond the int range raises an overflow instead of being written.
    if (std::abs(firmado) > std::numeric_limits<int>::max())
        throw rt::RuntimeError(rt::err::Overflow, QStringLiteral("Desbordamiento"), QStringLiteral("ActualizaStock"));
    return QString::number(static_cast<long long>(firmado));
}

QString deposito(Fila& f)
{
    // A production order's second pass leaves from the order's deposit; when that is each line's own
    // ("ELDELGRID"), the line names it as on the first pass.
    if (f.p.pasada == 2 && !igual(rt::Trim(f.p.a.IdDepositoDestino), QStringLiteral("ELDELGRID")))
        return f.p.a.IdDepositoDestino;
    // The line's deposit cell is read unless SignoRemota is 1. The literal is remembered per line
    // so later passes can write it as the transfer's destination.
    const QString literal = DepositoDeLinea(f.p, f.j, f.p.a.SignoRemota != 1);
    f.p.depositoOrigen[f.j] = literal;
    return literal;
}

double cantidadDeLinea(const Fila& f) { return moneda(f.c(art::Cantidad)); }

QString cantidad(Fila& f)
{
    Posteo& p = f.p;
    double q = cantidadDeLinea(f);
    // On an incoming run the piece quantity replaces the line's quantity for lines that ask for a
    // size, serial-only pieces, lines that do not ask for a serial, or pieces with neither lot nor
    // serial. Otherwise, when there are several pieces, each row carries 1.
    if (p.signo == 1) {
        if (p.bandera(f.j, art::PideTalle) || (f.conSerie() && !f.conLote()) || !p.bandera(f.j, art::PideSerie) ||
            (!f.conLote() && !f.conSerie()))
            q = p.cantidadPieza;
        else if (p.piezas > 1)
            q = 1;
    } else if (f.conLote() || f.conSerie() || p.cantidadPieza > 0) {
        const QString coef = f.t(art::Coeficiente);
        const bool otraUnidad =
            !igual(f.t(art::Unidad), f.t(art::UnidadBase)) && (coef.isEmpty() ? 1.0 : moneda(coef)) != 1.0;
        // On an outgoing run with a lot, serial or piece quantity, the piece quantity is used and
        // copied into CantidadUnidadBase. This does not happen when the line's unit differs from
        // its base unit and the coefficient is not 1. Example: units "KG" and "KG" with piece 4
        // give Cantidad -4.
        if (!otraUnidad) {
            q = p.cantidadPieza;
            p.fijaCelda(f.j, art::CantidadUnidadBase, rt::Variant(p.cantidadPieza).text());
        }
    }
    cede();
    f.cantidad = q * p.signo;
    cede();
    // The piece quantity is cleared so the next row cannot reuse it.
    p.cantidadPieza = 0;
    p.fijaCelda(f.j, art::UnidadEquiv, codigo(f.t(art::UnidadEquiv), 4));
    return numeroF(f, f.cantidad);
}

enum class CasoUnidadBase { Pesado, Equivalente, Comun, Ninguno };

CasoUnidadBase casoUnidadBase(Fila& f)
{
    // A blank EsPesable is written back as "0".
    if (f.c(art::EsPesable).isEmpty()) f.p.fijaCelda(f.j, art::EsPesable, QStringLiteral("0"));
    if (sesion::ValorBooleano(f.t(art::EsPesable), true))
        return f.t(art::UnidadBase).isEmpty() ? CasoUnidadBase::Ninguno : CasoUnidadBase::Pesado;
    return f.p.ConfirmaUDEquiv ? CasoUnidadBase::Equivalente : CasoUnidadBase::Comun;
}

Valor cantidadUD(Fila& f)
{
    const double s = f.p.signo;
    switch (casoUnidadBase(f)) {
    case CasoUnidadBase::Ninguno: return std::nullopt;
    case CasoUnidadBase::Pesado: return numeroF(f, moneda(f.c(art::CantidadUnidadBase)) * s);
    case CasoUnidadBase::Equivalente: return numeroF(f, moneda(f.c(art::CantidadEquiv)) * s);
    case CasoUnidadBase::Comun: break;
    }
    // Lot and serial rows repeat the row's signed Cantidad.
    if (f.conLote() || f.conSerie()) return numeroF(f, f.cantidad);
    if (!f.t(art::UnidadBase).isEmpty()) {
        const double base = moneda(f.c(art::CantidadUnidadBase));
        // Incoming rows with no base quantity but a nonzero Cantidad fall back to that Cantidad.
        if (f.p.signo == 1 && base == 0 && f.cantidad != 0) return numeroF(f, f.cantidad);
        return numeroF(f, base * s);
    }
    return numeroF(f, cantidadDeLinea(f) * s);
}

Valor unidadBase(Fila& f)
{
    switch (casoUnidadBase(f)) {
    case CasoUnidadBase::Ninguno: return std::nullopt;
    case CasoUnidadBase::Pesado: return claveF(f, f.t(art::UnidadBase), 4);
    case CasoUnidadBase::Equivalente: return claveF(f, f.t(art::UnidadEquiv), 4);
    case CasoUnidadBase::Comun: break;
    }
    // The line's unit stands in when the base unit is blank.
    return claveF(f, f.t(art::UnidadBase).isEmpty() ? f.t(art::Unidad) : f.t(art::UnidadBase), 4);
}

Valor cuentaProveedor(Fila& f)
{
    QString cuenta = rt::Trim(f.p.a.Cuenta);
    if (igual(cuenta, QStringLiteral("PorDefault"))) {
        const QString articulo = codigo(f.t(art::Codigo), 25);
        // The account read from the master is cached per padded article code for the rest of the
        // run, NULL included.
        auto it = f.p.cuentasProveedor.find(articulo);
        if (it == f.p.cuentasProveedor.end()) {
            QString leida =
                rt::Trim(db::gDB()
                             .DatosTabla(QStringLiteral("V_MA_ARTICULOS"), articulo, QStringLiteral("CUENTAPROVEEDOR"),
                                         QStringLiteral("IDARTICULO"), rt::Variant(8), QString(), true, false)
                             .text());
            if (leida.isEmpty()) leida = QStringLiteral("NULL");
            it = f.p.cuentasProveedor.emplace(articulo, std::move(leida)).first;
        }
        cuenta = it->second;
    }
    // The resolved account is kept on the run even when it is NULL and the field is left out.
    f.p.cuentaResuelta = cuenta;
    if (esNull(cuenta)) return std::nullopt;
    return textoF(f, cuenta);
}

QString motivo(Fila& f)
{
    QString& arg = f.p.a.IdMotivoStock;
    // The grid's motive is padded and quoted by textoF, then loses its quotes on the next line,
    // leaving the padded code. The cleaned value also stays in the run's argument.
    if (f.p.motivoDelGrid) arg = textoF(f, codigo(f.c(art::MotivoStock), 4));
    arg = sinComillas(arg);
    if (esNull(arg)) return QStringLiteral("NULL");
    return claveF(f, arg, 4);
}

QString costo(Fila& f)
{
    double valor = moneda(f.c(art::Costo));
    // A nonzero grid cost is used. A zero cost falls back to the master cost, read once per
    // article and cached.
    if (valor != 0) return numeroF(f, valor);
    const QString articulo = codigo(f.t(art::Codigo), 25);
    auto it = f.p.costosMaestro.find(articulo);
    if (it == f.p.costosMaestro.end())
        it = f.p.costosMaestro
                 .emplace(articulo,
                          moneda(db::gDB()
                                     .DatosTabla(QStringLiteral("V_MA_ARTICULOS"), articulo, QStringLiteral("Costo"),
                                                 QStringLiteral("idarticulo"), rt::Variant(8), QString(), false, false)
                                     .text()))
                 .first;
    return numeroF(f, it->second);
}

QString tcOrigen(Fila& f)
{
    QString& arg = f.p.a.tcOrigen;
    // Taken from the first four characters of the line's origin-voucher cell, and kept in the
    // run's argument.
    if (f.p.tcOrigenDelGrid) arg = rt::Trim(rt::Left(f.c(art::CpteOrigen), 4));
    arg = sinComillas(arg);
    if (esNull(arg)) return QStringLiteral("NULL");
    return textoF(f, arg);
}

QString cpteOrigen(Fila& f)
{
    QString& arg = f.p.a.ComprobanteOrigen;
    // From the grid, characters 5 to 17 of the origin-voucher cell become a quoted literal kept in
    // the run's argument. Otherwise the argument is written as it stands.
    if (f.p.cpteOrigenDelGrid) arg = textoF(f, rt::Trim(rt::Mid(f.c(art::CpteOrigen), 5, 13)));
    return arg;
}

QString ivaRI(Fila& f)
{
    const double iva = moneda(f.c(art::TasaIVA));
    // Example: rate 0 with EsExento 0 writes the run's PIVA, while rate 0 with EsExento -1 writes
    // 0.
    const bool exento = std::nearbyint(moneda(f.c(art::EsExento))) == -1;
    return numeroF(f, iva == 0 && !exento ? f.p.PIVA : iva);
}

QString complemento(const Fila& f)
{
    const QString t = rt::Trim(f.p.IdComplemento);
    if (t.isEmpty()) return QStringLiteral("NULL");
    bool ok = false;
    const long long n = t.toLongLong(&ok);
    // Example: "12a" raises a type mismatch instead of writing a number.
    if (!ok)
        throw rt::RuntimeError(rt::err::TypeMismatch,
                               QStringLiteral("El complemento del comprobante no es un número: ") + t,
                               QStringLiteral("ActualizaStock"));
    return QString::number(n);
}

// The table order is the column order. Some rules rely on earlier ones: deposito before
// IDDEPOSITO_DESTINO, NroLote before ControladoPor and IdOrigen, and Cantidad before CantidadUD.
// It is built once, on first use.
const std::vector<Campo>& campos()
{
    static const std::vector<Campo> tabla = {
        {"TC", [](Fila& f) -> Valor { return claveF(f, f.p.TC, 4); }},
        {"IdComprobante", [](Fila& f) -> Valor { return textoF(f, f.p.SucNroLetra); }},
        {"IdComplemento", [](Fila& f) -> Valor { return f.p.EsCompra ? Valor() : complemento(f); }},
        {"Secuencia", [](Fila& f) -> Valor { return QString::number(f.p.secuencia); }},
        {"Fecha", [](Fila& f) -> Valor { return textoF(f, f.p.fecha); }},
        {"IdCaja",
         [](Fila& f) -> Valor {
             QString& caja = sesion::session().gCaja;
             // The session's till is stripped of quotes in place; a blank till leaves IdCaja out.
             caja = sinComillas(caja);
             if (rt::Trim(caja).isEmpty()) return std::nullopt;
             return textoF(f, codigo(caja, 4));
         }},
        {"IdDeposito", [](Fila& f) -> Valor { return deposito(f); }},
        {"IDDEPOSITO_DESTINO",
         [](Fila& f) -> Valor {
             // The destination is written only for transfers. Pass 1 writes the run's destination
             // or null. Later passes write the deposit last recorded for this line in
             // depositoOrigen, or null if none was recorded.
             if (!f.p.a.EsTransferencia) return std::nullopt;
             if (f.p.pasada == 1) {
                 const QString d = f.p.a.IdDepositoDestino;
                 return rt::Trim(d).isEmpty() ? QStringLiteral("null") : d;
             }
             const auto it = f.p.depositoOrigen.find(f.j);
             return it == f.p.depositoOrigen.end() ? QStringLiteral("null") : it->second;
         }},
        {"IdPosicion", [](Fila& f) -> Valor { return textoF(f, sinComillas(f.t(art::Ancho))); }},
        {"IdArticulo", [](Fila& f) -> Valor { return claveF(f, f.t(art::Codigo), 25); }},
        {"Descripcion",
         [](Fila& f) -> Valor {
             QString d = f.t(art::Descripcion);
             // The description is cut to gLenDesc characters before its quotes are removed.
             if (d.size() > f.p.gLenDesc) d = d.left(f.p.gLenDesc);
             cede();
             return textoF(f, sinComillas(d));
         }},
        {"NroLote",
         [](Fila& f) -> Valor {
             if (f.conLote()) {
                 // Each lot's dispatch is looked up once and cached by lot for the rest of the
                 // run.
                 auto it = f.p.despachos.find(f.p.lote);
                 if (it == f.p.despachos.end()) {
                     QString lote = f.p.lote;
                     Posteo::Despacho d;
                     lookup::ObtieneDespacho(lote, d.controlado, d.origen);
                     it = f.p.despachos.emplace(f.p.lote, std::move(d)).first;
                 }
                 f.despachoControlado = it->second.controlado;
                 f.despachoOrigen = it->second.origen;
             }
             return loteOSerie(f, f.p.lote);
         }},
        {"ControladoPor",
         [](Fila& f) -> Valor {
             return textoF(f, primeroNoVacio({f.t(art::ControladoPor), sinComillas(f.t(art::LoteAduana)),
                                              sinComillas(rt::Trim(f.p.a.Aduana)), f.despachoControlado}));
         }},
        {"IdOrigen",
         [](Fila& f) -> Valor {
             const QString o =
                 primeroNoVacio({f.t(art::LoteOrigen), rt::Trim(f.p.a.LoteOrigen), rt::Trim(f.despachoOrigen)});
             return o.isEmpty() ? QStringLiteral("NULL") : claveF(f, o, 4);
         }},
        {"NroSerie",
         [](Fila& f) -> Valor {
             // An incoming transfer line that does not ask for a serial writes NULL.
             if (f.p.signo == 1 && f.p.a.EsTransferencia && !f.p.bandera(f.j, art::PideSerie))
                 return QStringLiteral("NULL");
             return loteOSerie(f, f.p.serie);
         }},
        {"IdUnidad",
         [](Fila& f) -> Valor {
             return f.t(art::Unidad).isEmpty() ? QStringLiteral("NULL") : claveF(f, f.t(art::Unidad), 4);
         }},
        {"Cantidad", [](Fila& f) -> Valor { return cantidad(f); }},
        {"CantidadUD", cantidadUD},
        {"IdUnidadBase", unidadBase},
        {"CuentaProveedor", cuentaProveedor},
        {"IdMotivoStock", [](Fila& f) -> Valor { return motivo(f); }},
        {"PrecioVenta", [](Fila& f) -> Valor { return numeroF(f, moneda(f.c(art::Importe))); }},
        {"Importe_S_Iva", [](Fila& f) -> Valor { return numeroF(f, moneda(f.c(art::PrecioSinIVA))); }},
        {"Costo", [](Fila& f) -> Valor { return costo(f); }},
        {"Impuestos",
         [](Fila& f) -> Valor {
             return numeroF(
                 f, rt::Variant(util().ConvierteAMoneda(f.c(art::Impuestos)) + util().ConvierteAMoneda(f.c(art::ITC))));
         }},
        {"DtoItem", [](Fila& f) -> Valor { return numeroF(f, moneda(f.c(art::DtoArticulo))); }},
        {"Tc_Origen", [](Fila& f) -> Valor { return tcOrigen(f); }},
        {"IdComprobante_Origen", [](Fila& f) -> Valor { return cpteOrigen(f); }},
        {"Id_Origen", [](Fila& f) -> Valor { return numeroF(f, moneda(f.c(art::IdCpteOrigen))); }},
        {"IVARI", [](Fila& f) -> Valor { return ivaRI(f); }},
        {"IVARNI", [](Fila& f) -> Valor { return numeroF(f, moneda(f.c(art::IvaNoInscripto))); }},
        {"IdTecnico",
         [](Fila& f) -> Valor {
             if (esNull(f.p.a.IdTecnico)) return std::nullopt;
             return textoF(f, codigo(f.p.a.IdTecnico, 4));
         }},
        {"EQUIV_UDBASE",
         [](Fila& f) -> Valor {
             if (f.c(art::Coeficiente).isEmpty()) f.p.fijaCelda(f.j, art::Coeficiente, QStringLiteral("1"));
             return numeroF(f, rt::Variant(f.c(art::Coeficiente)));
         }},
        {"IDINSERT", [](Fila& f) -> Valor { return numeroF(f, rt::Variant(f.c(art::IdInsercion))); }},
        {"IDCOMPULSA", [](Fila& f) -> Valor { return numeroF(f, rt::Variant(f.c(art::IdComparacion))); }},
        {"Oferta", [](Fila& f) -> Valor { return numeroF(f, rt::Variant(f.c(art::EsOferta))); }},
        {"IdVendedor", [](Fila& f) -> Valor { return textoF(f, f.p.a.IdVendedor); }},
        {"Importe_Ud", [](Fila& f) -> Valor { return numeroF(f, rt::Variant(f.c(art::ImporteUdPrecio))); }},
        {"Ud_Pr", [](Fila& f) -> Valor { return textoF(f, codigo(f.c(art::UnidadPrecio), 4)); }},
        {"UNEGOCIO", [](Fila& f) -> Valor { return claveF(f, sesion::session().gUnegocio, 4); }},
        {"ARTMONEDA", [](Fila& f) -> Valor { return textoF(f, codigo(f.p.a.ArtMoneda, 4)); }},
        {"ARTCOTIZACION", [](Fila& f) -> Valor { return numeroF(f, rt::Variant(f.p.a.ArtCotizacion)); }},
        {"EnComodato",
         [](Fila& f) -> Valor {
             const QString v = numeroF(f, rt::Variant(f.c(art::EnComodato)));
             // Once any line has EnComodato equal to 1, the run's comodato flag is raised and
             // stays set.
             if (!f.p.comodato && rt::Val(f.c(art::EnComodato)) == 1) f.p.comodato = true;
             return v;
         }},
        {"CANT_BL", [](Fila& f) -> Valor { return bulto(f, art::CantidadBL); }},
        {"CANT_KG", [](Fila& f) -> Valor { return bulto(f, art::CantidadKG); }},
        {"CANT_M3", [](Fila& f) -> Valor { return bulto(f, art::CantidadM3); }},
    };
    return tabla;
}

}  // namespace

// Runs every rule in table order for line j. A field whose rule returns nullopt loses both its
// name and its value.
QString ArmaFilaStock(Posteo& p, int j)
{
    Fila fila{p, j, 0, {}, {}};
    // The names made once, not once per row.
    static const std::vector<QString> nombres = [] {
        std::vector<QString> n;
        for (const Campo& campo : campos()) n.push_back(QString::fromLatin1(campo.nombre));
        return n;
    }();
    const std::vector<Campo>& tabla = campos();
    std::vector<Valor> valores;
    valores.reserve(tabla.size());
    for (std::size_t i = 0; i < tabla.size(); ++i) {
        fila.campo = i;
        valores.push_back(tabla[i].regla(fila));
    }
    // "INSERT INTO V_MV_STOCK(names) VALUES (values)", written into one text sized once, with room for
    // what the run appends after it, piece by piece without a call per piece.
    static const QString cabeza = QStringLiteral("INSERT INTO V_MV_STOCK(");
    static const QString medio = QStringLiteral(") VALUES (");
    qsizetype presentes = 0;
    // The 1 is the closing parenthesis.
    qsizetype largo = cabeza.size() + medio.size() + 1;
    for (std::size_t i = 0; i < tabla.size(); ++i) {
        if (!valores[i]) continue;
        ++presentes;
        largo += nombres[i].size() + valores[i]->size();
    }
    // Example: three present fields need 2 commas in each list, 2 × (3 − 1) = 4.
    const qsizetype total = largo + 2 * std::max<qsizetype>(presentes - 1, 0);  // the commas of both lists
    QString sentencia;
    // The 8 spare characters leave room for what the run appends without growing the text.
    sentencia.reserve(total + 8);
    sentencia.resize(total);
    QChar* w = sentencia.data();
    const auto pon = [&w](const QString& t) { w = std::copy(t.cbegin(), t.cend(), w); };
    pon(cabeza);
    bool primero = true;
    for (std::size_t i = 0; i < tabla.size(); ++i) {
        if (!valores[i]) continue;
        if (!std::exchange(primero, false)) *w++ = u',';
        pon(nombres[i]);
    }
    pon(medio);
    primero = true;
    for (const Valor& v : valores) {
        if (!v) continue;
        if (!std::exchange(primero, false)) *w++ = u',';
        pon(*v);
    }
    *w++ = u')';
    // The writer must end exactly at the computed length; any mismatch means the size sum and the
    // writes disagree.
    Q_ASSERT(w == sentencia.data() + total);
    return sentencia;
}

}  // namespace stock
