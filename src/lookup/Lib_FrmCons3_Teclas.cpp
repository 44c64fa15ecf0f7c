// Keys, marking, quantities, sorting, the stock shortage report and the new-record button of the
// lookup list window.
#include "lookup/Lib_FrmCons3.h"

#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/Pasos.h"
#include "platform/Regional.h"
#include "platform/VbText.h"
#include "platform/controls/ListView.h"
#include "platform/maker/Utilidades.h"
#include "session/Lanzamiento.h"
#include "session/ModErrores.h"
#include "session/SessionState.h"

#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <array>

namespace lookup {
namespace {

// The header text that marks the quantity column; ColumnaCantidad finds that column by this name,
// so quantity keys fail with error 380 on a list without it.
const QString kColumnaCantidad = QStringLiteral("**Cantidad**");

// "########0.0" and "########0.00": no thousands separators, the machine's decimal separator.
QString FormatoCantidad(double valor, int decimales)
{
    // QString::number with 'f' writes no group separators and always a point, which is then
    // swapped for the regional separator: 2.5 with one decimal becomes "2,5" where the comma is
    // the decimal separator.
    QString texto = QString::number(valor, 'f', decimales);
    texto.replace(QLatin1Char('.'), rt::regional().decimalSeparator);
    return texto;
}

// One row of the table-to-program map used by CmdNuevo_Click; the table name is compared without
// regard to case.
struct ProgramaNuevo {
    const char* tabla;  // empty: any other table
    const char* programa;
    const char* parametro;  // "@tabla": the table's name
};
// The maintenance program of each table; the files live in the program folder.
constexpr std::array<ProgramaNuevo, 8> kProgramasNuevo{{
    {"V_TA_RUBROS", "TablasCodigos", "@tabla"},
    {"V_TA_UNIDAD", "TablasCodigos", "@tabla"},
    {"VT_CLIENTES", "ClientesProveedores", "1"},
    {"VT_PROVEEDORES", "ClientesProveedores", "0"},
    {"V_TA_Tecnicos", "Tecnicos", ""},
    {"V_TA_VENDEDORES", "Vendedores", ""},
    {"V_MA_ARTICULOS", "Articulos", ""},
    {"VT_MA_ARTICULOS", "Articulos", ""},
}};

}  // namespace

// Maps a Qt key to the numeric codes the handlers compare against: F1 is 112, so F5 is 116 and F12
// is 123; a keypad 3 is 96 + 3 = 99, while the top-row 3 is 51. Keys with no code give 0, which no
// handler matches.
int CodigoTecla(const QKeyEvent& tecla)
{
    const int k = tecla.key();
    const bool teclado = tecla.modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return (teclado ? 96 : 48) + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 65 + (k - Qt::Key_A);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // Asterisk and plus off the keypad have no code, so they reach no key branch.
    case Qt::Key_Asterisk: return teclado ? 106 : 0;
    case Qt::Key_Plus: return teclado ? 107 : 0;
    case Qt::Key_Minus: return teclado ? 109 : 189;
    case Qt::Key_Period: return teclado ? 110 : 190;
    case Qt::Key_Slash: return teclado ? 111 : 191;
    default: return 0;
    }
}

void Lib_FrmCons3::CmdTodos_Click()
{
    // Inverts each row's check box rather than checking them all; rows are counted from 1.
    for (int fila = 1; fila <= ListView1->Count(); ++fila) ListView1->setChecked(fila, !ListView1->Checked(fila));
}

int Lib_FrmCons3::ColumnaCantidad()
{
    // A result of 1 or less is refused with error 380 under the key handler's name; otherwise the
    // sub-item column is one less, so a result of 4 gives column 3.
    const short k = IndiceColumna(kColumnaCantidad);
    if (k <= 1)
        throw rt::RuntimeError(380, QStringLiteral("Valor de propiedad no válido"),
                               QStringLiteral("ListView1_KeyDown"));
    return k - 1;
}

void Lib_FrmCons3::CantidadMas(int fila, double delta)
{
    const int columna = ColumnaCantidad();
    // The cell is read as a number, moved by delta and written back with one decimal. Any increase
    // checks the row. A decrease that reaches zero or less unchecks it and writes zero with two
    // decimals. A decrease that stays above zero leaves the check as it was.
    const double valor = rt::Val(ListView1->SubItem(fila, columna)) + delta;
    ListView1->setSubItem(fila, columna, FormatoCantidad(valor, 1));
    if (delta > 0) {
        ListView1->setChecked(fila, true);
    } else if (valor <= 0) {
        ListView1->setChecked(fila, false);
        ListView1->setSubItem(fila, columna, FormatoCantidad(0, 2));
    }
}

