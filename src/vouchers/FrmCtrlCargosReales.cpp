/*
 * Lists one account's charges that still have a balance, lets the user tick rows and lower a
 * ticked row's amount, and stores the ticked charges in a process-wide vector that is emptied on
 * session reset. Form_Load builds the columns and then loads the rows. CmdAceptar_Click copies
 * each ticked row's ID and amount into that vector and unloads the window. Every operation runs as
 * a list of steps through ejecutaConTrampa, so after an error the user's answer in the error
 * dialog decides whether the remaining steps still run.
 */
#include "vouchers/FrmCtrlCargosReales.h"

#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/controls/CommandButton.h"
#include "platform/maker/SharedObjects.h"
#include "session/Formatos.h"
#include "session/SessionState.h"
#include "session/Twips.h"
#include "ui/Estilos.h"
#include "ui/FrmMenus.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <limits>

namespace vouchers {

namespace {

using rt::pasos::Paso;
using rt::pasos::Seguir;
using rt::pasos::segunRespuesta;

// Converts twips to pixels at the screen's logical DPI, so all the geometry below is written in
// twips.
int px(int twips) { return sesion::TwipsAPixeles(twips, sesion::DpiLogicoPantalla()); }

// The vector lives in a function-local static, and the static initialiser below registers the
// session-reset hook only on the first call, so the hook is added once however often the vector is
// requested.
std::vector<CargoReal>& cargos()
{
    static std::vector<CargoReal> c;
    static const bool registrado = [] {
        sesion::onResetSession([] { cargos().clear(); });
        return true;
    }();
    (void)registrado;
    return c;
}

// The trap of the window's operations: the maker library's error dialog with the routine's name.
bool ejecutaConTrampa(const std::vector<Paso>& pasos, const QString& rutina, const bool& terminado)
{
    // The flag is passed by reference so that a step can set it while the steps are still running,
    // as CargarDatos does when the recordset fails to open.
    return rt::pasos::ejecuta(
        pasos, [&rutina](const rt::RuntimeError& e) { return segunRespuesta(zz::gUtil().InformaError(e, rutina)); },
        terminado);
}

// The charge number of a row key ("D" and the ID): its leading number, in the 32-bit field.
std::int32_t idDeClave(const QString& clave)
{
    // Mid from position 2 drops the leading "D", Val reads the number that follows, and nearbyint
    // rounds it: "D123" gives 123. A value outside the 32-bit range raises an overflow error under
    // the name CmdAceptar_Click.
    const double n = std::nearbyint(rt::Val(rt::Mid(clave, 2)));
    if (n > std::numeric_limits<std::int32_t>::max() || n < std::numeric_limits<std::int32_t>::min())
        throw rt::RuntimeError(rt::err::Overflow, QStringLiteral("Desbordamiento"), QStringLiteral("CmdAceptar_Click"));
    return static_cast<std::int32_t>(n);
}

}  // namespace

// The opener reads the accepted charges through this accessor.
std::vector<CargoReal>& gCargosReales() { return cargos(); }

FrmCtrlCargosReales::FrmCtrlCargosReales(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCtrlCargosReales"));
    setWindowTitle(QStringLiteral("Control de cargos Reales"));
    resize(px(9615), px(4620));

    Label1 = new QLabel(QStringLiteral("Control de Cargos Reales"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont letra(QStringLiteral("Times New Roman"));
    letra.setPointSizeF(8.25);
    letra.setBold(true);
    letra.setItalic(true);
    Label1->setFont(letra);
    Label1->setGeometry(0, 0, px(9615), px(255));

    ListView1 = new ctl::ListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(0, px(240), px(9615), px(3975));
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter on the viewport catches mouse presses so that right clicks can open the amount
    // menu.
    ListView1->viewport()->installEventFilter(this);

    lblMensaje = new QLabel(
        QStringLiteral("Puede modifcar el Importe a Aplicar, seleccionandolo con el boton derecho del mouse..."), this);
    lblMensaje->setObjectName(QStringLiteral("lblMensaje"));
    lblMensaje->setGeometry(px(120), px(4320), px(6495), px(255));

    CmdAceptar = new ctl::CommandButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setGeometry(px(6720), px(4320), px(2895), px(255));
    CmdAceptar->setAutoDefault(false);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmCtrlCargosReales::CmdAceptar_Click);
}

FrmCtrlCargosReales::~FrmCtrlCargosReales() = default;

void FrmCtrlCargosReales::Form_Load()
{
    // The columns must exist before CargarDatos writes sub-items into them.
    zz::gUtil().InicializaFormulario(*this, false);
    ui::AsignaIconoFormulario(*this);
    InicializaGrid();
    CargarDatos();
}

void FrmCtrlCargosReales::InicializaGrid()
{
    const QFontMetrics medida(font());
    // Each column's width is the width of the given number of "X" characters in the dialog's font,
    // and each column has its own sort kind.
    const auto columna = [&](const char* titulo, int letras, ctl::ListSortKind orden) {
        ListView1->AddColumn(QString::fromLatin1(titulo), medida.horizontalAdvance(QString(letras, u'X')));
        ListView1->setColumnSortKind(ListView1->ColumnCount() - 1, orden);
    };
    // No step ever sets this flag; it only fills the runner's parameter.
    const bool nunca = false;
    ejecutaConTrampa({[&] { ListView1->Clear(); }, [&] { columna("Fecha", 14, ctl::ListSortKind::Date); },
                      [&] { columna("Matricula", 10, ctl::ListSortKind::Text); },
                      [&] { columna("Concepto", 25, ctl::ListSortKind::Text); },
                      [&] { columna("Importe Pendiente", 15, ctl::ListSortKind::Number); },
                      [&] { columna("Observaciones", 30, ctl::ListSortKind::Text); }},
                     QStringLiteral("InicializaGrid"), nunca);
}

QString FrmCtrlCargosReales::textoImporte(const rt::Currency& importe) const
{
    // The amount is formatted as money and then passed to RellenaTexto with a length of 15, and
    // this same text is what CmdAceptar_Click later parses.
    return zz::gUtil().RellenaTexto(sesion::FmtMoneda(importe, -1, false, 0), 15);
}

void FrmCtrlCargosReales::CargarDatos()
{
    db::DB_Dll& base = db::gDB();
    const zz::Utilidades& util = zz::gUtil();
    ado::Recordset rs;
    bool terminado = false;
    // The first step puts the account code and its description into the header label. The second
    // step opens the charges that have a nonzero or NULL balance.
    const bool seguir =
        ejecutaConTrampa({[&] {
                              const rt::Variant nombre =
                                  base.DatosTabla(QStringLiteral("ma_cuentas"), Cliente, QStringLiteral("Descripcion"),
                                                  QStringLiteral("Codigo"), rt::Variant(8), QString(), true, false);
                              Label1->setText(Cliente + u' ' + nombre.text());
                          },
                          [&] {
                              const QString sql =
                                  QStringLiteral("SELECT * FROM V_MV_CARGOSAPLICADOS  with(nolock)  WHERE CUENTA = ") +
                                  base.SQLValue(Cliente, QStringLiteral("'")) +
                                  QStringLiteral(" AND ((SALDO <> 0) OR (SALDO IS NULL))");
                              base.AbrirRecordset(sql, rs);
                              terminado = !rs.isOpen();
                          }},
                         QStringLiteral("CargarDatos"), terminado);
    // Nothing is listed if the user chose to stop at an error or if the recordset did not open.
    if (!seguir || !rs.isOpen()) return;

    // Each row runs its own set of steps, so an error in one row still lets the user go on to the
    // next row.
    for (; !rs.Eof(); rs.MoveNext()) {
        QString fecha;
        int fila = 0;
        bool filaFallida = false;
        const auto texto = [&](const char* campo) {
            return rt::Trim(util.ObtieneValorCampo(rs[QString::fromLatin1(campo)]).text());
        };
        // Builds a step that writes one column of the current row, and the step writes nothing
        // when the row itself could not be added.
        const auto enFila = [&](int columna, auto&& hazTexto) {
            return [&, columna, hazTexto] {
                if (!filaFallida) ListView1->setSubItem(fila, columna, hazTexto());
            };
        };
        const bool nunca = false;
        const bool sigue = ejecutaConTrampa(
            {[&] {
                 // A NULL day cannot be shown (error 94): the row is not added.
                 filaFallida = true;
                 fecha = rs[QStringLiteral("fecha")].toString();
                 fila = ListView1->Add(QStringLiteral("D") + texto("ID"), fecha);
                 filaFallida = false;
             },
             enFila(1, [&] { return texto("Matricula"); }), enFila(2, [&] { return texto("concepto"); }),
             enFila(3,
                    [&] {
                        const rt::Variant& saldo = rs[QStringLiteral("SALDO")];
                        // When SALDO is NULL, which the query allows, the amount shown comes from
                        // the importe field.
                        const rt::Variant& importe = saldo.isNull() ? rs[QStringLiteral("importe")] : saldo;
                        return textoImporte(util.ConvierteAMoneda(util.ObtieneValorCampo(importe).text()));
                    }),
             enFila(4, [&] { return texto("Observaciones"); })},
            QStringLiteral("CargarDatos"), nunca);
        if (!sigue) return;
    }
}

void FrmCtrlCargosReales::CmdAceptar_Click()
{
    std::vector<CargoReal>& resultado = gCargosReales();
    // Row indices in the list start at 1, and 0 means no row.
    int i = 1;
    bool terminado = false;
    // The vector starts with one blank entry. Each ticked row fills the last entry and appends a
    // new blank one, so two ticked rows leave three entries and the last one is always blank.
    std::vector<Paso> pasos{[&] { resultado.assign(1, CargoReal{}); }};
    // One step per row, so "go on" passes to the next row.
    const int filas = ListView1->Count();
    for (int f = 1; f <= filas; ++f) {
        pasos.push_back([&, f] {
            i = f;
            if (!ListView1->Checked(i)) return;
            CargoReal& ultimo = resultado.back();
            ultimo.IdCargo = idDeClave(ListView1->Key(i));
            // The amount is read from the column text, so it reflects any lowering done through
            // CambiaImporte.
            ultimo.Importe = zz::gUtil().ConvierteAMoneda(ListView1->SubItem(i, 3));
            resultado.push_back(CargoReal{});
        });
    }
    // The window unloads only after every row step has run or been passed over.
    pasos.push_back([&] { Form_Unload(); });
    ejecutaConTrampa(pasos, QStringLiteral("CmdAceptar_Click"), terminado);
}

void FrmCtrlCargosReales::ListView1_MouseDown(int boton, const QPoint& posicion)
{
    bool terminado = false;
    ejecutaConTrampa({[&] {
                         const int fila = ListView1->SelectedIndex();
                         // The menu opens only for a selected, ticked row under a right press,
                         // which eventFilter maps to 2.
                         if (fila == 0 || boton != 2 || !ListView1->Checked(fila)) return;
                         ui::FrmMenus& menus = ui::frmMenus();
                         menus.PopupMenu(QStringLiteral("MNU_EmergenteXXVIII"), posicion, this, true);
                         // The menu's answer is compared without regard to case.
                         if (menus.PRespuesta.compare(QLatin1StringView("CambiarImporte"), Qt::CaseInsensitive) == 0)
                             CambiaImporte();
                     }},
                     QStringLiteral("Listview1_MouseDown"), terminado);
}

void FrmCtrlCargosReales::CambiaImporte()
{
    const int fila = ListView1->SelectedIndex();
    if (fila == 0) return;
    const zz::Utilidades& util = zz::gUtil();
    const QString actual = ListView1->SubItem(fila, 3);
    QString respuesta = ui::InputBox(QStringLiteral("Ingrese el Nuevo Importe debe ser Menor o Igual a ") + actual,
                                     QStringLiteral("Control de Cargos Reales"), actual);
    // When the typed text is refused, the message is shown and the row keeps its amount.
    if (const QString rechazo = rt::typedNumberRefusal(respuesta); !rechazo.isEmpty()) {
        ui::MsgBox(rechazo, ui::vbCritical, QStringLiteral("Cambio de Importe"));
        return;
    }
    // An amount larger than the current one falls back to the current one: with 100 shown, typing
    // 150 shows the message and the row stays at 100.
    if (util.ConvierteAMoneda(respuesta) > util.ConvierteAMoneda(actual)) {
        ui::MsgBox(QStringLiteral("El Importe debe ser menor o igual al Importe original"), ui::vbCritical,
                   QStringLiteral("Cambio de Importe"));
        respuesta = actual;
    }
    const rt::Currency nuevo = util.ConvierteAMoneda(respuesta);
    // Only a positive amount replaces the row's text, so entering zero leaves the row as it was.
    if (nuevo > rt::Currency()) ListView1->setSubItem(fila, 3, textoImporte(nuevo));
}

void FrmCtrlCargosReales::Form_Unload()
{
    // Accepting marks the window as unloaded before it is closed.
    descargada_ = true;
    done(QDialog::Accepted);
}

bool FrmCtrlCargosReales::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == ListView1->viewport() && evento->type() == QEvent::MouseButtonPress) {
        const auto* raton = static_cast<QMouseEvent*>(evento);
        // Qt buttons are mapped to the numbers ListView1_MouseDown expects: right is 2, left is 1,
        // and any other button is 4.
        const int boton = raton->button() == Qt::RightButton ? 2 : raton->button() == Qt::LeftButton ? 1 : 4;
        const QPoint donde = raton->globalPosition().toPoint();
        // After the list has taken the click, so the row under the pointer is the selected one.
        QTimer::singleShot(0, this, [this, boton, donde] { ListView1_MouseDown(boton, donde); });
    }
    // The press still goes on to the list, so its selection and ticking behave as usual.
    return QDialog::eventFilter(objeto, evento);
}

void FrmCtrlCargosReales::keyPressEvent(QKeyEvent* evento)
{
    // Esc accepts what is ticked, as the button does; there is no cancel.
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        CmdAceptar_Click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void FrmCtrlCargosReales::resizeEvent(QResizeEvent* evento)
{
    QDialog::resizeEvent(evento);
    // Each resize step runs even if an earlier one fails. The list fills the width less 240 twips
    // and the height less 1100 twips, and the button is kept that distance above the bottom edge.
    rt::pasos::ejecutaIgnorando({
        [&] { ListView1->resize(std::max(0, width() - px(240)), ListView1->height()); },
        [&] { ListView1->resize(ListView1->width(), std::max(0, height() - px(1100))); },
        [&] { CmdAceptar->move(CmdAceptar->x(), height() - CmdAceptar->height() - Label1->height() - px(180)); },
        [&] { Label1->resize(ListView1->width(), Label1->height()); },
    });
}

void FrmCtrlCargosReales::closeEvent(QCloseEvent* evento)
{
    // The close box unloads without touching the chosen charges.
    descargada_ = true;
    QDialog::closeEvent(evento);
}

}  // namespace vouchers
