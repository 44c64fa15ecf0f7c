// The fixed catalogue of the tables' key columns.
#include "article_services/ModGruposEmp.h"

#include <QHash>
#include <QStringList>

namespace artsvc {
namespace {

// One row gives one or more table names that share the same key columns, e.g. "AC_VENTASDIARIA
// AC_VENTASMES" both map to UNEGOCIO, FECHA and IDARTICULO. Names and columns are split apart only
// when the catalogue is built.
struct Fila {
    const char* tablas;  // names separated by blanks
    const char* claves;  // key columns separated by "|"
};

// Tables whose key columns are listed.
constexpr Fila Listadas[] = {
    {"s_ta_equiv", "IDARTICULO|IDUNIDAD|IDUNIDAD_EQUIV"},
    {"V_MA_ARTCATREL", "IDARTICULO|IDCATEGORIA"},
    {"V_TA_CategoriaArticulo", "IdCategoria"},
    {"V_MA_INSUMOS", "IDARTICULO|IDARTICULOINSUMO"},
    {"V_MA_PRECIOS", "IDLISTA|TipoLista|IDARTICULO"},
    {"V_MA_PRECIOSCAB", "IDLISTA|TIPOLISTA"},
    {"V_MV_PRECIOSHIS", "FECHAHORA|IDARTICULO|USUARIO"},
    {"V_ta_PoliticaPrecios", "codigo"},
    {"V_TA_FAMILIAS", "IdFamilia"},
    {"V_TA_FAMILIAS_USUARIOS", "GrupoUser|IdFamilia"},
    {"v_ta_colores", "Color"},
    {"AC_VENTASDIARIA AC_VENTASMES", "UNEGOCIO|FECHA|IDARTICULO"},
    {"V_TA_INTERODBC", "Proveedor"},
    {"V_TA_UnidadNegocio", "Codigo"},
    {"V_TA_TarifaFlete", "IdTarifaFlete"},
    {"V_TA_PERCEPCION", "IDPERCEPCION"},
    {"V_TA_RETENCIONES", "IDRETENCION"},
    {"V_TA_Cpte", "CODIGO|TALONARIO"},
    {"TA_Cpte", "CODIGO|DESCRIPCION"},
    {"ta_cai", "cuenta|cai|vencimiento|tc|Sucursal|Letra"},
    {"v_ta_ctrl_chequeras", "idbanco|Serie|Talonario"},
    {"v_ta_cuentascomision", "id"},
    {"v_ta_input_compras", "IdMotivoCpra|CondIva"},
    {"v_ta_input_ventas", "IdMotivoVta|CondIva"},
    {"v_ta_vendedores v_ta_vendedorescm", "idvendedor"},
    {"v_ta_interfaces", "nombre"},
    {"V_TA_Interfaces_Detalle", "INTERFACE|NOMBRE_CAMPO"},
    {"V_TA_Interfaces_asignacionCampos", "INTERFACE|CAMPO_ORIGEN|CAMPO_TABLA|TABLA_ORIGEN|CAMPO"},
    {"V_TA_Interfaces_EquiSueldo", "TIPO|SECUENCIA"},
    {"V_TA_Interfaces_Equivalencia", "INTERFACE|CAMPO_ORIGEN|CAMPO"},
    {"V_TA_INTERFACES_FILTROS", "NOMBRE_INTERFACE|CAMPO"},
    {"ta_configuracion", "Clave"},
    {"ta_cotizacion", "FECHA_HORA"},
    {"ta_config_form", "Formulario|Usuario|TipoObjeto|Nombre"},
    {"TA_CONFIG_IMP_CPTE", "tc|letra|usuario"},
    {"TA_LOGOS", "IDLOGO"},
    {"ta_cuentasiva", "CFI_IVARI"},
    {"ta_menu", "Menu|Clave"},
    {"TA_RANGOS_DATOS_ADIC", "DESCRIPCION"},
    {"TA_TAREAS", "USUARIO|SISTEMA|TAREA"},
    {"TA_VISTAS", "Nombre|Campo|TipoVista"},
    {"TA_REPORTES", "NOMBRE"},
    {"TA_MONEDAS_BILLETE", "CUENTA|DENOMINACION"},
    {"TA_USUARIOS", "NOMBRE|GRUPO"},
    {"MA_CUENTAS", "codigo"},
    {"MA_CUENTAS_USUARIOS", "GrupoUser|Cuenta"},
    {"MA_CUENTASSUC", "CODIGO|SUCURSAL"},
    {"MA_CUENTAS_AUTOCPTES", "CUENTA|SUCURSALCUENTA"},
    {"MA_CUENTAS_SALDOS", "CUENTA|IDVENDEDOR"},
    {"MA_CUENTASCCOSTO", "CODIGO|CCOSTO"},
    {"MA_CUENTASCCOSTO_UNEG", "CODIGO|CCOSTO|UNEGOCIO"},
    {"MA_CUENTAS_CCDIST", "ID"},
    {"MA_ClavePIN", "CUENTA|MOTIVO|FECHASOLICITUD"},
    {"MA_CONTACTOS", "IDCONTACTO"},
    {"MA_CONTACTOS_CUENTAS", "IDCONTACTO|CUENTA"},
    {"MA_SUBDIARIOSCOMPROBANTES", "SUBDIARIO|TC"},
    {"MA_CALENDARIO", "FECHA"},
    {"MA_CASH_CONTROL MA_CASH-DETALLE MA_CASH_PROYECTADO MA_CASH_CTAS_PRINCIPALES", "ID"},
    {"MA_CASH-GRUPO", "CODIGO_CASH"},
    {"MA_MODELOS", "TIPO_REG|NOMBRE|SECUENCIA"},
    {"MA_CHOFERES", "CODIGO|NOMBRES"},
    {"MA_DESTINATARIOS", "CODIGO|NOMBRE"},
    {"MA_VEHICULOS", "PATENTE|MODELO"},
    {"MV_EJERCICIOS", "PERIODO"},
    {"MV_APLICACION", "CUENTA|TC|SUCURSAL|NUMERO|LETRA|TCO_ORIGEN|IDCOMPROBANTE_ORIGEN|IDCOMPROBANTE_PRINT"},
    {"MV_ASIENTOS", "CUENTA|SECUENCIA|TC|SUCURSAL|NUMERO|LETRA|[NUMERO ASIENTO]|MES_OPERATIVO"},
    {"MV_ASIENTOSCCOSTO", "PERIODO|MES_OPERATIVO|[NUMERO ASIENTO]|CUENTA|SECUENCIA|CCOSTO|TIPO_REG"},
    {"V_MV_CPTE", "TC|IDCOMPROBANTE|IDCOMPLEMENTO"},
    {"V_MV_CPTE_ELECTRONICOS", "TC|IDCOMPROBANTE|IDREQUERIMIENTO"},
    {"V_MV_CPTE_OBSERV", "TC|IDCOMPROBANTE|IDCOMPLEMENTO|SECUENCIA"},
    {"V_MV_CPTEACCIONES", "TC|IDCOMPROBANTE|IDCOMPLEMENTO|TIPO_ACCION|FECHAHORA|SYSTEMUSER"},
    {"V_MV_CPTEDOC", "TC|IDCOMPROBANTE|IDCOMPLEMENTO|DOCUMENTO"},
    {"V_MV_CPTEENCOMISION", "TC|IDCOMPROBANTE|IDCOMPLEMENTO|CUENTA|IMPORTE"},
    {"V_MV_CPTEINSUMOS", "TC|IDCOMPROBANTE|IDCOMPLEMENTO|IDARTICULO|SECUENCIA"},
    {"V_MV_CPTETAREAS", "TC|IDCOMPROBANTE|IDCOMPLEMENTO|IDTAREA|SECUENCIA"},
    {"V_MV_CPTETERCEROS", "TC|IDCOMPROBANTE|IDCOMPLEMENTO|CUENTA|DETALLE"},
    {"V_MV_STATUS", "TC|IDCOMPROBANTE|IDTAREA|FECHAHORA"},
    {"V_MV_STOCK", "TC|IDCOMPROBANTE|IDCOMPLEMENTO|SECUENCIA|IDARTICULO"},
    {"V_MV_COMANDA", "COMANDA|IDCOMPROBANTE|IDCOMPROBANTEG"},
    {"C_MV_CPTE", "TC|IDCOMPROBANTE|CUENTA"},
    {"C_MV_CPTE_OBSERV", "TC|IDCOMPROBANTE|CUENTA|TIPO_OBS"},
    {"C_MV_CPTEINSUMOS", "TC|IDCOMPROBANTE|CUENTA|IDARTICULO|CANTIDAD"},
    {"C_MV_CPTETAREAS", "TC|IDCOMPROBANTE|CUENTA|IDTAREA|HORAS"},
    {"P_MA_Clientes", "IDCLIENTE"},
    {"P_SINDICATOS", "IdSindicato"},
    {"P_MA_FAMILIAR", "IDEMPRESA|LEGAJO|APELLIDO|NOMBRE"},
    {"P_MA_LEGAJOS", "IDEMPRESA|LEGAJO"},
    {"P_MV_CTROLHORARIOS", "IDEMPRESA|LEGAJO|FECHAOPERATIVA"},
    {"P_MV_LIQUIDACIONES", "EMPRESA|NRO_LiQ|LEGAJO|PRIORIDAD|CONCEPTO"},
    {"P_MV_LIQUIDACIONESCAB", "EMPRESA|NRO_LiQ|LEGAJO"},
};

// Tables whose one key column is built from the name.
constexpr const char* Derivadas =
    "V_TA_Bancos V_TA_MotivoVta V_TA_MotivoCpra V_TA_Deposito V_TA_Tecnicos V_TA_Tareas V_TA_Unidad V_TA_Rubros "
    "V_TA_MotivoStock V_TA_CATEGORIA V_TA_DESTINO V_TA_ORIGEN V_TA_Cajas V_TA_TipoArticulo V_TA_CPRA_VTA "
    "P_TA_NIVELESTUDIO P_TA_CONOCIMIENTOS P_TA_Categorizacion P_TA_CentroMedico P_TA_FormasDePago P_MA_Empresas "
    "P_TA_ZONARESIDENCIA P_TA_ObraSocial P_TA_MotivoEgreso P_TA_Grupos P_TA_EstadoBusqueda P_TA_Areas P_TA_IDIOMAS "
    "P_TA_TITULOs P_TA_ESTADOPOSTULANTE P_TA_Parentesco P_TA_EstadoCivil P_TA_Funciones TA_Categoria TA_Deposito "
    "TA_MotivoStock TA_Rubros TA_TipoArticulo TA_CPRA_VTA V_MA_ARTICULOS MA_ARTICULOS";

// The two constants in lookup form, keyed by upper-case name so a table is found however its name
// is written. derivadas serves only as a set: only contains() is asked of it.
struct Catalogo {
    QHash<QString, QStringList> listadas;  // upper-case name -> key columns
    QHash<QString, bool> derivadas;        // upper-case names
};

// The lambda builds the catalogue once, on the first call. A function-local static is initialised
// a single time even when first calls run concurrently, and every later call returns the same
// catalogue.
const Catalogo& catalogo()
{
    static const Catalogo c = [] {
        Catalogo r;
        for (const Fila& f : Listadas)
            for (const QString& t : QString::fromLatin1(f.tablas).split(u' '))
                r.listadas.insert(t.toUpper(), QString::fromLatin1(f.claves).split(u'|'));
        // Only membership matters here; ClaveDerivada computes the key column later.
        for (const QString& t : QString::fromLatin1(Derivadas).split(u' ')) r.derivadas.insert(t.toUpper(), true);
        return r;
    }();
    return c;
}

// Prefix test that ignores case, so "ta_", "Ta_" and "TA_" all match "TA_".
bool Empieza(const QString& nombre, const char* prefijo)
{
    return nombre.startsWith(QLatin1String(prefijo), Qt::CaseInsensitive);
}

}  // namespace

// Builds "ID" plus the table name with its prefix and one trailing s removed, keeping the name's
// own letter case: "V_TA_Bancos" gives "IDBanco", "MA_ARTICULOS" gives "IDARTICULO" and
// "V_TA_Unidad" gives "IDUnidad".
QString ClaveDerivada(const QString& tabla)
{
    const QString t = tabla.toUpper();
    // Three tables whose key does not follow the pattern are answered first, compared in upper
    // case so any spelling of the name matches.
    if (t == u"V_TA_CPRA_VTA" || t == u"TA_CPRA_VTA") return QStringLiteral("IDCOND_CPRA_VTA");
    if (t == u"V_TA_TIPOARTICULO" || t == u"TA_TIPOARTICULO") return QStringLiteral("IDTIPO");
    if (t == u"V_TA_CAJAS") return QStringLiteral("IDCajas");
    QString resto;
    // Five-character prefixes are stripped whole ("P_TA_TITULOs" leaves "TITULOs"); a name with
    // none of the prefixes is used as it stands.
    if (Empieza(tabla, "V_TA_") || Empieza(tabla, "P_TA_") || Empieza(tabla, "P_MA_") || Empieza(tabla, "V_MA_"))
        resto = tabla.mid(5);
    else if (Empieza(tabla, "TA_") || Empieza(tabla, "MA_"))
        resto = tabla.mid(3);
    else
        resto = tabla;
    // These two keep their final S: "P_TA_Areas" gives "IDAreas" and "P_TA_Funciones" gives
    // "IDFunciones", while "P_TA_TITULOs" drops its lower-case s to give "IDTITULO".
    const bool guardaS = t == u"P_TA_AREAS" || t == u"P_TA_FUNCIONES";
    if (!guardaS && (resto.endsWith(u'S') || resto.endsWith(u's'))) resto.chop(1);
    return QStringLiteral("ID") + resto;
}

// Resolves a table's key columns in three tiers: the listed catalogue, then the derived one-column
// names, then prefix rules. The first tier that knows the name decides, so "MA_CUENTAS" yields the
// listed "codigo" rather than the MA_CUE rule's "CODIGO".
ClavesTabla CamposClaveTabla(const QString& Tabla)
{
    ClavesTabla claves;
    // Every "@ADMIN_" in the name is removed, ignoring case, before any lookup:
    // "@admin_MA_CUENTAS" is resolved as "MA_CUENTAS".
    const QString nombre = QString(Tabla).remove(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive);
    const QString mayus = nombre.toUpper();
    // Copies at most eight columns into slots 0 onward; slots past the end of the list keep the
    // value they were built with.
    const auto llena = [&](const QStringList& columnas) {
        for (qsizetype i = 0; i < columnas.size() && i < 8; ++i) claves[static_cast<std::size_t>(i)] = columnas[i];
    };
    const Catalogo& c = catalogo();
    if (const auto it = c.listadas.constFind(mayus); it != c.listadas.cend()) {
        llena(*it);
        return claves;
    }
    // Derived tables get a single key built from the cleaned name in its original case. Only the
    // plain MA_ARTICULOS also gets DESCRIPCION as a second column; V_MA_ARTICULOS does not.
    if (c.derivadas.contains(mayus)) {
        claves[0] = ClaveDerivada(nombre);
        if (mayus == u"MA_ARTICULOS") claves[1] = QStringLiteral("DESCRIPCION");
        return claves;
    }
    // The first six characters in upper case pick the family within a prefix, e.g.
    // "ma_proveedores" gives "MA_PRO".
    const QString seis = mayus.left(6);
    // Names in neither catalogue fall back on their prefix; for TA_ names the key is CODIGO.
    if (Empieza(nombre, "TA_")) {
        llena({QStringLiteral("CODIGO")});
    } else if (Empieza(nombre, "MA_")) {
        // MA_PRO, MA_VEN, MA_TRA and MA_AGE names are keyed by Codigo plus Razon_Social; an MA_
        // name matching none of the families listed here falls to the final Codigo.
        if (seis == u"MA_PRO" || seis == u"MA_VEN" || seis == u"MA_TRA" || seis == u"MA_AGE")
            llena({QStringLiteral("Codigo"), QStringLiteral("Razon_Social")});
        else if (seis == u"MA_CLI")
            llena({QStringLiteral("Codigo"), QStringLiteral("Codigo_sucursal")});
        else if (seis == u"MA_CON")
            llena({QStringLiteral("id")});
        else if (seis == u"MA_CUE")
            llena({QStringLiteral("CODIGO")});
        else if (seis == u"MA_EST")
            llena({QStringLiteral("ID")});
        else
            llena({QStringLiteral("Codigo")});
    } else if (Empieza(nombre, "[MA")) {
        // Of the bracketed names, only those beginning "[MA_CA" get columns; any other "[MA" name
        // returns with no key filled.
        if (seis == u"[MA_CA") llena({QStringLiteral("Codigo"), QStringLiteral("nombre")});
    } else if (Empieza(nombre, "MV_")) {
        // Only MV_PRO and MV_AGE names get columns; other MV_ names return empty.
        if (seis == u"MV_PRO")
            llena({QStringLiteral("ID"), QStringLiteral("ASUNTO")});
        else if (seis == u"MV_AGE")
            llena({QStringLiteral("ID")});
    }
    // A name no rule matched, such as a "V_TA_" name outside both catalogues, comes back with
    // every slot as built.
    return claves;
}

}  // namespace artsvc