void Lib_FrmCons3::IngresaCantidad(int fila)
{
    const zz::Utilidades util;
    const int columna = ColumnaCantidad();
    const QString texto = ui::InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                       QStringLiteral("Carga de Datos"), ListView1->SubItem(fila, columna));
    // A text that is not one number ("150 50" would be read as 15050) changes nothing; a cancelled or
    // empty box is a zero quantity, and any other text is read whole ("0,5" is half, not the 0 that
    // its leading number gives).
    if (const QString rechazo = rt::typedNumberRefusal(texto); !rechazo.isEmpty()) {
        ui::MsgBox(rechazo, ui::vbCritical, QStringLiteral("Carga de Datos"));
        return;
    }
    // The accepted quantity is written with two decimals and the row is checked, even when the
    // quantity is zero.
    const double cantidad = util.ConvierteADoble(texto);
    ListView1->setSubItem(fila, columna, FormatoCantidad(cantidad, 2));
    ListView1->setChecked(fila, true);
}

bool Lib_FrmCons3::ListView1_KeyDown(int KeyCode, int Shift, const QString& texto)
{
    const int fila = ListView1->SelectedIndex();
    bool manejada = true;
    std::vector<rt::pasos::Paso> pasos;
    // The space on a list with check boxes is the list's own: it toggles the row's check box.
    const bool casilla = KeyCode == 32 && CheckBoxes;
    // Enter accepts whatever the modifiers. The Insert and Delete branches act only with the
    // stated Shift value and only when UsaCantidades is set; other combinations have no text and
    // end up unhandled.
    if (KeyCode == 13) {
        pasos.push_back([this] { CmdAceptar_Click(); });
    } else if (KeyCode == 45 && Shift == 1 && UsaCantidades) {
        pasos.push_back([this, fila] { IngresaCantidad(fila); });
    } else if (KeyCode == 45 && Shift == 0 && UsaCantidades) {
        pasos.push_back([this, fila] { CantidadMas(fila, 1); });
    } else if (KeyCode == 46 && Shift == 0 && UsaCantidades) {
        pasos.push_back([this, fila] { CantidadMas(fila, -1); });
    } else if (!casilla && (KeyCode == 8 || (!texto.isEmpty() && texto.at(0).isPrint()))) {
        // What the key types goes to the box that last had the focus (a keypad digit as the digit,
        // a function key not at all), and that box takes the focus; its change runs the search.
        pasos.push_back([this, KeyCode, texto] {
            // indiceBusqueda_ is the index last recorded by CmbSearch_GotFocus.
            QComboBox* caja = Caja(indiceBusqueda_);
            QString actual = caja->currentText();
            if (KeyCode == 8)
                actual.chop(1);
            else
                actual += texto;
            caja->setEditText(actual);
            caja->setFocus();
        });
    } else {
        manejada = false;
    }
    // A failing step is reported through MuestraError under the name ListView1_KeyDown, and
    // segunRespuesta turns the user's answer into how the steps go on.
    rt::pasos::ejecuta(pasos, [](const rt::RuntimeError& e) {
        return rt::pasos::segunRespuesta(sesion::MuestraError(e, std::nullopt, QStringLiteral("ListView1_KeyDown")));
    });
    // The result tells eventFilter whether the key was consumed; false lets the list handle it
    // itself.
    return manejada;
}

bool Lib_FrmCons3::Form_KeyDown(int KeyCode, int /*Shift*/)
{
    // Only F12 (123) in an article lookup is handled here. It is consumed even with no row
    // selected, in which case nothing is reported.
    if (KeyCode != 123 || !esConsultaArticulos_) return false;
    if (ListView1->SelectedIndex() != 0) ReportaStockFaltante();
    return true;
}

