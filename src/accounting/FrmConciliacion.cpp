// The reconciliation entry window: fields, their checks, keys, lookups, business units and the
// number proposal. The posting is in FrmConciliacion_Grabar.cpp.
#include "accounting/FrmConciliacion.h"

#include "db/DB_Dll.h"
#include "lookup/BusquedaRegistros.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/Pasos.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/controls/TextoMultilinea.h"
#include "platform/controls/Toolbar.h"
#include "platform/maker/SharedObjects.h"
#include "session/Formatos.h"
#include "session/SessionState.h"
#include "ui/Estilos.h"
#include "vouchers/Stock.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace accounting {

namespace {

// Describes one field. `indice` is both its slot in txtFields_ and its "Index" property.
// `dataField` is the name used to find it. `tag` picks what F5 opens: FECHA opens the date picker,
// while MA_CUENTAS and VT_TA_CPTE open lists. A blank tag disables Consultar while the field has
// focus.
struct DefinicionCampo {
    int indice;
    const char* dataField;
    const char* etiqueta;
    int largo;  // 0: no limit
    const char* tag;
};

// In tab order.
constexpr DefinicionCampo Campos[] = {
    {5, "Fecha", "Fecha", 10, "FECHA"},
    {6, "Importe", "Importe", 0, ""},
    {4, "CuentaContra", "Imputacion", 20, "MA_CUENTAS"},
    {8, "Observaciones", "Concepto", 254, ""},
    {7, "Cuenta", "Cuenta", 20, "MA_CUENTAS"},
    {0, "TC", "Comprobante", 4, "VT_TA_CPTE"},
    {1, "SUCURSAL", "", 4, ""},
    {2, "NUMERO", "", 8, ""},
    {3, "LETRA", "", 1, ""},
};

const QString Titulo = QStringLiteral("VX - Aviso al Usuario");
// These are compared with the code CamposFormulario::CodigoTecla returns. kEnter is also compared
// with the character code in txtFields_KeyPress.
constexpr int kF2 = 113;
constexpr int kF5 = 116;
constexpr int kEscape = 27;
constexpr int kEnter = 13;

// Accounts that may take an entry line: no payment method, no customer or supplier, no title.
const QString CondicionCuentas =
    QStringLiteral("(MEDIODEPAGO='' or MEDIODEPAGO IS NULL) AND (TIPOVISTA = '' OR TIPOVISTA IS NULL) and titulo = 0");

void Ignorando(const std::vector<rt::pasos::Paso>& pasos) { rt::pasos::ejecutaIgnorando(pasos); }

// A flag or text column that holds nothing: Null, blank text, false or 0.
bool Vacio(const rt::Variant& v)
{
    // The checks run in order: Null or Empty, then text (trimmed, so "  " is empty), then boolean
    // false, then any other value read as a number, where 0 is empty. For example, the text "N" is
    // not empty.
    if (v.isNull() || v.isEmpty()) return true;
    if (const QString* t = v.stringIf()) return rt::Trim(*t).isEmpty();
    if (v.kind() == rt::Variant::Kind::Boolean) return !v.toBool();
    return v.toDouble() == 0;
}

// Why a date text is refused; empty when it is a day of the operative range up to the server's date.
QString RechazoFecha(const QString& texto)
{
    // The text is parsed day first. It must be a valid date, then fall inside the configured
    // operative range, and then be no later than the server's date.
    const std::optional<QDateTime> fecha = vouchers::FechaDiaPrimero(texto);
    if (!fecha) return QStringLiteral("Debe ingresar un formato de fecha válido.");
    if (!vouchers::FechaOperativaValida(*fecha))
        return QStringLiteral("La fecha ingresada no respeta los rangos informados en la configuración");
    if (*fecha > sesion::FechaServidor())
        return QStringLiteral("La fecha puede ser superior a la fecha de conciliacion");
    return {};
}

// Why an amount text is refused; empty when it is a number. Another locale's writing names the
// user's separators.
QString RechazoImporte(const QString& texto)
{
    const rt::NumberText numero = rt::readRegionalNumber(texto);
    switch (numero.fault) {
    case rt::NumberText::Fault::None:
        try {
            (void)numero.amount();  // beyond the money range is no amount either
            return {};
        } catch (const rt::RuntimeError&) {
            break;
        }
    // Wrong grouping gets its own message, naming the user's separators.
    case rt::NumberText::Fault::Grouping: return rt::groupingRefusal(texto);
    case rt::NumberText::Fault::Blank:
    case rt::NumberText::Fault::NotANumber: break;
    }
    return QStringLiteral("Debe ingresar un valor numerico");
}

bool SoloDigitos(const QString& texto)
{
    // The text is trimmed first, so " 12 " passes while "" and "12a" fail. QChar::isDigit also
    // accepts other Unicode decimal digits.
    const QString t = rt::Trim(texto);
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

// The constructor only builds the widgets. Defaults are loaded by Carga, either on first show or
// on the first Campo or FijaCampo call.
FrmConciliacion::FrmConciliacion(QWidget* parent) : QDialog(parent) { construye(); }

FrmConciliacion::~FrmConciliacion() = default;

void FrmConciliacion::construye()
{
    setWindowTitle(QStringLiteral("Conciliacion de Cuentas - Carga manual"));
    auto* raiz = new QVBoxLayout(this);
    Toolbar1 = new ctl::Toolbar(this);
    Toolbar1->AddButton(QStringLiteral("Consultar"), QStringLiteral("[F5] Consultar"), QIcon());
    Toolbar1->AddButton(QStringLiteral("Grabar"), QStringLiteral("[F2] Grabar"), QIcon());
    Toolbar1->AddButton(QStringLiteral("Salir"), QStringLiteral("[ESC] Salir"), QIcon());
    for (const char* clave : {"Consultar", "Grabar", "Salir"}) {
        QAction* boton = Toolbar1->Buttons(QString::fromLatin1(clave));
        // The caption takes the tooltip text, so each button shows its key.
        boton->setText(boton->toolTip());
    }
    connect(Toolbar1, &ctl::Toolbar::ButtonClick, this, [this](const QString& clave) { EjecutarAccion(clave); });
    raiz->addWidget(Toolbar1);

    auto* marco = new QGroupBox(QStringLiteral(" Datos del Asiento "), this);
    auto* grilla = new QGridLayout(marco);
    // Only index 8 (Observaciones) is multi-line, with Tab moving focus. The others are QLineEdit
    // capped at `largo`. Because each widget is stored at its own `indice`, the array position
    // always equals the Index property, which every index-based method here relies on.
    for (const DefinicionCampo& d : Campos) {
        QWidget* campo = nullptr;
        if (d.indice == 8) {
            auto* texto = new ctl::TextoMultilinea(marco);
            texto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            texto->setTabChangesFocus(true);
            campo = texto;
        } else {
            auto* linea = new QLineEdit(marco);
            if (d.largo > 0) linea->setMaxLength(d.largo);
            campo = linea;
        }
        campo->setProperty("DataField", QString::fromLatin1(d.dataField));
        campo->setProperty("Tag", QString::fromLatin1(d.tag));
        campo->setProperty("Index", d.indice);
        campo->setObjectName(QStringLiteral("txtFields_%1").arg(d.indice));
        // The event filter routes the fields' focus and key events to eventFilter.
        campo->installEventFilter(this);
        txtFields_[static_cast<std::size_t>(d.indice)] = campo;
    }
    CmbDebe = new QComboBox(marco);
    CmbDebe->setEditable(true);
    // The side combo is filtered too, so Enter in it jumps to the counter-account.
    CmbDebe->installEventFilter(this);
    lblTC = new QLabel(QStringLiteral("..."), marco);
    lblcuenta = new QLabel(QStringLiteral("..."), marco);
    lblCuentaContra = new QLabel(QStringLiteral("..."), marco);
    const auto etiqueta = [&](const char* t) { return new QLabel(QString::fromUtf8(t), marco); };
    // Rows: voucher, account, date, amount with side, counter-account, concept.
    grilla->addWidget(etiqueta("Comprobante"), 0, 0);
    grilla->addWidget(txtFields_[0], 0, 1);
    grilla->addWidget(lblTC, 0, 2);
    grilla->addWidget(txtFields_[1], 0, 3);
    grilla->addWidget(txtFields_[2], 0, 4);
    grilla->addWidget(txtFields_[3], 0, 5);
    grilla->addWidget(etiqueta("Cuenta"), 1, 0);
    grilla->addWidget(txtFields_[7], 1, 1);
    grilla->addWidget(lblcuenta, 1, 2, 1, 4);
    grilla->addWidget(etiqueta("Fecha"), 2, 0);
    grilla->addWidget(txtFields_[5], 2, 1);
    grilla->addWidget(etiqueta("Importe"), 3, 0);
    grilla->addWidget(txtFields_[6], 3, 1);
    grilla->addWidget(CmbDebe, 3, 2);
    grilla->addWidget(etiqueta("Imputacion"), 4, 0);
    grilla->addWidget(txtFields_[4], 4, 1);
    grilla->addWidget(lblCuentaContra, 4, 2, 1, 4);
    grilla->addWidget(etiqueta("Concepto"), 5, 0);
    grilla->addWidget(txtFields_[8], 5, 1, 1, 5);
    raiz->addWidget(marco);
    auto* unidad = new QHBoxLayout;
    unidad->addWidget(new QLabel(QStringLiteral("Unidad de Negocio:"), this));
    cboUNegocio = new QComboBox(this);
    cboUNegocio->installEventFilter(this);
    unidad->addWidget(cboUNegocio, 1);
    raiz->addLayout(unidad);
    connect(cboUNegocio, &QComboBox::currentIndexChanged, this, [this](int) {
        // While CargarUnidadesNegocio fills the combo, each added item would otherwise propose a
        // number. It clears the flag and then proposes the number itself once.
        if (!cargandoUnidades_) cboUNegocio_Click();
    });

    // Tab order: date, amount, side, counter-account, concept, account, voucher, business unit.
    QWidget* anterior = txtFields_[5];
    for (QWidget* siguiente :
         {txtFields_[6], static_cast<QWidget*>(CmbDebe), txtFields_[4], txtFields_[8], txtFields_[7], txtFields_[0],
          txtFields_[1], txtFields_[2], txtFields_[3], static_cast<QWidget*>(cboUNegocio)}) {
        // Each pair chains the previous widget to the next, so the sequence holds as listed.
        setTabOrder(anterior, siguiente);
        anterior = siguiente;
    }
}

// ---- Fields by data field ------------------------------------------------------------------------------

int FrmConciliacion::IndiceCampo(const QString& dataField) const
{
    return zz::gCamposForm().IndiceCampo(dataField, txtFields_);
}

QString FrmConciliacion::TextoCampo(int Index) const
{
    QWidget* w = txtFields_[static_cast<std::size_t>(Index)];
    if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text();
    return static_cast<QPlainTextEdit*>(w)->toPlainText();
}

void FrmConciliacion::PonTexto(int Index, const QString& texto)
{
    QWidget* w = txtFields_[static_cast<std::size_t>(Index)];
    if (auto* l = qobject_cast<QLineEdit*>(w))
        l->setText(texto);
    else
        static_cast<QPlainTextEdit*>(w)->setPlainText(texto);
}

QString FrmConciliacion::Campo(const QString& dataField)
{
    // Loading first means a value a caller sets before the window is shown is written after the
    // defaults and is not overwritten by them.
    Carga();
    return TextoCampo(IndiceCampo(dataField));
}

void FrmConciliacion::FijaCampo(const QString& dataField, const QString& texto)
{
    Carga();
    PonTexto(IndiceCampo(dataField), texto);
}

// ---- Load and defaults ---------------------------------------------------------------------------------

void FrmConciliacion::showEvent(QShowEvent* evento)
{
    // The fields are filled before the first paint. Later shows do nothing because of cargada_.
    Carga();
    QDialog::showEvent(evento);
}

void FrmConciliacion::Carga()
{
    if (cargada_) return;
    cargada_ = true;
    zz::gUtil().InicializaFormulario(*this, false);
    ui::AsignaIconoFormulario(*this);
    // The field index stays -1 until a field gets focus, and ConsultarCuenta does nothing until
    // then.
    CampoActivo = -1;
    ValidandoCampos = false;
    HayError = false;
    NumeroDuplicado = false;
    NumeroAsignado.clear();
    Inicializa(false);
    cboUNegocio->setEnabled(true);
}

void FrmConciliacion::Inicializa(bool MantenerPrimerosCampos)
{
    (void)MantenerPrimerosCampos;
    db::DB_Dll& base = db::gDB();
    const int tc = IndiceCampo(QStringLiteral("TC"));
    const int cuenta = IndiceCampo(QStringLiteral("Cuenta"));
    const int fecha = IndiceCampo(QStringLiteral("Fecha"));
    const int monto = IndiceCampo(QStringLiteral("Importe"));
    Ignorando({
        [&] { PonTexto(tc, TC_DEFAULT); },
        [&] {
            // The type is written in the first step so the unit step can propose its number.
            if (TC_DEFAULT.isEmpty()) return;
            lblTC->setText(base.DatosTabla(QStringLiteral("VT_TA_CPTE"), TC_DEFAULT, QStringLiteral("DESCRIPCION"),
                                           QStringLiteral("CODIGO"), rt::Variant(8), QString(), true, false)
                               .text());
        },
        [&] {
            if (CUENTA_DEFAULT.isEmpty()) return;
            PonTexto(cuenta, CUENTA_DEFAULT);
            lblcuenta->setText(base.DatosTabla(QStringLiteral("MA_CUENTAS"), CUENTA_DEFAULT,
                                               QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), rt::Variant(8),
                                               QString(), true, false)
                                   .text());
            lblCuentaContra->setText(QStringLiteral(".."));
        },
        [&] {
            // A date already in the field is kept. A blank one gets the server's date in the
            // session format.
            if (TextoCampo(fecha).isEmpty())
                PonTexto(fecha, rt::Format(rt::Variant(sesion::FechaServidor()), sesion::FormatoFecha()));
        },
        [&] { PonTexto(monto, importe); },
        [&] { PonTexto(IndiceCampo(QStringLiteral("Observaciones")), QStringLiteral("Conciliacion manual")); },
        // The business units propose the number of the default type.
        [&] { CargarUnidadesNegocio(QString()); },
        [&] {
            CmbDebe->clear();
            CmbDebe->addItem(QStringLiteral("DEBE"));
            CmbDebe->addItem(QStringLiteral("HABER"));
            const std::optional<rt::Currency> valor = rt::Currency::parseRegional(rt::Trim(TextoCampo(monto)));
            // The amount's sign picks the side before the next step strips it. For example,
            // "-150,00" selects DEBE and the field then shows "150,00". A positive or unreadable
            // amount selects HABER.
            CmbDebe->setCurrentText(valor && valor->raw() < 0 ? QStringLiteral("DEBE") : QStringLiteral("HABER"));
        },
        [&] {
            const std::optional<rt::Currency> valor = rt::Currency::parseRegional(rt::Trim(TextoCampo(monto)));
            if (valor) PonTexto(monto, (valor->raw() < 0 ? -*valor : *valor).toRegionalString());
        },
    });
}

// The first unit in the list is the remembered one: the user's unit when Unidad is empty,
// otherwise the given code. After it come all units whose codes start with "A", in code order.
void FrmConciliacion::CargarUnidadesNegocio(const QString& Unidad)
{
    db::DB_Dll& base = db::gDB();
    ado::Recordset rs;
    QString recordada;
    cargandoUnidades_ = true;
    Ignorando({
        [&] { cboUNegocio->clear(); },
        [&] {
            if (Unidad.isEmpty())
                base.AbrirRecordset(
                    QStringLiteral("Select unegocio,descripcion from ta_usuarios inner join v_ta_unidadnegocio on "
                                   "unegocio = codigo where nombre = ") +
                        base.SQLValue(sesion::session().gUsuarioActual, QStringLiteral("'")),
                    rs);
            else
                base.AbrirRecordset(QStringLiteral("Select * from v_ta_unidadnegocio  where codigo = ") +
                                        base.SQLValue(zz::gUtil().FormateaCodigo(Unidad, 4), QStringLiteral("'")),
                                    rs);
        },
        [&] {
            // Only the first row of this query is used.
            if (!rs.isOpen() || rs.Eof()) return;
            const QString codigo = zz::gUtil().ObtieneValorCampo(rs[0]).text();
            cboUNegocio->addItem(zz::gUtil().CortaTexto(codigo, 4) + u' ' +
                                 zz::gUtil().ObtieneValorCampo(rs[1]).text());
            // The code is kept in the same 4-character form that the loop below compares with, so
            // that unit is not listed twice. If this query found nothing, the code stays empty and
            // nothing is skipped.
            recordada = zz::gUtil().FormateaCodigo(codigo, 4);
        },
        [&] { base.CierraRecordset(rs); },
        [&] {
            base.AbrirRecordset(
                QStringLiteral("Select * from v_ta_unidadnegocio where codigo like 'A%' order by codigo"), rs);
            for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
                const QString codigo = zz::gUtil().ObtieneValorCampo(rs[QStringLiteral("codigo")]).text();
                if (zz::gUtil().FormateaCodigo(codigo, 4).compare(recordada, Qt::CaseInsensitive) == 0) continue;
                cboUNegocio->addItem(zz::gUtil().CortaTexto(codigo, 4) + u' ' +
                                     zz::gUtil().ObtieneValorCampo(rs[QStringLiteral("descripcion")]).text());
            }
        },
        [&] { base.CierraRecordset(rs); },
    });
    cargandoUnidades_ = false;
    Ignorando({[&] {
        // Adding the first item already made index 0 current while the guard was set, so this call
        // usually emits nothing. The explicit click is what proposes the number.
        if (cboUNegocio->count() > 0) cboUNegocio->setCurrentIndex(0);
        cboUNegocio_Click();
    }});
}

