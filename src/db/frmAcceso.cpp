/*
 * Runs the sign-in window. It builds its boxes, list and buttons, wires their events and then
 * loads the registered connections, in that order because loading selects the first entry and
 * fills the boxes through the handlers. Choosing an entry reads its record again from the file,
 * splits the port from the server and fills database, server and port. Empty boxes show a coloured
 * hint that TieneValor does not count as a value. Conectar hands the typed user and password to
 * the session, sets Aceptar, goes through RegistrarBases and accepts; every other way out clears
 * Aceptar.
 */
#include "frmAcceso.h"

#include "EnlacesSesion.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/MarcaDeFoco.h"
#include "platform/maker/SharedObjects.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <optional>

namespace db {

namespace {

// Shown as the footer link and opened by Label8_Click.
const QString kDireccionFabricante = QStringLiteral("www.mirkkor.com");
// The port shown when no registered entry has given one.
const QString kPuertoPredeterminado = QStringLiteral("1433");
const QString kPlataformaSqlServer = QStringLiteral("SQL Server");
// Replaces the first platform entry's text while the server is an embedded folder.
const QString kPlataformaEmbebida = QStringLiteral("Base incorporada (SQLite)");

// "sqlite:FOLDER": the embedded provider's server form, which has no port and no platform choice.
bool EsServidorEmbebido(const QString& servidor)
{
    // Blanks and case are ignored: "  SQLITE:C:\Datos" counts as embedded.
    return rt::Trim(servidor).startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive);
}
const QColor kColorAyuda(2, 0, 0);  // the hint text's colour, RGB(2, 0, 0) as designed

// The tooltip set here is separate from the hint AyudaDe writes into the box, and the two differ
// for the user box.
QLineEdit* cajaTexto(QWidget* padre, const QString& nombre, const QString& ayuda)
{
    auto* caja = new QLineEdit(padre);
    caja->setObjectName(nombre);
    caja->setToolTip(ayuda);
    return caja;
}

QLabel* etiqueta(QWidget* padre, const QString& nombre, const QString& texto)
{
    auto* label = new QLabel(texto, padre);
    label->setObjectName(nombre);
    return label;
}

QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto)
{
    // Parented to the dialog, so Qt deletes it with the window.
    auto* b = new ctl::CommandButton(texto, padre);
    b->setObjectName(nombre);
    // Enter in a box only moves the focus: no button of the window is pressed by it.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Hints come by object name; the password and port boxes have none, so their hint is the empty
// text.
QString AyudaDe(const QString& nombreCaja)
{
    if (nombreCaja == u"TxtUserId") return QStringLiteral("Ingrese el usuario");
    if (nombreCaja == u"TxtDbName") return QStringLiteral("ingrese el nombre de la base de datos");
    if (nombreCaja == u"TxtServidor") return QStringLiteral("ingrese el nombre del servidor e instancia");
    return {};
}

// A box holds a value typed or set by the caller: neither blank nor its own hint.
bool TieneValor(const QLineEdit& caja)
{
    const QString texto = rt::Trim(caja.text());
    // A database box showing "ingrese el nombre de la base de datos" is no value, nor is one
    // holding only blanks.
    return !texto.isEmpty() && texto != AyudaDe(caja.objectName());
}

// Runs one step of the listing; a failure goes to the error reporter, whose answer says whether to
// run the step again (4), go on (5) or end the listing (false).
bool PasoListado(const std::function<void()>& paso)
{
    // Errors are reported under the routine name "FormLoad", the event the listing runs from.
    return rt::pasos::ejecutaPaso(paso, [](const rt::RuntimeError& error) {
        return rt::pasos::segunRespuesta(enlacesSesion().MuestraError(error, QStringLiteral("FormLoad")));
    });
}

}  // namespace

// Controls must exist before their signals are connected, and the connections must come before
// Form_Load, whose listing fills the boxes through lstBases_Click.
frmAcceso::frmAcceso(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    ArmaControles();
    ConectaEventos();
    Form_Load();
}

