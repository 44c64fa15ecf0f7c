/*
 * Runs the search-as-you-type lookup: a table name and typed text become a LIKE statement, the
 * list window runs it, and the chosen code and extra values go back through the reference
 * arguments. ArmaConsultaLike classifies the table into a kind and fills an Armado with the
 * arguments. The kind's builder then reads the definition's columns and writes the statement, the
 * returned column and any warning into a ConsultaLike. SubConsultaLike runs its work as a list of
 * steps through EjecutaConReinicio, which reports each error and lets the answer decide whether to
 * leave, skip or rerun the step. Registering a missing definition sends the run back to the
 * row-limit step.
 */
#include "lookup/SubConsultaLike.h"

#include "db/DB_Dll.h"
#include "lookup/ArchivosConsulta.h"
#include "lookup/ConsultasPredeterminadas.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/SentenciaConsulta.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "session/Configuracion.h"
#include "session/ModErrores.h"
#include "session/SessionState.h"

#include <iterator>

namespace lookup {
namespace {

using Tipo = ConsultaLike::Tipo;

// Unlike the other Igual helpers, this one trims only its first argument.
bool Igual(const QString& a, const QString& b) { return QString::compare(a.trimmed(), b, Qt::CaseInsensitive) == 0; }

// Maps a table name to its kind; VT_CLIENTESvs counts as Clientes, and any unlisted name is Otra.
Tipo TipoDeTabla(const QString& tabla)
{
    const struct {
        const char* nombre;
        Tipo tipo;
    } tipos[] = {{"VT_CLIENTES", Tipo::Clientes},
                 {"VT_CLIENTESvs", Tipo::Clientes},
                 {"VT_PROVEEDORES", Tipo::Proveedores},
                 {"V_MA_ARTICULOS", Tipo::Articulos},
                 {"MA_CONTACTOS", Tipo::Contactos},
                 {"MA_CUENTAS", Tipo::Cuentas},
                 {"VT_MAPINFO_CALLES", Tipo::Calles},
                 {"MAPINFO_LOCALIDADES", Tipo::Localidades},
                 {"MA_DESTINATARIOS", Tipo::Destinatarios},
                 {"V_MA_EMAIL", Tipo::Email},
                 {"V_MV_TROPA", Tipo::Tropa},
                 {"V_TA_TECNICOS", Tipo::Tecnicos}};
    for (const auto& t : tipos)
        if (Igual(tabla, QLatin1String(t.nombre))) return t.tipo;
    return Tipo::Otra;
}

QString Literal(const QString& texto) { return db::gDB().SQLValue(rt::Variant(texto), QStringLiteral("'")); }
// Wraps the text in '%' on both sides before quoting it, so 'ab' becomes the quoted literal of
// '%ab%'.
QString Contiene(const QString& texto) { return Literal(QLatin1Char('%') + texto + QLatin1Char('%')); }

QString ConFiltro(const QString& union_, const QString& filtro)
{
    // A blank filter adds nothing, so no AND or WHERE is left hanging.
    return filtro.trimmed().isEmpty() ? QString() : union_ + filtro;
}

void AvisoSinCampos(ConsultaLike& r, const QString& que)
{
    // Only Clientes builds a statement after this warning; for the other kinds the empty statement
    // later ends the search once the warning has been shown.
    r.aviso = QStringLiteral("No hay seleccionados campos personalizados para la consulta de ") + que;
    r.botonesAviso = ui::vbCritical + ui::vbOKOnly;
}

// What the statement of one kind is built from: the arguments, the answer being filled and the
// definition's columns, read when the kind asks for them.
struct Armado {
    // Holds references to the caller's entry, callback and answer, so it lives only inside
    // ArmaConsultaLike. `n` is the row limit as text, `texto` the trimmed search text and `filtro`
    // a working copy of the filter, while `campos` and `primera` are filled by lee.
    const EntradaConsultaLike& e;
    const CamposDeDefinicion& definicion;
    ConsultaLike& r;
    QString n;
    QString texto;
    QString filtro;
    QString campos;
    QString primera;

