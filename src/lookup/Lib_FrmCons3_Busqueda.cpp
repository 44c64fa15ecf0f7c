// The search bar of the lookup list window: typing moves the selection, F5 narrows the statement.
#include "lookup/Lib_FrmCons3.h"

#include "db/DB_Dll.h"
#include "platform/Pasos.h"
#include "platform/controls/ListView.h"
#include "platform/maker/Utilidades.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>

namespace lookup {
namespace {

bool Contiene(const QString& texto, const QString& buscado) { return texto.contains(buscado, Qt::CaseInsensitive); }

// The column as the statement's select list names it, with the table (and owner) before it when the
// list names it so ("dbo.MA_CUENTAS.CODIGO" for the field CODIGO). In a statement that joins two tables
// with a column of that name, the bare name is ambiguous and the narrowed statement would fail.
// Empty when the list names the field without a table, or not at all.
QString CampoCalificado(const QString& sentencia, const QString& campo)
{
    const qsizetype inicio = sentencia.indexOf(QStringLiteral("select"), 0, Qt::CaseInsensitive);
    const qsizetype desde = sentencia.indexOf(QStringLiteral(" from "), 0, Qt::CaseInsensitive);
    if (inicio < 0 || desde < 0 || campo.isEmpty()) return {};
    const QString lista = sentencia.mid(inicio + 6, desde - inicio - 6);
    // One item of the list: qualifier parts of letters, digits, "_" or bracketed names, then the field.
    static const QRegularExpression kCalificado(
        QStringLiteral(R"((?:^|[\s,])((?:(?:\w+|\[[^\]]+\])\.)+)(\w+|\[[^\]]+\])(?=\s*(?:,|$)))"));
    for (auto it = kCalificado.globalMatch(lista); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString nombre = m.captured(2);
        if (nombre.startsWith(u'[')) nombre = nombre.mid(1, nombre.size() - 2);
        if (nombre.compare(campo, Qt::CaseInsensitive) == 0) return m.captured(1) + m.captured(2);
    }
    return {};
}

}  // namespace

long Lib_FrmCons3::Busqueda(int Clave, const QString& QueValor)
{
    const int columna = Clave < 1 ? 0 : Clave;
    const QString valor = QueValor.trimmed();
    const int filas = ListView1->Count();
    for (int fila = 1; fila <= filas; ++fila) {
        const QString celda = columna == 0 ? ListView1->Text(fila) : ListView1->SubItem(fila, columna);
        if (celda.trimmed().startsWith(valor, Qt::CaseInsensitive)) return fila;
    }
    return 0;
}

void Lib_FrmCons3::CmbSearch_GotFocus(int Index)
{
    indiceBusqueda_ = Index;
    if (QComboBox* caja = CmbSearch[static_cast<size_t>(Index)])
        caja->setStyleSheet(QStringLiteral("QComboBox { background-color: rgb(0, 255, 255); }"));
}

void Lib_FrmCons3::CmbSearch_LostFocus(int Index)
{
    if (QComboBox* caja = CmbSearch[static_cast<size_t>(Index)])
        caja->setStyleSheet(QStringLiteral("QComboBox { background-color: white; }"));
}

void Lib_FrmCons3::CmbSearch_Change(int Index)
{
    try {
        const long fila = Busqueda(Index, Caja(Index)->currentText().trimmed());
        if (fila != 0) {
            // The row comes into view where the list stands sideways: the box being typed in stays
            // over its column.
            QScrollBar& lado = *ListView1->horizontalScrollBar();
            const int antes = lado.value();
            ListView1->SelectItem(static_cast<int>(fila));
            ListView1->EnsureVisible(static_cast<int>(fila));
            lado.setValue(antes);
        }
    } catch (const rt::RuntimeError&) {
        // passed over: the selection stays
    }
}

bool Lib_FrmCons3::CmbSearch_KeyDown(int Index, int KeyCode)
{
    switch (KeyCode) {
    case 116:  // F5
        try {
            NuevaSentenciaF5(Index);
        } catch (const rt::RuntimeError&) {
            // passed over as every step of the key handling
        }
        return true;
    case 40:
    case 38:
    case 34:
    case 33:
        ListView1_KeyDown(KeyCode, 0);
        ListView1->setFocus();
        return true;
    default: return false;
    }
}

void Lib_FrmCons3::NuevaSentenciaF5(int Index)
{
    const zz::Utilidades util;
    QComboBox* caja = Caja(Index);
    // The statement as it stands now, so a search after a date sort starts from the restored one.
    sqlSinOrden_ = sql;
    sqlOrden_.clear();
    QString prefijo;
    if (Contiene(sql, QStringLiteral("order"))) {
        const qsizetype orden = sql.indexOf(QStringLiteral("order by"), 0, Qt::CaseInsensitive);
        if (orden >= 0) {
            sqlOrden_ = sql.mid(orden);
            sqlSinOrden_ = sql.left(orden);
        }
    }
    const qsizetype grupo = sql.indexOf(QStringLiteral("group by"), 0, Qt::CaseInsensitive);
    if (grupo >= 0) {
        if (!sql.mid(grupo).trimmed().isEmpty()) sqlOrden_ = sql.mid(grupo);
        sqlSinOrden_ = sql.left(grupo);
    }
    if (Contiene(sqlSinOrden_, QStringLiteral("stk_ma_articulos."))) prefijo = QStringLiteral("stk_ma_articulos.");
    if (Contiene(sqlSinOrden_, QStringLiteral("v_ma_articulos."))) prefijo = QStringLiteral("v_ma_articulos.");
    const QString union_ = Contiene(sql, QStringLiteral("where")) ? QStringLiteral(" and ") : QStringLiteral(" where ");
    QString campo = caja->property("DataField").toString();
    if (prefijo.isEmpty()) {
        const QString calificado = CampoCalificado(sqlSinOrden_, campo);
        if (!calificado.isEmpty()) campo = calificado;
    }
    // The typed text becomes one literal (quotes doubled); the wildcards are the search's own.
    QString patron;
    if (CfgUsaConsultaLIKE) {
        QString texto = caja->currentText();
        texto.replace(QLatin1Char(' '), QLatin1Char('%'));
        patron = QLatin1Char('%') + texto + QLatin1Char('%');
    } else {
        const QString texto = util.ReemplazaTexto(caja->currentText(), QStringLiteral("*"), QStringLiteral("%"));
        caja->setEditText(texto);
        patron = texto + QLatin1Char('%');
    }
    sql = sqlSinOrden_ + union_ + prefijo + campo + QStringLiteral(" like ") +
          db::gDB().SQLValue(rt::Variant(patron), QStringLiteral("'")) + QLatin1Char(' ') + sqlOrden_;
    caja->setEditText(QString());
    sqlSinOrden_ = sql;
    Form_Load();
}

void Lib_FrmCons3::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!CmbSearch.empty() && CmbSearch.front()) CmbSearch.front()->setFocus();
}

