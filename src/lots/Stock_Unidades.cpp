// Units and equivalences of an article.
#include "lots/Comun.h"
#include "lots/Stock.h"

#include "platform/Currency.h"
#include "platform/Variant.h"
#include "platform/controls/FlexGrid.h"
#include "session/SessionState.h"

#include <QStringBuilder>

#include <deque>
#include <optional>

namespace lots {

using comun::claveRecortada;
using comun::igualesTexto;

namespace {

// The key literals of the codes of one conversion (or of one grid row's conversions), each built
// once: the same article and units enter several statements.
class Claves {
public:
    // Kept in place while the object lives: a literal added later moves none of the others.
    const QString& de(const QString& codigo, int ancho)
    {
        // A linear search on both code and width: the same code quoted at another width is a
        // different literal.
        for (const Clave& c : claves_)
            if (c.ancho == ancho && c.codigo == codigo) return c.literal;
        // Kept in a deque because push_back at its end leaves the references handed out earlier
        // valid.
        claves_.push_back({codigo, ancho, literalDeClave(codigo, ancho)});
        return claves_.back().literal;
    }

private:
    struct Clave {
        QString codigo;
        int ancho = 0;
        QString literal;
    };
    std::deque<Clave> claves_;
};

// The coefficient of the article's row (Unidad -> UnidadEquiv); nothing when there is no row or its
// coefficient is null or zero (such a row cannot convert anything).
std::optional<double> coeficienteDe(Claves& claves, const QString& IdArticulo, const QString& Unidad,
                                    const QString& UnidadEquiv)
{
    // Written in one piece: a load sends six of these a line.
    const QString& articulo = claves.de(IdArticulo, 25);
    // Unit codes are quoted at width 4, and literalDeClave may then reuse the thread's
    // UnidadesLeidas cache.
    const QString& unidad = claves.de(Unidad, 4);
    const QString& equivalente = claves.de(UnidadEquiv, 4);
    const QString sql = u"SELECT * FROM  S_TA_EQUIV  with(nolock)  WHERE IdArticulo = " % articulo %
                        u" AND IDUNIDAD = " % unidad % u" AND IDUNIDAD_EQUIV = " % equivalente;
    ado::Recordset rs;
    db::gDB().AbrirRecordset(sql, rs);
    // A missing row and a zero coefficient both give nullopt, so callers never divide by a
    // coefficient of zero.
    if (rs.Eof()) return std::nullopt;
    const double coeficiente = comun::numeroDe(rs, QStringLiteral("Coeficiente"));
    if (coeficiente == 0) return std::nullopt;
    return coeficiente;
}

// Points to the innermost UnidadesLeidas alive on this thread. Each constructor stacks itself over
// the previous one and its destructor restores it, so these objects must end in the reverse order
// of their creation.
thread_local UnidadesLeidas* gUnidadesLeidas = nullptr;

}  // namespace

UnidadesLeidas::UnidadesLeidas() : anterior_(gUnidadesLeidas) { gUnidadesLeidas = this; }

UnidadesLeidas::~UnidadesLeidas() { gUnidadesLeidas = anterior_; }

void UnidadesLeidas::anota(const QString& IdArticulo, const QString& unidad)
{
    // Keyed by the article code formatted to 25, so a later lookup by the same code in another
    // form finds it. A second note for an article replaces the first.
    unidades_.insert_or_assign(zz::gUtil().FormateaCodigo(IdArticulo, 25), unidad);
}

std::optional<QString> unidadAnotada(const QString& IdArticulo)
{
    // Outside any UnidadesLeidas nothing is noted, and callers fall back to the database.
    if (!gUnidadesLeidas) return std::nullopt;
    const auto it = gUnidadesLeidas->unidades_.find(zz::gUtil().FormateaCodigo(IdArticulo, 25));
    if (it == gUnidadesLeidas->unidades_.end()) return std::nullopt;
    return it->second;
}

QString literalDeClave(const QString& codigo, int ancho)
{
    // Only unit literals (width 4) are cached on the thread, keyed by the raw code. Any other
    // width, or no UnidadesLeidas, quotes the code anew.
    if (!gUnidadesLeidas || ancho != 4) return claveRecortada(codigo, ancho);
    auto& literales = gUnidadesLeidas->literalesUnidad_;
    const auto it = literales.find(codigo);
    if (it != literales.end()) return it->second;
    return literales.emplace(codigo, claveRecortada(codigo, ancho)).first->second;
}

QString ObtieneUnidadArticulo(const QString& IdArticulo)
{
    // A unit noted on this thread spares the query on the article view.
    if (const auto unidad = unidadAnotada(IdArticulo)) return rt::Trim(*unidad);
    const QString sql =
        QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = ") + comun::clave(IdArticulo, 25);
    ado::Recordset rs;
    db::gDB().AbrirRecordset(sql, rs);
    return rt::Trim(zz::gUtil().ObtieneTextoCampo(rs[QStringLiteral("IdUnidad")]));
}

namespace {

// Tries, in order: a row from the working unit to the target, which gives "/"; a row the other
// way, which gives "*"; then the kilogram chain. Either "found" or sinCadena sets terminado and
// stops the remaining steps. A CJ->UN row of 12 means one CJ is 12 UN, and the result is "/" with
// coefficient 12.
bool tieneEquivalencias(Claves& claves, const QString& IdArticulo, const QString& IdUnidadEquiv, QString& Operador,
                        QString& IdUnidad, double& Coeficiente, bool& SinUnidad)
{
    bool resultado = false;
    bool terminado = false;
    QString unidad;
    QString unidadBase;
    std::optional<double> c1;
    const auto encontrado = [&](double coeficiente, const QString& operador) {
        Coeficiente = coeficiente;
        Operador = operador;
        resultado = true;
        terminado = true;
    };
    const auto sinCadena = [&] { terminado = true; };
    const QString rutina = QStringLiteral("IdArticuloTieneEquivalencias");
    // The steps stay lambdas (no list of std::function): a load runs this three times a line.
    rt::pasos::ejecutaEnOrdenHasta(
        comun::trampa(rutina), terminado,
        [&] {
            // Coefficient is reset first, so every failing path leaves it at 0.
            Coeficiente = 0;
            SinUnidad = false;
        },
        [&] { unidad = IdUnidad.isEmpty() ? ObtieneUnidadArticulo(IdArticulo) : IdUnidad; },
        [&] {
            // An article without a unit stops here with SinUnidad set and false returned. The step
            // that writes IdUnidad is skipped, so the caller's value stays as it was.
            if (!rt::Trim(unidad).isEmpty()) return;
            SinUnidad = true;
            terminado = true;
        },
        [&] { IdUnidad = unidad; },
        [&] {
            if (const auto c = coeficienteDe(claves, IdArticulo, IdUnidad, IdUnidadEquiv))
                encontrado(*c, QStringLiteral("/"));
        },
        [&] {
            if (const auto c = coeficienteDe(claves, IdArticulo, IdUnidadEquiv, IdUnidad))
                encontrado(*c, QStringLiteral("*"));
        },
        // The kilogram chain: the working unit to the base unit, then the base unit to kilograms.
        [&] {
            // The chain applies only when the target is the session's kilogram unit. When the base
            // unit is the working unit itself, the direct rows tried above already covered the
            // case, so the chain stops.
            if (!igualesTexto(IdUnidadEquiv, sesion::session().gUnidadKG)) return sinCadena();
            if (const auto anotada = unidadAnotada(IdArticulo)) {
                unidadBase = *anotada;
                if (igualesTexto(unidadBase, IdUnidad)) sinCadena();
                return;
            }
            ado::Recordset rs;
            db::gDB().AbrirRecordset(QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS  with(nolock)  WHERE "
                                                    "IdArticulo = ") +
                                         claves.de(IdArticulo, 25),
                                     rs);
            if (rs.Eof()) return sinCadena();
            unidadBase = zz::gUtil().ObtieneTextoCampo(rs[QStringLiteral("IDUNIDAD")]);
            if (igualesTexto(unidadBase, IdUnidad)) sinCadena();
        },
        [&] {
            // Without a row from the working unit to the base unit, the chain ends and the result
            // is false.
            c1 = coeficienteDe(claves, IdArticulo, IdUnidad, unidadBase);
            if (!c1) sinCadena();
        },
        [&] {
            // One working unit is c1 base units and one kilogram is c2 base units, so one working
            // unit is c1 / c2 kilograms.
            if (const auto c2 = coeficienteDe(claves, IdArticulo, IdUnidadEquiv, unidadBase))
                encontrado(*c1 / *c2, QStringLiteral("/"));
        });
    return resultado;
}

struct Equivalencia {
    QString operador;
    double coeficiente = 0;
};

std::optional<Equivalencia> equivalencia(Claves& claves, const QString& IdArticulo, QString& IdUnidad,
                                         const QString& IdUnidadEquiv)
{
    Equivalencia e;
    bool sinUnidad = false;
    if (!tieneEquivalencias(claves, IdArticulo, IdUnidadEquiv, e.operador, IdUnidad, e.coeficiente, sinUnidad))
        return std::nullopt;
    if (e.coeficiente == 0) return std::nullopt;
    return e;
}

double convierteEquivalente(Claves& claves, const QString& IdArticulo, QString& IdUnidad, double Cantidad,
                            const QString& IdUnidadEquiv)
{
    // A zero quantity and an equal unit text return before any query.
    if (Cantidad == 0) return 0;
    if (igualesTexto(IdUnidad, IdUnidadEquiv)) return Cantidad;
    const auto e = equivalencia(claves, IdArticulo, IdUnidad, IdUnidadEquiv);
    // Without an equivalence the converted quantity is 0, not the original.
    if (!e) return 0;
    // "/" multiplies and "*" divides. With CJ->UN 12, 2 CJ gives 24 UN. A kilogram chain with
    // c1=12 and c2=4 gives 2 CJ = 2 × 3 = 6 KG.
    const double resultado = e->operador == u"*" ? Cantidad / e->coeficiente : Cantidad * e->coeficiente;
    // The result is passed through rt::Currency, so it carries that type's precision.
    return rt::Currency::fromDouble(resultado).toDouble();
}

}  // namespace

