/*
 * Maps a table name to the column that describes its rows, its key column and an extra column, and
 * optionally runs the shared lookup on them. Busca tests the name against a fixed chain of exact
 * names and then prefix rules, returning the first match; several keys come from ClaveDerivada, so
 * they agree with the key catalogue. DefinicionConsulta copies the match into the caller's strings
 * and, when asked, builds a select of the description and key columns for the object from
 * lookup::gCons(), then replaces CampoClave with the value picked there.
 */
#include "article_services/Def_QConsulta.h"

#include "article_services/ModGruposEmp.h"
#include "lookup/Lib_ClsCons3.h"

#include <QStringList>
#include <optional>

namespace artsvc {
namespace {

struct Definicion {
    QString descripcion;
    QString clave;
    QString adicional;
};

// Whole-name match against a blank-separated list, ignoring case: "v_ta_bancos" matches
// "V_TA_Bancos" but "V_TA_BancosX" matches nothing. The list is split again on each call.
bool Es(const QString& tabla, const char* nombres)
{
    return QString::fromLatin1(nombres).split(u' ').contains(tabla, Qt::CaseInsensitive);
}

// Order decides: exact names come before the prefix fallbacks. So "TA_USUARIOS" gets NOMBRE as key
// instead of the TA_ rule's CODIGO, and "MA_ARTICULOS" gets IDARTICULO instead of Codigo. The name
// is compared as given, with no "@ADMIN_" removed.
std::optional<Definicion> Busca(const QString& t)
{
    const QString d = QStringLiteral("DESCRIPCION");
    const QString seis = t.left(6).toUpper();
    const QString tres = t.left(3).toUpper();
    if (Es(t, "V_TA_RETENCIONES")) return Definicion{QStringLiteral("Descripcion"), QStringLiteral("IdRetencion"), {}};
    // Its key column is not settled by the catalogue; its code column identifies a row.
    if (Es(t, "V_TA_Cpte")) return Definicion{QStringLiteral("Descripcion"), QStringLiteral("CODIGO"), {}};
    // The key is derived from the name, e.g. "V_TA_Bancos" gives "IDBanco" and "V_TA_Rubros" gives
    // "IDRubro".
    if (Es(t, "V_TA_Bancos V_TA_MotivoVta V_TA_MotivoCpra V_TA_Deposito V_TA_Tareas V_TA_Unidad V_TA_Rubros "
              "V_TA_MotivoStock V_TA_CATEGORIA V_TA_DESTINO V_TA_ORIGEN"))
        return Definicion{d, ClaveDerivada(t), {}};
    if (Es(t, "V_TA_Tecnicos")) return Definicion{QStringLiteral("NOMBRE"), ClaveDerivada(t), {}};
    if (Es(t, "V_TA_TipoArticulo V_TA_CPRA_VTA")) return Definicion{d, ClaveDerivada(t), {}};
    // ClaveDerivada keeps the final S only for Areas and Funciones: "P_TA_Areas" gives "IDAreas"
    // but "P_TA_Grupos" gives "IDGrupo".
    if (Es(t, "P_TA_NIVELESTUDIO P_TA_CONOCIMIENTOS P_TA_Categorizacion P_TA_CentroMedico P_TA_FormasDePago "
              "P_TA_ZONARESIDENCIA P_TA_ObraSocial P_TA_MotivoEgreso P_TA_Grupos P_TA_EstadoBusqueda P_TA_Areas "
              "P_TA_IDIOMAS P_TA_TITULOs P_TA_ESTADOPOSTULANTE P_TA_Parentesco P_TA_EstadoCivil"))
        return Definicion{QStringLiteral("Descripcion"), ClaveDerivada(t), {}};
    if (Es(t, "P_MA_Empresas")) return Definicion{QStringLiteral("NombreEmpresa"), ClaveDerivada(t), {}};
    if (Es(t, "P_SINDICATOS")) return Definicion{QStringLiteral("Descripcion"), QStringLiteral("IdSindicato"), {}};
    if (Es(t, "P_TA_Funciones")) return Definicion{d, ClaveDerivada(t), {}};
    // This test must come before the TA_ fallback, which would give CODIGO; here "TA_TipoArticulo"
    // gives "IDTIPO" and "TA_CPRA_VTA" gives "IDCOND_CPRA_VTA".
    if (Es(t, "TA_Categoria TA_Deposito TA_MotivoStock TA_Rubros TA_TipoArticulo TA_CPRA_VTA"))
        return Definicion{d, ClaveDerivada(t), {}};
    if (Es(t, "P_MA_Clientes")) return Definicion{QStringLiteral("RAZON_SOCIAL"), QStringLiteral("IDCLIENTE"), {}};
    if (Es(t, "TA_Cpte")) return Definicion{d, QStringLiteral("CODIGO"), d};
    if (Es(t, "V_MA_ARTICULOS MA_ARTICULOS")) return Definicion{d, ClaveDerivada(t), d};
    if (Es(t, "MA_MODELOS"))
        return Definicion{QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE")};
    if (Es(t, "MA_CHOFERES"))
        return Definicion{QStringLiteral("APELLIDO"), QStringLiteral("CODIGO"), QStringLiteral("NOMBRES")};
    if (Es(t, "MA_DESTINATARIOS"))
        return Definicion{QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")};
    if (Es(t, "MA_VEHICULOS"))
        return Definicion{QStringLiteral("PATENTE"), QStringLiteral("PATENTE"), QStringLiteral("MODELO")};
    if (Es(t, "MV_EJERCICIOS")) return Definicion{d, QStringLiteral("PERIODO"), d};
    if (Es(t, "V_MV_REPARTO"))
        return Definicion{QStringLiteral("IDCOMPLEMENTO"), QStringLiteral("IDREPARTO"), QStringLiteral("FECHA")};
    if (Es(t, "TA_USUARIOS")) return Definicion{QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), {}};
    if (Es(t, "V_MA_PRECIOSCAB")) return Definicion{QStringLiteral("NOMBRE"), QStringLiteral("IDLISTA"), {}};
    if (tres == u"TA_") return Definicion{d, QStringLiteral("CODIGO"), d};
    // Five MA_ families are described by Razon_Social, and MA_CLI adds Codigo_sucursal; every
    // other MA_ name falls to Descripcion with key Codigo.
    if (tres == u"MA_") {
        const QString razon = QStringLiteral("Razon_Social");
        if (seis == u"MA_PRO" || seis == u"MA_VEN" || seis == u"MA_TRA" || seis == u"MA_CON" || seis == u"MA_AGE")
            return Definicion{razon, QStringLiteral("Codigo"), razon};
        if (seis == u"MA_CLI") return Definicion{razon, QStringLiteral("Codigo"), QStringLiteral("Codigo_sucursal")};
        return Definicion{QStringLiteral("Descripcion"), QStringLiteral("Codigo"), QStringLiteral("Descripcion")};
    }
    if (tres == u"[MA" && seis == u"[MA_CA")
        return Definicion{QStringLiteral("nombre"), QStringLiteral("Codigo"), QStringLiteral("nombre")};
    if (tres == u"MV_" && seis == u"MV_PRO")
        return Definicion{QStringLiteral("ASUNTO"), QStringLiteral("ID"), QStringLiteral("ASUNTO")};
    // No rule matched, so the caller's three strings are left untouched.
    return std::nullopt;
}

}  // namespace

void DefinicionConsulta(const QString& Tabla, QString& CampoDescripcion, QString& CampoClave, QString& CampoAdicional,
                        bool Ejecutar, const QString& Complemento)
{
    if (const std::optional<Definicion> d = Busca(Tabla)) {
        CampoDescripcion = d->descripcion;
        CampoClave = d->clave;
        CampoAdicional = d->adicional;
    }
    if (!Ejecutar) return;
    lookup::Lib_ClsCons3& consulta = lookup::gCons();
    consulta.CampoDevuelto = CampoClave;
    // With Tabla "V_TA_Bancos" and Complemento "where X", the text is "select DESCRIPCION,IDBanco
    // from V_TA_Bancos where X". An empty Complemento leaves a trailing blank, and a table with no
    // definition is queried with whatever columns the caller passed in.
    consulta.ConsultaSearch(QStringLiteral("select ") + CampoDescripcion + u',' + CampoClave +
                            QStringLiteral(" from ") + Tabla + u' ' + Complemento);
    const QString valor = consulta.ValorDevuelto.text();
    // CampoClave now holds the picked value instead of the column name; an empty pick becomes a
    // null string.
    CampoClave = valor.isEmpty() ? QString() : valor;
}

}  // namespace artsvc