    // The callback fills the definition's column list and its first column for the table; '*'
    // means the definition lists no columns.
    void lee(const QString& tabla) { definicion(tabla, campos, primera); }
    QString top() const { return QStringLiteral("SELECT top ") + n + QLatin1Char(' ') + campos; }
};

void ArmaClientes(Armado& a)
{
    // The active-row condition is always added for customers, after any filter the caller gave.
    a.filtro = a.filtro.trimmed().isEmpty() ? QStringLiteral("Dada_De_Baja = 0")
                                            : a.filtro + QStringLiteral(" and Dada_De_Baja = 0");
    a.r.CampoDevuelto = QStringLiteral("CODIGO");
    a.lee(QStringLiteral("VT_CLIENTES"));
    // With no columns the customer search still runs SELECT * on VT_CLIENTES, but escribeCodigo is
    // cleared so no code is written back.
    if (a.campos == QStringLiteral("*")) {
        AvisoSinCampos(a.r, QStringLiteral("Clientes"));
        a.r.sentencia = QStringLiteral("SELECT top ") + a.n + QStringLiteral(" * FROM VT_CLIENTES  with(nolock) ");
        a.r.escribeCodigo = false;
        return;
    }
    // With the text 'ab' the search matches the first column or NUMERO_DOCUMENTO, for example "...
    // WHERE (<first> LIKE '%ab%' OR NUMERO_DOCUMENTO LIKE '%ab%')  AND Dada_De_Baja = 0".
    if (!a.texto.isEmpty())
        a.r.sentencia = a.top() + QStringLiteral(" FROM ") + a.e.tabla + QStringLiteral(" with(nolock)  WHERE (") +
                        a.primera + QStringLiteral(" LIKE ") + Contiene(a.texto) +
                        QStringLiteral(" OR NUMERO_DOCUMENTO LIKE ") + Contiene(a.texto) + QStringLiteral(") ") +
                        ConFiltro(QStringLiteral(" AND "), a.filtro);
    else
        a.r.sentencia = a.top() + QStringLiteral(" FROM ") + a.e.tabla + QStringLiteral(" with(nolock)  ") +
                        ConFiltro(QStringLiteral(" WHERE "), a.filtro);
}

void ArmaProveedores(Armado& a)
{
    // Suppliers get the active-row condition only when no filter is given, and they are always
    // read from VT_PROVEEDORES whatever the table name.
    if (a.filtro.trimmed().isEmpty()) a.filtro = QStringLiteral("Dada_De_Baja = 0");
    a.r.CampoDevuelto = QStringLiteral("CODIGO");
    a.lee(QStringLiteral("VT_PROVEEDORES"));
    if (a.campos == QStringLiteral("*")) {
        AvisoSinCampos(a.r, QStringLiteral("Proveedores"));
        return;
    }
    const QString cabeza = a.top() + QStringLiteral(" FROM VT_PROVEEDORES  with(nolock) ");
    a.r.sentencia = !a.texto.isEmpty() ? cabeza + QStringLiteral("WHERE ") + a.primera + QStringLiteral(" LIKE ") +
                                             Contiene(a.texto) + ConFiltro(QStringLiteral(" AND "), a.filtro)
                                       : cabeza + ConFiltro(QStringLiteral(" WHERE "), a.filtro);
}

void ArmaTropa(Armado& a)
{
    a.r.CampoDevuelto = QStringLiteral("DTE");
    // Both DTE and id come back, and the id column is added after the definition's columns.
    // DevuelveAdicionales reads the second returned value into ValorAdicional1.
    a.r.devueltos = {QStringLiteral("DTE"), QStringLiteral("id")};
    a.r.usaCmpsDevueltos = true;
    a.lee(QStringLiteral("V_MV_TROPA"));
    if (a.campos == QStringLiteral("*")) {
        AvisoSinCampos(a.r, QStringLiteral("Tropa"));
        return;
    }
    // The text is matched on DTe, not on the definition's first column.
    a.r.sentencia = !a.texto.isEmpty()
                        ? a.top() + QStringLiteral(", id FROM ") + a.e.tabla +
                              QStringLiteral("  with(nolock) WHERE DTe LIKE ") + Contiene(a.texto) +
                              ConFiltro(QStringLiteral(" AND "), a.filtro)
                        : a.top() + QStringLiteral(",id FROM ") + a.e.tabla + QStringLiteral("  with(nolock) ") +
                              ConFiltro(QStringLiteral(" WHERE "), a.filtro);
}

void ArmaDestinatarios(Armado& a)
{
    // Recipients ignore the definition and the row limit. Their Id joins Cliente, Codigo and
    // Sucursal, and DevuelveAdicionales cuts it apart.
    a.r.CampoDevuelto = QStringLiteral("ID");
    a.r.usaCmpsDevueltos = true;
    const QString cabeza =
        QStringLiteral("SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios ");
    a.r.sentencia = !a.texto.isEmpty() ? cabeza + QStringLiteral("WHERE Nombre LIKE ") + Contiene(a.texto) +
                                             QStringLiteral("  ") + ConFiltro(QStringLiteral(" AND "), a.filtro)
                                       : cabeza + ConFiltro(QStringLiteral(" WHERE "), a.filtro);
}

// The article columns: the picture's path when asked, and the price read from the list's row when
// the filter names a list.
void ColumnasArticulos(Armado& a, bool conLista)
{
    // The picture column is qualified when the list already names STK_MA_ARTICULOS.
    if (a.e.imagen)
        a.campos += a.campos.contains(QStringLiteral("STK_MA_ARTICULOS"), Qt::CaseInsensitive)
                        ? QStringLiteral(",STK_MA_ARTICULOS.RutaImagen ")
                        : QStringLiteral(",RutaImagen ");
    if (!conLista) return;
    // When a price list is in the filter, each of the two article price column names is pointed at
    // V_MA_PRECIOS.PRECIO.
    for (const QString& columna : {QStringLiteral("STK_MA_ARTICULOS.PRECIO"), QStringLiteral("V_MA_ARTICULOS.PRECIO")})
        a.campos = rt::Replace(a.campos, columna, QStringLiteral("V_MA_PRECIOS.PRECIO"), 1).trimmed();
}

void ArmaArticulos(Armado& a)
{
    const EntradaConsultaLike& e = a.e;
    // When a key is required and no text is given, a warning is set and no statement is built,
    // which ends the search.
    if (e.exigeClave && a.texto.isEmpty()) {
        a.r.aviso = QStringLiteral("Atencion, por la gran cantidad de Articulos existentes al consultar se debe "
                                   "ingresar al menos parte de la clave...");
        a.r.botonesAviso = ui::vbQuestion + ui::vbOKOnly;
        return;
    }
    a.r.CampoDevuelto = QStringLiteral("IDARTICULO");
    a.r.usaCmpsDevueltos = true;
    // The price join uses the table name as received, which can still be STK_MA_ARTICULOS, and is
    // added only when the filter mentions idlista in any case.
    const QString union_ = a.filtro.contains(QStringLiteral("idlista"), Qt::CaseInsensitive)
                               ? QStringLiteral(" LEFT OUTER JOIN V_MA_Precios ON ") + e.recibida +
                                     QStringLiteral(".IdArticulo = V_MA_Precios.IdArticulo ")
                               : QString();
    const bool porCodigo = !a.texto.isEmpty() && e.BuscaPorCodigo != 0;
    // A search by code replaces the caller's filter and the mask condition with SUSPENDIDO = 0.
    if (porCodigo) a.filtro = QStringLiteral("SUSPENDIDO = 0");
    a.lee(e.recibida);
    ColumnasArticulos(a, a.filtro.contains(QStringLiteral("idlista"), Qt::CaseInsensitive));
    const QString cabeza = a.top() + QStringLiteral(" FROM ") + e.recibida;
    if (a.texto.isEmpty()) {
        a.r.sentencia =
            cabeza + QStringLiteral("  with(nolock) ") + union_ + ConFiltro(QStringLiteral(" where "), a.filtro);
        return;
    }
    QString buscado = a.texto;
    // In LIKE mode blanks become wildcards and the changed text goes back to the caller. For
    // example, 'tor 10' becomes 'tor%10' and is matched as '%tor%10%'.
    if (!porCodigo && e.usaLike) {
        buscado.replace(QLatin1Char(' '), QLatin1Char('%'));
        a.r.textoBuscado = buscado;
    }
    // With the price join the bare IdArticulo names two columns: it is the received table's.
    const QString columna = !porCodigo         ? a.primera
                            : union_.isEmpty() ? QStringLiteral("IdArticulo")
                                               : e.recibida + QStringLiteral(".IdArticulo");
    // Without LIKE mode the text is matched as a prefix. For example, '123' by code gives "...
    // WHERE IdArticulo LIKE '123%'  AND SUSPENDIDO = 0".
    const QString patron = e.usaLike ? Contiene(buscado) : Literal(buscado + QLatin1Char('%'));
    a.r.sentencia = cabeza + (e.usaLike ? QStringLiteral(" with(nolock)  ") : QStringLiteral("  with(nolock) ")) +
                    union_ + QStringLiteral(" WHERE ") + columna + QStringLiteral(" LIKE ") + patron +
                    QLatin1Char(' ') + ConFiltro(QStringLiteral(" AND "), a.filtro);
}

// Contacts, accounts, streets, localities, e-mail, technicians and any other table: one shape, with
// the returned column, the table read, the spacing of the statement and the columns taken when the
// definition has none.
struct Forma {
    Tipo tipo;
    const char* devuelto;  // nullptr: the definition's first column
    const char* desde;     // nullptr: the table
    // `con` is the text after the table when there is search text and ends in WHERE; `sin` is the
    // text used when there is none.
    const char* con;
    const char* sin;
    const char* nombre;        // nullptr: the table's name
    const char* primera;       // the first column when the definition has none; nullptr: none taken
    const char* predefinidos;  // the columns when the definition has none ("*" or empty); nullptr: a warning
    bool sinCamposVacios;      // empty columns count as none too
};
// Otra must stay last, because FormaDe returns the last entry for any kind it does not find.
constexpr Forma kFormas[] = {
    {Tipo::Contactos, "idContacto", "MA_CONTACTOS", "  with(nolock) WHERE ", "  with(nolock) ", "Contactos", nullptr,
     nullptr, false},
    {Tipo::Cuentas, "CODIGO", nullptr, "  with(nolock)   WHERE ", "  with(nolock) ", "Cuentas", nullptr, nullptr,
     false},
    {Tipo::Calles, "STREET", nullptr, "  with(nolock)   WHERE ", "  with(nolock) ", "Calles", " STREET ", " STREET ",
     true},
    {Tipo::Localidades, "LOCALIDAD", nullptr, "  with(nolock)   WHERE ", "  with(nolock) ", "Localidades",
     " LOCALIDAD ", " LOCALIDAD,PARTIDO,Cod_postal", true},
    {Tipo::Email, "EVENTO", "V_MA_EMAIL", "  with(nolock) WHERE ", "  with(nolock) ", "E-mail", "Evento", "Evento",
     false},
    {Tipo::Tecnicos, "IDTECNICO", nullptr, " with(nolock)    WHERE ", " with(nolock)  ", "Tecnicos", nullptr, nullptr,
     false},
    {Tipo::Otra, nullptr, nullptr, " with(nolock)    WHERE ", " with(nolock)  ", nullptr, nullptr, nullptr, false},
};

const Forma& FormaDe(Tipo tipo)
{
    for (const Forma& f : kFormas)
        if (f.tipo == tipo) return f;
    return kFormas[std::size(kFormas) - 1];
}

void ArmaPorForma(Armado& a)
{
    // Kinds with their own builder in kArmados do not reach here, so only the kinds in kFormas and
    // Otra are built by this shape.
    const Forma& forma = FormaDe(a.r.tipo);
    const QString desde = forma.desde ? QString::fromLatin1(forma.desde) : a.e.tabla;
    a.lee(desde);
    // The returned column is taken before the first-column fallback below is applied.
    a.r.CampoDevuelto = forma.devuelto ? QString::fromLatin1(forma.devuelto) : a.primera;
    // Only Calles and Localidades count an empty column list as no columns; for E-mail only '*'
    // brings in 'Evento'.
    const bool sinCampos = a.campos == QStringLiteral("*") || (forma.sinCamposVacios && a.campos.isEmpty());
    if (forma.primera && a.primera.isEmpty()) a.primera = QLatin1String(forma.primera);
    if (sinCampos && forma.predefinidos) {
        a.campos = QLatin1String(forma.predefinidos);
    } else if (sinCampos) {
        AvisoSinCampos(a.r, forma.nombre ? QString::fromLatin1(forma.nombre) : a.e.tabla.trimmed());
        return;
    }
    const QString cabeza = a.top() + QStringLiteral(" FROM ") + desde;
    // For example, localities with no columns and the text 'san' give "SELECT top 1000
    // LOCALIDAD,PARTIDO,Cod_postal FROM <table>  with(nolock)   WHERE  LOCALIDAD  LIKE '%san%'".
    a.r.sentencia = !a.texto.isEmpty()
                        ? cabeza + QString::fromLatin1(forma.con) + a.primera + QStringLiteral(" LIKE ") +
                              Contiene(a.texto) + ConFiltro(QStringLiteral(" AND "), a.filtro)
                        : cabeza + QString::fromLatin1(forma.sin) + ConFiltro(QStringLiteral(" WHERE "), a.filtro);
}

// The builder of each kind; the kinds of one shape share ArmaPorForma.
constexpr struct {
    Tipo tipo;
    void (*arma)(Armado&);
} kArmados[] = {{Tipo::Clientes, ArmaClientes},
                {Tipo::Proveedores, ArmaProveedores},
                {Tipo::Tropa, ArmaTropa},
                {Tipo::Destinatarios, ArmaDestinatarios},
                {Tipo::Articulos, ArmaArticulos}};

}  // namespace

ConsultaLike ArmaConsultaLike(const EntradaConsultaLike& e, const CamposDeDefinicion& definicion)
{
    ConsultaLike r;
    r.tipo = TipoDeTabla(e.tabla);
    r.textoBuscado = e.texto;
    Armado a{e, definicion, r, QString::number(e.n), e.texto.trimmed(), e.filtro, {}, {}};
    // ArmaPorForma is the default builder; the loop swaps in the specific builder for the five
    // kinds that have one.
    auto arma = &ArmaPorForma;
    for (const auto& armado : kArmados)
        if (armado.tipo == r.tipo) arma = armado.arma;
    arma(a);
    return r;
}

namespace {

bool Si(const QString& clave)
{
    // True when the setting in the DATOS section reads SI, ignoring case and surrounding blanks.
    return sesion::Cfg(clave, QStringLiteral("DATOS")).trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) ==
           0;
}

// The customers' and suppliers' list titles are no text to search.
void QuitaTitulos(QString& TextoBuscado, const sesion::SessionState& s)
{
    // Empty titles are ignored, and a match ignores letter case.
    if (!s.gTituloClientes.isEmpty() && TextoBuscado.compare(s.gTituloClientes, Qt::CaseInsensitive) == 0)
        TextoBuscado.clear();
    if (!s.gTituloProveedores.isEmpty() && TextoBuscado.compare(s.gTituloProveedores, Qt::CaseInsensitive) == 0)
        TextoBuscado.clear();
}

// The table's own condition from the mask file goes before the caller's filter. A table the file
// does not know is registered with its default definition once, and the search starts again. A file
// that cannot be read is reported here and `rechazado` remembers it, so that the search does not
// report it a second time.
void AplicaMascara(EntradaConsultaLike& e, const QString& rutaMascaras, const QString& TablaConsulta, bool& registrada,
                   bool& reinicia, bool& rechazado)
{
    std::optional<std::vector<MascaraConsulta>> registros;
    try {
        // A read error sets `rechazado` and is rethrown, so EjecutaConReinicio reports it. A file
        // that is missing (nullopt) changes nothing.
        registros = LeeMascaras(rutaMascaras);
    } catch (const rt::RuntimeError&) {
        rechazado = true;
        throw;
    }
    if (!registros) return;
    const auto registro = BuscaMascara(*registros, TablaConsulta);
    if (registro) {
        const QString propio = TablaLimpia(registro->Condicion);
        // For example, a mask condition 'Tipo = 1' and a filter 'Zona = 2' give 'Tipo = 1 and Zona
        // = 2'.
        if (e.filtro.isEmpty())
            e.filtro = propio;
        else if (!propio.isEmpty())
            e.filtro = propio + QStringLiteral(" and ") + e.filtro;
    } else if (!registrada) {
        RegistraConsultaPredeterminada(TablaConsulta);
        registrada = true;
        reinicia = true;  // start again at the row limit
    }
}

// References to the caller's output arguments.
struct ValoresAdicionales {
    QString& CodigoElegido;
    QString& Valor1;
    QString& Valor2;
    QString& Valor3;
};

// A cattle lot hands back its second column; a recipient's id holds its code, branch and kind.
void DevuelveAdicionales(const ConsultaLike& armada, const Lib_ClsCons3& cons, const ValoresAdicionales& v)
{
    if (armada.tipo == ConsultaLike::Tipo::Tropa && cons.Valores && cons.Valores->size() >= 2)
        v.Valor1 = (*cons.Valores)[1].toString();
    if (armada.tipo != ConsultaLike::Tipo::Destinatarios) return;
    const QString id = cons.ValorDevuelto.toString();
    if (id.trimmed().isEmpty()) return;
    // Characters 0 to 3 of the id go to ValorAdicional3, 4 to 19 become the chosen code, 20 to 25
    // go to ValorAdicional1, and ValorAdicional2 is cleared.
    v.CodigoElegido = id.mid(4, 16).trimmed();
    v.Valor1 = id.mid(20, 6).trimmed();
    v.Valor3 = id.left(4).trimmed();
    v.Valor2.clear();
}

// The steps, with "start again at `pasoReinicio`" when a step asks for it.
void EjecutaConReinicio(const std::vector<rt::pasos::Paso>& pasos, size_t pasoReinicio, bool& reinicia,
                        const bool& terminado)
{
    // The index moves only after a step succeeds, and then it jumps back to `pasoReinicio` if the
    // step asked for a restart. After an error the answer leaves, skips to the next step, or runs
    // the same step again. `terminado` is checked before each step, so a step that sets it ends
    // the run.
    size_t i = 0;
    while (i < pasos.size() && !terminado) {
        try {
            pasos[i]();
            ++i;
            if (reinicia) {
                reinicia = false;
                i = pasoReinicio;
            }
        } catch (const rt::RuntimeError& error) {
            const auto seguir =
                rt::pasos::segunRespuesta(sesion::MuestraError(error, std::nullopt, QStringLiteral("SubConsultaLike")));
            if (seguir == rt::pasos::Seguir::Salir) return;
            if (seguir == rt::pasos::Seguir::Siguiente) ++i;
        }
    }
}

}  // namespace

