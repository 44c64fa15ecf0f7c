#include "lookup/ExisteArticulo.h"

#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/Variant.h"
#include "platform/maker/Utilidades.h"
#include "session/ModErrores.h"
#include "session/SessionState.h"

#include <array>

namespace lookup {
namespace {

bool EsNumerico(const QString& texto) { return !texto.isEmpty() && rt::Variant(texto).isNumeric(); }

bool ProgramaEn(const QStringList& lista) { return lista.contains(rt::App().EXEName, Qt::CaseInsensitive); }

// Statement heads of the cascade; the key follows as a literal.
const QString kE1 = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE idarticulo =  ");
const QString kE2 = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  ");
const QString kC1b = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = ");
const QString kC2 = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE codigobarra =  ");
const std::array<QString, 5> kBarras{
    QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE "
                   "CODIGOBARRADUN = "),
    QStringLiteral(
        "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB1,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA1 = "),
    QStringLiteral(
        "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB2,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA2 = "),
    QStringLiteral(
        "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB3,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA3 = "),
    QStringLiteral(
        "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB4,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA4 = "),
};
const QString kPorProveedor =
    QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = ");
const QString kArticulo = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE idarticulo = ");

// A 13- or 14-character scale label may carry a leading minus sign.
bool CandidatoBalanza(const QString& codigo)
{
    const QString t = codigo.trimmed();
    const bool numerico = EsNumerico(t);
    return (codigo.size() == 13 && codigo.startsWith(QLatin1Char('2')) && numerico) ||
           (codigo.size() == 14 && codigo.startsWith(QStringLiteral("-2")) && numerico) ||
           (t.size() == 12 && t.startsWith(QLatin1Char('0')) && numerico) ||
           (t.size() == 13 && t.startsWith(QStringLiteral("-0")) && numerico) ||
           (t.size() == 13 && t.startsWith(QLatin1Char('0')) && numerico) ||
           (t.size() == 13 && t.startsWith(QLatin1Char('7')) && numerico) || t.size() == 12;
}

}  // namespace

const QStringList& ProgramasMaestroArticulos()
{
    static const QStringList lista{QStringLiteral("VXArticulos"), QStringLiteral("VXArticulosABM")};
    return lista;
}

const QStringList& ProgramasVentas()
{
    static const QStringList lista{QStringLiteral("VXVentas"), QStringLiteral("VXFacturacion"),
                                   QStringLiteral("VXMostrador"), QStringLiteral("VXPuntoDeVenta")};
    return lista;
}

