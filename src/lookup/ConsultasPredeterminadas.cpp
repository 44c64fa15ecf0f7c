/*
 * Writes and reads the fixed-width query-definition file, and builds a SELECT list from it.
 * MascaraConsulta::Registro and DesdeRegistro turn one definition into one record and back,
 * padding with Campo and slicing with LeeCampo. Two constant tables supply the defaults. The
 * eleven general definitions are written through AgregaMascaras. The two troop views also send
 * their column widths to the width file through GrabaAnchosConsulta. ArmaCamposArticulos reads the
 * records at the path RutaMascaras picks and turns the first matching one into a column list plus
 * its first column.
 */
#include "ConsultasPredeterminadas.h"

#include "ArchivoAnchos.h"
#include "ArchivosConsulta.h"
#include "Lib_ClsCons3.h"
#include "platform/RuntimeError.h"
#include "platform/Windows1252.h"
#include "platform/maker/Utilidades.h"
#include "session/SessionState.h"

#include <QFile>
#include <array>
#include <vector>

namespace lookup {
namespace {

// The text is cut to `ancho` characters before encoding, so at one byte per character the padding
// fills exactly to width: "CLIENTES" at width 100 gives 8 bytes and 92 blanks.
QByteArray Campo(const QString& texto, int ancho)
{
    QByteArray bytes = rt::toWindows1252(texto.left(ancho));
    bytes.append(ancho - bytes.size(), ' ');
    return bytes;
}

// Returns the field with its padding blanks. A record shorter than `desde + ancho` gives a shorter
// or empty text instead of failing.
QString LeeCampo(const QByteArray& registro, int desde, int ancho)
{
    return rt::fromWindows1252(registro.mid(desde, ancho));
}

struct Predeterminada {
    const char* titulo;
    const char* tabla;
    const char* campos;
};

// Field lists use the "|A|B|" form that MascaraConsulta::Campos holds.
constexpr std::array<Predeterminada, 11> kPredeterminadas{{
    {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
    {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
    {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
    {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
    {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
    {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
    {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
    {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
    {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"},
    {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
    {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
}};

// The path of the query-definition file: the service's when the start-up set it, else the canonical one.
QString RutaMascaras()
{
    const QString ruta = gCons().gRutaMascaraConsultas;
    // A path made only of blanks counts as unset.
    return ruta.trimmed().isEmpty() ? RutaArchivoConsulta(NombreArchivoMascaras) : ruta;
}

struct DefinicionTropa {
    const char* tabla;
    const char* titulo;
    const char* campos;
    const char* anchos;
};

// Each width string has one "|"-ended value per column of its field list: seven for the first
// view, nine for the second.
constexpr std::array<DefinicionTropa, 2> kTropas{{
    {"v_mv_tropa", "TROPA", "|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|",
     "1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|"},
    {"V_MV_TROPA_STOCK", "TROPA_STOCK", "|idTropa|categoria|secuencia|lado|kg|comprador|fecha|idPlanilla|id|",
     "1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|1679.898|419.8328|419.8328|"},
}};

// One record's field list as a SELECT list.
QString ExpandeCampos(const MascaraConsulta& registro, const QString& tabla)
{
    const zz::Utilidades util;
    QString campos = registro.Campos;
    // For article tables each column is prefixed with the upper-cased table:
    // "|DESCRIPCION|IDARTICULO|" on v_ma_articulos gives
    // "V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO". For any other table
    // "|RAZON_SOCIAL|CODIGO|" gives "RAZON_SOCIAL,CODIGO".
    const bool articulos = tabla.compare(QStringLiteral("STK_MA_ARTICULOS"), Qt::CaseInsensitive) == 0 ||
                           tabla.compare(QStringLiteral("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0;
    if (articulos) {
        campos = util.LimpiaTextoFijo(campos);
        if (campos.endsWith(QLatin1Char('|'))) campos.chop(1);
        campos.replace(QLatin1Char('|'), QLatin1Char(',') + tabla.toUpper() + QLatin1Char('.'));
        campos = campos.trimmed();
    } else {
        campos.replace(QLatin1Char('|'), QLatin1Char(','));
        campos = campos.trimmed();
    }
    // Only one comma is removed at each end, which is enough for the single leading and trailing
    // bar of the stored form.
    if (campos.startsWith(QLatin1Char(','))) campos.remove(0, 1);
    if (campos.endsWith(QLatin1Char(','))) campos.chop(1);
    return campos;
}

}  // namespace

QByteArray MascaraConsulta::Registro() const
{
    QByteArray registro;
    registro.reserve(LargoRegistro);
    registro += Campo(Titulo.trimmed(), AnchoTitulo);
    registro += Campo(Tabla, AnchoTabla);
    registro += Campo(Campos.trimmed(), AnchoCampos);
    registro += Campo(Condicion.trimmed(), AnchoCondicion);
    // CR LF brings the record to LargoRegistro bytes.
    registro += "\r\n";
    return registro;
}

MascaraConsulta MascaraConsulta::DesdeRegistro(const QByteArray& registro)
{
    // Reads the four fields at fixed offsets. The texts keep their padding, and the CR LF is not
    // read.
    int desde = 0;
    MascaraConsulta m;
    m.Titulo = LeeCampo(registro, desde, AnchoTitulo);
    desde += AnchoTitulo;
    m.Tabla = LeeCampo(registro, desde, AnchoTabla);
    desde += AnchoTabla;
    m.Campos = LeeCampo(registro, desde, AnchoCampos);
    desde += AnchoCampos;
    m.Condicion = LeeCampo(registro, desde, AnchoCondicion);
    return m;
}

namespace {

void EscribePredeterminadas(bool soloSiFalta)
{
    std::vector<MascaraConsulta> registros;
    for (const Predeterminada& p : kPredeterminadas)
        registros.push_back(MascaraConsulta{QString::fromLatin1(p.titulo), QString::fromLatin1(p.tabla),
                                            QString::fromLatin1(p.campos), QString()});
    AgregaMascaras(RutaMascaras(), registros, soloSiFalta);
}

}  // namespace

void InicializaConsultasPredeterminadas() { EscribePredeterminadas(false); }

void CreaConsultasPredeterminadasSiFaltan() { EscribePredeterminadas(true); }

// The table name is matched case-insensitively, but the definition is stored with the caller's
// spelling of `Tabla`.
void RegistraConsultaPredeterminada(const QString& Tabla)
{
    for (const DefinicionTropa& tropa : kTropas) {
        if (Tabla.compare(QLatin1String(tropa.tabla), Qt::CaseInsensitive) != 0) continue;
        try {
            AgregaMascaras(RutaMascaras(), {MascaraConsulta{QString::fromLatin1(tropa.titulo), Tabla,
                                                            QString::fromLatin1(tropa.campos), QString()}});
        } catch (const rt::RuntimeError&) {
            // Returning here skips the widths, so widths are written only after a stored
            // definition.
            return;
        }
        GrabaAnchosConsulta(Tabla, QString::fromLatin1(tropa.anchos));
    }
}

void ArmaCamposArticulos(const QString& Tabla, QString& Campos, QString& CampoFiltro)
{
    // LeeMascaras gives nothing when the file does not exist. The overload below then falls back
    // to "*".
    ArmaCamposArticulos(Tabla, Campos, CampoFiltro, LeeMascaras(RutaMascaras()));
}

void ArmaCamposArticulos(const QString& Tabla, QString& Campos, QString& CampoFiltro,
                         const std::optional<std::vector<MascaraConsulta>>& registros)
{
    // Both outputs are cleared first, so a search without a match leaves an empty filter column.
    CampoFiltro.clear();
    Campos.clear();
    const bool pideStock = Tabla.compare(QStringLiteral("STK_MA_ARTICULOS"), Qt::CaseInsensitive) == 0;
    if (registros) {
        // The file's order decides the result. The first record for `Tabla` wins. For
        // STK_MA_ARTICULOS, a V_MA_ARTICULOS record met earlier is used instead, prefixed with
        // STK_MA_ARTICULOS and extended by the stock columns the session flag selects.
        for (const MascaraConsulta& registro : *registros) {
            if (EsRegistroDe(registro, Tabla)) {
                Campos = ExpandeCampos(registro, Tabla);
                break;
            }
            if (pideStock && EsRegistroDe(registro, QStringLiteral("V_MA_ARTICULOS"))) {
                Campos = ExpandeCampos(registro, QStringLiteral("STK_MA_ARTICULOS"));
                Campos += sesion::session().gMostrarStockEnConsultas ? QStringLiteral(",Deposito,Stock,PuntoPedido")
                                                                     : QStringLiteral(",Deposito");
                break;
            }
        }
    }
    if (Campos.trimmed().isEmpty()) {
        Campos = QStringLiteral("*");
        return;
    }
    // "RAZON_SOCIAL,CODIGO" gives CampoFiltro "RAZON_SOCIAL". An article list gives its first
    // prefixed column, such as "V_MA_ARTICULOS.DESCRIPCION".
    const qsizetype coma = Campos.indexOf(QLatin1Char(','));
    CampoFiltro = coma < 0 ? Campos.trimmed() : Campos.left(coma);
}

void GrabaAnchosConsulta(const QString& Tabla, const QString& Anchos)
{
    try {
        // The width file is rewritten through the auxiliary file. A RuntimeError leaves both files
        // as the rewrite left them.
        ReescribeAnchos(RutaArchivoConsulta(NombreArchivoAnchos), RutaArchivoConsulta(NombreArchivoAnchosAux), Tabla,
                        Anchos);
    } catch (const rt::RuntimeError&) {
        // passed over: the old width file stays as it was
    }
}

}  // namespace lookup
