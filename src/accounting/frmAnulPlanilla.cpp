/*
 * This window lists the current period's calculation controls in a tree, with a root item tagged
 * "D" and the annulled controls marked "- Anulado". Clicking a control lists its rows on the
 * right. Anular checks the selection, the control's fiscal year and the user's confirmation, hands
 * the reversal to ContrasientaControl, and rebuilds the tree. anulando_ guards against a second
 * reversal, and the Anular button is enabled only after a click on a control not marked annulled.
 */
#include "accounting/frmAnulPlanilla.h"

#include "accounting/ContrasientoControl.h"
#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/MarcaDeFoco.h"
#include "platform/maker/SharedObjects.h"
#include "session/SessionState.h"
#include "ui/Estilos.h"
#include "vouchers/Stock.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

namespace accounting {

namespace {

// Sizes are given in twips and divided by 15 to get pixels, so 9165 × 5250 twips gives 611 × 350
// pixels.
constexpr int TwipsPorPixel = 15;

// The procedure's trap: the maker's error dialog; false when the procedure is to be left.
bool Pasos(const QString& rutina, const std::vector<rt::pasos::Paso>& pasos)
{
    return rt::pasos::ejecuta(pasos, [&](const rt::RuntimeError& error) {
        return rt::pasos::segunRespuesta(zz::gUtil().InformaError(error, rutina));
    });
}

// The search ignores case and matches "Anulado" anywhere in the text.
bool Anulado(const QString& texto) { return rt::InStr(1, texto, QStringLiteral("Anulado"), 1) > 0; }

// The control's ID as a number literal (a node text never reaches a statement as it is).
QString Control(const QString& id)
{
    return db::gDB().SQLValue(rt::Variant(vouchers::ValorDe(id)), QStringLiteral("@"));
}

}  // namespace

frmAnulPlanilla::frmAnulPlanilla(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Consulta - Anulación de Asientos y Cálculos Generados"));
    resize(9165 / TwipsPorPixel, 5250 / TwipsPorPixel);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1 = new QTreeWidget(this);
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ctl::MarcaElFocoSinFilas(*TreeView1);
    ctl::MarcaElFocoSinFilas(*ListView1);
    Frame1 = new QFrame(this);
    Frame1->resize(5775 / TwipsPorPixel, 375 / TwipsPorPixel);
    CmdAnular = new ctl::CommandButton(QStringLiteral("&Anular"), Frame1);
    CmdAnular->setGeometry(0, 120 / TwipsPorPixel, 2415 / TwipsPorPixel, 255 / TwipsPorPixel);
    CmdCerrar = new ctl::CommandButton(QStringLiteral("&Cerrar"), Frame1);
    CmdCerrar->setGeometry(3360 / TwipsPorPixel, 120 / TwipsPorPixel, 2415 / TwipsPorPixel, 255 / TwipsPorPixel);
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { TreeView1_NodeClick(item); });
    connect(CmdAnular, &QPushButton::clicked, this, [this] { CmdAnular_Click(); });
    connect(CmdCerrar, &QPushButton::clicked, this, [this] { CmdCerrar_Click(); });
    ui::AsignaIconoFormulario(*this);
    zz::gUtil().InicializaFormulario(*this, false);
    Cargar_Controles();
}

frmAnulPlanilla::~frmAnulPlanilla() = default;