void frmAcceso::ArmaControles()
{
    TxtUserId = cajaTexto(this, QStringLiteral("TxtUserId"), QStringLiteral("Ingrese el nombre de usuario"));
    TxtUserPassword = cajaTexto(this, QStringLiteral("TxtUserPassword"), QStringLiteral("Ingrese la contraseña"));
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    TxtDbName = cajaTexto(this, QStringLiteral("TxtDbName"), QStringLiteral("ingrese el nombre de la base de datos"));
    TxtServidor =
        cajaTexto(this, QStringLiteral("TxtServidor"), QStringLiteral("ingrese el nombre del servidor e instancia"));
    TxtPuerto = cajaTexto(this, QStringLiteral("TxtPuerto"), QStringLiteral("Ingrese el Puerto "));
    TxtPuerto->setText(kPuertoPredeterminado);
    CboPlataformaDB = new QComboBox(this);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    // Index 0 is SQL Server and index 1 Oracle; only index 0's text is ever changed.
    CboPlataformaDB->addItems({kPlataformaSqlServer, QStringLiteral("ORACLE")});
    CboPlataformaDB->setCurrentIndex(0);
    // Sized to its entries as they are now: the embedded entry replaces "SQL Server" after the first show.
    CboPlataformaDB->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    ctl::MarcaElFocoSinFilas(*lstBases);  // no connection registered yet

    bcAceptar = boton(this, QStringLiteral("bcAceptar"), QStringLiteral("Conectar"));
    bcAceptar->setDefault(true);  // shown as the button Enter signs in with
    bcCancelar = boton(this, QStringLiteral("bcCancelar"), QStringLiteral("Cancelar"));
    CmdRegistrar = boton(this, QStringLiteral("CmdRegistrar"), QStringLiteral("Registrar"));
    CmdLineaComando = boton(this, QStringLiteral("CmdLineaComando"), QStringLiteral("Crear Acceso Directo"));

    Label1[0] = etiqueta(this, QStringLiteral("Label1_0"), QStringLiteral("AUTENTICACION"));
    Label1[1] = etiqueta(this, QStringLiteral("Label1_1"), QStringLiteral("Conexiones registradas"));
    Label1[2] = etiqueta(this, QStringLiteral("Label1_2"), QStringLiteral("Control de Acceso"));
    for (int i = 0; i < static_cast<int>(Label1.size()); ++i)
        Label1[static_cast<std::size_t>(i)]->setProperty("Index", i);
    Label2 = etiqueta(this, QStringLiteral("Label2"), QStringLiteral("Usuario"));
    Label3 = etiqueta(this, QStringLiteral("Label3"), QStringLiteral("Contraseña"));
    Label4 = etiqueta(this, QStringLiteral("Label4"), QStringLiteral("Base de datos"));
    Label5 = etiqueta(this, QStringLiteral("Label5"), QStringLiteral("Servidor"));
    Label6 = etiqueta(this, QStringLiteral("Label6"), QStringLiteral("Plataforma"));
    Label7 = etiqueta(this, QStringLiteral("Label7"), QStringLiteral("MIRK KOR"));
    // The address is HTML-escaped because the label is rich text and shows it as a link.
    Label8 = etiqueta(this, QStringLiteral("Label8"),
                      QStringLiteral("<a href=\"%1\">%1</a>").arg(kDireccionFabricante.toHtmlEscaped()));
    Label8->setTextFormat(Qt::RichText);

    framAcceso = new QGroupBox(this);
    framAcceso->setObjectName(QStringLiteral("framAcceso"));
    auto* campos = new QFormLayout(framAcceso);
    campos->addRow(Label1[0]);
    campos->addRow(Label2, TxtUserId);
    campos->addRow(Label3, TxtUserPassword);
    campos->addRow(Label4, TxtDbName);
    campos->addRow(Label5, TxtServidor);
    campos->addRow(QStringLiteral("Puerto"), TxtPuerto);
    campos->addRow(Label6, CboPlataformaDB);

    auto* registradas = new QVBoxLayout;
    registradas->addWidget(Label1[1]);
    registradas->addWidget(lstBases);
    auto* cuerpo = new QHBoxLayout;
    cuerpo->addWidget(framAcceso, 3);
    cuerpo->addLayout(registradas, 2);

    auto* botones = new QHBoxLayout;
    botones->addWidget(CmdRegistrar);
    botones->addWidget(CmdLineaComando);
    botones->addStretch();
    botones->addWidget(bcAceptar);
    botones->addWidget(bcCancelar);

    auto* pie = new QHBoxLayout;
    pie->addWidget(Label7);
    pie->addStretch();
    pie->addWidget(Label8);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Label1[2]);
    principal->addLayout(cuerpo);
    principal->addLayout(botones);
    principal->addLayout(pie);

    // Tab runs through every box and the platform list, while Enter (SiguienteConEnter) skips the
    // port and platform and goes from the server to Conectar.
    setTabOrder(TxtUserId, TxtUserPassword);
    setTabOrder(TxtUserPassword, TxtDbName);
    setTabOrder(TxtDbName, TxtServidor);
    setTabOrder(TxtServidor, TxtPuerto);
    setTabOrder(TxtPuerto, CboPlataformaDB);
    setTabOrder(CboPlataformaDB, bcAceptar);
    setTabOrder(bcAceptar, bcCancelar);
    setTabOrder(bcCancelar, lstBases);
    TxtUserId->setFocus();
}

