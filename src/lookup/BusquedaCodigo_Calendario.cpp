// The code-lookup control's month calendar for date fields.
#include "Almanaque.h"
#include "BusquedaCodigo.h"

#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "session/Twips.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace lookup {

namespace {

// All geometry here is given in twips and converted to pixels at the screen's logical DPI.
int px(int twips) { return sesion::TwipsAPixeles(twips, sesion::DpiLogicoPantalla()); }

// Red is the low byte of the long, green the next and blue the third, so 0x00FF00 gives
// rgb(0,255,0).
QString colorCss(long color)
{
    const int rojo = static_cast<int>(color & 0xFF), verde = static_cast<int>((color >> 8) & 0xFF),
              azul = static_cast<int>((color >> 16) & 0xFF);
    return QStringLiteral("color: rgb(%1,%2,%3); font-weight: bold;").arg(rojo).arg(verde).arg(azul);
}

}  // namespace

void BusquedaCodigo::construyeCalendario()
{
    Calendar = new QFrame(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setGeometry(0, px(240), px(2775), px(3255));
    CmbMes = new QComboBox(Calendar);
    CmbMes->setObjectName(QStringLiteral("CmbMes"));
    CmbMes->setGeometry(px(120), px(240), px(1335), px(315));
    CmbAño = new QComboBox(Calendar);
    CmbAño->setObjectName(QStringLiteral("CmbAño"));
    CmbAño->setGeometry(px(1680), px(240), px(975), px(315));
    // Although "L" is listed first, "D" is placed at 240 twips, inside grid column 0 (120 to 480),
    // and "L" in column 1. The header order across the grid is therefore D, L, Ma, Mi, J, V, S.
    const std::array<const char*, 7> iniciales{"L", "Ma", "Mi", "J", "V", "S", "D"};
    const std::array<int, 7> izquierdas{600, 960, 1320, 1680, 2040, 2400, 240};
    for (std::size_t i = 0; i < LblDesc.size(); ++i) {
        LblDesc[i] = new QLabel(QLatin1String(iniciales[i]), Calendar);
        LblDesc[i]->move(px(izquierdas[i]), px(720));
    }
    grupoDias_ = new QButtonGroup(this);
    QFont fuente(QStringLiteral("Arial"));
    fuente.setPointSizeF(8.25);
    fuente.setBold(true);
    // The grid is six rows of seven. Cell i sits in column i % 7 and row i / 7, so cell 9 is at
    // left 840 and top 1320 twips.
    for (int i = 0; i < 42; ++i) {
        auto* dia = new QToolButton(Calendar);
        dia->setObjectName(QStringLiteral("OptDia%1").arg(i));
        dia->setCheckable(true);
        dia->setFont(fuente);
        dia->setText(QStringLiteral("."));
        dia->setEnabled(false);
        dia->setGeometry(px(120 + 360 * (i % 7)), px(960 + 360 * (i / 7)), px(360), px(360));
        // The group id equals the cell index. The group is exclusive, so checking a cell unchecks
        // the previous one.
        grupoDias_->addButton(dia, i);
        OptDia[static_cast<std::size_t>(i)] = dia;
        connect(dia, &QToolButton::clicked, this, [this, i] { OptDia_Click(i); });
    }
    // Only the user's choice rebuilds the grid; the control's own settings of the boxes do not.
    connect(CmbMes, &QComboBox::activated, this, [this] { CmbMesAño_Click(); });
    connect(CmbAño, &QComboBox::activated, this, [this] { CmbMesAño_Click(); });
}

void BusquedaCodigo::pintaCelda(int indice, long color)
{
    QToolButton* celda = OptDia[static_cast<std::size_t>(indice)];
    // The color is kept as a property too, because Seleccionar reads it back to swap red and blue.
    celda->setProperty("ForeColor", static_cast<qlonglong>(color));
    celda->setStyleSheet(colorCss(color));
}

void BusquedaCodigo::CargarCalendario()
{
    const QDate hoy = QDate::currentDate();
    cargandoCalendario_ = true;
    rt::pasos::ejecutaIgnorando({
        [&] {
            Calendar->show();
            LstBusqueda->hide();
        },
        [&] {
            TxtBusqueda->setMaxLength(10);
            if (TxtBusqueda->text() != Buscar) TxtBusqueda->setText(Buscar);
            const int largo = static_cast<int>(TxtBusqueda->text().size());
            // The cursor returns to selStartInicial_, clamped to the text length: a five-character
            // text with a start of 8 puts it at 5.
            TxtBusqueda->setCursorPosition(largo < selStartInicial_ ? largo : static_cast<int>(selStartInicial_));
        },
        [&] {
            // Two or more months mean the boxes were filled on an earlier call, so today's grid is
            // built only the first time.
            if (CmbMes->count() >= 2) return;
            CargarMesAño();
            ArmarAlmanaque(hoy.month(), hoy.year());
            Seleccionar(IndCaption(QString::number(hoy.day())), false);
            CmbMes->setCurrentText(NombreMes(hoy.month()));
            CmbAño->setCurrentText(QString::number(hoy.year()));
        },
        [&] {
            const auto fecha = rt::FechaDeTexto(Buscar);
            // Only a parsable date that is exactly ten characters long once trimmed moves the
            // calendar; otherwise the grid stays as it is.
            if (!fecha || Buscar.trimmed().size() != 10) return;
            const QDate dia = fecha->date();
            ArmarAlmanaque(dia.month(), dia.year());
            // The text is rewritten as dd/MM/yyyy, the same form fechaDeCelda gives a clicked
            // cell.
            TxtBusqueda->setText(dia.toString(QStringLiteral("dd/MM/yyyy")));
            Seleccionar(IndCaption(QString::number(dia.day())), false);
            CmbMes->setCurrentText(NombreMes(dia.month()));
            CmbAño->setCurrentText(QString::number(dia.year()));
        },
        [&] { TxtBusqueda->setFocus(); },
    });
    cargandoCalendario_ = false;
}

void BusquedaCodigo::CargarMesAño()
{
    const QDate hoy = QDate::currentDate();
    for (int mes = 1; mes <= 12; ++mes) CmbMes->addItem(NombreMes(mes));
    CmbMes->setCurrentText(NombreMes(hoy.month()));
    // This adds 120 years. A year outside them matches no item, so setCurrentText leaves the
    // selection as it was.
    for (int año = 1930; año <= 2049; ++año) CmbAño->addItem(QString::number(año));
    CmbAño->setCurrentText(QString::number(hoy.year()));
}

void BusquedaCodigo::ArmarAlmanaque(const rt::Variant& Mes, const rt::Variant& año)
{
    rt::pasos::ejecutaIgnorando({[&] {
        const Almanaque celdas = ArmaAlmanaque(static_cast<int>(Mes.toLong()), static_cast<int>(año.toLong()));
        calendarioListo_ = false;
        // Exclusivity is lifted so that every cell, the checked one included, can be unchecked.
        // While calendarioListo_ is false, OptDia_Click returns early.
        grupoDias_->setExclusive(false);
        // Cells are indexed straight into OptDia, so the Almanaque must not yield more than 42.
        for (std::size_t i = 0; i < celdas.size(); ++i) {
            OptDia[i]->setText(celdas[i].caption);
            OptDia[i]->setEnabled(celdas[i].habilitada);
            pintaCelda(static_cast<int>(i), celdas[i].color);
            OptDia[i]->setChecked(false);
        }
        grupoDias_->setExclusive(true);
        calendarioListo_ = true;
    }});
}

void BusquedaCodigo::Seleccionar(int DIA, bool Asignar)
{
    // Placeholder "." cells are reset to black before the chosen cell is handled.
    for (std::size_t i = 0; i < OptDia.size(); ++i)
        if (OptDia[i]->text() == u".") pintaCelda(static_cast<int>(i), kColorNegro);
    // DIA is a cell index, not a day number; at() throws std::out_of_range for an index past the
    // array.
    QToolButton* celda = OptDia.at(static_cast<std::size_t>(DIA));
    // With Asignar set, a red cell turns blue and a blue one turns red; other colors are left
    // alone.
    if (Asignar) {
        const long color = celda->property("ForeColor").toLongLong();
        if (color == kColorRojo)
            pintaCelda(DIA, kColorAzul);
        else if (color == kColorAzul)
            pintaCelda(DIA, kColorRojo);
    }
    calendarioListo_ = false;
    celda->setChecked(true);
    calendarioListo_ = true;
}

QString BusquedaCodigo::fechaDeCelda(int indice) const
{
    const QString dia = OptDia.at(static_cast<std::size_t>(indice))->text().trimmed();
    // Day and month are zero-padded to two digits: caption "7" with Nromes giving 3 yields
    // "07/03/" followed by the year box's text.
    return dia.rightJustified(2, u'0') + u'/' +
           QString::number(Nromes(CmbMes->currentText().trimmed())).rightJustified(2, u'0') + u'/' +
           CmbAño->currentText().trimmed();
}

void BusquedaCodigo::OptDia_Click(int indice)
{
    if (!calendarioListo_) return;
    TxtBusqueda->setText(fechaDeCelda(indice));
    Seleccionar(IndCaption(OptDia.at(static_cast<std::size_t>(indice))->text()), false);
}

void BusquedaCodigo::OptDia_DblClick(int indice)
{
    // A disabled cell ignores the double click; an enabled one writes its date and calls
    // ObtieneCodigo(false).
    if (!OptDia.at(static_cast<std::size_t>(indice))->isEnabled()) return;
    TxtBusqueda->setText(fechaDeCelda(indice));
    ObtieneCodigo(false);
}

// The year reaches ArmarAlmanaque as text and is converted with toLong there.
void BusquedaCodigo::CmbMesAño_Click() { ArmarAlmanaque(Nromes(CmbMes->currentText()), CmbAño->currentText()); }

}  // namespace lookup
