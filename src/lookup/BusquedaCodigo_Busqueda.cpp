// The code-lookup control's set-up for a table, its search, the handlers of the text box, the list
// and the images, and the direct add.
#include "AltaDirecta.h"
#include "BusquedaCodigo.h"
#include "CatalogoBusquedaCodigo.h"
#include "LectorBusqueda.h"

#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace lookup {

namespace {

// Each list line stores its code and description under these roles, so picks read them directly
// instead of cutting up the padded display text.
constexpr int kRolCodigo = Qt::UserRole;
constexpr int kRolDescripcion = Qt::UserRole + 1;

}  // namespace

bool BusquedaCodigo::BusquedaDisponible(const QString& TB)
{
    // A copy, because the other overload rewrites the name it is given.
    QString copia = TB;
    return BusquedaDisponible(copia);
}

bool BusquedaCodigo::BusquedaDisponible(QString& TB)
{
    // The set-up starts afresh: a search answer still on its way is no longer wanted.
    pedidoVigente_ = 0;  // an answer still coming belongs to the previous set-up
    bool resultado = false;
    bool terminado = false;
    const std::vector<rt::pasos::Paso> pasos{
        [&] { TxtBusqueda->setProperty("Tag", TB); },
        [&] { terminado = DeshabilitarBCTodos; },
        [&] {
            Calendar->hide();
            tabla_ = TB.trimmed();
            resultado = true;
        },
        [&] {
            const PreparacionBusqueda p = PreparaBusqueda(TB, DeshabilitarBCArticulos);
            TB = p.TB;
            tabla_ = p.Tabla;
            if (p.CampoDescripcion) campoDescripcion_ = *p.CampoDescripcion;
            if (p.CampoCodigo) campoCodigo_ = *p.CampoCodigo;
            resultado = p.disponible;
            // With article search disabled the run stops before the filter, the connection, the
            // add image and the layout are set.
            if (p.articulosDeshabilitados) {
                terminado = true;
                return;
            }
            filtroBusqueda_ = p.FiltroBusqueda;
            if (p.calendario) CargarCalendario();
            if (p.restriccionVendedor) restriccionVendedor();
        },
        [&] {
            // The control's connection is opened only once; later set-ups reuse it.
            if (!conexionAbierta_) AbrirConexion();
        },
        [&] {
            imgMas->show();  // stays shown when the rights cannot be read
            imgMas->setVisible(AltaDisponible());
        },
        [&] { TxtBusqueda->setMaxLength(50); },
        [&] { Disponer(); },
        [&] {
            // Writing a preset text fires the change handler, which searches for it.
            if (!tabla_.isEmpty() && !Buscar.isEmpty()) TxtBusqueda->setText(Buscar.trimmed());
        },
    };
    rt::pasos::ejecuta(
        pasos, [](const rt::RuntimeError&) { return rt::pasos::Seguir::Siguiente; }, terminado);
    return resultado;
}

// A user tied to a salesperson sees only that salesperson's customers or suppliers. Without a user
// of its own the control takes the signed-in one.
void BusquedaCodigo::restriccionVendedor()
{
    // No user at all means no restriction.
    const QString usuario = UsuarioDeAlta(Usuario);
    if (usuario.isEmpty()) return;
    if (!conexionAbierta_) AbrirConexion();
    // The user name is quoted through SQLValue before it goes into the statement.
    ado::Recordset rs = lee(QStringLiteral("SELECT * FROM ta_USUARIOS where LTRIM(RTRIM(NOMBRE)) = ") +
                            db::gDB().SQLValue(rt::Variant(usuario), QStringLiteral("'")));
    if (!rs.isOpen() || rs.Eof()) return;
    const QString vendedor = FieldVal(rs.Fields(QStringLiteral("IdVendedor")).Value());
    // The salesperson's filter is appended to the table's own filter, so both apply.
    if (!vendedor.isEmpty()) filtroBusqueda_ += FiltroVendedor(db::gDB(), vendedor);
}

// Records the statement, reopens a link marked lost, and retries once only when the failure is a
// lost link; any other error, or a second failure, goes to the caller.
ado::Recordset BusquedaCodigo::lee(const QString& sentencia)
{
    ultimaSentencia_ = sentencia;
    reabreSiSePerdio();
    try {
        return conexion_.Execute(sentencia);
    } catch (const rt::RuntimeError&) {
        if (!EsConexionPerdida(conexion_)) throw;
    }
    // The link was lost: open the control's connection again and read once more.
    olvidaConexionPerdida();
    AbrirConexion();
    return conexion_.Execute(sentencia);
}