void frmAcceso::ConectaEventos()
{
    connect(bcAceptar, &QPushButton::clicked, this, &frmAcceso::bcAceptar_Click);
    connect(bcCancelar, &QPushButton::clicked, this, &frmAcceso::bcCancelar_Click);
    connect(CmdRegistrar, &QPushButton::clicked, this, &frmAcceso::CmdRegistrar_Click);
    connect(CmdLineaComando, &QPushButton::clicked, this, &frmAcceso::CmdLineaComando_Click);
    connect(Label8, &QLabel::linkActivated, this, &frmAcceso::Label8_Click);
    // Row changes and clicks both reload the entry, so clicking the row already current still
    // refills the boxes.
    connect(lstBases, &QListWidget::currentRowChanged, this, &frmAcceso::lstBases_Click);
    connect(lstBases, &QListWidget::itemClicked, this, &frmAcceso::lstBases_Click);
    connect(lstBases, &QListWidget::itemDoubleClicked, this, &frmAcceso::lstBases_DblClick);
    // Emptying one of these boxes puts its hint back; the user box gets its hint on focus instead.
    for (QLineEdit* caja : {TxtDbName, TxtServidor, TxtUserPassword})
        connect(caja, &QLineEdit::textChanged, this, [this, caja] { MensajeInicial(*caja); });
    connect(TxtServidor, &QLineEdit::textChanged, this, &frmAcceso::MuestraPlataforma);
    // The filters carry the Enter handling and the list's key handling in eventFilter.
    for (QLineEdit* caja : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor}) caja->installEventFilter(this);
    lstBases->installEventFilter(this);
}

void frmAcceso::Form_Load()
{
    // The layout's size is set first so the centring uses the real size: a 600 by 400 window on a
    // 1920 by 1080 screen at the origin goes to (660, 340).
    adjustSize();
    if (const QScreen* pantalla = screen()) {
        const QRect area = pantalla->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    // Listing first lets the chosen entry fill its boxes, so only those still empty get hints.
    llenarlist();
    for (QLineEdit* caja : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor}) MensajeInicial(*caja);
    enlacesSesion().AplicaEstilo(*this);
}