void FrmConciliacion::cboUNegocio_Click()
{
    // No number is proposed while the type is blank.
    if (!rt::Trim(TextoCampo(IndiceCampo(QStringLiteral("TC")))).isEmpty()) ProximoNumero();
}

void FrmConciliacion::ProximoNumero()
{
    const QString tc = TextoCampo(IndiceCampo(QStringLiteral("TC")));
    // Only the first four characters of the unit's text are its code. For example, "A001 Casa"
    // gives "A001".
    const QString uneg = rt::Trim(rt::Left(cboUNegocio->currentText(), 4));
    QString sucursal, numero, letra;
    bool modificable = false;
    vouchers::Obtener_Nro_Comprobante(tc, sucursal, numero, letra, modificable, true, QString(), uneg, false);
    const int s = IndiceCampo(QStringLiteral("SUCURSAL"));
    const int n = IndiceCampo(QStringLiteral("NUMERO"));
    const int l = IndiceCampo(QStringLiteral("LETRA"));
    PonTexto(s, sucursal);
    PonTexto(n, numero);
    PonTexto(l, letra);
    // Branch, number and letter stay editable only when the numbering says the proposed number may
    // be changed.
    for (int i : {s, n, l}) txtFields_[static_cast<std::size_t>(i)]->setEnabled(modificable);
}