void SubConsultaLike(QString& TablaConsulta, QString& TextoBuscado, QString& CodigoElegido, short /*Reservado*/,
                     short BuscaPorCodigo, const QString& FiltroConsulta, QString& ValorAdicional1,
                     QString& ValorAdicional2, QString& ValorAdicional3)
{
    Lib_ClsCons3& cons = gCons();
    const sesion::SessionState& s = sesion::session();
    EntradaConsultaLike e;
    bool registrada = false;
    bool reinicia = false;
    bool terminado = false;
    bool mascarasRechazadas = false;
    ConsultaLike armada;
    std::vector<rt::pasos::Paso> pasos;
    // The picture setting is read before the restart point, so a restart does not read it again.
    pasos.push_back([&] { e.imagen = Si(QStringLiteral("ConsultaArticuloConImagen")); });
    const size_t pasoTop = pasos.size();
    pasos.push_back([&] { e.n = TopConsultas(sesion::Cfg(QStringLiteral("TopConsArt"), QStringLiteral("DATOS"))); });
    pasos.push_back([&] {
        e.filtro = FiltroConsulta;
        e.recibida = TablaConsulta;
        // STK_MA_ARTICULOS is searched as V_MA_ARTICULOS, while `recibida` keeps the caller's name
        // until the last step restores it.
        if (Igual(TablaConsulta, QStringLiteral("STK_MA_ARTICULOS"))) TablaConsulta = QStringLiteral("V_MA_ARTICULOS");
        e.tabla = TablaConsulta;
    });
    pasos.push_back([&] { QuitaTitulos(TextoBuscado, s); });
    pasos.push_back(
        [&] { AplicaMascara(e, cons.gRutaMascaraConsultas, TablaConsulta, registrada, reinicia, mascarasRechazadas); });
    pasos.push_back([&] {
        e.texto = TextoBuscado.trimmed();
        e.BuscaPorCodigo = BuscaPorCodigo;
        e.usaLike = Si(QStringLiteral("UsaConsultaLike"));
        e.exigeClave = s.gExigeClaveConsultaLikeArticulos;
        // When the file was refused, the callback passes nullopt so that ArmaCamposArticulos does
        // not report the refusal again.
        armada = ArmaConsultaLike(e, [&](const QString& tabla, QString& campos, QString& primera) {
            // A file already refused in this search counts as missing: its refusal was said once.
            if (mascarasRechazadas)
                ArmaCamposArticulos(tabla, campos, primera, std::nullopt);
            else
                ArmaCamposArticulos(tabla, campos, primera);
        });
        // The wildcard form of the article text goes back to the caller only when a statement was
        // built.
        if (armada.tipo == ConsultaLike::Tipo::Articulos && !armada.sentencia.isEmpty())
            TextoBuscado = armada.textoBuscado;
    });
    pasos.push_back([&] {
        if (!armada.aviso.isEmpty()) ui::MsgBox(armada.aviso, armada.botonesAviso, armada.tituloAviso);
        // The warning is shown first, and then an empty statement ends the search.
        if (armada.sentencia.isEmpty()) terminado = true;
    });
    pasos.push_back([&] {
        cons.CampoDevuelto = armada.CampoDevuelto;
        // The kind's returned column names are added to the shared collection, which is handed to
        // the window only when the kind uses returned columns.
        for (const QString& nombre : armada.devueltos) cons.CmpsDevueltos->push_back(rt::Variant(nombre));
        cons.ConsultaSearch(armada.sentencia, armada.usaCmpsDevueltos ? cons.CmpsDevueltos : nullptr);
    });
    pasos.push_back([&] {
        // When escribeCodigo is false the run ends here, before the code, the extra values and the
        // restored table name are written.
        if (armada.escribeCodigo)
            CodigoElegido = cons.ValorDevuelto.toString().trimmed();
        else
            terminado = true;
    });
    pasos.push_back([&] {
        DevuelveAdicionales(armada, cons, {CodigoElegido, ValorAdicional1, ValorAdicional2, ValorAdicional3});
    });
    pasos.push_back([&] { TablaConsulta = e.recibida; });
    // A restart resumes at the row-limit step.
    EjecutaConReinicio(pasos, pasoTop, reinicia, terminado);
}

}  // namespace lookup
