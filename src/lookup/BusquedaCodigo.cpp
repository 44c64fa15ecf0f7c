/*
 * Builds the code-lookup control: a text box, a result list, three image buttons and a hidden
 * calendar, placed in twips that are turned into pixels at the screen's logical DPI. Keys typed in
 * any child pass first through eventFilter. It sends Escape, Enter, Down, Backspace and date-mode
 * keys to the handlers, and ordinary text changes reach the search through a single-shot pause
 * timer. Disponer lays the text box and images across the current width and chooses between list
 * and calendar from the text box's Tag. AbrirConexion and sp_Cfg run their work as step lists
 * through rt::pasos, with TratamientoErrores asking the user how to go on when a step fails.
 */
#include "BusquedaCodigo.h"
#include "LectorBusqueda.h"

#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/controls/MarcaDeFoco.h"
#include "platform/data/Command.h"
#include "session/Twips.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

namespace lookup {

namespace {

// All geometry in this control is written in twips and converted through these two at the screen's
// logical DPI, so layouts scale with the display setting.
int px(int twips) { return sesion::TwipsAPixeles(twips, sesion::DpiLogicoPantalla()); }
int tw(int pixeles) { return sesion::PixelesATwips(pixeles, sesion::DpiLogicoPantalla()); }

void ubica(QWidget* w, int izquierda, int arriba, int ancho, int alto)
{
    w->setGeometry(px(izquierda), px(arriba), px(ancho), px(alto));
}

// The images' 16 x 16 pictures: a white glyph on black.
QIcon icono(char glifo)
{
    QPixmap imagen(16, 16);
    imagen.fill(Qt::black);
    QPainter pintor(&imagen);
    pintor.setPen(QPen(Qt::white, 2));
    // 'v' draws a tick and '+' a plus; any other character falls to the cross.
    switch (glifo) {
    case 'v': pintor.drawPolyline(QPolygon({QPoint(3, 8), QPoint(7, 12), QPoint(13, 4)})); break;
    case '+':
        pintor.drawLine(8, 3, 8, 13);
        pintor.drawLine(3, 8, 13, 8);
        break;
    default:
        pintor.drawLine(4, 4, 12, 12);
        pintor.drawLine(12, 4, 4, 12);
        break;
    }
    return QIcon(imagen);
}

QToolButton* imagenBoton(QWidget* padre, const char* nombre, char glifo)
{
    auto* boton = new QToolButton(padre);
    boton->setObjectName(QLatin1String(nombre));
    boton->setIcon(icono(glifo));
    boton->setAutoRaise(true);
    // The images never take focus, so clicking one leaves the keyboard focus on the text box or
    // the list.
    boton->setFocusPolicy(Qt::NoFocus);
    return boton;
}

const QStringList& clavesDeMensaje()
{
    // Configuration keys for which sp_Cfg falls back to ValorAux when Valor comes back empty.
    static const QStringList claves{"Mensaje_Respuesta", "Mensaje_Recibido", "Mensaje_Bienvenida",
                                    "Mensaje_FueraHorario", "Mensaje_ContactosIgnorados"};
    return claves;
}

// Accepts both the main Return key and the keypad Enter.
bool EsEnter(const QKeyEvent& tecla) { return tecla.key() == Qt::Key_Return || tecla.key() == Qt::Key_Enter; }

}  // namespace

BusquedaCodigo::BusquedaCodigo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BusquedaCodigo"));
    TxtBusqueda = new QLineEdit(this);
    TxtBusqueda->setObjectName(QStringLiteral("TxtBusqueda"));
    QFont fuente(QStringLiteral("Arial Rounded MT Bold"));
    fuente.setPointSizeF(8.25);
    TxtBusqueda->setFont(fuente);
    LstBusqueda = new QListWidget(this);
    LstBusqueda->setObjectName(QStringLiteral("LstBusqueda"));
    ctl::MarcaElFocoSinFilas(*LstBusqueda);
    IMGOK = imagenBoton(this, "IMGOK", 'v');
    imgMas = imagenBoton(this, "imgMas", '+');
    ImgX = imagenBoton(this, "ImgX", 'x');
    ubica(TxtBusqueda, 0, 0, 3045, 285);
    ubica(LstBusqueda, 30, 280, 3885, 1590);
    ubica(IMGOK, 3160, 10, 200, 200);
    ubica(imgMas, 3435, 0, 195, 195);
    ubica(ImgX, 3660, 10, 195, 195);
    // The calendar is built here but hidden; Disponer shows it only in date mode.
    construyeCalendario();
    Calendar->hide();
    resize(px(3930), px(3780));