// ---- Field checks --------------------------------------------------------------------------------------

void FrmConciliacion::Rechaza(int Index, const QString& mensaje)
{
    // The flag is set before the message shows. CampoValida clears it at its start, and
    // ValidaCampos reads it after each field.
    HayError = true;
    Ignorando({
        [&] { ui::MsgBox(mensaje, ui::vbCritical, Titulo); },
        [&] { txtFields_[static_cast<std::size_t>(Index)]->setFocus(); },
    });
}

// The account and the counter-account: both must exist; the counter-account may be neither the entry's
// own account nor a payment method, customer, supplier or title account.
void FrmConciliacion::ValidaCuenta(int Index, bool contra, const QString& texto)
{
    QLabel* etiqueta = contra ? lblCuentaContra : lblcuenta;
    // The counter-account label is cleared at once, so any refusal below leaves it at "...". The
    // account label changes only on a refusal or on success.
    if (contra) etiqueta->setText(QStringLiteral("..."));
    if (rt::Trim(texto).isEmpty()) {
        etiqueta->setText(QStringLiteral("..."));
        return Rechaza(Index, contra ? QStringLiteral("Debe ingresar una cuenta de contra partida")
                                     : QStringLiteral("Debe ingresar una cuenta"));
    }
    QString codigo = texto;
    ado::Recordset rs;
    bool porOpcional = false;
    // On success, ExisteCuenta may rewrite `codigo` to the resolved code, and that code replaces
    // the typed text at the end.
    if (!lookup::ExisteCuenta(codigo, rs, true, porOpcional)) {
        etiqueta->setText(QStringLiteral("..."));
        return Rechaza(Index, contra ? QStringLiteral("La cuenta ingresada no es válida")
                                     : QStringLiteral("La cuenta ingresada es incorrecta."));
    }
    // An entry whose two lines fall on one account moves nothing, yet its lines would stand as open
    // items of that account; whatever the account's kind, it is no counter-account of itself.
    if (contra && rt::Trim(codigo).compare(CuentaDelAsiento(), Qt::CaseInsensitive) == 0)
        return Rechaza(Index, QStringLiteral("La cuenta ingresada no es válida, no se permite utilizar la misma cuenta "
                                             "del asiento como contra partida"));
    // A payment-method account is refused for either field. The counter-account is also refused
    // for a view type or a title flag, the same accounts CondicionCuentas keeps out of the lookup
    // list.
    const bool medioDePago = !Vacio(rs[QStringLiteral("MedioDePago")]);
    if (!contra && medioDePago) {
        etiqueta->setText(QStringLiteral("..."));
        return Rechaza(
            Index,
            QStringLiteral("La cuenta ingresada es incorrecta. NO Debe ser una cuenta utilizada como medio de pago"));
    }
    if (contra && (medioDePago || !Vacio(rs[QStringLiteral("TipoVista")]) || !Vacio(rs[QStringLiteral("Titulo")])))
        return Rechaza(
            Index, QStringLiteral("La cuenta ingresada no es válida, no se permite utilizar cuentas de medio de pago o "
                                  "Clientes/proveedores"));
    PonTexto(Index, codigo);
    etiqueta->setText(zz::gUtil().ObtieneValorCampo(rs[QStringLiteral("Descripcion")]).text());
}