// The tree is rebuilt from the distinct control IDs of the session period. Each ID's ANULADO value
// is read separately and counts as set when it is numerically 1 or "Verdadero"/"True" in any case.
// The "D" tag on the root is how clicks and Anular tell it apart from a control.
void frmAnulPlanilla::Cargar_Controles()
{
    db::DB_Dll& base = db::gDB();
    ado::Recordset rs;
    QTreeWidgetItem* raiz = nullptr;
    Pasos(QStringLiteral("Cargar Controles"),
          {
              [&] {
                  TreeView1->clear();
                  ListView1->clear();
                  ListView1->setHeaderLabels({QStringLiteral("FECHA"), QStringLiteral("RESPONSABLE"),
                                              QStringLiteral("PERIODO"), QStringLiteral("CUENTA"),
                                              QStringLiteral("NÚMERO ASIENTO")});
              },
              [&] {
                  base.AbrirRecordset(QStringLiteral("SELECT ID  FROM CONTROL_MV_CALCULO WHERE PERIODO = ") +
                                          QString::number(sesion::session().gPeriodo) + QStringLiteral(" GROUP BY ID "),
                                      rs);
              },
              [&] {
                  // With no controls there is no root, so the tree stays empty.
                  if (!rs.isOpen() || rs.Eof()) return;
                  raiz = new QTreeWidgetItem(TreeView1, {QStringLiteral("Nº de Control")});
                  raiz->setData(0, Qt::UserRole, QStringLiteral("D"));
                  raiz->setExpanded(true);
                  for (; !rs.Eof(); rs.MoveNext()) {
                      const QString id = rt::Trim(zz::gUtil().ObtieneValorCampo(rs[QStringLiteral("ID")]).text());
                      const QString anulado =
                          base.DatosTabla(QStringLiteral("CONTROL_MV_CALCULO"), id, QStringLiteral("ANULADO"),
                                          QStringLiteral("ID"), rt::Variant(8), QString(), true, false)
                              .text();
                      const bool marcado = vouchers::ValorDe(anulado) == 1 ||
                                           anulado.compare(QStringLiteral("Verdadero"), Qt::CaseInsensitive) == 0 ||
                                           anulado.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
                      new QTreeWidgetItem(raiz, {marcado ? id + QStringLiteral("- Anulado") : id});
                  }
                  raiz->setExpanded(true);
              },
              [&] { base.CierraRecordset(rs); },
              [&] { CmdAnular->setEnabled(false); },
          });
}

// The right-hand list shows every row of one control, with the entry as "MM-NNNNNNN". The list is
// cleared only when the control has rows, so a control without rows leaves the previous rows
// shown.
void frmAnulPlanilla::Cargar_Control(QString& Cual)
{
    db::DB_Dll& base = db::gDB();
    ado::Recordset rs;
    Pasos(QStringLiteral("Cargar_Control"),
          {
              [&] {
                  base.AbrirRecordset(QStringLiteral("SELECT * FROM CONTROL_MV_CALCULO WHERE ID = ") + Control(Cual),
                                      rs);
              },
              [&] {
                  if (!rs.isOpen() || rs.Eof()) return;
                  ListView1->clear();
                  const zz::Utilidades& u = zz::gUtil();
                  for (; !rs.Eof(); rs.MoveNext())
                      new QTreeWidgetItem(
                          ListView1,
                          {rt::Trim(u.ObtieneValorCampo(rs[QStringLiteral("fecha")]).text()),
                           rt::Trim(u.ObtieneValorCampo(rs[QStringLiteral("RESPONSABLE")]).text()),
                           rt::Trim(u.ObtieneValorCampo(rs[QStringLiteral("Periodo")]).text()),
                           rt::Trim(u.ObtieneValorCampo(rs[QStringLiteral("Cuenta")]).text()),
                           rt::Format(u.ObtieneValorCampo(rs[QStringLiteral("Mes_Operativo")]), QStringLiteral("00")) +
                               u'-' +
                               rt::Format(u.ObtieneValorCampo(rs[QStringLiteral("numero asiento")]),
                                          QStringLiteral("0000000"))});
              },
              [&] { base.CierraRecordset(rs); },
          });
}

void frmAnulPlanilla::TreeView1_NodeClick(QTreeWidgetItem* Node)
{
    // A click on the root loads nothing.
    if (!Node || Node->data(0, Qt::UserRole).toString().compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0) return;
    QString texto = rt::Trim(Node->text(0));
    const long p = rt::InStr(1, texto, QStringLiteral("Anulado"), 1);
    // The suffix is cut before the control is loaded: "15- Anulado" finds "Anulado" at 5, and
    // Left(texto, 2) gives "15".
    if (p > 0) texto = rt::Left(texto, p - 3);
    Cargar_Control(texto);
    // Never during a reversal: one control is never reversed twice.
    CmdAnular->setEnabled(!anulando_ && !Anulado(Node->text(0)));
}