void BusquedaCodigo::reabreSiSePerdio()
{
    if (conexionPerdida_) AbrirConexion();
}

void BusquedaCodigo::olvidaConexionPerdida()
{
    try {
        // Closing a broken connection may itself fail; that error is ignored because the
        // connection is being dropped anyway.
        if (conexion_.State() == ado::adStateOpen) conexion_.Close();
    } catch (const rt::RuntimeError&) {}
    conexionAbierta_ = false;
    // Marking the link lost makes the next read, add or availability check reopen it, and still
    // lets pideLectura send searches meanwhile.
    conexionPerdida_ = true;
}

void BusquedaCodigo::Busqueda()
{
    // Stopped so a pause still running does not start this search a second time.
    espera_->stop();
    // With the calendar up, the text is taken as the date to show: a blank text keeps the previous
    // Buscar.
    if (Calendar->isVisibleTo(this)) {
        if (!TxtBusqueda->text().trimmed().isEmpty()) {
            TextoIngresado = TxtBusqueda->text();
            Buscar = TxtBusqueda->text();
        } else {
            TextoIngresado = Buscar;
        }
        rt::pasos::ejecutaIgnorando({[&] { CargarCalendario(); }, [&] { TxtBusqueda->setFocus(); }});
        return;
    }
    // Skips the one search the text written by a list click would otherwise start.
    if (omitirBusqueda_) {
        omitirBusqueda_ = false;
        return;
    }
    QString tecleado;
    bool terminado = false;
    const std::vector<rt::pasos::Paso> pasos{
        [&] {
            pedidoVigente_ = 0;
            LstBusqueda->clear();
            TextoIngresado = TxtBusqueda->text();
        },
        [&] { terminado = tabla_.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0; },
        [&] {
            if (Buscar.isEmpty() || tabla_.isEmpty()) {
                LstBusqueda->clear();
                Buscar.clear();
                terminado = true;
            }
        },
        [&] { tecleado = Buscar; },
        [&] {
            pideLectura(SentenciaBusqueda(db::gDB(), PedidoBusqueda{tabla_, campoDescripcion_, campoCodigo_,
                                                                    filtroBusqueda_, idLista, tecleado}));
        },
    };
    rt::pasos::ejecuta(
        pasos, [](const rt::RuntimeError&) { return rt::pasos::Seguir::Siguiente; }, terminado);
    // Cleared after every run, so calling Busqueda again without a new change finds Buscar empty
    // and searches nothing.
    Buscar.clear();
}

LectorBusqueda& BusquedaCodigo::lector()
{
    // Created on the first search; its callback runs on the search's thread and posts the answer
    // to this control, so recibeRespuesta always runs on the control's own thread.
    if (!lector_)
        lector_ = std::make_unique<LectorBusqueda>([this](RespuestaCompartida respuesta) {
            QMetaObject::invokeMethod(
                this, [this, respuesta] { recibeRespuesta(*respuesta); }, Qt::QueuedConnection);
        });
    return *lector_;
}

// The statement goes to the search's thread; the list is filled when its answer comes back.
void BusquedaCodigo::pideLectura(const QString& sentencia)
{
    ultimaSentencia_ = sentencia;
    // Searches run only once the control's own connection has been opened, as before a set-up
    // nothing is searched; the search's connection is opened from the same string.
    if (!conexionAbierta_ && !conexionPerdida_) return;
    // Each request gets the next number, e.g. typing "ab" then "abc" sends 7 then 8, and when 7
    // answers after that it is dropped.
    pedidoVigente_ = ++ultimoPedido_;
    lector().pide({pedidoVigente_, connString_, sentencia, campoDescripcion_, campoCodigo_});
}

void BusquedaCodigo::recibeRespuesta(const RespuestaLectura& respuesta)
{
    // The answer to an older text, or to a text changed since, never replaces the list.
    if (respuesta.numero != pedidoVigente_) return;
    // Reset so a repeated answer is ignored and completaBusqueda has nothing left to wait for.
    pedidoVigente_ = 0;
    // No rows leaves the list as Busqueda cleared it.
    if (respuesta.filas.empty()) return;
    LstBusqueda->setUpdatesEnabled(false);
    LstBusqueda->setVisible(true);
    for (const FilaBusqueda& fila : respuesta.filas) {
        // The 50 blanks push the code to the right, out of view of the description.
        auto* linea = new QListWidgetItem(fila.descripcion + QString(50, u' ') + fila.codigo);
        // The line keeps its code whole, whatever its width.
        linea->setData(kRolCodigo, fila.codigo);
        linea->setData(kRolDescripcion, fila.descripcion);
        LstBusqueda->addItem(linea);
    }
    LstBusqueda->setUpdatesEnabled(true);
}

