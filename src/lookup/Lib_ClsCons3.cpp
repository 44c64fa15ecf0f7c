/*
 * Runs the session's lookup service. A single Lib_ClsCons3, made by gCons and dropped at session
 * reset, builds the statement for a table or query, opens a modal Lib_FrmCons3 list or
 * Lib_FrmCons3Tree tree, and copies its own settings and the caller's choices into the window. It
 * then waits for the window to hide and copies the window's results back into its public members.
 * Option lists and text-file lines use the same list window with no statement, as one-column
 * pickers. Most steps run through rt::pasos::ejecutaIgnorando, so a step that raises is passed
 * over and the later steps still run.
 */
#include "Lib_ClsCons3.h"

#include "db/DB_Dll.h"
#include "lookup/ArchivosConsulta.h"
#include "lookup/ConsultasPredeterminadas.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/SentenciaConsulta.h"
#include "platform/ArchivoComun.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/Windows1252.h"
#include "platform/controls/ListView.h"
#include "platform/data/Recordset.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"
#include "session/ModInicio.h"
#include "session/SessionState.h"
#include "session/Twips.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStringDecoder>
#include <memory>

namespace lookup {
namespace {

// Sole owner of the service: null until gCons makes it, and null again after LiberaCons.
std::unique_ptr<Lib_ClsCons3>& instancia()
{
    static std::unique_ptr<Lib_ClsCons3> cons;
    return cons;
}

// An empty configuration value gives the number 0; any other value is kept as its text, for the
// window to turn into a colour.
rt::Variant NivelStock(const QString& clave)
{
    const QString texto = sesion::Cfg(clave, QStringLiteral("DATOS"));
    return texto.isEmpty() ? rt::Variant(0) : rt::Variant(texto);
}

// The table's columns in the table's order, from a one-row probe through the database object.
QStringList ColumnasDeTablaEnBase(const QString& tabla)
{
    QStringList nombres;
    db::DB_Dll& base = db::gDB();
    ado::Recordset rs;
    // A one-row probe is enough, because only the field names are read. A recordset that does not
    // open gives an empty list.
    base.AbrirRecordset(QStringLiteral("select top 1 * from ") + tabla, rs, nullptr, 0, 1, -1, true);
    if (!rs.isOpen()) return nombres;
    for (int i = 0; i < rs.FieldCount(); ++i) nombres << rs.Fields(i).Name();
    base.CierraRecordset(rs);
    return nombres;
}

// A file listed by ConsultaDesdeArchivo is a list to choose from, read whole.
constexpr qint64 kMaximoArchivoLista = 16LL * 1024 * 1024;

// If any byte sequence is invalid UTF-8, the whole buffer is read again as Windows-1252, so a
// legacy file's accented letters still show.
QString LeeTexto(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    return utf8.hasError() ? rt::fromWindows1252(bytes) : texto;
}

// Checks drops each row's leading flag character; Menu and Archivo show rows as they are.
enum class ModoOpciones { Checks, Menu, Archivo };

// The list window as a one-column picker of texts (option lists and file lines).
rt::Variant MuestraOpciones(const QString& Titulo, const QStringList& filas, ModoOpciones modo, Coleccion* valores)
{
    // Steps that raise are passed over, so the window still shows, or its result is still read,
    // after a step fails.
    Lib_FrmCons3 ventana;
    const std::vector<rt::pasos::Paso> pasos{
        [&] { ventana.Form_Load(); },
        [&] { ventana.setWindowTitle(Titulo); },
        [&] { ventana.CmdNueva->hide(); },
        [&] {
            // With an empty statement, Form_Load only lays out the window and stops before
            // reading. CampoDevuelto equals the one column's header, so accepting returns that
            // column's text.
            ventana.OrdenarPorLwv = true;
            ventana.sql.clear();
            ventana.gConnString.clear();
            ventana.CampoDevuelto = Titulo;
        },
        [&] {
            // Only the Checks mode shows check boxes; the same flag makes accepting collect every
            // checked row into Valores.
            ventana.CheckBoxes = modo == ModoOpciones::Checks;
            ventana.ListView1->setCheckboxes(ventana.CheckBoxes);
        },
        [&] { ventana.CmbSearch[0]->resize(ventana.ListView1->width(), ventana.CmbSearch[0]->height()); },
        [&] {
            ventana.ListView1->ClearColumns();
            ventana.ListView1->AddColumn(Titulo, ventana.ListView1->width());
        },
        [&] {
            // The width follows the longest text at 120 twips a character, with the title
            // included. For example, a 30-character option gives 3600 twips, capped at the
            // available screen width, or at 1024 pixels when there is no primary screen.
            qsizetype mayor = Titulo.size();
            for (const QString& fila : filas) {
                mayor = std::max(mayor, fila.size());
                // "1Rojo" becomes the row "Rojo", shown checked; "0Rojo" becomes the same caption,
                // unchecked.
                const int indice = ventana.ListView1->AddRow({modo == ModoOpciones::Checks ? fila.mid(1) : fila});
                if (modo == ModoOpciones::Checks && fila.startsWith(QLatin1Char('1')))
                    ventana.ListView1->setChecked(indice, true);
            }
            const QScreen* pantalla = QGuiApplication::primaryScreen();
            const double dpi = sesion::DpiLogicoPantalla();
            const int anchoPantalla = pantalla ? pantalla->availableGeometry().width() : 1024;
            int ancho = sesion::TwipsAPixeles(static_cast<int>(120 * mayor), dpi);
            if (ancho >= anchoPantalla) ancho = anchoPantalla;
            ventana.resize(ancho, ventana.height());
        },
        [&] {
            ventana.ListView1->Refresh();
            ui::ShowModal(ventana);
        },
        [&] {
            // Only CheckOpciones passes a target, so only it gets the checked captions back.
            if (valores) *valores = ventana.Valores;
        },
    };
    rt::pasos::ejecutaIgnorando(pasos);
    // Read after the steps even when one failed. It is taken before Form_Unload, which clears the
    // list.
    const rt::Variant resultado = ventana.ValorDevuelto;
    ventana.Form_Unload();
    return resultado;
}

}  // namespace

// Each key is read in its own step, so a key that raises leaves only its own member at its
// default.
Lib_ClsCons3::Lib_ClsCons3()
{
    const std::vector<rt::pasos::Paso> pasos{
        [&] {
            CmpsDevueltos = NuevaColeccion();
            Valores = NuevaColeccion();
        },
        [&] { MuestraStock = sesion::Cfg(QStringLiteral("MostrarStockenConsultas"), QStringLiteral("DATOS")); },
        [&] { StkNivel1 = NivelStock(QStringLiteral("Stk_Nivel1")); },
        [&] { StkNivel2 = NivelStock(QStringLiteral("Stk_Nivel2")); },
        [&] { StkNivel3 = NivelStock(QStringLiteral("Stk_Nivel3")); },
        [&] { StkNivel4 = NivelStock(QStringLiteral("Stk_Nivel4")); },
        [&] {
            // Only "SI", in any case, turns LIKE searches on.
            usaConsultaLike_ = sesion::Cfg(QStringLiteral("UsaConsultaLike"), QStringLiteral("DATOS"))
                                   .compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
        },
    };
    rt::pasos::ejecutaIgnorando(pasos);
}

Lib_ClsCons3::~Lib_ClsCons3()
{
    CmpsDevueltos.reset();
    Valores.reset();
}

void Lib_ClsCons3::ConsultaSearch(const QString& sql, Coleccion CmpsDevueltosLlamador)
{
    // Empty in/out values stand in for the caller's, and the tree is off, so this overload always
    // opens the list window.
    QString clave, campoBusqueda, where, sentenciaOpcional, valoresDefault;
    bool arbol = false;
    ConsultaSearch(sql, CmpsDevueltosLlamador, clave, campoBusqueda, where, sentenciaOpcional, arbol, valoresDefault);
}

void Lib_ClsCons3::ConsultaSearch(const QString& sql, Coleccion& CmpsDevueltosLlamador, QString& Clave,
                                  QString& CampoBusqueda, QString& Where, QString& SentenciaOpcional, bool& TreeView,
                                  QString& ValoresDefault)
{
    // Pre-filled with the caller's values, so a failure while building the statement leaves the
    // lookup running on the statement as given.
    SentenciaArmada armada;
    armada.Sentencia = sql;
    armada.CampoBusqueda = CampoBusqueda;
    armada.Where = Where;
    try {
        PedidoConsulta pedido{sql,
                              CampoBusqueda,
                              Where,
                              SentenciaOpcional,
                              gUsarMascarasConsultas,
                              TopConsultas(sesion::Cfg(QStringLiteral("TopConsArt"), QStringLiteral("DATOS")))};
        Mascaras mascaras;
        // Query definitions apply only to a table or view name. A text containing SELECT is taken
        // as a full statement and used as it stands.
        if (gUsarMascarasConsultas && !sql.contains(QStringLiteral("SELECT"), Qt::CaseInsensitive)) {
            try {
                mascaras = LeeMascaras(gRutaMascaraConsultas);
            } catch (const rt::RuntimeError&) {
                mascaras.reset();  // an unreadable file is passed over
            }
        }
        // The builder is given a way to probe the table's columns; it may also flag the lookup as
        // Detenida when no definition fits.
        armada = ArmaSentenciaConsulta(pedido, mascaras, ColumnasDeTablaEnBase);
    } catch (const rt::RuntimeError&) {
        // passed over: the lookup goes on with what was gathered
    }
    // A stopped lookup returns before CampoBusqueda, Where and the caller's collection are
    // touched.
    if (armada.Detenida) {
        ui::MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"), ui::vbInformation,
                   QStringLiteral("Aviso al operador"));
        return;
    }
    CampoBusqueda = armada.CampoBusqueda;
    Where = armada.Where;