QString FrmConciliacion::CuentaDelAsiento() const
{
    // The account field is resolved through the same lookup so both sides of the comparison have
    // the same form. A code that is not found is returned trimmed as typed, and a blank field
    // gives an empty string.
    QString codigo = rt::Trim(TextoCampo(IndiceCampo(QStringLiteral("Cuenta"))));
    if (codigo.isEmpty()) return codigo;
    QString resuelto = codigo;
    ado::Recordset rs;
    bool porOpcional = false;
    if (lookup::ExisteCuenta(resuelto, rs, true, porOpcional)) return rt::Trim(resuelto);
    return codigo;
}

void FrmConciliacion::CampoValida(int Index)
{
    // Cleared so that a failure in a previous field does not count against this one.
    HayError = false;
    const QString texto = TextoCampo(Index);
    // The check is chosen by the upper-cased data field. Observaciones matches none of the
    // branches, so it accepts any text.
    const QString campo = txtFields_[static_cast<std::size_t>(Index)]->property("DataField").toString().toUpper();
    const bool blanco = rt::Trim(texto).isEmpty();
    db::DB_Dll& base = db::gDB();

    if (campo == u"FECHA") {
        if (const QString rechazo = RechazoFecha(texto); !rechazo.isEmpty()) Rechaza(Index, rechazo);
        return;
    }
    if (campo == u"CUENTA" || campo == u"CUENTACONTRA") return ValidaCuenta(Index, campo == u"CUENTACONTRA", texto);
    if (campo == u"IMPORTE") {
        if (const QString rechazo = RechazoImporte(texto); !rechazo.isEmpty()) return Rechaza(Index, rechazo);
        // A valid amount is rewritten as money from its trimmed text.
        PonTexto(Index, sesion::FmtMoneda(rt::Variant(rt::Trim(texto)), 3, false, 0));
        return;
    }
    if (campo == u"TC") {
        lblTC->setText(QStringLiteral("..."));
        if (blanco) return Rechaza(Index, QStringLiteral("Debe ingresar un tipo de comprobante"));
        ado::Recordset rs;
        if (!base.ExisteEnTabla(QStringLiteral("VT_TA_CPTE"), texto, QStringLiteral("CODIGO"), &rs, rt::Variant(8),
                                QString(), true))
            return Rechaza(Index, QStringLiteral("El TC ingresado no es válido"));
        lblTC->setText(zz::gUtil().ObtieneValorCampo(rs[QStringLiteral("Descripcion")]).text());
        base.CierraRecordset(rs);
        // During ValidaCampos, a valid type does not propose a new number. That would overwrite
        // the branch, number and letter, which come right after TC in index order and are about to
        // be checked.
        if (!ValidandoCampos) ProximoNumero();
        return;
    }
    if (campo == u"SUCURSAL" || campo == u"NUMERO") {
        // Only digits make a branch or a number.
        if (!SoloDigitos(texto)) return Rechaza(Index, QStringLiteral("Debe ingresar un número de comprobante"));
        // The branch and number are zero-padded. For example, "12" becomes "0012" as a branch, and
        // "345" becomes "00000345" as a number.
        PonTexto(Index, rt::Format(rt::Variant(vouchers::ValorDe(texto)),
                                   campo == u"SUCURSAL" ? QStringLiteral("0000") : QStringLiteral("00000000")));
        return;
    }
    if (campo == u"LETRA") {
        if (blanco) return Rechaza(Index, QStringLiteral("Debe ingresar un número de comprobante"));
        // An accepted letter is written back in the normalized form LetraComprobante returns.
        const std::optional<QString> letra = vouchers::LetraComprobante(texto);
        if (!letra)
            return Rechaza(Index, QStringLiteral(" La letra Informada no es Valida, la misma debe ser ") +
                                      vouchers::LetrasValidas);
        PonTexto(Index, *letra);
        return;
    }
}