bool IdArticuloTieneEquivalencias(const QString& IdArticulo, const QString& IdUnidadEquiv, QString& Operador,
                                  QString& IdUnidad, double& Coeficiente, bool& SinUnidad)
{
    Claves claves;
    return tieneEquivalencias(claves, IdArticulo, IdUnidadEquiv, Operador, IdUnidad, Coeficiente, SinUnidad);
}

double ConvierteCantidadEquivalente(const QString& IdArticulo, QString& IdUnidad, double Cantidad,
                                    const QString& IdUnidadEquiv)
{
    Claves claves;
    return convierteEquivalente(claves, IdArticulo, IdUnidad, Cantidad, IdUnidadEquiv);
}

// Converts the other way, from a quantity in IdUnidadEquiv back to IdUnidad. With CJ->UN 12, 24 UN
// gives 2 CJ. It differs from ConvierteCantidadEquivalente in two ways: without an equivalence it
// returns Cantidad unchanged, and it does no Currency rounding.
double ConvierteCantidadUnidadBase(const QString& IdArticulo, QString& IdUnidad, double Cantidad,
                                   const QString& IdUnidadEquiv)
{
    if (Cantidad == 0) return 0;
    if (igualesTexto(IdUnidad, IdUnidadEquiv)) return Cantidad;
    Claves claves;
    const auto e = equivalencia(claves, IdArticulo, IdUnidad, IdUnidadEquiv);
    if (!e) return Cantidad;
    return e->operador == u"*" ? e->coeficiente * Cantidad : Cantidad / e->coeficiente;
}