    // The tree ignores CmpsDevueltos, Clave and ValoresDefault; it gets only the statement, the
    // returned field and the check flag.
    if (TreeView) {
        Lib_FrmCons3Tree arbol;
        const std::vector<rt::pasos::Paso> pasos{
            [&] {
                arbol.sql = armada.Sentencia;
                arbol.CampoDevuelto = CampoDevuelto;
                arbol.CheckBoxes = Checks;
            },
            [&] { Valores.reset(); },
            [&] {
                arbol.Form_Load();
                ui::ShowModal(arbol);
            },
            [&] {
                ValorDevuelto = arbol.ValorDevuelto;
                Valores = arbol.Valores;
                // Checks holds for a single lookup: once a window has been shown, the caller must
                // set it again.
                Checks = false;
            },
        };
        rt::pasos::ejecutaIgnorando(pasos);
        arbol.Form_Unload();
    } else {
        Lib_FrmCons3 ventana;
        const std::vector<rt::pasos::Paso> pasos{
            [&] {
                ventana.StkNivel1 = StkNivel1;
                ventana.StkNivel2 = StkNivel2;
                ventana.StkNivel3 = StkNivel3;
                ventana.StkNivel4 = StkNivel4;
            },
            [&] { ventana.MuestraStock = MuestraStock; },
            [&] { ventana.CfgUsaConsultaLIKE = usaConsultaLike_; },
            [&] {
                // The list sorts itself only when the statement has no ORDER BY of its own, so a
                // given order is not undone.
                ventana.OrdenarPorLwv = !armada.Sentencia.contains(QStringLiteral("ORDER BY"), Qt::CaseInsensitive);
            },
            [&] { ventana.FiltroInicial = Clave; },
            [&] { ventana.CampoBusqueda = CampoBusqueda; },
            [&] {
                // An empty connection string falls back to the main database's. It is kept in the
                // member, so later lookups reuse it.
                if (gConnString.isEmpty()) gConnString = db::gDB().gConnString;
            },
            [&] {
                ventana.sql = armada.Sentencia;
                ventana.gConnString = gConnString;
                ventana.CampoDevuelto = CampoDevuelto;
                ventana.CheckBoxes = Checks;
                ventana.UsaCantidades = UsaCantidades;
                ventana.ValoresDefault = ValoresDefault;
            },
            [&] {
                // Results of the previous lookup are cleared before the window runs, so a
                // cancelled lookup leaves them empty.
                Valores.reset();
                Cantidades.reset();
                ventana.CmpsDevueltos = CmpsDevueltosLlamador;
                ventana.Valores.reset();
                ventana.Cantidades.reset();
            },
            [&] {
                // With check boxes, the window is loaded here and every row unchecked; the next
                // step then sees it loaded and does not load it twice.
                if (Checks) {
                    ventana.Form_Load();
                    ventana.ListView1->setAllChecked(false);
                }
            },
            [&] {
                if (!ventana.Cargada()) ventana.Form_Load();
                ui::ShowModal(ventana);
            },
            [&] {
                // The window's results become the service's; CampoDevuelto is cleared on the
                // window so its unload does not reuse it.
                Checks = false;
                Valores = ventana.Valores;
                Cantidades = ventana.Cantidades;
                ValorDevuelto = ventana.ValorDevuelto;
                ventana.CampoDevuelto.clear();
            },
        };
        rt::pasos::ejecutaIgnorando(pasos);
        // The window's collections are dropped before unload; the service already holds its own
        // references.
        ventana.Valores.reset();
        ventana.Cantidades.reset();
        ventana.Form_Unload();
    }