void frmAnulPlanilla::CmdAnular_Click()
{
    // A click that arrives during a reversal is ignored.
    if (anulando_) return;
    QTreeWidgetItem* nodo = TreeView1->currentItem();
    Pasos(QStringLiteral("CmdAnular_Click "), {[&] {
              if (!nodo || nodo->data(0, Qt::UserRole).toString() == u"D") {
                  ui::MsgBox(QStringLiteral("Debe seleccionar una planilla para anular!!!"), ui::vbCritical,
                             QStringLiteral("Aviso al operador"));
                  return;
              }
              if (Anulado(nodo->text(0))) {
                  ui::MsgBox(QStringLiteral("El control de la planilla seleccionado ya fue anulado "),
                             ui::vbInformation, QStringLiteral("Aviso al operador"));
                  return;
              }
              db::DB_Dll& base = db::gDB();
              // Annulled nodes were rejected above, so the node text here is the bare ID.
              QString id = rt::Trim(nodo->text(0));
              bool cerrado = false;
              ado::Recordset rs;
              // The year counts as closed only when both the control row and its MV_EJERCICIOS row
              // exist and Cerrado is true. A missing row or a Null flag lets the reversal proceed.
              base.AbrirRecordset(QStringLiteral("SELECT * FROM CONTROL_MV_CALCULO WHERE ID = ") + Control(id), rs);
              if (rs.isOpen() && !rs.Eof()) {
                  const QString periodo = rt::Trim(zz::gUtil().ObtieneValorCampo(rs[QStringLiteral("Periodo")]).text());
                  ado::Recordset ejercicio;
                  base.AbrirRecordset(QStringLiteral("SELECT * FROM MV_EJERCICIOS WHERE PERIODO = ") +
                                          base.SQLValue(rt::Variant(vouchers::ValorDe(periodo)), QStringLiteral("@")),
                                      ejercicio);
                  if (ejercicio.isOpen() && !ejercicio.Eof()) {
                      const rt::Variant c = ejercicio[QStringLiteral("Cerrado")];
                      cerrado = !c.isNull() && c.toBool();
                  }
              }
              if (cerrado) {
                  ui::MsgBox(
                      QStringLiteral(
                          "No pueden modificarse estos datos puesto que el Ejercicio de estos datos está cerrado"),
                      ui::vbCritical, QStringLiteral("Aviso al Operador!!!"));
                  return;
              }
              if (ui::MsgBox(
                      QStringLiteral(
                          "Este proceso contrasentará los asiento generados por la planilla de calculo de la cuenta "
                          "seleccionada"),
                      ui::vbQuestion + ui::vbYesNo, QStringLiteral("Aviso al operador")) != ui::vbYes)
                  return;
              // After the reversal the tree is reloaded from the table, which also disables Anular
              // until a node is clicked again.
              Anular_Control(id);
              Cargar_Controles();
          }});
}

// The entry object is created on first use and kept for later reversals. anulando_ and the
// disabled button cover the time of the call. Only the YaAnulado result gets a message here.
void frmAnulPlanilla::Anular_Control(QString& NroControl)
{
    if (!asiento_) asiento_ = std::make_unique<Lbc_Asiento>();
    anulando_ = true;
    CmdAnular->setEnabled(false);
    const ResultadoContrasiento r = ContrasientaControl(*asiento_, NroControl);
    anulando_ = false;
    if (r == ResultadoContrasiento::YaAnulado)
        ui::MsgBox(QStringLiteral("El control de la planilla seleccionado ya fue anulado "), ui::vbInformation,
                   QStringLiteral("Aviso al operador"));
}

void frmAnulPlanilla::CmdCerrar_Click() { close(); }

void frmAnulPlanilla::closeEvent(QCloseEvent* evento)
{
    // Closing this window closes only this window; the session goes on.
    evento->accept();
}

// The tree takes 19.54% of the width, and both views are 66 pixels shorter than the window. At 611
// × 350 the tree is 119 wide, the list starts at 124 and is 464 wide, and both are 284 high. The
// buttons' frame is centred below them, and any error in the layout is ignored.
void frmAnulPlanilla::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    rt::pasos::ejecutaIgnorando({[&] {
        const int ancho = width();
        const int alto = height();
        const int arbol = static_cast<int>(ancho * 0.1954);
        const int lista = alto - 1000 / TwipsPorPixel;
        TreeView1->setGeometry(0, 120 / TwipsPorPixel, arbol, lista);
        ListView1->setGeometry(arbol + 80 / TwipsPorPixel, 120 / TwipsPorPixel, ancho - arbol - 420 / TwipsPorPixel,
                               lista);
        Frame1->move(ancho / 2 - Frame1->width() / 2, lista + 120 / TwipsPorPixel);
    }});
}

}  // namespace accounting