// Fills the current row's equivalent quantities. The BL quantity is filled unless PideEquivalencia
// holds "-1", and the M3 and KG quantities are always filled. A target equal to the row's
// equivalent unit takes the typed equivalent quantity, or the row quantity when the row unit is
// that unit too. Any other target is converted from the row quantity.
void RecalculaEquivalenciasGrilla(ctl::Grilla& Grilla)
{
    const int r = Grilla.Row();
    const sesion::SessionState& s = sesion::session();
    // The cells read are not among those written, so each is read once.
    const QString articulo = Grilla.TextMatrix(r, columna::Articulo);
    const QString unidadFila = Grilla.TextMatrix(r, columna::Unidad);
    const QString cantidadFila = Grilla.TextMatrix(r, columna::Cantidad);
    const QString unidadEquiv = Grilla.TextMatrix(r, columna::UnidadEquiv);
    const QString cantidadEquiv = Grilla.TextMatrix(r, columna::CantidadEquiv);
    Claves claves;                   // the row's conversions share the article's and units' literals
    std::optional<double> cantidad;  // read when a conversion needs it
    const auto convierte = [&](const QString& destino) {
        // A fresh copy for each conversion, because convierteEquivalente may write the article's
        // unit into a blank IdUnidad.
        QString unidad = rt::Trim(unidadFila);
        // The row quantity is parsed at most once, and only when some target actually needs a
        // conversion.
        if (!cantidad) cantidad = zz::gUtil().ConvierteAMoneda(cantidadFila).toDouble();
        const double convertida = convierteEquivalente(claves, articulo, unidad, *cantidad, destino);
        return rt::Variant(convertida).toString();
    };
    if (Grilla.TextMatrix(r, columna::PideEquivalencia) != u"-1") {
        Grilla.setTextMatrix(r, columna::CantidadBL,
                             igualesTexto(unidadEquiv, s.gUnidadBL) ? cantidadEquiv : convierte(s.gUnidadBL));
    }
    const auto enUnidad = [&](const QString& unidad, int columnaDestino) {
        QString valor;
        if (!igualesTexto(unidadEquiv, unidad))
            valor = convierte(unidad);
        else if (igualesTexto(unidadFila, unidadEquiv))
            valor = cantidadFila;
        else
            valor = cantidadEquiv;
        Grilla.setTextMatrix(r, columnaDestino, valor);
    };
    enUnidad(s.gUnidadM3, columna::CantidadM3);
    enUnidad(s.gUnidadKG, columna::CantidadKG);
}

}  // namespace lots