void Lib_FrmCons3::ReportaStockFaltante()
{
    const zz::Utilidades util;
    const int fila = ListView1->SelectedIndex();
    QString ultimo;
    const QString codigo = ValorColumna(fila, QStringLiteral("idarticulo"), ultimo).trimmed();
    QString otro;
    const QString descripcion = ValorColumna(fila, QStringLiteral("Descripcion"), otro).trimmed();
    const int respuesta = ui::MsgBox(QStringLiteral("Desea informar el articulo ") + codigo + QLatin1Char(' ') +
                                         descripcion + rt::CRLF() + QStringLiteral("como un faltante de stock?"),
                                     ui::vbYesNo + ui::vbQuestion, QStringLiteral("Atención!"));
    // Only a Yes answer records the shortage; any other answer leaves the database untouched.
    if (respuesta != ui::vbYes) return;
    db::DB_Dll& base = db::gDB();
    // The session's current user is used, falling back to the database login when the session has
    // none.
    QString usuario = sesion::session().gUsuarioActual;
    if (usuario.isEmpty()) usuario = base.gUsuario;
    const QString texto = QLatin1String("'");
    // The current time, the code formatted to 25 by FormateaCodigo, the description and the user
    // are each passed through SQLValue with a single quote as the delimiter.
    base.EjecutaConsultaSQL(
        QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values(") +
        base.SQLValue(rt::Variant(QDateTime::currentDateTime()), texto) + QLatin1Char(',') +
        base.SQLValue(rt::Variant(util.FormateaCodigo(codigo, 25)), texto) + QLatin1Char(',') +
        base.SQLValue(rt::Variant(descripcion), texto) + QLatin1Char(',') + base.SQLValue(rt::Variant(usuario), texto) +
        QLatin1Char(')'));
}

void Lib_FrmCons3::ListView1_ColumnClick(int columna)
{
    const std::vector<rt::pasos::Paso> pasos{
        [&] {
            // Column numbers here start at 1, while sort keys start at 0. Each click flips the
            // current order, even on a column not sorted before.
            ListView1->setSortKey(columna - 1);
            ListView1->setSortOrder(ListView1->SortOrder() == ctl::ListSortOrder::Ascending
                                        ? ctl::ListSortOrder::Descending
                                        : ctl::ListSortOrder::Ascending);
            ListView1->setSorted(true);
        },
        [&] {
            // Runs as its own step, so a failure in the list sort does not stop it. A header
            // containing "fecha" or "VENCIMIENTO" has its text passed to OrdenarPorFecha as the
            // column to order by.
            const QString encabezado = ListView1->ColumnText(columna - 1);
            if (encabezado.contains(QStringLiteral("fecha"), Qt::CaseInsensitive) ||
                encabezado.contains(QStringLiteral("VENCIMIENTO"), Qt::CaseInsensitive))
                OrdenarPorFecha(encabezado);
        },
    };
    rt::pasos::ejecutaIgnorando(pasos);
}

void Lib_FrmCons3::OrdenarPorFecha(const QString& Cual)
{
    // The statement is restored after the load, so the added order applies to this one load only.
    // A statement that already contains "order" is reloaded unchanged. Example:
    // "FechaHoraFinRomaneo" appends " order by FechaHoraFinRomaneo desc ".
    const QString copia = sql;
    if (!sql.contains(QStringLiteral("order"), Qt::CaseInsensitive)) {
        // The list's own sort is switched off so it does not reorder the rows the database
        // returns.
        ListView1->setSorted(false);
        ListView1->setSortKey(0);
        OrdenarPorLwv = false;
        sql += QStringLiteral(" order by ") + Cual;
        if (Cual.compare(QStringLiteral("fechahorafinromaneo"), Qt::CaseInsensitive) == 0)
            sql += QStringLiteral(" desc ");
    }
    Form_Load();
    sql = copia;
}

void Lib_FrmCons3::CmdNuevo_Click()
{
    // With no match, TablasCodigos is launched with the table name itself. Example: VT_CLIENTES
    // gives ClientesProveedores with "1", and V_TA_RUBROS gives TablasCodigos with "V_TA_RUBROS".
    const QString tabla = tablaConsulta_.trimmed();
    QString programa = QStringLiteral("TablasCodigos");
    QString parametro = tabla;
    for (const ProgramaNuevo& p : kProgramasNuevo) {
        if (tabla.compare(QLatin1String(p.tabla), Qt::CaseInsensitive) == 0) {
            programa = QString::fromLatin1(p.programa);
            parametro = QString::fromLatin1(p.parametro);
            if (parametro == QStringLiteral("@tabla")) parametro = tabla;
            break;
        }
    }
    long proceso = 0;
    QString opcion = QStringLiteral("SHELL:") + programa;
    sesion::MenuExes(opcion, parametro, proceso);
}

}  // namespace lookup