void Lib_FrmCons3::CmdNueva_Click()
{
    const std::vector<rt::pasos::Paso> pasos{
        [&] { sql = sqlInicial_; },
        [&] { Form_Load(); },
        [&] { Caja(0)->setFocus(); },
    };
    rt::pasos::ejecutaIgnorando(pasos);
}

bool Lib_FrmCons3::eventFilter(QObject* objeto, QEvent* evento)
{
    // The box a line edit belongs to, or the box itself.
    QComboBox* caja = qobject_cast<QComboBox*>(objeto);
    if (!caja && objeto->parent()) caja = qobject_cast<QComboBox*>(objeto->parent());
    const int indice = caja ? caja->property("Index").toInt() : -1;
    // The keyboard reaches the box itself (it forwards to its line edit without a filter in the way);
    // code and tests may address the line edit directly. Both are the search box.
    const bool esCaja = caja && (objeto == caja || objeto == caja->lineEdit());
    // The header laid out again (the list resized, its vertical bar come or gone): the row with it.
    if (objeto == ListView1->header() && (evento->type() == QEvent::Resize || evento->type() == QEvent::Move))
        AlineaCajas();

    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const int codigo = CodigoTecla(*tecla);
        const int shift = static_cast<int>((tecla->modifiers() & Qt::ShiftModifier) ? 1 : 0) |
                          static_cast<int>((tecla->modifiers() & Qt::ControlModifier) ? 2 : 0) |
                          static_cast<int>((tecla->modifiers() & Qt::AltModifier) ? 4 : 0);
        // The window sees keys before its controls.
        if (Form_KeyDown(codigo, shift)) return true;
        if (objeto == ListView1) return ListView1_KeyDown(codigo, shift, tecla->text());
        if (esCaja) return CmbSearch_KeyDown(indice, codigo);
        return false;
    }
    case QEvent::FocusIn:
        if (esCaja) {
            CmbSearch_GotFocus(indice);
            MuestraCaja(*caja);
        }
        return false;
    case QEvent::FocusOut:
        if (esCaja) CmbSearch_LostFocus(indice);
        return false;
    default: return QDialog::eventFilter(objeto, evento);
    }
}

}  // namespace lookup