    // Debounce for typing: each text change restarts this timer, so a burst of keys runs one
    // Busqueda 150 ms after the last one.
    espera_ = new QTimer(this);
    espera_->setSingleShot(true);
    espera_->setInterval(150);
    connect(espera_, &QTimer::timeout, this, [this] { Busqueda(); });

    connect(TxtBusqueda, &QLineEdit::textChanged, this, [this] { TxtBusqueda_Change(); });
    connect(LstBusqueda, &QListWidget::currentRowChanged, this, [this](int fila) {
        // A cleared list reports row -1, which picks nothing.
        if (fila >= 0) LstBusqueda_Click();
    });
    connect(LstBusqueda, &QListWidget::itemClicked, this, [this] { LstBusqueda_Click(); });
    connect(LstBusqueda, &QListWidget::itemDoubleClicked, this, [this] { LstBusqueda_DblClick(); });
    connect(IMGOK, &QToolButton::clicked, this, [this] { IMGOK_Click(); });
    connect(imgMas, &QToolButton::clicked, this, [this] { imgMas_Click(); });
    connect(ImgX, &QToolButton::clicked, this, [this] { ImgX_Click(); });
    // Key preview: the control sees the keys of its constituent controls first.
    for (QWidget* hijo : findChildren<QWidget*>()) hijo->installEventFilter(this);
    EstableceApariencia();
}

// The search's thread ends before the widgets go: a statement in flight is waited for, and its answer,
// posted to this control, is dropped with it.
BusquedaCodigo::~BusquedaCodigo() { lector_.reset(); }

// A negative pause is clamped to 0, which makes TxtBusqueda_Change search at every change.
void BusquedaCodigo::setEsperaBusqueda(int milisegundos) { espera_->setInterval(std::max(0, milisegundos)); }

void BusquedaCodigo::EstableceApariencia()
{
    setAutoFillBackground(true);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, Qt::white);
    setPalette(fondo);
    TxtBusqueda->setFrame(false);
    QPalette texto = TxtBusqueda->palette();
    texto.setColor(QPalette::Base, Qt::white);
    texto.setColor(QPalette::Text, Qt::black);
    TxtBusqueda->setPalette(texto);
}

bool BusquedaCodigo::enModoFecha() const
{
    // BusquedaDisponible stores the requested table name in this property, so a table named
    // "Fecha" in any letter case puts the control in date mode.
    return TxtBusqueda->property("Tag").toString().compare(QLatin1String("Fecha"), Qt::CaseInsensitive) == 0;
}

void BusquedaCodigo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Disponer();
}

void BusquedaCodigo::Disponer()
{
    // Runs on every resize, so the white look is set again each time the layout changes.
    EstableceApariencia();
    const int alto = TxtBusqueda->height();
    if (enModoFecha()) {
        const QSize fecha(Calendar->width(), alto + Calendar->height());
        // Date mode sizes the whole control to the calendar plus the text box height; the resize
        // re-enters here, finds the size already right and goes on.
        if (size() != fecha) resize(fecha);  // comes back here once with the new size
        LstBusqueda->hide();
    } else {
        Calendar->hide();
        LstBusqueda->show();
    }
    const int ancho = tw(width());
    // The text box gets what is left after the three images and 100 twips of spacing: for a
    // 3930-twip control with images of about 200, 195 and 195 twips, that is about 3240 twips.
    const int anchoTexto = ancho - (tw(ImgX->width()) + tw(imgMas->width()) + tw(IMGOK->width()) + 100);
    if (anchoTexto > 0) TxtBusqueda->resize(px(anchoTexto), alto);  // too narrow: the previous width stays
    // The images follow the text box in a row, each 10 twips after the previous one, keeping their
    // own heights.
    IMGOK->move(TxtBusqueda->x() + TxtBusqueda->width() + px(10), IMGOK->y());
    imgMas->move(IMGOK->x() + IMGOK->width() + px(10), imgMas->y());
    ImgX->move(imgMas->x() + imgMas->width() + px(10), ImgX->y());
    LstBusqueda->setGeometry(px(20), TxtBusqueda->y() + alto + px(20), std::max(0, width() - px(40)), height());
}

int BusquedaCodigo::TratamientoErrores(const rt::RuntimeError& error, std::optional<int> Botones, const QString& Rutina)
{
    if (error.Number == 0) return 0;
    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") +
                            QString::number(error.Number).trimmed() + QStringLiteral(") ") +
                            error.Description.trimmed();
    const QString titulo = error.Source + (Rutina.isEmpty() ? QString() : QStringLiteral(" - ") + Rutina) +
                           QStringLiteral(" Aviso al operador!!! ");
    // With no buttons given, the dialog offers Abort, Retry and Ignore with the critical icon, and
    // the caller decides from the button returned.
    return ui::MsgBox(mensaje, Botones.value_or(ui::vbAbortRetryIgnore + ui::vbCritical), titulo);
}

