/*
 * A borderless modal column chooser. Form_Load builds a checkable list from the public input
 * strings and keeps the last entry aside as the key column. The arrow pictures move the current
 * row. CmdAplica_Click writes the checked names, their 1-based positions and the full list order
 * back into the same strings, then adds the key. Cancelar is cleared on load and on apply, and set
 * on any rejection, so callers read it after the window closes.
 */
#include "FrmCampos.h"

#include "platform/VbText.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/MarcaDeFoco.h"
#include "platform/controls/ToolButton.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace grid {

namespace {
// Layout is given in twips and divided by 15 with integer truncation, so 3645 twips becomes 243
// pixels.
constexpr int kTwipsPorPixel = 15;
QRect Twips(int izquierda, int arriba, int ancho, int alto)
{
    return {izquierda / kTwipsPorPixel, arriba / kTwipsPorPixel, ancho / kTwipsPorPixel, alto / kTwipsPorPixel};
}
// Removes every bracket and then trims, so " [Nombre] " becomes "Nombre".
QString SinCorchetes(QString texto) { return rt::Trim(texto.remove(u'[').remove(u']')); }
}  // namespace

FrmCampos::FrmCampos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCampos"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool);
    setStyleSheet(QStringLiteral("FrmCampos { background: white; }"));
    setAutoFillBackground(true);
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);
    setFixedSize(3645 / kTwipsPorPixel, 6420 / kTwipsPorPixel);

    Label1 = new QLabel(QStringLiteral("Seleccionar Columnas"), this);
    Label1->setGeometry(Twips(75, 60, 3360, 390));
    ImgCancelar = new ctl::ToolButton(this);
    ImgCancelar->setText(QStringLiteral("✕"));
    ImgCancelar->setToolTip(QStringLiteral("Cerrar"));
    ImgCancelar->setAutoRaise(true);
    ImgCancelar->setGeometry(Twips(3210, 0, 240, 240));
    LstLista = new QListWidget(this);
    ctl::MarcaElFocoSinFilas(*LstLista);
    LstLista->setGeometry(Twips(120, 600, 3375, 5295));
    ImgSube = new ctl::ToolButton(this);
    ImgSube->setArrowType(Qt::UpArrow);
    ImgSube->setAutoRaise(true);
    ImgSube->setGeometry(Twips(120, 6000, 180, 180));
    ImgBaja = new ctl::ToolButton(this);
    ImgBaja->setArrowType(Qt::DownArrow);
    ImgBaja->setAutoRaise(true);
    ImgBaja->setGeometry(Twips(405, 6000, 180, 180));
    CmdAll = new ctl::CommandButton(QStringLiteral("Todos"), this);
    CmdAll->setGeometry(Twips(720, 5940, 975, 315));
    CmdAplica = new ctl::CommandButton(QStringLiteral("Aplicar"), this);
    CmdAplica->setGeometry(Twips(1800, 5940, 1575, 315));
    // With auto-default off, Enter in the list does not press whichever of these buttons last held
    // the focus.
    for (QPushButton* b : {CmdAll, CmdAplica}) b->setAutoDefault(false);

    connect(ImgCancelar, &QToolButton::clicked, this, &FrmCampos::ImgCancelar_Click);
    connect(ImgSube, &QToolButton::clicked, this, &FrmCampos::ImgSube_Click);
    connect(ImgBaja, &QToolButton::clicked, this, &FrmCampos::ImgBaja_Click);
    connect(CmdAll, &QPushButton::clicked, this, &FrmCampos::CmdAll_Click);
    connect(CmdAplica, &QPushButton::clicked, this, &FrmCampos::CmdAplica_Click);
}

// Every row is user-checkable. A position below 0 or past the end is clamped, so the row is put
// first or last.
void FrmCampos::Inserta(int posicion, const QString& texto, bool marcado)
{
    auto* item = new QListWidgetItem(texto);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    LstLista->insertItem(std::clamp(posicion, 0, LstLista->count()), item);
}