    // Both the returned field and the caller's list of returned columns hold for one call only.
    // The caller's collection is emptied and set to nothing.
    CampoDevuelto.clear();
    if (CmpsDevueltosLlamador) {
        CmpsDevueltosLlamador->clear();
        CmpsDevueltosLlamador.reset();
    }
}

QString Lib_ClsCons3::CheckOpciones(const QString& Titulo, const Coleccion& /*CmpsDevueltos*/, const QStringList& Opc)
{
    // With fewer than two options, the window opens with an empty list.
    const QStringList filas = Opc.size() >= 2 ? Opc : QStringList();
    MuestraOpciones(Titulo, filas, ModoOpciones::Checks, &Valores);
    return QString();
}

QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QStringList& Opc)
{
    const QStringList filas = Opc.size() >= 2 ? Opc : QStringList();
    return MuestraOpciones(Titulo, filas, ModoOpciones::Menu, nullptr).toString();
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo,
                                           const QString& /*Separador*/)
{
    // Quotes around the path are allowed here and stripped before reading.
    if (!sesion::ExisteArchivoSinComillas(QueArchivo)) {
        ui::MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo +
                   QStringLiteral(" que desea consultar consulta "));
        return QString();
    }
    QString ruta = QueArchivo;
    ruta.remove(QLatin1Char('"'));
    // Only a regular file is listed: a pipe or a device under that name would hold the lookup.
    const rt::ArchivoLeido leido = rt::LeeArchivoComun(ruta, kMaximoArchivoLista);
    // No data and no reason, such as an empty file, return "" with no message.
    if (!leido.datos) {
        if (!leido.motivo.isEmpty()) ui::MsgBox(leido.motivo);
        return QString();
    }
    // Lines split on LF with a trailing CR dropped, so "a\r\nb\r\n" gives the two rows "a" and
    // "b"; the empty text after the last break is not listed.
    QStringList lineas = LeeTexto(*leido.datos).split(QLatin1Char('\n'));
    for (QString& linea : lineas)
        if (linea.endsWith(QLatin1Char('\r'))) linea.chop(1);
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return MuestraOpciones(Titulo, lineas, ModoOpciones::Archivo, nullptr).toString();
}