void BusquedaCodigo::AbrirConexion()
{
    QString base;
    bool terminado = false;
    // Clearing the flag here keeps lee and reabreSiSePerdio from reopening again while this
    // opening runs.
    conexionPerdida_ = false;  // this opening is the one a lost link waited for
    const std::vector<rt::pasos::Paso> pasos{
        [&] {
            // An empty connection string leaves the control unconnected and ends the steps, so
            // nothing below is tried.
            if (connString_.trimmed().isEmpty()) {
                conexionAbierta_ = false;
                terminado = true;
            }
        },
        [&] { base = BaseDeDatosDeConexion(connString_); },
        [&] {
            // A connection found lost is opened afresh.
            if (conexion_.State() == ado::adStateOpen) conexion_.Close();
            conexion_.setConnectionString(connString_);
            conexion_.Open(connString_, QString(), QString(), -1);
        },
        [&] { conexionAbierta_ = true; },
        [&] { conexion_.setDefaultDatabase(base); },
        [&] { conexion_.setCommandTimeout(60); },
        [&] {
            QString aux;
            // Only "SI", in any letter case, disables; any other value, including the single blank
            // sp_Cfg returns when no row comes back, leaves the search enabled.
            DeshabilitarBCArticulos = sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigoArt"), aux)
                                          .compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
        },
        [&] {
            QString aux;
            DeshabilitarBCTodos = sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigo"), aux)
                                      .compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
        },
    };
    rt::pasos::ejecuta(
        pasos, [&](const rt::RuntimeError& e) { return rt::pasos::segunRespuesta(TratamientoErrores(e)); }, terminado);
}

QString BusquedaCodigo::sp_Cfg(const QString& Campo, QString& ValorAux)
{
    QString resultado;
    ado::Recordset rs;
    ado::Command comando(conexion_);
    const std::vector<rt::pasos::Paso> pasos{
        [&] {
            comando.CommandType = ado::adCmdStoredProc;
            // Reads one configuration value through the stored procedure sp1_getCfg, keyed by a
            // 50-character @Campo.
            comando.CommandText = QStringLiteral("sp1_getCfg");
        },
        [&] {
            comando.Append(
                ado::Command::CreateParameter(QStringLiteral("@Campo"), ado::adChar, ado::adParamInput, 50, Campo));
        },
        // No yield to the window here: a key handled in between would search on a control half set up.
        [&] { rs = comando.Execute(); },
        [&] {
            // No row gives a single blank as the value and an empty ValorAux, which callers
            // comparing with "SI" read as not set.
            if (!rs.isOpen() || rs.Eof()) {
                resultado = QStringLiteral(" ");
                ValorAux.clear();
                return;
            }
            resultado = FieldVal(rs.Fields(QStringLiteral("Valor")).Value());
            ValorAux = FieldVal(rs.Fields(QStringLiteral("ValorAux")).Value());
        },
        [&] {
            // For the message keys an empty Valor falls back to ValorAux, e.g. Mensaje_Bienvenida
            // with Valor "" and ValorAux "Hola" gives "Hola".
            if (clavesDeMensaje().contains(Campo, Qt::CaseInsensitive) && resultado.isEmpty() && !ValorAux.isEmpty())
                resultado = ValorAux;
        },
    };
    const bool completo = rt::pasos::ejecuta(pasos, [&](const rt::RuntimeError& e) {
        // Ignore moves on to the next step; any other answer ends the run.
        return TratamientoErrores(e, std::nullopt, QStringLiteral("sp_Cfg")) == ui::vbIgnore
                   ? rt::pasos::Seguir::Siguiente
                   : rt::pasos::Seguir::Salir;
    });
    // A run that was ended early returns an empty string, never a partly read value.
    return completo ? resultado : QString();
}

QString BusquedaCodigo::FieldVal(const rt::Variant& recFieldVal)
{
    // Null and empty variants both become an empty string, so callers never see a null text.
    if (recFieldVal.isNull() || recFieldVal.isEmpty()) return {};
    return recFieldVal.toString();
}