bool ExisteArticulo(QString& Codigo, ado::Recordset& RsArticulo, bool SoloLectura, bool& BuscaCodigoPrimero,
                    QString& Descripcion, const QString& CuentaProveedor, QString& UdBase, const QString& IdLista,
                    double& Cantidad, rt::Currency& /*Importe*/, QString& Lote, const QString& TC,
                    short& AvisoUnidadNegocio)
{
    if (Codigo.trimmed().isEmpty()) return false;
    const zz::Utilidades util;
    db::DB_Dll& base = db::gDB();
    const sesion::SessionState& s = sesion::session();
    const bool maestro = ProgramaEn(ProgramasMaestroArticulos());
    const QString texto = QStringLiteral("'");
    bool posibleBalanza = true;
    bool encontrado = false;
    bool terminado = false;
    UdBase.clear();

    const auto clave = [&](const QString& codigo) {
        return base.SQLValue(rt::Variant(util.FormateaCodigo(codigo, 25)), texto);
    };
    // Runs one statement into the caller's recordset; true when it returned a row.
    const auto corre = [&](const QString& sentencia) {
        base.AbrirRecordset(sentencia, RsArticulo, nullptr, SoloLectura ? 0 : 2, SoloLectura ? 1 : 3, -1, true);
        const bool fila = RsArticulo.isOpen() && !RsArticulo.Eof();
        if (fila) UdBase = util.ObtieneValorCampo(RsArticulo[QStringLiteral("UdBase")]).toString();
        return fila;
    };
    const auto tomaCodigo = [&] {
        Codigo = util.ObtieneValorCampo(RsArticulo[QStringLiteral("IdArticulo")]).toString();
    };

    const std::vector<rt::pasos::Paso> pasos{
        [&] {
            if (Codigo.size() <= 3) BuscaCodigoPrimero = false;
        },
        [&] {  // quantity prefix
            const qsizetype asterisco = Codigo.indexOf(QLatin1Char('*'));
            if (asterisco < 0 || Codigo.size() < 3 || maestro) return;
            Cantidad = util.ConvierteAMoneda(Codigo.left(asterisco)).toDouble();
            if (Cantidad != 0) {
                Codigo = Codigo.mid(asterisco + 1).trimmed();
                posibleBalanza = false;
            }
        },
        [&] {  // lot prefix
            if (!s.gLoteAutomaticoIng && !s.gLoteAutomaticoIngOP) return;
            const qsizetype p = Codigo.indexOf(QLatin1Char('A'), 0, Qt::CaseInsensitive);
            if (Codigo.size() < 3 || p < 0 || maestro) return;
            const QString antes = Codigo.left(p);
            const QString despues = Codigo.mid(p + 1);
            if (EsNumerico(antes) && EsNumerico(despues)) {
                Lote = antes.trimmed();
                Codigo = despues.trimmed();
            } else if (p == 0 && EsNumerico(despues)) {
                Lote.clear();
                Codigo = despues.trimmed();
            }
        },
        [&] {  // early lookups by code and barcode
            if (!BuscaCodigoPrimero) return;
            if (corre(kE1 + clave(Codigo)) || corre(kE2 + clave(Codigo))) {
                posibleBalanza = false;
                tomaCodigo();
                encontrado = true;
            }
        },
        [&] {  // scale label
            if (encontrado) return;
            if ((Codigo.size() > 12 && Codigo.startsWith(QStringLiteral("77"))) || Codigo.contains(QLatin1Char('.')) ||
                Codigo.contains(QLatin1Char('/')) || Codigo.contains(QLatin1Char('$')) ||
                Codigo.contains(QLatin1Char('*')) || Codigo.indexOf(QLatin1Char('-'), 1) > 0)
                posibleBalanza = false;
            const QString t = Codigo.trimmed();
            if (posibleBalanza && CandidatoBalanza(Codigo) && (t.size() == 13 || t.size() == 14) &&
                t.startsWith(QLatin1Char('-')))
                Codigo = t.mid(1);
        },
        [&] {  // the cascade
            if (encontrado) return;
            std::vector<QString> sentencias{(BuscaCodigoPrimero ? kE2 : kC1b) + clave(Codigo), kC2 + clave(Codigo)};
            for (const QString& cabeza : kBarras) sentencias.push_back(cabeza + clave(Codigo));
            sentencias.push_back(kC1b + clave(Codigo));
            for (const QString& sentencia : sentencias) {
                if (corre(sentencia)) {
                    tomaCodigo();
                    encontrado = true;
                    return;
                }
            }
        },
        [&] {  // a supplier's code
            if (encontrado || CuentaProveedor.trimmed().isEmpty()) return;
            bool porLista = false;
            if (!IdLista.trimmed().isEmpty()) {
                const QString lista = base.SQLValue(rt::Variant(util.FormateaCodigo(IdLista.trimmed(), 4)), texto);
                if (corre(QStringLiteral("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS "
                                         "WHERE IDARTICULOPROVEEDOR = ") +
                          clave(Codigo) + QStringLiteral(" and IDLISTA = ") + lista +
                          QStringLiteral(" AND TIPOLISTA = 'C'"))) {
                    porLista = true;
                    tomaCodigo();
                    encontrado = corre(kArticulo + clave(Codigo));
                }
            }
            const QString cuenta = base.SQLValue(rt::Variant(CuentaProveedor.trimmed()), texto);
            if (!porLista &&
                corre(kPorProveedor + clave(Codigo) + QStringLiteral(" and CuentaProveedor = ") + cuenta)) {
                tomaCodigo();
                encontrado = true;
            }
            if (!encontrado && !porLista && Codigo.contains(QLatin1Char('.')))
                encontrado = corre(kPorProveedor + base.SQLValue(rt::Variant(Codigo.trimmed()), texto) +
                                   QStringLiteral(" and CuentaProveedor = ") + cuenta);
        },
        [&] {  // results
            if (RsArticulo.isOpen() && !RsArticulo.Eof()) {
                const rt::Variant descripcion = RsArticulo[QStringLiteral("Descripcion")];
                if (descripcion.isNull())
                    throw rt::RuntimeError(94, QStringLiteral("Uso no válido de Null"),
                                           QStringLiteral("ExisteArticulo"));
                Descripcion = descripcion.toString();
            }
        },
        [&] {  // business unit of the sales programs
            if (!encontrado || !ProgramaEn(ProgramasVentas()) || !s.gRazonSocialPorUneg) return;
            const QString tc = TC.trimmed().toUpper();
            if (tc == QStringLiteral("FP") || tc == QStringLiteral("NCFP") || tc == QStringLiteral("NP")) return;
            const QString unidad = util.ObtieneValorCampo(RsArticulo[QStringLiteral("idTipo")]).toString().trimmed();
            if (unidad.compare(s.gUnegocio.trimmed(), Qt::CaseInsensitive) == 0) return;
            if (AvisoUnidadNegocio == 0) {
                ui::MsgBox(QStringLiteral("Este articulo pertenece a una unidad de negocio distinta a la seleccionada"),
                           ui::vbOKOnly);
                encontrado = false;
            } else if (AvisoUnidadNegocio == 1) {
                AvisoUnidadNegocio = 2;
            }
        },
    };
    const bool completo = rt::pasos::ejecuta(
        pasos,
        [](const rt::RuntimeError& e) {
            return rt::pasos::segunRespuesta(sesion::MuestraError(e, std::nullopt, QStringLiteral("ExisteArticulo")));
        },
        terminado);
    return completo && encontrado;
}

}  // namespace lookup
