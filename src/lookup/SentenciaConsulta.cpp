#include "lookup/SentenciaConsulta.h"

#include "lookup/ArchivosConsulta.h"
#include "platform/Variant.h"
#include "platform/maker/Utilidades.h"

#include <array>

namespace lookup {
namespace {

bool Igual(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }
bool Contiene(const QString& texto, const QString& buscado) { return texto.contains(buscado, Qt::CaseInsensitive); }

struct ColumnasFijas {
    const char* tabla;
    const char* columnas;
    const char* busqueda;
};
// The second entry for V_TA_DEPOSITO of the original's table of choices is never reached and is
// left out.
constexpr std::array<ColumnasFijas, 3> kColumnasFijas{{
    {"V_TA_Unidad", "Descripcion,IdUnidad,", "IdUnidad"},
    {"V_TA_DEPOSITO", "Descripcion,Unidad,IdDeposito,", "IdDeposito"},
    {"V_TA_STATUS", "Descripcion,Tipo,CodigoEstado,", "CodigoEstado"},
}};

struct FiltroDeTabla {
    const char* tabla;
    const char* filtro;
};
constexpr std::array<FiltroDeTabla, 3> kFiltrosDeTabla{{
    {"VT_PROVEEDORES", "Dada_De_Baja = 0"},
    {"VT_CLIENTES", "Dada_De_Baja = 0"},
    {"V_MA_ARTICULOS", "SUSPENDIDO = 0"},
}};

bool ListaExcluidos(const QString& tabla)
{
    return Igual(tabla.trimmed(), QStringLiteral("v_mv_mutuales")) ||
           Igual(tabla.trimmed(), QStringLiteral("V_MV_TROPA_STOCK"));
}

bool EsExcluido(const QString& columna)
{
    return Igual(columna, QStringLiteral("ID")) || Igual(columna, QStringLiteral("FECHAHORA_MODIFICACION")) ||
           Igual(columna, QStringLiteral("FECHAHORA_GRABACION"));
}

bool EsPreferido(const QString& columna)
{
    return Igual(columna, QStringLiteral("DESCRIPCION")) || Igual(columna, QStringLiteral("NOMBRE")) ||
           Igual(columna, QStringLiteral("DETALLE"));
}

SentenciaArmada RutaTablaColumnas(const PedidoConsulta& pedido, const QString& where, const ColumnasDeTabla& columnas);

SentenciaArmada RutaMascara(const PedidoConsulta& pedido, const QString& where, const Mascaras& mascaras,
                            const ColumnasDeTabla& columnas)
{
    SentenciaArmada r{pedido.sql, pedido.CampoBusqueda, where, false};
    if (!mascaras) return r;  // no definition file: the bare name reaches the window
    const auto registro = BuscaMascara(*mascaras, pedido.sql);
    if (!registro) return RutaTablaColumnas(pedido, where, columnas);

    QString campos = registro->Campos;
    campos.replace(QLatin1Char('|'), QLatin1Char(','));
    campos = campos.trimmed();
    if (campos.startsWith(QLatin1Char(','))) campos.remove(0, 1);
    if (campos.endsWith(QLatin1Char(','))) campos.chop(1);
    if (campos.isEmpty()) campos = QStringLiteral("*");

    if (r.CampoBusqueda.isEmpty()) {
        const qsizetype coma = campos.indexOf(QLatin1Char(','));
        if (coma < 0) {
            r.Detenida = true;
            return r;
        }
        r.CampoBusqueda = campos.left(coma);
    }

    const QString tablaRegistro = TablaLimpia(registro->Tabla);
    QString filtro = TablaLimpia(registro->Condicion);
    if (filtro.isEmpty() && !where.trimmed().isEmpty()) filtro = where;
    if (filtro.isEmpty())
        for (const FiltroDeTabla& f : kFiltrosDeTabla)
            if (Igual(tablaRegistro, QLatin1String(f.tabla))) filtro = QString::fromLatin1(f.filtro);
    const QString tabla =
        Igual(tablaRegistro, QStringLiteral("V_MA_ARTICULOS")) ? QStringLiteral("VT_MA_ARTICULOS") : tablaRegistro;

    QString s = QStringLiteral("SELECT TOP ") + QString::number(pedido.Top) + QLatin1Char(' ') + campos +
                QStringLiteral(" FROM ") + tabla;
    s += r.CampoBusqueda.isEmpty() ? QStringLiteral(" with(nolock) ") : QStringLiteral("  with(nolock) ");
    if (!filtro.trimmed().isEmpty()) s += QStringLiteral(" WHERE ");
    s += filtro;
    if (!r.CampoBusqueda.isEmpty()) s += QStringLiteral(" ORDER BY ") + r.CampoBusqueda;
    r.Sentencia = s;
    return r;
}

SentenciaArmada RutaTablaColumnas(const PedidoConsulta& pedido, const QString& where, const ColumnasDeTabla& columnas)
{
    SentenciaArmada r{pedido.sql, pedido.CampoBusqueda, where, false};
    if (!pedido.SentenciaOpcional.isEmpty()) {
        r.Sentencia = pedido.SentenciaOpcional;
        return r;
    }
    QString lista;
    bool fija = false;
    for (const ColumnasFijas& f : kColumnasFijas) {
        if (Igual(pedido.sql, QLatin1String(f.tabla))) {
            lista = QString::fromLatin1(f.columnas);
            r.CampoBusqueda = QString::fromLatin1(f.busqueda);
            fija = true;
            break;
        }
    }
    if (!fija && columnas) {
        const bool listaExcluidos = ListaExcluidos(pedido.sql);
        for (const QString& columna : columnas(pedido.sql)) {
            const bool excluido = EsExcluido(columna);
            if (excluido && !listaExcluidos) continue;
            const bool antesVacia = lista.isEmpty();
            lista = columna + QLatin1Char(',') + lista;
            if (EsPreferido(columna) || excluido || antesVacia) r.CampoBusqueda = columna;
        }
    }
    const QString listaColumnas = lista.trimmed().isEmpty() ? QStringLiteral(" * ") : lista.left(lista.size() - 1);
    const QString filtro = QLatin1Char(' ') + where;
    QString s = QStringLiteral("SELECT TOP ") + QString::number(pedido.Top) + QLatin1Char(' ') + listaColumnas +
                QStringLiteral(" FROM ") + pedido.sql;
    if (!filtro.trimmed().isEmpty()) s += QStringLiteral(" WHERE ");
    s += filtro + QStringLiteral(" ORDER BY ") + r.CampoBusqueda;
    r.Sentencia = s;
    return r;
}

// The first ORDER BY or GROUP BY of the statement (letter case ignored); -1 when there is none.
qsizetype InicioDeCola(const QString& s)
{
    const qsizetype orden = s.indexOf(QStringLiteral("order by"), 0, Qt::CaseInsensitive);
    const qsizetype grupo = s.indexOf(QStringLiteral("group by"), 0, Qt::CaseInsensitive);
    if (orden < 0) return grupo;
    if (grupo < 0) return orden;
    return std::min(orden, grupo);
}

SentenciaArmada RutaSentencia(const PedidoConsulta& pedido, const QString& where)
{
    const zz::Utilidades util;
    SentenciaArmada r{pedido.sql, pedido.CampoBusqueda, where, false};
    if (Contiene(r.Sentencia, QStringLiteral("V_MA_ARTICULOS")))
        r.Sentencia =
            util.ReemplazaPalabra(r.Sentencia, QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS"));
    if (where.trimmed().isEmpty()) return r;
    if (!Contiene(where, QStringLiteral("WHERE"))) r.Where = QStringLiteral(" WHERE ") + where;
    // The condition goes before the statement's own ORDER BY or GROUP BY, joined with AND to a
    // WHERE the statement already has (appended at the end it would break the statement).
    QString condicion = where.trimmed();
    if (condicion.startsWith(QStringLiteral("WHERE "), Qt::CaseInsensitive)) condicion = condicion.mid(6).trimmed();
    const qsizetype cola = InicioDeCola(r.Sentencia);
    const QString cabeza = cola < 0 ? r.Sentencia : r.Sentencia.left(cola);
    const QString resto = cola < 0 ? QString() : r.Sentencia.mid(cola);
    const QString union_ =
        Contiene(cabeza, QStringLiteral("where")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
    r.Sentencia = cabeza + union_ + condicion + QLatin1Char(' ') + resto;
    return r;
}

}  // namespace

long TopConsultas(const QString& valorTopConsArt)
{
    const rt::Variant valor(valorTopConsArt.trimmed());
    if (valorTopConsArt.trimmed().isEmpty() || !valor.isNumeric()) return 1000;
    const long n = static_cast<long>(valor.toLong());
    return n == 0 ? 1000 : n;
}

SentenciaArmada ArmaSentenciaConsulta(const PedidoConsulta& pedido, const Mascaras& mascaras,
                                      const ColumnasDeTabla& columnas)
{
    QString where = pedido.Where;
    if (where.trimmed().size() > 1 && !where.startsWith(QLatin1Char('(')))
        where = QStringLiteral(" (") + where + QStringLiteral(") ");

    if (!Contiene(pedido.sql, QStringLiteral("SELECT")))
        return pedido.gUsarMascarasConsultas ? RutaMascara(pedido, where, mascaras, columnas)
                                             : RutaTablaColumnas(pedido, where, columnas);
    return RutaSentencia(pedido, where);
}

}  // namespace lookup