void MascaraFecha(QString& texto, int& selStart, int maxLength, int& KeyAscii)
{
    // Worked on ten characters, the form dd/mm/yyyy; a shorter text is filled with blanks.
    QString trabajo = texto.left(10).leftJustified(10, u' ');
    // Positions are 1-based; a caret at 0 is treated as position 1.
    int p = selStart == 0 ? 1 : selStart;
    trabajo[2] = u'/';
    trabajo[5] = u'/';
    const auto pon = [&](int posicion, QChar c) {
        if (posicion >= 1 && posicion <= 10) trabajo[posicion - 1] = c;
    };
    if (KeyAscii >= '0' && KeyAscii <= '9') {
        if (p == 3) p = 4;
        if (p == 6) p = 7;
        pon(p, QChar(KeyAscii));
        texto = trabajo;
        // Once the position reaches maxLength the caret stays where it was instead of moving on.
        p = p < maxLength ? p + 1 : selStart;
    } else if (KeyAscii == 8) {
        // Backspace steps back over a slash, so position 3 blanks position 2 and position 6 blanks
        // position 5.
        if (p == 3) p = 2;
        if (p == 6) p = 5;
        pon(p, u' ');
        texto = trabajo;
        p = p < 2 ? selStart : p - 1;
    } else if (KeyAscii == 13) {
        // A valid date is kept as typed; an invalid one empties both copies, so the caret ends at
        // 0.
        if (!rt::FechaDeTexto(texto)) {
            texto.clear();
            trabajo.clear();
        }
    } else {
        KeyAscii = 0;
    }
    for (int i = 0; i < trabajo.size(); ++i)
        if (i != 2 && i != 5 && !trabajo[i].isDigit()) trabajo[i] = u' ';
    texto = trabajo;
    selStart = std::min<int>(p, static_cast<int>(texto.size()));
    KeyAscii = 0;
}

void BusquedaCodigo::ClsDatosOk(QLineEdit& Textos, int& KeyAscii)
{
    // Outside date mode the key passes through untouched and KeyAscii keeps its value.
    if (!enModoFecha()) return;
    QString texto = Textos.text();
    int caret = Textos.cursorPosition();
    MascaraFecha(texto, caret, Textos.maxLength(), KeyAscii);
    Textos.setText(texto);
    Textos.setCursorPosition(caret);
}

int BusquedaCodigo::IndCaption(const QString& Caption) const
{
    for (std::size_t i = 0; i < OptDia.size(); ++i)
        if (OptDia[i]->text().compare(Caption, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    // No match gives 0, the same as the first day button.
    return 0;
}

void BusquedaCodigo::EscapeDelControl()
{
    // Each step runs even if the one before fails; the empty text then goes to the host as an
    // empty codigo.
    rt::pasos::ejecutaIgnorando({
        [&] { TxtBusqueda->clear(); },
        [&] { Buscar.clear(); },
        [&] { ObtieneCodigo(true); },
    });
}

bool BusquedaCodigo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        if (tecla->key() == Qt::Key_Escape) {
            EscapeDelControl();
            // The text box also gets its own Escape handling, which clears it and hands the empty
            // code over again.
            if (watched == TxtBusqueda) TxtBusqueda_KeyPress(27);
            return true;
        }
        if (watched == TxtBusqueda) {
            if (tecla->key() == Qt::Key_Down) {
                TxtBusqueda_KeyDown(40);
                return true;
            }
            if (EsEnter(*tecla)) {
                TxtBusqueda_KeyPress(13);
                return true;
            }
            const bool retroceso = tecla->key() == Qt::Key_Backspace;
            // In date mode every printable key and Backspace goes through the mask and is
            // consumed, so the line edit never inserts a character itself.
            if ((retroceso || !tecla->text().isEmpty()) && enModoFecha()) {
                TxtBusqueda_KeyPress(retroceso ? 8 : tecla->text().at(0).unicode());
                return true;
            }
        } else if (watched == LstBusqueda) {
            if (EsEnter(*tecla)) {
                ObtieneCodigo(false);
                return true;
            }
        } else {
            for (std::size_t i = 0; i < OptDia.size(); ++i)
                if (watched == OptDia[i] && EsEnter(*tecla)) {
                    rt::pasos::ejecutaIgnorando({[&] { ObtieneCodigo(false); }});
                    return true;
                }
        }
    } else if (event->type() == QEvent::KeyRelease && watched == LstBusqueda) {
        // Backspace released in the list trims the text box, which starts a new search through its
        // change handler.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) LstBusqueda_KeyUp(8);
    } else if (event->type() == QEvent::FocusIn && watched == TxtBusqueda) {
        // Deferred until the focus event is finished, so the caret set there is not overridden by
        // the line edit's own focus handling.
        QTimer::singleShot(0, this, [this] { TxtBusqueda_GotFocus(); });
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        for (std::size_t i = 0; i < OptDia.size(); ++i)
            if (watched == OptDia[i]) {
                OptDia_DblClick(static_cast<int>(i));
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace lookup
