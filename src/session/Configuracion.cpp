#include "Configuracion.h"

#include "CamposSQL.h"
#include "Formatos.h"
#include "ModErrores.h"
#include "SessionState.h"
#include "Textos.h"
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

#include <QHash>
#include <QStringBuilder>

namespace sesion {
namespace {

const QString TablaPorDefecto = QStringLiteral("TA_CONFIGURACION");
const QString GrupoDatos = QStringLiteral("DATOS");

bool EsGrupoDatos(const QString& Grupo) { return MismoTexto(Grupo, GrupoDatos); }

void FijaTablaSiVacia()
{
    auto& tabla = session().gTablaConfiguracion;
    if (rt::Trim(tabla).isEmpty()) tabla = TablaPorDefecto;
}

QString TextoCampo(const ado::Recordset& rs, const QString& campo)
{
    return zz::gUtil().ObtieneValorCampo(rs[campo]).toString();
}

// The read of one key. Keys and groups go in as literals, so a quote inside one cannot end the text.
QString SentenciaLectura(const QString& tabla, const QString& Clave, const QString& Grupo, bool conGrupo)
{
    const QString clave = rt::Trim(Clave);
    QString sql = QStringLiteral("SELECT VALOR, valoraux FROM ") % tabla %
                  QStringLiteral(" with(nolock)  WHERE CLAVE = ") % LiteralTexto(clave);
    if (conGrupo) sql += QStringLiteral(" AND GRUPO =") + LiteralTexto(Grupo);
    if (clave.compare(QLatin1String("[FECHA HASTA]"), Qt::CaseInsensitive) == 0 ||
        clave.compare(QLatin1String("[FECHA DESDE]"), Qt::CaseInsensitive) == 0)
        sql = rt::UCase(sql);
    return sql;
}

// The text of a key's read depends on the table and the key alone, and the program asks for the same
// few keys over and over: each text is made once per table (the values are still read every time).
// Keys come from the program's own code, so the set stays small; it is emptied should it ever grow.
const QString& SentenciaGuardada(const QString& tabla, const QString& Clave)
{
    struct Guardadas {
        QString tabla;
        QHash<QString, QString> porClave;
    };
    thread_local Guardadas guardadas;
    constexpr qsizetype kMaximo = 512;
    if (guardadas.tabla != tabla || guardadas.porClave.size() >= kMaximo) {
        guardadas.tabla = tabla;
        guardadas.porClave.clear();
    }
    auto it = guardadas.porClave.find(Clave);
    if (it == guardadas.porClave.end())
        it = guardadas.porClave.insert(Clave, SentenciaLectura(tabla, Clave, QString(), false));
    return *it;
}

void CierraEnSilencio(db::DB_Dll& base, ado::Recordset& rs)
{
    try {
        if (rs.isOpen()) base.CierraRecordset(rs);
    } catch (const rt::RuntimeError&) {}
}

// A missing THEME key reads "1".
void AplicaReglaTheme(const QString& Clave, QString& valor)
{
    if (MismoTexto(Clave, QStringLiteral("THEME")) && rt::Trim(valor).isEmpty()) valor = QStringLiteral("1");
}

struct Lectura {
    QString valor;
    QString valorAux;
};

// Shared body of Cfg and CfgVX: the statement, the open, the first row, the close and the THEME rule,
// each step trapped on its own. Returns false when the reporter's answer left the read.
bool LeeClave(db::DB_Dll& base, const QString& sql, const QString& Clave, Lectura& leida, bool permiteReintento,
              const QString& rutina)
{
    ado::Recordset rs;
    QString sentencia = sql;
    const auto alFallar = [&](const rt::RuntimeError& e) {
        const rt::pasos::Seguir seguir = rt::pasos::segunRespuesta(MuestraError(e, std::nullopt, rutina));
        if (seguir == rt::pasos::Seguir::Reintentar && !permiteReintento) return rt::pasos::Seguir::Salir;
        return seguir;
    };
    const auto abre = [&] {
        base.AbrirRecordset(sentencia, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    };
    // The statement names VALOR and VALORAUX in that order: read by position.
    const auto lee = [&] {
        if (rs.Eof()) {
            leida.valor = QStringLiteral(" ");
            leida.valorAux.clear();
        } else {
            leida.valor = zz::gUtil().ObtieneValorCampo(rs[0]).toString();
            leida.valorAux = zz::gUtil().ObtieneValorCampo(rs[1]).toString();
        }
    };
    const auto cierra = [&] { base.CierraRecordset(rs); };
    const auto theme = [&] { AplicaReglaTheme(Clave, leida.valor); };
    const bool completa = rt::pasos::ejecutaEnOrden(alFallar, abre, lee, cierra, theme);
    if (!completa) CierraEnSilencio(base, rs);
    return completa;
}

QString TextoValor(const rt::Variant& Valor) { return zz::gUtil().ObtieneValorCampo(Valor).toString(); }

// The row found by the search is updated through its own key and group; a key not found is added.
// The values go in as literals.
QString SentenciaEscritura(const QString& tabla, const ado::Recordset& rs, const QString& Clave, const QString& valor,
                           const QString& valorAux, bool escribeAux, bool PoliticaNegocio, const QString& Grupo)
{
    const QString grupo = LiteralTexto(Grupo);
    const QString clave = LiteralTexto(rt::UCase(rt::Trim(Clave)));
    const QString politica = PoliticaNegocio ? QStringLiteral("1") : QStringLiteral("0");
    if (rs.Eof()) {
        QString columnas = QStringLiteral("GRUPO,CLAVE,VALOR,PoliticaNegocio");
        QString valores = grupo + u',' + clave + u',' + LiteralTexto(valor) + u',' + politica;
        if (escribeAux) {
            columnas += QStringLiteral(",VALORAUX");
            valores += u',' + LiteralTexto(valorAux);
        }
        return QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columnas + QStringLiteral(") VALUES (") +
               valores + u')';
    }
    QString sql = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET GRUPO = ") + grupo +
                  QStringLiteral(",CLAVE = ") + clave + QStringLiteral(",VALOR = ") + LiteralTexto(valor) +
                  QStringLiteral(",PoliticaNegocio = ") + politica;
    if (escribeAux) sql += QStringLiteral(",VALORAUX = ") + LiteralTexto(valorAux);
    const rt::Variant grupoFila = rs[QStringLiteral("GRUPO")];
    sql += QStringLiteral(" WHERE CLAVE = ") + LiteralTexto(rs[QStringLiteral("CLAVE")].toString()) +
           (grupoFila.isNull() ? QStringLiteral(" AND GRUPO IS NULL")
                               : QStringLiteral(" AND GRUPO = ") + LiteralTexto(grupoFila.toString()));
    return sql;
}

struct Escritura {
    QString tabla;
    QString Clave;
    QString valor;
    QString valorAux;
    bool escribeAux = false;
    bool PoliticaNegocio = false;
    QString Grupo;
    bool filtraGrupo = false;
};

// Shared body of GrabaDfg and GrabaCfgVX; every failing step is passed over.
void EscribeClave(db::DB_Dll& base, const Escritura& e)
{
    ado::Recordset rs;
    QString sql = QStringLiteral("SELECT * FROM ") + e.tabla + QStringLiteral(" with(nolock)  WHERE CLAVE = ") +
                  LiteralTexto(e.Clave);
    if (e.filtraGrupo) sql += QStringLiteral(" AND GRUPO = ") + LiteralTexto(e.Grupo);
    rt::pasos::ejecutaIgnorando({
        [&] { base.AbrirRecordset(sql, rs, &base.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true); },
        [&] {
            base.EjecutaConsultaSQL(SentenciaEscritura(e.tabla, rs, e.Clave, e.valor, e.valorAux, e.escribeAux,
                                                       e.PoliticaNegocio, e.Grupo));
            // A value that could not be written (the database held by another process, a read-only
            // file) is reported, never lost in silence.
            if (const auto fallo = FalloPendiente(base, QStringLiteral("GrabaDfg")))
                MuestraError(*fallo, ui::vbOKOnly | ui::vbCritical, QStringLiteral("GrabaDfg"));
        },
        [&] { base.CierraRecordset(rs); },
    });
    CierraEnSilencio(base, rs);
}

}  // namespace

QString Cfg(const QString& Clave, QString& ValorAux, const QString& Grupo)
{
    db::DB_Dll& base = db::gDB();
    if (!base.gOpenFlag) return {};
    FijaTablaSiVacia();
    const bool ventas = EsProgramaVentas();
    if (ventas) {
        QString valor;
        if (CfgCacheObtiene(Clave, valor, ValorAux, Grupo)) return valor;
    }
    Lectura leida;
    const QString& tabla = session().gTablaConfiguracion;
    const QString sql =
        EsGrupoDatos(Grupo) ? SentenciaGuardada(tabla, Clave) : SentenciaLectura(tabla, Clave, Grupo, true);
    if (!LeeClave(base, sql, Clave, leida, false, QStringLiteral("Cfg"))) return {};
    ValorAux = leida.valorAux;
    if (ventas) CfgCacheGuarda(Clave, leida.valor, leida.valorAux, Grupo);
    return leida.valor;
}

QString Cfg(const QString& Clave, const QString& Grupo)
{
    QString aux;
    return Cfg(Clave, aux, Grupo);
}

void GrabaDfg(const QString& Clave, const rt::Variant& Valor, const QString& ValorAux, bool PoliticaNegocio,
              const QString& Grupo, bool Recortar)
{
    db::DB_Dll& base = db::gDB();
    // Without a connection nothing can be written: said, never passed over.
    if (!base.gOpenFlag) {
        MuestraError(rt::RuntimeError(rt::err::ApplicationBase1,
                                      QStringLiteral("Sin conexión a la base de datos: no se grabó la clave ") +
                                          rt::Trim(Clave) + QStringLiteral(" de la configuración."),
                                      QStringLiteral("GrabaDfg")),
                     ui::vbOKOnly | ui::vbCritical, QStringLiteral("GrabaDfg"));
        return;
    }
    // The table is named by the first read; a write before any read goes to the same table.
    FijaTablaSiVacia();
    const QString valor = TextoValor(Valor);
    Escritura e;
    e.tabla = session().gTablaConfiguracion;
    e.Clave = Clave;
    e.valor = Recortar ? rt::Trim(valor) : valor;
    e.escribeAux = !ValorAux.isEmpty();
    e.valorAux = Recortar ? rt::Trim(ValorAux) : ValorAux;
    e.PoliticaNegocio = PoliticaNegocio;
    e.Grupo = Grupo;
    e.filtraGrupo = !EsGrupoDatos(Grupo);
    EscribeClave(base, e);
    CfgCacheInvalida(Clave, Grupo);
}

QString CfgVX(const QString& Clave, QString& ValorAux, db::DB_Dll& gDBEstadisticas)
{
    Lectura leida;
    const QString sql = SentenciaGuardada(TablaPorDefecto, Clave);
    if (!LeeClave(gDBEstadisticas, sql, Clave, leida, true, QStringLiteral("CfgVX"))) return {};
    ValorAux = leida.valorAux;
    return leida.valor;
}

void GrabaCfgVX(const QString& Clave, const rt::Variant& Valor, const QString& ValorAux, bool PoliticaNegocio,
                const QString& Grupo, bool Recortar, db::DB_Dll& gDBEstadisticas)
{
    const QString valor = TextoValor(Valor);
    Escritura e;
    e.tabla = TablaPorDefecto;
    e.Clave = Clave;
    e.valor = Recortar ? rt::Trim(valor) : valor;
    e.escribeAux = !ValorAux.isEmpty();
    e.valorAux = rt::Trim(ValorAux);
    e.PoliticaNegocio = PoliticaNegocio;
    e.Grupo = Grupo;
    e.filtraGrupo = false;
    EscribeClave(gDBEstadisticas, e);
}

// The family's sales programs are the only ones that keep the configuration in memory.
// The answer is kept with the name it was given for: asked at every key, it is worked out again only
// when the executable's name changes.
bool EsProgramaVentas()
{
    thread_local QString nombreVisto;
    thread_local bool esVentas = false;
    const QString& nombre = rt::App().EXEName;
    if (nombre.isEmpty() || nombre != nombreVisto) {
        esVentas = EsUnoDe(nombre, {"VXVENTAS", "VXPUNTOVENTA", "VXMOSTRADOR", "VXFACTURACION", "VXPEDIDOSVENTA",
                                    "VXTPV", "VXCAJAVENTAS"});
        nombreVisto = nombre;
    }
    return esVentas;
}

QString CfgCacheClave(const QString& Clave, const QString& Grupo)
{
    FijaTablaSiVacia();
    return rt::UCase(rt::Trim(session().gTablaConfiguracion)) + u'|' + rt::UCase(rt::Trim(Grupo)) + u'|' +
           rt::UCase(rt::Trim(Clave));
}

void CfgCacheInicializa()
{
    auto& cache = session().gCfgCache;
    if (!cache) cache.emplace();
}

bool CfgCacheObtiene(const QString& Clave, QString& Valor, QString& ValorAux, const QString& Grupo)
{
    CfgCacheInicializa();
    const auto& cache = *session().gCfgCache;
    const auto it = cache.find(CfgCacheClave(Clave, Grupo));
    if (it == cache.end()) return false;
    Valor = it->second.first;
    ValorAux = it->second.second;
    return true;
}

void CfgCacheGuarda(const QString& Clave, const QString& Valor, const QString& ValorAux, const QString& Grupo)
{
    CfgCacheInicializa();
    (*session().gCfgCache)[CfgCacheClave(Clave, Grupo)] = {Valor, ValorAux};
}

void CfgCacheInvalida(const QString& Clave, const QString& Grupo)
{
    auto& s = session();
    if (!s.gCfgCache) return;
    if (rt::Trim(Clave).isEmpty()) {
        s.gCfgCache->clear();
        s.gCfgCacheCargada = false;
        return;
    }
    s.gCfgCache->erase(CfgCacheClave(Clave, Grupo));
}

void CfgCachePrecargarConfiguracion(bool Forzar)
{
    db::DB_Dll& base = db::gDB();
    if (!EsProgramaVentas() || !base.gOpenFlag) return;
    FijaTablaSiVacia();
    CfgCacheInicializa();
    auto& s = session();
    if (s.gCfgCacheCargada && !Forzar) return;
    const float inicio = Timer();
    s.gCfgCache->clear();
    ado::Recordset rs;
    try {
        base.AbrirRecordset(QStringLiteral("SELECT CLAVE, GRUPO, VALOR, VALORAUX FROM ") + s.gTablaConfiguracion +
                                QStringLiteral(" with(nolock)"),
                            rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        if (!rs.Eof()) {
            rs.MoveFirst();
            while (!rs.Eof()) {
                QString grupo = rt::Trim(TextoCampo(rs, QStringLiteral("GRUPO")));
                if (grupo.isEmpty()) grupo = GrupoDatos;
                CfgCacheGuarda(TextoCampo(rs, QStringLiteral("CLAVE")), TextoCampo(rs, QStringLiteral("VALOR")),
                               TextoCampo(rs, QStringLiteral("VALORAUX")), grupo);
                rs.MoveNext();
            }
        }
        base.CierraRecordset(rs);
    } catch (const rt::RuntimeError& e) {
        LogDiagnostico(QStringLiteral("CfgCachePrecargarConfiguracion error"), inicio,
                       QStringLiteral("Err=") + QString::number(e.Number) + u' ' + e.Description);
        CierraEnSilencio(base, rs);
        return;
    }
    s.gCfgCacheCargada = true;
    LogDiagnostico(QStringLiteral("CfgCachePrecargarConfiguracion"), inicio,
                   QStringLiteral("Claves=") + QString::number(s.gCfgCache->size()));
}

}  // namespace sesion
