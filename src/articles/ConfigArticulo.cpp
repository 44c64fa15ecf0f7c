/*
 * Reads the article settings from the session configuration, trimming each value, and checks price
 * classes against the database. LeeConfigArticulo gathers them in one pass. ClasePrecioValida
 * keeps its answers for the life of the program.
 */
#include "articles/ConfigArticulo.h"

#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/Configuracion.h"

#include <QHash>

namespace articulos {

namespace {
bool EsSi(const QString& clave)
{
    // Only "SI", in any letter case, turns a switch on; a blank or any other value leaves it off.
    return rt::Trim(sesion::Cfg(clave)).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}
QString ClaseOUno(const QString& clave)
{
    const QString valor = rt::Trim(sesion::Cfg(clave));
    return valor.isEmpty() ? QStringLiteral("1") : valor;
}
}  // namespace

QString NombreProgramaCompras()
{
    const QString nombre = rt::Trim(sesion::Cfg(QStringLiteral("ProgramaCompras")));
    return nombre.isEmpty() ? QStringLiteral("VXCompras") : nombre;
}

bool EsProgramaCompras() { return rt::App().EXEName.compare(NombreProgramaCompras(), Qt::CaseInsensitive) == 0; }

bool ClasePrecioValida(db::DB_Dll& base, const QString& clase)
{
    // One or two digits.
    if (clase.isEmpty() || clase.size() > 2) return false;
    // Digits only, so the class can be appended to "PRECIO" as a column name in a statement.
    for (const QChar c : clase)
        if (c < u'0' || c > u'9') return false;
    // The columns of a database do not change while the program runs: asked once per database.
    static QHash<QString, bool> vistas;
    // The key joins server, database and class, so another database is asked again. A missing
    // column is remembered just like a present one.
    const QString clave = base.gServidor + u'|' + base.gDBName + u'|' + clase;
    if (const auto it = vistas.constFind(clave); it != vistas.constEnd()) return *it;
    const QString columna = QStringLiteral("PRECIO") + clase;
    // The column must exist in both tables; if either lacks it, the class is invalid.
    const bool existe = base.ExisteCampoDB(QStringLiteral("V_MA_ARTICULOS"), columna) &&
                        base.ExisteCampoDB(QStringLiteral("V_MA_PRECIOS"), columna);
    vistas.insert(clave, existe);
    return existe;
}

QString LeeClasePrecio() { return ClaseOUno(QStringLiteral("ClasePrecioVenta")); }

QString LeeIdLista() { return rt::Trim(sesion::Cfg(QStringLiteral("Fest_ListaPR"))); }

ConfigArticulo LeeConfigArticulo()
{
    ConfigArticulo c;
    c.ModoRetail = EsSi(QStringLiteral("RETAIL"));
    c.IvaEnClase2 = EsSi(QStringLiteral("Clase2ConIva"));
    c.PreciosConIva = EsSi(QStringLiteral("MaestroArticuloConIva"));
    c.CodigoBarraAutomatico = EsSi(QStringLiteral("CodigoBarraAutomatico"));
    c.ProgramaCompras = EsProgramaCompras();
    c.ClasePrecio = LeeClasePrecio();
    // Outside retail mode the provider class stays empty.
    if (c.ModoRetail) c.ClaseProveedor = ClaseOUno(QStringLiteral("ClasePrecioListaProv"));
    // The purchases program uses list type "C" and no list code; any other program keeps type "V"
    // and reads the list.
    if (c.ProgramaCompras) {
        c.TipoLista = QStringLiteral("C");
    } else {
        c.IdLista = LeeIdLista();
    }
    return c;
}

QString ClaveLista(const QString& idLista)
{
    const QString lista = rt::Trim(idLista);
    // A blank list is not formatted, so it stays "" rather than becoming a padded key.
    return lista.isEmpty() ? QString() : zz::gUtil().FormateaCodigo(lista, 4);
}

}  // namespace articulos
