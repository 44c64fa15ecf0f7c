/*
 * Works out the command bar's colour style and reads single INI keys, taking the user and database
 * names from the command line and the environment. ResolverEstiloUsuario drives the rest. It fills
 * empty names from UsuarioActual and BaseDatosActual and picks a section through
 * SeccionEstiloUsuario, which tries candidates with LeerEstiloSeccion and then falls back to
 * BuscarSeccionEstilos. It then reads that section's Styles key and maps the number. The only
 * shared state is the test command line set by FijaLineaComandos, which lineaComandos prefers over
 * the process arguments.
 */
#include "ui/ModUtilKorBar.h"

#include "ui/Estilos.h"

#include "platform/RuntimeError.h"
#include "platform/Variant.h"
#include "platform/maker/ArchivoIni.h"
#include "platform/maker/AuxiliarInicio.h"
#include "platform/maker/SharedObjects.h"

#include <QCoreApplication>
#include <array>

namespace ui::ModUtilKorBar {

namespace {

const QString kArchivo = QStringLiteral("kv512rz.ini");
const QString kPorDefecto = QStringLiteral("DEFAULT");

// A function-local static, so the override starts empty and lasts for the whole process.
std::optional<QString>& lineaPrueba()
{
    static std::optional<QString> linea;
    return linea;
}

QString lineaComandos()
{
    if (lineaPrueba()) return *lineaPrueba();
    // The program name is dropped and the remaining arguments are joined with single spaces.
    return QCoreApplication::arguments().mid(1).join(u' ');
}

QString entorno(const char* nombre) { return qEnvironmentVariable(nombre).trimmed(); }

// CInt of a text: letters or a number outside the 16-bit range raise.
qint16 entero16(const QString& texto)
{
    const int valor = rt::Variant(texto).toInt();
    // "40000" raises error 6 here, while "-5" gives -5.
    if (valor < -32768 || valor > 32767) throw rt::RuntimeError(6, QStringLiteral("Overflow"));
    return static_cast<qint16>(valor);
}

// Upper-cased so that it matches the upper-cased user and database parts of the section names
// built from it.
QString nombreComputadora() { return zz::gEquipo().ObtieneNombreEquipo().trimmed().toUpper(); }

}  // namespace

void FijaLineaComandos(const std::optional<QString>& linea) { lineaPrueba() = linea; }

QString ConBarraFinal(const QString& carpeta)
{
    const QString recortada = carpeta.trimmed();
    if (recortada.isEmpty()) return {};
    // A trailing separator of either kind is kept as it is: "C:\prog\" stays, and "/opt/app"
    // becomes "/opt/app/".
    if (recortada.endsWith(u'/') || recortada.endsWith(u'\\')) return recortada;
    return recortada + u'/';
}

QString UsuarioActual()
{
    QString usuario = entorno("USERNAME");
    if (usuario.isEmpty()) usuario = entorno("USER");
    return usuario.isEmpty() ? kPorDefecto : usuario;
}

QString BaseDatosActual()
{
    const QString deLinea = ArgumentoLineaComando(QStringLiteral("@dbname"));
    if (!deLinea.isEmpty()) return deLinea;
    // The variables are tried in this order and the first non-empty one wins.
    for (const char* variable : {"QRB_DBNAME", "GDBNAME", "DBNAME"})
        if (const QString valor = entorno(variable); !valor.isEmpty()) return valor;
    return kPorDefecto;
}

QString ArgumentoLineaComando(const QString& clave)
{
    const QString linea = lineaComandos().trimmed();
    const QString buscada = clave.trimmed().toUpper();
    if (linea.isEmpty() || buscada.isEmpty()) return {};
    // The key is matched without regard to case, at its first occurrence anywhere in the line.
    const qsizetype donde = linea.toUpper().indexOf(buscada);
    if (donde < 0) return {};
    QString resto = linea.mid(donde + buscada.size()).trimmed();
    // Example: in `@DBNAME = "ventas" ; x=1` the rest is `= "ventas" ; x=1`; it is cut at ";", and
    // the quotes are stripped, giving ventas.
    if (!resto.startsWith(u'=')) return {};
    resto = resto.mid(1);
    if (const qsizetype fin = resto.indexOf(u';'); fin >= 0) resto.truncate(fin);
    resto = resto.trimmed();
    if (resto.size() >= 2 && resto.startsWith(u'"') && resto.endsWith(u'"')) resto = resto.mid(1, resto.size() - 2);
    return resto.trimmed();
}

QString RutaIni(const QString& archivo)
{
    const QString nombre = archivo.trimmed();
    if (nombre.isEmpty()) return {};
    // Any separator marks a path, which is used as given and not placed in the program folder.
    if (nombre.contains(u'/') || nombre.contains(u'\\')) return nombre;
    return ConBarraFinal(zz::AuxiliarInicio::CarpetaPrograma()) + nombre;
}

QString LeerIni(const QString& archivo, const QString& seccion, const QString& clave, const QString& porDefecto)
{
    const QString ruta = RutaIni(archivo);
    if (ruta.isEmpty()) return porDefecto;
    QString valor;
    try {
        valor = zz::ArchivoIni().LeeValorIni(ruta, seccion, clave, QString());
    } catch (const rt::RuntimeError&) {
        return porDefecto;
    }
    // An empty value gives the default, so it cannot be told apart from a missing key.
    return valor.isEmpty() ? porDefecto : valor;
}

qint16 LeerEstiloSeccion(const QString& archivo, const QString& seccion)
{
    if (seccion.trimmed().isEmpty()) return -1;
    const QString valor = LeerIni(archivo, seccion, QStringLiteral("Styles"), QString()).trimmed();
    if (valor.isEmpty()) return -1;
    const qint16 numero = entero16(valor);
    // A number outside 0..99 gives -1, but text beyond the 16-bit range still raises from
    // entero16.
    return numero >= 0 && numero <= 99 ? numero : qint16(-1);
}

QString BuscarSeccionEstilos(const QString& archivo)
{
    const QString ruta = RutaIni(archivo);
    if (ruta.isEmpty()) return {};
    // Read as every value of the file is: a name that holds no readable file gives no section, and
    // the INI reader says why once for all the reads of that file.
    for (const QString& leida : zz::ArchivoIni().LeeLineas(ruta)) {
        const QString linea = leida.trimmed();
        // A section line needs at least three characters, as in "[x]".
        if (linea.size() < 3 || !linea.startsWith(u'[') || !linea.endsWith(u']')) continue;
        const QString nombre = linea.mid(1, linea.size() - 2);
        // The suffix is compared without case, so "[PcStyles]" returns "PcStyles".
        if (nombre.right(6).toUpper() == QLatin1StringView("STYLES")) return nombre;
    }
    return {};
}

QString SeccionEstiloUsuario(const QString& archivo, const QString& usuario, const QString& baseDatos)
{
    const QString u = usuario.trimmed().toUpper();
    const QString db = baseDatos.trimmed().toUpper();
    const QString pc = nombreComputadora();
    const QString sufijo = QStringLiteral("Styles");
    // For user ANA, database VENTAS and computer PC1, the candidates are ANAStyles, PC1|ANAStyles,
    // ANA_VENTASStyles, PC1|ANA_VENTASStyles and VENTAS_VENTASStyles, tried in that order.
    const std::array<std::pair<bool, QString>, 5> secciones{{
        {!u.isEmpty(), u + sufijo},
        {!u.isEmpty() && !pc.isEmpty(), pc + u'|' + u + sufijo},
        {!u.isEmpty() && !db.isEmpty(), u + u'_' + db + sufijo},
        {!u.isEmpty() && !db.isEmpty() && !pc.isEmpty(), pc + u'|' + u + u'_' + db + sufijo},
        {!db.isEmpty(), db + u'_' + db + sufijo},
    }};
    // With no database name, no candidate is tried and only the scan for a section ending in
    // Styles remains.
    if (!db.isEmpty()) {
        for (const auto& [probar, seccion] : secciones)
            if (probar && LeerEstiloSeccion(archivo, seccion) >= 0) return seccion;
    }
    return BuscarSeccionEstilos(archivo);
}

qint16 ResolverEstiloUsuario(const QString& usuario, const QString& baseDatos)
{
    // Every step that fails is passed over; what it should have given stays empty.
    const auto paso = [](auto&& hacer) {
        try {
            hacer();
        } catch (...) {  // NOLINT(bugprone-empty-catch): a failing step is passed over by design
        }
    };
    QString u = usuario.trimmed().toUpper();
    QString db = baseDatos.trimmed().toUpper();
    paso([&] {
        if (u.isEmpty()) u = UsuarioActual().toUpper();
    });
    paso([&] {
        if (db.isEmpty()) db = BaseDatosActual().toUpper();
    });
    QString seccion;
    paso([&] { seccion = SeccionEstiloUsuario(kArchivo, u, db); });
    QString valor;
    paso([&] {
        if (!seccion.isEmpty()) valor = LeerIni(kArchivo, seccion, QStringLiteral("Styles"), QString()).trimmed();
    });
    paso([&] {
        // This fallback reads the section named after the Windows user through gIni, with "0" as
        // its default.
        if (valor.isEmpty())
            valor = zz::gIni().LeeValorIni(kArchivo,
                                           zz::gEquipo().ObtieneUsuarioWindows().toUpper() + QStringLiteral("Styles"),
                                           QStringLiteral("Styles"), QStringLiteral("0"));
    });
    paso([&] {
        // The UtilKorBar_ section of the database is read only when every earlier read gave
        // nothing.
        if (valor.trimmed().isEmpty())
            valor =
                LeerIni(kArchivo, QStringLiteral("UtilKorBar_") + db, QStringLiteral("Estilo"), QString()).trimmed();
    });
    // "4" is used when nothing at all was found.
    if (valor.trimmed().isEmpty()) valor = QStringLiteral("4");
    // The value 2 remains when the text does not convert, for instance "70000" overflowing.
    qint16 resultado = 2;
    paso([&] { resultado = MapearEstilo(entero16(valor.trimmed())); });
    return resultado;
}

qint16 MapearEstilo(qint16 estilo) { return PaletaDeEstilo(estilo); }

}  // namespace ui::ModUtilKorBar