Lib_ClsCons3& gCons()
{
    auto& cons = instancia();
    if (!cons) {
        // The session-reset hook is registered once per process, however many times the service is
        // made again.
        static const bool enganchado = [] {
            sesion::onResetSession([] { LiberaCons(); });
            return true;
        }();
        (void)enganchado;
        cons = std::make_unique<Lib_ClsCons3>();
    }
    return *cons;
}

// Reports whether the service exists without making it, unlike gCons.
bool ExisteCons() { return instancia() != nullptr; }

void LiberaCons() { instancia().reset(); }

void EnlazaConSesion()
{
    // The connection string is stored on the service, and query definitions are switched on for
    // every later lookup.
    sesion::FijaPreparacionConsultas(
        [](const QString& cadenaConexion, const QString& /*rutaConsultas*/, bool /*existe*/) {
            Lib_ClsCons3& cons = gCons();
            cons.gConnString = cadenaConexion;
            cons.gUsarMascarasConsultas = true;
            // The canonical file: the program folder's, or the user's when the program folder is read-only.
            cons.gRutaMascaraConsultas = RutaArchivoConsulta(NombreArchivoMascaras);
            // Defaults are written only when the file is missing; an existing file is never
            // overwritten here.
            if (!QFile::exists(cons.gRutaMascaraConsultas)) CreaConsultasPredeterminadasSiFaltan();
        });
}

}  // namespace lookup