void BusquedaCodigo::completaBusqueda()
{
    buscaPendiente();
    if (pedidoVigente_ == 0 || !lector_) return;
    // espera may return nothing, in which case the list stays as it is.
    if (const RespuestaCompartida respuesta = lector_->espera(pedidoVigente_)) recibeRespuesta(*respuesta);
}

void BusquedaCodigo::ajustaConexionBusqueda(std::function<void(ado::Connection&)> ajuste)
{
    lector().ajustaConexion(std::move(ajuste));
}

void BusquedaCodigo::ObtieneCodigo(bool DesdeTxt)
{
    // The emit below runs even when reading the code failed, so the host is always told, at worst
    // with the previous codigo.
    rt::pasos::ejecutaIgnorando({
        [&] {
            if (DesdeTxt) {
                codigo = TxtBusqueda->text().trimmed();
            } else if (Calendar->isVisibleTo(this)) {
                codigo = TxtBusqueda->text().trimmed();
                Calendar->hide();
            } else {
                const QListWidgetItem* linea = LstBusqueda->currentItem();
                // Only a line both current and selected counts; otherwise codigo is empty.
                codigo = linea && linea->isSelected() ? linea->data(kRolCodigo).toString().trimmed() : QString();
            }
        },
    });
    emit CodigoObtenido();
}

// ---- Handlers -------------------------------------------------------------------------------------

void BusquedaCodigo::TxtBusqueda_Change()
{
    pedidoVigente_ = 0;  // an answer still coming is for the text before this change
    Buscar = TxtBusqueda->text();
    // Buscar and CodigoNoConfirmado follow every change, even the ones that do not search.
    CodigoNoConfirmado = TxtBusqueda->text();
    // Changes made while the calendar loads do not search.
    if (cargandoCalendario_) return;
    // A line picked in the list wrote its description: that change does not search again.
    if (omitirBusqueda_) {
        omitirBusqueda_ = false;
        espera_->stop();
        return;
    }
    // A burst of keys runs one search, after the keys are shown.
    if (espera_->interval() == 0 || Calendar->isVisibleTo(this)) {
        Busqueda();
    } else {
        espera_->start();
    }
}

void BusquedaCodigo::buscaPendiente()
{
    if (espera_->isActive()) Busqueda();
}

void BusquedaCodigo::TxtBusqueda_GotFocus()
{
    const int largo = static_cast<int>(TxtBusqueda->text().size());
    // With the calendar shown, the caret goes to SelStartInicial when the text is that long, else
    // to the end: in "12/05/2024" a start of 3 gives 3 and a start of 12 gives 10.
    if (Calendar->isVisibleTo(this))
        TxtBusqueda->setCursorPosition(largo >= selStartInicial_ ? static_cast<int>(selStartInicial_) : largo);
    else
        TxtBusqueda->setCursorPosition(largo);
}

void BusquedaCodigo::TxtBusqueda_KeyDown(int KeyCode)
{
    if (KeyCode != 40 || Calendar->isVisibleTo(this)) return;
    completaBusqueda();  // the first line of the text shown, not of an older one
    LstBusqueda->setFocus();
    if (LstBusqueda->count() > 0) {
        LstBusqueda->setCurrentRow(0);
        // The first row is selected as well as made current, so Enter or the OK image in the list
        // accepts it.
        LstBusqueda->item(0)->setSelected(true);
    }
}

void BusquedaCodigo::TxtBusqueda_KeyPress(int KeyAscii)
{
    rt::pasos::ejecutaIgnorando({[&] {
        // 13 and 27 stand for Enter and Escape; every other key goes to the date mask, which acts
        // only in date mode.
        if (KeyAscii == 13) {
            TxtBusqueda_Enter();
        } else if (KeyAscii == 27) {
            TxtBusqueda->clear();
            ObtieneCodigo(true);
        } else {
            int tecla = KeyAscii;
            ClsDatosOk(*TxtBusqueda, tecla);
        }
    }});
}