bool FrmConciliacion::ValidaCampos()
{
    ValidandoCampos = true;
    bool correcto = true;
    // Fields are checked in index order, starting with TC, not in tab order. The loop stops at the
    // first refusal, which leaves focus in that field.
    for (int i = 0; i < CantidadCampos && correcto; ++i) {
        CampoValida(i);
        correcto = !HayError;
    }
    ValidandoCampos = false;
    return correcto;
}

// ---- Lookup, keys and actions ----------------------------------------------------------------------------

// The lookup service's list over a table, narrowed by a condition; the chosen code goes into the field.
// A list closed without a choice leaves the field as it was, and says so.
bool FrmConciliacion::ConsultaLista(int Index, const QString& Tabla, const QString& Condicion)
{
    lookup::Lib_ClsCons3& cons = lookup::gCons();
    QString clave;
    QString campoBusqueda;
    QString condicion = Condicion;
    QString sentenciaOpcional;
    bool arbol = false;
    QString valoresDefault;
    lookup::Coleccion sinColumnas;
    bool elegido = false;
    Ignorando({
        [&] { cons.CampoDevuelto = QStringLiteral("CODIGO"); },
        [&] {
            cons.ConsultaSearch(Tabla, sinColumnas, clave, campoBusqueda, condicion, sentenciaOpcional, arbol,
                                valoresDefault);
        },
        [&] {
            const QString valor = cons.ValorDevuelto.toString();
            // A blank returned value means the list was closed without a choice.
            elegido = !rt::Trim(valor).isEmpty();
            if (elegido) PonTexto(Index, valor);
        },
    });
    return elegido;
}

