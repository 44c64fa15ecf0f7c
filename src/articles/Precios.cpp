/*
 * Recomputes the article window's price fields after one field changes. A changed cost, or a
 * request to work from the margin, gives a new sale price from cost and margin. A changed price
 * gives a new margin instead. VAT is added to a computed price and taken off an entered one
 * whenever ConIva holds. Outputs that are not recomputed stay empty in SalidaPrecios, so the
 * window keeps their old text.
 */
#include "articles/Precios.h"

#include "platform/RuntimeError.h"
#include "platform/maker/SharedObjects.h"
#include "session/Formatos.h"

namespace articulos {

namespace {

rt::Currency Moneda(const QString& texto) { return zz::gUtil().ConvierteAMoneda(texto); }

bool ConIva(const EntradaPrecios& e, const QString& campo)
{
    if (e.Exento) return false;
    // With IvaEnClase2, VAT applies only to a field whose name has '2' as its sixth character.
    return e.PreciosConIva || (e.IvaEnClase2 && campo.size() >= 6 && campo.at(5) == u'2');
}

// Price from cost and margin.
void PrecioDesdeUtilidad(const EntradaPrecios& e, bool iva, rt::Currency costo, rt::Currency tasa, SalidaPrecios& s)
{
    const rt::Currency utilidad = Moneda(e.Utilidad);
    if (utilidad <= rt::Currency{}) return;
    try {
        // Example: cost 100 and margin 25 give 125, and with a 21 rate that becomes 151.25.
        rt::Currency precio = costo + rt::Currency::fromDouble((utilidad * costo).toDouble() / 100);
        if (iva) precio = rt::Currency::fromDouble((tasa.toDouble() / 100 + 1) * precio.toDouble());
        s.Precio = sesion::FmtMoneda(rt::Variant(precio), -1, false, 0);
        s.PrecioActual = precio;
    } catch (const rt::RuntimeError&) {
        // Out of range: the fields keep what they show.
    }
}

// Margin from price and cost; the price field is left as typed.
void UtilidadDesdePrecio(bool iva, rt::Currency costo, rt::Currency precio, rt::Currency tasa, SalidaPrecios& s)
{
    rt::Currency utilidad;
    try {
        if (iva) precio = rt::Currency::fromDouble(precio.toDouble() / (tasa.toDouble() / 100 + 1));
        // Example: price 121 with rate 21 gives 100 net, which over a cost of 80 is a margin of
        // 25.
        const double margen = (precio * 100).toDouble() / costo.toDouble() - 100;
        utilidad = rt::Currency::fromDouble(margen);
        // Going through the display format rounds the margin the way the field shows it.
        utilidad = Moneda(sesion::FmtMoneda(rt::Variant(utilidad), -1, false, 0));
    } catch (const rt::RuntimeError&) {
        utilidad = {};  // no cost: no margin
    }
    // When the net price does not exceed the cost, the margin reads "0".
    s.Utilidad = costo < precio ? utilidad.toRegionalString() : QStringLiteral("0");
}

}  // namespace

SalidaPrecios RecalcularPrecios(const EntradaPrecios& e)
{
    SalidaPrecios s;
    QString campo = e.Campo;
    if (campo.compare(QLatin1String("UTL_P1"), Qt::CaseInsensitive) == 0) campo = QStringLiteral("Precio");
    const rt::Currency costo = Moneda(e.Costo);
    const rt::Currency precio = Moneda(e.Precio);
    rt::Currency tasa = Moneda(e.TasaIva);
    // A zero or empty article rate falls back to the general rate.
    if (tasa.isZero()) tasa = Moneda(e.PIVA);
    const bool iva = ConIva(e, campo);
    if (e.DesdeUtilidad || campo.compare(QLatin1String("Costo"), Qt::CaseInsensitive) == 0) {
        PrecioDesdeUtilidad(e, iva, costo, tasa, s);
        return s;
    }
    // Any other field leaves every output empty.
    if (campo.compare(QLatin1String("Precio"), Qt::CaseInsensitive) == 0)
        UtilidadDesdePrecio(iva, costo, precio, tasa, s);
    return s;
}

}  // namespace articulos