void FrmCampos::Form_Load()
{
    Cancelar = false;
    LstLista->clear();
    int posicion = 0;

    // Chosen columns, comma form: as many as gOrdinalSel counts, in the chosen order, checked.
    QString R = gCamposSel;
    // Comma form, for example gCamposSel "[A], [B], [K]" with gOrdinalSel "1|2|". The first pass
    // inserts A and leaves sel " [B], [K]" and ord "2|". The second pass inserts B and empties
    // ord, so the loop stops.
    if (!rt::Trim(gCamposSel).isEmpty()) {
        QString sel = gCamposSel;
        QString ord = gOrdinalSel;
        while (!rt::Trim(ord).isEmpty()) {
            const long coma = rt::InStr(sel, QStringLiteral(","));
            Inserta(posicion++, SinCorchetes(coma > 0 ? rt::Left(sel, coma - 1) : sel), true);
            const long barra = rt::InStr(ord, QStringLiteral("|"));
            ord = barra > 0 ? rt::Mid(ord, barra + 1) : QString();
            sel = coma > 0 ? rt::Mid(sel, coma + 1) : QString();
        }
        // R keeps what the loop did not consume, " [K]" in the example, so the key column is
        // listed again below as the last row.
        R = sel;
    }
    // "|" form.
    if (rt::Trim(gOrdinalSel).isEmpty() && !rt::Trim(gCamposSel).isEmpty()) {
        const QStringList partes = gCamposSel.split(u'|');
        for (int i = 0; i + 1 < partes.size(); ++i) Inserta(posicion++, SinCorchetes(partes[i]), true);
    }
    // The other columns, unchecked, in statement order; the key column last.
    for (const QString& E : gCampos.split(u'|', Qt::SkipEmptyParts))
        if (!gCamposSel.contains(E) || rt::Trim(E) == rt::Trim(R)) Inserta(LstLista->count(), SinCorchetes(E), false);
    // Extra names are checked only when there are at least two comma parts. Each part is compared
    // exactly with the trimmed row text.
    if (!gCamposCheck.isEmpty()) {
        const QStringList partes = SinCorchetes(gCamposCheck).split(u',');
        if (partes.size() >= 2)
            for (int i = 0; i < LstLista->count(); ++i)
                for (const QString& parte : partes)
                    if (rt::Trim(LstLista->item(i)->text()) == parte) LstLista->item(i)->setCheckState(Qt::Checked);
    }
    // gCampos is emptied, so it must be set again before the next showing.
    gCampos.clear();
    // The last row is the key column. It is taken out of the list so it cannot be unchecked or
    // moved, and apply adds it back.
    if (LstLista->count() > 0) {
        CampoClave = LstLista->item(LstLista->count() - 1)->text();
        delete LstLista->takeItem(LstLista->count() - 1);
    }
}

// Rows are walked with a 1-based k. With rows A, B and C, where A and C are checked, and key K:
// gCamposSel becomes "[A], [C], [K]" and gOrdinalSel becomes "1|3|".
void FrmCampos::CmdAplica_Click()
{
    Cancelar = false;
    gCamposSel.clear();
    gOrdinalSel.clear();
    for (int k = 1; k <= LstLista->count(); ++k) {
        const QListWidgetItem* item = LstLista->item(k - 1);
        if (item->checkState() == Qt::Checked) {
            gCamposSel += (gCamposSel.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + item->text() + u']';
            gOrdinalSel += (gOrdinalSel.isEmpty() ? QString() : QStringLiteral("|")) + QString::number(k);
        }
        gCamposOrden += (gCamposOrden.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + item->text() + u']';
    }
    // The key joins the selection only when something was checked. An empty selection stays empty.
    if (!rt::Trim(gCamposSel).isEmpty()) gCamposSel += QStringLiteral(", [") + CampoClave + u']';
    gCamposOrden += (gCamposOrden.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + CampoClave + u']';
    // Every ordinal ends in "|", which is the form Form_Load reads back.
    if (!gOrdinalSel.isEmpty()) gOrdinalSel += u'|';
    accept();
}

// Checks every row and applies at once, which closes the window.
void FrmCampos::CmdAll_Click()
{
    for (int i = 0; i < LstLista->count(); ++i) LstLista->item(i)->setCheckState(Qt::Checked);
    CmdAplica_Click();
}

void FrmCampos::Mueve(int desde, int hasta)
{
    // Only the text moves: the moved entry ends unchecked.
    const QString texto = LstLista->item(desde)->text();
    delete LstLista->takeItem(desde);
    Inserta(hasta, texto, false);
    // The current row follows the moved entry, so repeated clicks keep moving the same column.
    LstLista->setCurrentRow(hasta);
}

void FrmCampos::ImgSube_Click()
{
    const int p = LstLista->currentRow();
    // Nothing moves at the top, or when there is no current row (-1).
    if (p > 0) Mueve(p, p - 1);
}

void FrmCampos::ImgBaja_Click()
{
    const int p = LstLista->currentRow();
    if (p >= 0 && p + 1 < LstLista->count()) Mueve(p, p + 1);
}

void FrmCampos::ImgCancelar_Click() { reject(); }

// Cancelar is set before the dialog closes, so it is already true when exec returns.
void FrmCampos::reject()
{
    Cancelar = true;
    QDialog::reject();
}

}  // namespace grid