// The embedded provider's folder is shown as what it is: its own platform entry (the statements
// still take the SQL Server path) and no port; any other server gets SQL Server and its port back.
void frmAcceso::MuestraPlataforma()
{
    const bool embebido = EsServidorEmbebido(TxtServidor->text());
    CboPlataformaDB->setItemText(0, embebido ? kPlataformaEmbebida : kPlataformaSqlServer);
    if (embebido) CboPlataformaDB->setCurrentIndex(0);
    CboPlataformaDB->setEnabled(!embebido);
    // The window never shrinks below the longest platform name, the embedded one included.
    CboPlataformaDB->setMinimumWidth(CboPlataformaDB->sizeHint().width());
    TxtPuerto->setEnabled(!embebido);
    // Leaving the embedded folder brings back the last registered port, or 1433 when none was
    // read; a port already typed is kept.
    if (embebido)
        TxtPuerto->clear();
    else if (TxtPuerto->text().isEmpty())
        TxtPuerto->setText(puerto_.isEmpty() ? kPuertoPredeterminado : puerto_);
}

// ---- Hints and keys --------------------------------------------------------------------------

void frmAcceso::MensajeInicial(QLineEdit& ObjTxt)
{
    // setText below fires textChanged, which calls back here; the flag stops that round.
    if (poniendoAyuda_) return;
    const QString ayuda = AyudaDe(ObjTxt.objectName());
    const QString recortado = rt::Trim(ObjTxt.text());
    // A box with real text is left alone; one holding blanks or its own hint is set to the hint.
    if (!recortado.isEmpty() && ObjTxt.text() != ayuda) return;
    poniendoAyuda_ = true;
    if (ObjTxt.text() != ayuda) ObjTxt.setText(ayuda);
    poniendoAyuda_ = false;
    QPalette colores = ObjTxt.palette();
    colores.setColor(QPalette::Text, kColorAyuda);
    ObjTxt.setPalette(colores);
    // The hint is selected whole so the first key typed replaces it.
    ObjTxt.setSelection(0, static_cast<int>(rt::Trim(ObjTxt.text()).size()));
    ObjTxt.update();
}

QWidget* frmAcceso::SiguienteConEnter(const QObject* caja) const
{
    if (caja == TxtUserId) return TxtUserPassword;
    if (caja == TxtUserPassword) return TxtDbName;
    if (caja == TxtDbName) return TxtServidor;
    if (caja == TxtServidor) return bcAceptar;
    // Any other box gives null, and its Enter takes the dialog's usual path.
    return nullptr;
}