void FrmConciliacion::ConsultarCuenta()
{
    if (CampoActivo < 0) return;
    const int i = CampoActivo;
    const QString tipo = txtFields_[static_cast<std::size_t>(i)]->property("Tag").toString().toUpper();
    bool elegido = true;
    Ignorando({
        [&] {
            // A picked date is always treated as chosen.
            if (tipo == u"FECHA") PonTexto(i, zz::gUtil().PideFecha());
        },
        [&] {
            // Both account fields share one list, narrowed to accounts that may take an entry
            // line.
            if (tipo == u"MA_CUENTAS") elegido = ConsultaLista(i, QStringLiteral("MA_CUENTAS"), CondicionCuentas);
        },
        [&] {
            if (tipo == u"VT_TA_CPTE") elegido = ConsultaLista(i, QStringLiteral("VT_TA_CPTE"), QString());
        },
        [&] { txtFields_[static_cast<std::size_t>(i)]->setFocus(); },
        // A list left without a choice (Esc) leaves the field as it was and the focus in it: the user
        // goes on from there, and nothing is checked or passed over.
        [&] {
            // A chosen value is checked and focus moves on, as if Enter had been pressed in the
            // field.
            if (elegido) txtFields_KeyDown(i, kEnter);
        },
    });
}

void FrmConciliacion::EjecutarAccion(const QString& Accion)
{
    // The window hides after the action only if the action set Aceptar during the call.
    Aceptar = false;
    const QString accion = Accion.toUpper();
    if (accion == u"GRABAR")
        Grabar();
    else if (accion == u"CONSULTAR")
        ConsultarCuenta();
    else if (accion == u"SALIR")
        hide();
    if (Aceptar) hide();
}