void BusquedaCodigo::TxtBusqueda_Enter()
{
    completaBusqueda();  // the rule looks at the list of the text as typed
    const QString texto = TxtBusqueda->text().trimmed();
    // The typed text is taken as the code when adding is not offered, the list found matches or
    // the text is at most four characters; only a longer text with no match leads to the question.
    if (imgMas->isHidden() || LstBusqueda->count() > 0 || texto.size() <= 4) {
        ObtieneCodigo(true);
        return;
    }
    static const QRegularExpression prefijos(QStringLiteral("v_ta_|v_ma_|ta_|ma_"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString nombre = tabla_;
    // The table's prefixes are removed for the question, so "ta_MARCAS" is shown as "MARCAS".
    nombre.remove(prefijos);
    if (ui::MsgBox(nombre + rt::CRLF() + QStringLiteral("Desea dar de alta un registro nuevo?"), ui::vbYesNo,
                   QStringLiteral("Aviso al operador")) == ui::vbYes)
        imgMas_Click();
    else
        ObtieneCodigo(true);
}

void BusquedaCodigo::LstBusqueda_Click()
{
    const QListWidgetItem* linea = LstBusqueda->currentItem();
    if (!linea) return;
    const QString descripcion = linea->data(kRolDescripcion).toString().trimmed();
    if (descripcion == TxtBusqueda->text()) return;  // no change, so nothing to skip
    omitirBusqueda_ = true;
    TxtBusqueda->setText(descripcion);
}

void BusquedaCodigo::LstBusqueda_DblClick() { ObtieneCodigo(false); }

void BusquedaCodigo::LstBusqueda_KeyUp(int KeyCode)
{
    if (KeyCode != 8) return;
    const QString texto = TxtBusqueda->text().trimmed();
    // The cut is measured on the trimmed text, so "ABC" becomes "AB".
    if (!texto.isEmpty()) TxtBusqueda->setText(TxtBusqueda->text().left(texto.size() - 1));
}

void BusquedaCodigo::IMGOK_Click()
{
    const QListWidgetItem* linea = LstBusqueda->currentItem();
    // A selected, non-blank line is accepted like a double click; otherwise the image acts as
    // Enter.
    if (linea && linea->isSelected() && !linea->text().trimmed().isEmpty())
        LstBusqueda_DblClick();
    else
        TxtBusqueda_KeyPress(13);
}

void BusquedaCodigo::ImgX_Click()
{
    TxtBusqueda->clear();
    ObtieneCodigo(true);
}

// ---- Direct add ----------------------------------------------------------------------------------

bool BusquedaCodigo::AltaDisponible()
{
    reabreSiSePerdio();
    return lookup::AltaDisponible(conexion_, db::gDB(), tabla_, Usuario, anchoCodigo_);
}

void BusquedaCodigo::imgMas_Click()
{
    // The pause is stopped so no search runs while the add is in progress.
    espera_->stop();
    reabreSiSePerdio();
    PedidoAlta pedido{tabla_, campoCodigo_, campoDescripcion_,   TxtBusqueda->text(),
                      Cuenta, anchoCodigo_, QDate::currentDate()};
    // A table with no code width known gets codes four characters wide.
    if (pedido.ancho <= 0) pedido.ancho = 4;
    const ResultadoAlta r = EjecutaAlta(conexion_, db::gDB(), pedido);
    const QString error = QStringLiteral("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.");
    switch (r.estado) {
    case ResultadoAlta::Estado::SinDatos: return;
    case ResultadoAlta::Estado::Duplicado:
        ui::MsgBox(QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"), ui::vbOKOnly);
        return;
    case ResultadoAlta::Estado::SinFilas:
        ui::MsgBox(error + rt::CRLF() + tabla_ + rt::CRLF() + r.sentencia, ui::vbOKOnly);
        return;
    case ResultadoAlta::Estado::Fallo:
        // A lost link is marked so the next read opens the connection again.
        if (r.conexionPerdida) olvidaConexionPerdida();
        ui::MsgBox(error + rt::CRLF() + tabla_ + r.sentencia, ui::vbOKOnly);
        return;
    case ResultadoAlta::Estado::Hecha: break;
    }
    // The new code is written into the text box and handed to the host as if typed.
    TxtBusqueda->setText(r.codigo);
    ObtieneCodigo(true);
}

}  // namespace lookup