bool frmAcceso::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lstBases && evento->type() == QEvent::KeyPress) {
        // The entry is reloaded on every key, and false lets the list still handle the key; a key
        // that moves the row reloads again through currentRowChanged.
        lstBases_KeyDown();
        return false;
    }
    // Focus in the user box gives it its hint if it is blank.
    if (objeto == TxtUserId && evento->type() == QEvent::FocusIn) MensajeInicial(*TxtUserId);
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // With the database and server known (the usual sign-in), Enter after the password signs in;
            // a box left empty shows its hint, which is no value, so Enter then goes on to that box.
            if (objeto == TxtUserPassword && TieneValor(*TxtDbName) && TieneValor(*TxtServidor)) {
                bcAceptar_Click();
                return true;
            }
            // Other boxes move on in SiguienteConEnter's order, and the Enter is consumed so no
            // default button fires.
            if (QWidget* siguiente = SiguienteConEnter(objeto)) {
                siguiente->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---- Registered connections ------------------------------------------------------------------

void frmAcceso::llenarlist()
{
    rutaArchivo_ = RutaArchivoBases();
    {
        // Clearing with signals blocked keeps lstBases_Click from running on an emptying list.
        const QSignalBlocker sinEventos(lstBases);
        lstBases->clear();
    }
    // No file leaves the list empty and the boxes as they were.
    if (!rt::ExisteArchivoSinComillas(rutaArchivo_)) return;
    {
        const QSignalBlocker sinEventos(lstBases);
        std::optional<LectorBases> lector;
        // The reader sits in an optional so a retried open can build it again; if the handler goes
        // on past a failed open, it stays empty and no record is read.
        if (!PasoListado([&] { lector.emplace(rutaArchivo_); })) return;
        while (lector && !lector->Eof()) {
            RegistroBase registro;
            if (!PasoListado([&] { lector->LeeRegistro(registro); })) return;
            // Records whose key is blank are not listed.
            if (!rt::Trim(registro.Clave).isEmpty()) lstBases->addItem(registro.Clave);
        }
        if (lstBases->count() == 0) return;
        // Selecting the first row stays silent under the blocker; its data are loaded once,
        // explicitly, after it.
        lstBases->setCurrentRow(0);
    }
    lstBases_Click();
}

void frmAcceso::DatosBase(const QString& Nombre)
{
    const QString ruta = RutaArchivoBases();
    if (!rt::ExisteArchivoSinComillas(ruta)) return;
    try {
        LectorBases lector(ruta);
        const QString buscado = rt::Trim(Nombre);
        while (!lector.Eof()) {
            RegistroBase registro;
            lector.LeeRegistro(registro);
            // The first record whose trimmed key equals the name wins, with its password
            // decrypted; when none matches, encontrado_ keeps what it held.
            if (rt::Trim(registro.Clave) == buscado) {
                registro.Password = zz::gUtil().Desencripta(registro.Password);
                encontrado_ = registro;
                return;
            }
        }
    } catch (const rt::RuntimeError& error) {
        // A read error is shown under "DatosBase" and ends the search.
        enlacesSesion().MuestraError(error, QStringLiteral("DatosBase"));
    }
}

void frmAcceso::AsignarDatosBase()
{
    // With no entry chosen there is nothing to copy: the boxes keep what the caller put in them.
    if (!lstBases->currentItem()) return;
    DatosBase(rt::Trim(lstBases->currentItem()->text()));
    QString servidor = encontrado_.Servidor;
    // "SRV1:1500" gives port "1500" and server "SRV1"; an embedded folder's colon belongs to its
    // "sqlite:" prefix and is not split. Without a colon, puerto_ keeps its last value.
    const qsizetype dosPuntos = EsServidorEmbebido(servidor) ? -1 : servidor.indexOf(u':');
    if (dosPuntos >= 0) {
        puerto_ = servidor.mid(dosPuntos + 1);
        servidor = rt::UCase(rt::Trim(servidor.left(dosPuntos)));
    }
    // Setting the server fires MuestraPlataforma, which may fill the port; the port is set last
    // below so the entry's own port wins.
    TxtServidor->setText(servidor);
    // The registered user and password are not shown: both boxes start empty for this entry.
    TxtUserId->clear();
    TxtUserPassword->clear();
    TxtDbName->setText(encontrado_.DbName);
    TxtPuerto->setText(EsServidorEmbebido(servidor) ? QString() : puerto_);
}

void frmAcceso::lstBases_Click() { AsignarDatosBase(); }

void frmAcceso::lstBases_KeyDown() { AsignarDatosBase(); }

void frmAcceso::lstBases_DblClick()
{
    AsignarDatosBase();
    // A double click fills the boxes and signs in at once.
    bcAceptar_Click();
}

void frmAcceso::RegistrarBases()
{
    rutaArchivo_ = RutaArchivoBases();
    // CmdRegistrar_Click runs only when the connections file already exists.
    if (rt::ExisteArchivoSinComillas(rutaArchivo_)) CmdRegistrar_Click();
}

// ---- Buttons ---------------------------------------------------------------------------------

void frmAcceso::bcAceptar_Click()
{
    // The session gets the boxes' text as it stands, before Aceptar is set and the window
    // accepted.
    enlacesSesion().FijaUsuarioYClave(TxtUserId->text(), TxtUserPassword->text());
    Aceptar = true;
    RegistrarBases();
    accept();
}

void frmAcceso::bcCancelar_Click()
{
    Aceptar = false;
    QDialog::reject();
}

void frmAcceso::reject()
{
    // Escape and any other reject() land here, and closing the window clears Aceptar in
    // closeEvent, so only Conectar leaves Aceptar true.
    Aceptar = false;
    QDialog::reject();
}

void frmAcceso::closeEvent(QCloseEvent* event)
{
    Aceptar = false;
    QDialog::closeEvent(event);
}

// fromUserInput turns the bare host name into a web address.
void frmAcceso::Label8_Click() { QDesktopServices::openUrl(QUrl::fromUserInput(kDireccionFabricante)); }

}  // namespace db