void FrmConciliacion::Form_KeyDown(int KeyCode)
{
    if (KeyCode == kF2)
        EjecutarAccion(QStringLiteral("GRABAR"));
    else if (KeyCode == kF5)
        EjecutarAccion(QStringLiteral("CONSULTAR"));
    else if (KeyCode == kEscape)
        EjecutarAccion(QStringLiteral("SALIR"));
}

void FrmConciliacion::txtFields_GotFocus(int Index)
{
    QWidget* w = txtFields_[static_cast<std::size_t>(Index)];
    Ignorando({
        [&] { CampoActivo = Index; },
        [&] { w->setStyleSheet(QStringLiteral("background-color: rgb(0, 255, 255);")); },
        [&] {
            // The whole text is selected so typing replaces it.
            if (auto* l = qobject_cast<QLineEdit*>(w))
                l->selectAll();
            else
                static_cast<QPlainTextEdit*>(w)->selectAll();
        },
        [&] { Toolbar1->Buttons(QStringLiteral("Consultar"))->setEnabled(!w->property("Tag").toString().isEmpty()); },
    });
}

void FrmConciliacion::txtFields_LostFocus(int Index)
{
    Ignorando({[&] {
        // The highlight that txtFields_GotFocus set is removed when the field loses focus.
        txtFields_[static_cast<std::size_t>(Index)]->setStyleSheet(QStringLiteral("background-color: white;"));
    }});
}

