/*
 * Finds an article from typed text through a fixed sequence of steps that BusquedaArticulo runs.
 * ExisteArticulo bundles the caller's variables by reference into Argumentos. The first steps
 * rewrite Codigo: quantity prefix, lot prefix and a scale label's minus sign. Later steps run
 * statements into the caller's recordset and stop at the first that returns a row. The supplier's
 * code is the fallback, and at the end the description is read and the business unit checked. The
 * recordset holds whatever the last statement returned. encontrado_ and posibleBalanza_ carry
 * state between steps. Errors go to MuestraError, whose answer decides whether the remaining steps
 * run.
 */
#include "lookup/ExisteArticulo.h"

#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/Variant.h"
#include "platform/data/FieldPositions.h"
#include "platform/maker/Utilidades.h"
#include "session/ModErrores.h"
#include "session/SessionState.h"

#include <algorithm>
#include <array>

namespace lookup {
namespace {

// Empty text is treated as non-numeric without consulting Variant.
bool EsNumerico(const QString& texto) { return !texto.isEmpty() && rt::Variant(texto).isNumeric(); }

// Compares the running executable's name case-insensitively.
bool ProgramaEn(const QStringList& lista) { return lista.contains(rt::App().EXEName, Qt::CaseInsensitive); }

// Statement heads of the cascade; the key follows as a literal.
const QString kE1 = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE idarticulo =  ");
const QString kE2 = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  ");
const QString kC1b = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = ");
const QString kC2 = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE codigobarra =  ");
// The box barcode and the four extra barcodes. Each statement replaces IDUNIDAD with that
// barcode's unit when one is set, and keeps the article's own unit in UDBASE.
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
// The supplier account condition is appended after the key.
const QString kPorProveedor =
    QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = ");
const QString kArticulo = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE idarticulo = ");

// A 13- or 14-character scale label may carry a leading minus sign.
bool CandidatoBalanza(const QString& codigo)
{
    // Some tests use the raw code's length and others the trimmed one. The last alternative
    // accepts any 12-character trimmed code, numeric or not. Example: "-2123456789012" has 14
    // characters, starts with "-2" and is numeric, so it qualifies.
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

namespace {

// A field of the article's row. The article statements give all their results one description each,
// so a field's place is looked up once per description.
const rt::Variant& CampoDe(const ado::Recordset& rs, const char* nombre)
{
    // The cache is per thread, so concurrent searches do not share field positions.
    thread_local ado::FieldPositions lugares;
    return lugares.value(rs, nombre);
}

// One search of ExisteArticulo: the caller's variables it reads and writes, and its steps in order.
class BusquedaArticulo {
public:
    // Every member refers to a variable of the caller, so each step's writes reach the caller
    // directly. The object must not outlive the ExisteArticulo call.
    struct Argumentos {
        QString& Codigo;
        ado::Recordset& RsArticulo;
        bool SoloLectura;
        bool& BuscaCodigoPrimero;
        QString& Descripcion;
        const QString& CuentaProveedor;
        QString& UdBase;
        const QString& IdLista;
        double& Cantidad;
        QString& Lote;
        const QString& TC;
        short& AvisoUnidadNegocio;
    };
    explicit BusquedaArticulo(const Argumentos& a) : a_(a) {}

    // True when the steps ran to their end (or the user went on past a failure) and found the article.
    bool Ejecuta()
    {
        // Cleared first, so a search that returns no row leaves UdBase empty.
        a_.UdBase.clear();
        const bool completo = rt::pasos::ejecutaEnOrden(
            [](const rt::RuntimeError& e) {
                return rt::pasos::segunRespuesta(
                    sesion::MuestraError(e, std::nullopt, QStringLiteral("ExisteArticulo")));
            },
            [this] { CodigoCorto(); }, [this] { PrefijoCantidad(); }, [this] { PrefijoLote(); },
            [this] { BusquedaTemprana(); }, [this] { EtiquetaBalanza(); }, [this] { Cascada(); },
            [this] { CodigoDeProveedor(); }, [this] { Resultados(); }, [this] { UnidadDeNegocio(); });
        // A run that went to its end without a match, or one stopped by the user, both give false.
        return completo && encontrado_;
    }

private:
    QString Clave(const QString& codigo) const
    {
        // The code is formatted to 25 characters and then quoted as a literal, so typed text never
        // enters the statement raw.
        return base_.SQLValue(rt::Variant(util_.FormateaCodigo(codigo, 25)), comilla_);
    }
    // Runs one statement into the caller's recordset; true when it returned a row.
    bool Corre(const QString& sentencia)
    {
        base_.AbrirRecordset(sentencia, a_.RsArticulo, nullptr, a_.SoloLectura ? 0 : 2, a_.SoloLectura ? 1 : 3, -1,
                             true);
        // On a row, UdBase takes that row's base unit. The recordset stays on the last statement
        // even when it is empty.
        const bool fila = a_.RsArticulo.isOpen() && !a_.RsArticulo.Eof();
        if (fila) a_.UdBase = util_.ObtieneValorCampo(CampoDe(a_.RsArticulo, "UdBase")).toString();
        return fila;
    }
    void TomaCodigo() { a_.Codigo = util_.ObtieneValorCampo(CampoDe(a_.RsArticulo, "IdArticulo")).toString(); }
    void Encontrado()
    {
        TomaCodigo();
        encontrado_ = true;
    }

    void CodigoCorto()
    {
        // BuscaCodigoPrimero belongs to the caller, so a code of three characters or fewer also
        // turns it off for the caller after the call.
        if (a_.Codigo.size() <= 3) a_.BuscaCodigoPrimero = false;
    }

    void PrefijoCantidad()
    {
        // "3*7790001" gives Cantidad 3, Codigo "7790001" and no scale-label handling. A prefix
        // that converts to 0 leaves the code as typed. Article-master programs never parse
        // prefixes.
        const qsizetype asterisco = a_.Codigo.indexOf(QLatin1Char('*'));
        if (asterisco < 0 || a_.Codigo.size() < 3 || maestro_) return;
        a_.Cantidad = util_.ConvierteAMoneda(a_.Codigo.left(asterisco)).toDouble();
        if (a_.Cantidad == 0) return;
        a_.Codigo = a_.Codigo.mid(asterisco + 1).trimmed();
        posibleBalanza_ = false;
    }

    void PrefijoLote()
    {
        // Only with automatic lots. The first "A" or "a" splits the code: "12A345" gives Lote "12"
        // and Codigo "345", while "A345" clears Lote and gives Codigo "345".
        if (!s_.gLoteAutomaticoIng && !s_.gLoteAutomaticoIngOP) return;
        const qsizetype p = a_.Codigo.indexOf(QLatin1Char('A'), 0, Qt::CaseInsensitive);
        if (a_.Codigo.size() < 3 || p < 0 || maestro_) return;
        const QString antes = a_.Codigo.left(p);
        const QString despues = a_.Codigo.mid(p + 1);
        if (EsNumerico(antes) && EsNumerico(despues)) {
            a_.Lote = antes.trimmed();
            a_.Codigo = despues.trimmed();
        } else if (p == 0 && EsNumerico(despues)) {
            a_.Lote.clear();
            a_.Codigo = despues.trimmed();
        }
    }

    // By code and by barcode first, when the caller asks so.
    void BusquedaTemprana()
    {
        if (!a_.BuscaCodigoPrimero) return;
        // The barcode is tried only when the code returned no row, because || short-circuits.
        if (Corre(kE1 + Clave(a_.Codigo)) || Corre(kE2 + Clave(a_.Codigo))) {
            posibleBalanza_ = false;
            Encontrado();
        }
    }

    static bool NoEsDeBalanza(const QString& codigo)
    {
        // Codes longer than 12 characters that start with "77", and codes holding ".", "/", "$",
        // "*" or a minus after the first character, are not scale labels.
        return (codigo.size() > 12 && codigo.startsWith(QStringLiteral("77"))) || codigo.contains(QLatin1Char('.')) ||
               codigo.contains(QLatin1Char('/')) || codigo.contains(QLatin1Char('$')) ||
               codigo.contains(QLatin1Char('*')) || codigo.indexOf(QLatin1Char('-'), 1) > 0;
    }

    void EtiquetaBalanza()
    {
        if (encontrado_) return;
        if (NoEsDeBalanza(a_.Codigo)) posibleBalanza_ = false;
        const QString t = a_.Codigo.trimmed();
        // The cheap tests first: most codes are not 13 or 14 characters with a leading minus.
        if (posibleBalanza_ && (t.size() == 13 || t.size() == 14) && t.startsWith(QLatin1Char('-')) &&
            CandidatoBalanza(a_.Codigo))
            a_.Codigo = t.mid(1);
    }

    void Cascada()
    {
        if (encontrado_) return;
        // The key is built once, after the prefix steps have rewritten the code.
        const QString clave = Clave(a_.Codigo);
        // Each statement is written when its turn comes: most searches end at the first.
        const auto corre = [&](const QString& cabeza) { return Corre(cabeza + clave); };
        // When the code was already tried early, the search starts with the barcode; otherwise it
        // starts with the code. Then come the barcode, the box and extra barcodes in order, and
        // finally the code. any_of and || stop at the first row.
        if (corre(a_.BuscaCodigoPrimero ? kE2 : kC1b) || corre(kC2) ||
            std::any_of(kBarras.begin(), kBarras.end(), corre) || corre(kC1b))
            Encontrado();
    }

    // The supplier's code in the purchase list; true when the list named an article.
    bool PorListaDeCompra()
    {
        if (a_.IdLista.trimmed().isEmpty()) return false;
        // The list code is formatted to 4 characters. Only purchase lists (TIPOLISTA 'C') are
        // searched.
        const QString lista = base_.SQLValue(rt::Variant(util_.FormateaCodigo(a_.IdLista.trimmed(), 4)), comilla_);
        if (!Corre(QStringLiteral("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS "
                                  "WHERE IDARTICULOPROVEEDOR = ") +
                   Clave(a_.Codigo) + QStringLiteral(" and IDLISTA = ") + lista +
                   QStringLiteral(" AND TIPOLISTA = 'C'")))
            return false;
        // Codigo becomes the list's article, which is then read whole. The method returns true
        // even when that second read is empty, so the supplier fallback below does not run.
        TomaCodigo();
        encontrado_ = Corre(kArticulo + Clave(a_.Codigo));
        return true;
    }

    void CodigoDeProveedor()
    {
        if (encontrado_ || a_.CuentaProveedor.trimmed().isEmpty()) return;
        if (PorListaDeCompra()) return;
        const QString cuenta = QStringLiteral(" and CuentaProveedor = ") +
                               base_.SQLValue(rt::Variant(a_.CuentaProveedor.trimmed()), comilla_);
        // First the code is tried formatted as a key; a code holding a dot is then tried again
        // only trimmed.
        if (Corre(kPorProveedor + Clave(a_.Codigo) + cuenta)) {
            Encontrado();
            return;
        }
        if (a_.Codigo.contains(QLatin1Char('.')))
            encontrado_ = Corre(kPorProveedor + base_.SQLValue(rt::Variant(a_.Codigo.trimmed()), comilla_) + cuenta);
    }

    void Resultados()
    {
        if (!a_.RsArticulo.isOpen() || a_.RsArticulo.Eof()) return;
        const rt::Variant descripcion = CampoDe(a_.RsArticulo, "Descripcion");
        // A Null description raises error 94, which goes through the step handler like any other
        // failure.
        if (descripcion.isNull())
            throw rt::RuntimeError(94, QStringLiteral("Uso no válido de Null"), QStringLiteral("ExisteArticulo"));
        a_.Descripcion = descripcion.toString();
    }

    // The sales programs of a company with one business name per unit warn of another unit's article.
    void UnidadDeNegocio()
    {
        if (!encontrado_ || !ProgramaEn(ProgramasVentas()) || !s_.gRazonSocialPorUneg) return;
        const QString tc = a_.TC.trimmed().toUpper();
        // These document types skip the business-unit check.
        if (tc == QStringLiteral("FP") || tc == QStringLiteral("NCFP") || tc == QStringLiteral("NP")) return;
        const QString unidad = util_.ObtieneValorCampo(CampoDe(a_.RsArticulo, "idTipo")).toString().trimmed();
        if (unidad.compare(s_.gUnegocio.trimmed(), Qt::CaseInsensitive) == 0) return;
        // With 0 the user is warned and the article counts as not found. With 1 the caller gets 2
        // and the article stays found. Any other value changes nothing.
        if (a_.AvisoUnidadNegocio == 0) {
            ui::MsgBox(QStringLiteral("Este articulo pertenece a una unidad de negocio distinta a la seleccionada"),
                       ui::vbOKOnly);
            encontrado_ = false;
        } else if (a_.AvisoUnidadNegocio == 1) {
            a_.AvisoUnidadNegocio = 2;
        }
    }

    const Argumentos& a_;
    const zz::Utilidades util_{};
    db::DB_Dll& base_ = db::gDB();
    const sesion::SessionState& s_ = sesion::session();
    // Fixed at construction; it disables the quantity and lot prefixes in article-master programs.
    const bool maestro_ = ProgramaEn(ProgramasMaestroArticulos());
    const QString comilla_ = QStringLiteral("'");
    // Turned off by a quantity prefix, by an early match and by codes NoEsDeBalanza rejects.
    bool posibleBalanza_ = true;
    bool encontrado_ = false;
};

}  // namespace

bool ExisteArticulo(QString& Codigo, ado::Recordset& RsArticulo, bool SoloLectura, bool& BuscaCodigoPrimero,
                    QString& Descripcion, const QString& CuentaProveedor, QString& UdBase, const QString& IdLista,
                    double& Cantidad, rt::Currency& /*Importe*/, QString& Lote, const QString& TC,
                    short& AvisoUnidadNegocio)
{
    // A blank code returns false before any output is touched, including UdBase.
    if (Codigo.trimmed().isEmpty()) return false;
    const BusquedaArticulo::Argumentos argumentos{
        Codigo,   RsArticulo, SoloLectura, BuscaCodigoPrimero, Descripcion, CuentaProveedor, UdBase, IdLista,
        Cantidad, Lote,       TC,          AvisoUnidadNegocio};
    return BusquedaArticulo(argumentos).Ejecuta();
}

}  // namespace lookup