void FrmConciliacion::txtFields_KeyDown(int Index, int KeyCode)
{
    Ignorando({[&] {
        // Only advance keys check the field. Any other key leaves it unchecked.
        if (!zz::gCamposForm().EsTeclaAvance(KeyCode)) return;
        CampoValida(Index);
        if (HayError) return;
        // In the concept field, an advance key checks the text and leaves focus in place.
        if (txtFields_[static_cast<std::size_t>(Index)]
                ->property("DataField")
                .toString()
                .compare(QStringLiteral("Observaciones"), Qt::CaseInsensitive) == 0)
            return;
        zz::gCamposForm().PasaSiguienteCampo(KeyCode, txtFields_[static_cast<std::size_t>(Index)]);
    }});
}

bool FrmConciliacion::txtFields_KeyPress(int Index, int& KeyAscii)
{
    if (Index == IndiceCampo(QStringLiteral("Fecha"))) {
        // The slashes come by themselves after the day and the month; a slash typed there as well is
        // the same slash, so a date reads the same typed with or without them.
        auto* fecha = static_cast<QLineEdit*>(txtFields_[static_cast<std::size_t>(Index)]);
        const QString texto = fecha->text();
        // For example, typing "1", "2" and then "0" gives "12/0": when the third key arrives, the
        // text has length 2, so the slash is added first and the "0" follows it. A "/" typed right
        // after an added slash is dropped.
        if (KeyAscii == '/' && texto.endsWith(u'/')) {
            KeyAscii = 0;
        } else if (KeyAscii != 8 && KeyAscii != '/' && (texto.size() == 2 || texto.size() == 5)) {
            fecha->setText(texto + u'/');
            fecha->setCursorPosition(static_cast<int>(fecha->text().size()));
        }
    } else {
        // In the other fields, FiltraTecla may change the character or zero it out.
        zz::gCamposForm().FiltraTecla(txtFields_[static_cast<std::size_t>(Index)], KeyAscii);
    }
    if (KeyAscii == kEnter) KeyAscii = 0;
    // Enter never reaches the widget. A return of false tells the caller to swallow the key.
    return KeyAscii != 0;
}

bool FrmConciliacion::eventFilter(QObject* objeto, QEvent* evento)
{
    // The combos are not in txtFields_, so they get index -1 and only the window keys and Enter in
    // the side combo apply to them.
    const auto it = std::find(txtFields_.begin(), txtFields_.end(), objeto);
    const int indice = it != txtFields_.end() ? static_cast<int>(it - txtFields_.begin()) : -1;
    // Focus events are handled but not consumed, so they still reach the widget.
    if (evento->type() == QEvent::FocusIn && indice >= 0) txtFields_GotFocus(indice);
    if (evento->type() == QEvent::FocusOut && indice >= 0) txtFields_LostFocus(indice);
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    const int codigo = zz::CamposFormulario::CodigoTecla(*tecla);
    // The window sees F2, F5 and Esc before any field.
    if (codigo == kF2 || codigo == kF5 || codigo == kEscape) {
        Form_KeyDown(codigo);
        return true;
    }
    if (objeto == CmbDebe && (codigo == kEnter)) {
        txtFields_[4]->setFocus();
        return true;
    }
    // Every other key in the combos goes on to the combo untouched.
    if (indice < 0) return false;
    if (zz::gCamposForm().EsTeclaAvance(codigo)) {
        txtFields_KeyDown(indice, codigo);
        return true;
    }
    const QString texto = tecla->text();
    // For a printable character, a veto consumes the key. A substituted character is inserted in
    // its place. An unchanged character returns false, so the widget inserts it itself, after any
    // slash added at 834.
    if (texto.size() == 1 && texto.at(0).isPrint()) {
        int ascii = texto.at(0).unicode();
        if (!txtFields_KeyPress(indice, ascii)) return true;
        if (ascii != texto.at(0).unicode()) {
            // Only line edits receive a substituted character. In the concept field it is consumed
            // without being inserted.
            if (auto* l = qobject_cast<QLineEdit*>(txtFields_[static_cast<std::size_t>(indice)]))
                l->insert(QString(QChar(ascii)));
            return true;
        }
    }
    return false;
}

}  // namespace accounting
