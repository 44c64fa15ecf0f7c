// The code-lookup calendar: month grids of 42 cells, names and lengths of months, the control's
// calendar driven offscreen, and the date mask of its text box.
#include "ConsultaFixture.h"
#include "lookup/Almanaque.h"
#include "lookup/BusquedaCodigo.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using namespace lookup;

// Checks the calendar helpers directly: the 42-cell month grid, month lengths and names, and the
// date mask applied to a ten-character text. It then drives a BusquedaCodigo control shown
// offscreen through its month combo, day cells and text box. In the grid, cells before day 1 and
// after the last day show a dot, are disabled and are black. Day cells are enabled and blue, or
// red on weekends. Week columns start on Sunday, so a month starting on a Sunday fills cell 0.
// Each CasoMes gives a month's expected first cell, its length and its red days.
struct CasoMes {
    int mes, año;
    int primeraCelda, dias;
    std::vector<int> rojos;  // weekend days of the month
};

TEST(Almanaque, MesesEnLaGrillaDe42Celdas)
{
    const std::vector<CasoMes> casos{
        {3, 2024, 5, 31, {2, 3, 9, 10, 16, 17, 23, 24, 30, 31}},  // starts on a Friday, uses the sixth row
        {2, 2024, 4, 29, {3, 4, 10, 11, 17, 18, 24, 25}},         // leap February
        {2, 2023, 3, 28, {4, 5, 11, 12, 18, 19, 25, 26}},
        {9, 2024, 0, 30, {1, 7, 8, 14, 15, 21, 22, 28, 29}},  // starts on a Sunday
        {12, 2024, 0, 31, {1, 7, 8, 14, 15, 21, 22, 28, 29}},
    };
    for (const CasoMes& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.mes).arg(c.año).toStdString());
        EXPECT_EQ(CantidadDeDiasDelmes(c.mes, c.año), c.dias);
        const Almanaque celdas = ArmaAlmanaque(c.mes, c.año);
        for (int i = 0; i < 42; ++i) {
            const CeldaAlmanaque& celda = celdas[static_cast<std::size_t>(i)];
            // Maps a cell to its day. In March 2024, with first cell 5, cell 19 gives 19 - 5 + 1 =
            // 15.
            const int dia = i - c.primeraCelda + 1;
            if (dia < 1 || dia > c.dias) {
                EXPECT_EQ(celda.caption, QStringLiteral("."));
                EXPECT_FALSE(celda.habilitada);
                EXPECT_EQ(celda.color, kColorNegro);
                continue;
            }
            EXPECT_EQ(celda.caption, QString::number(dia));
            EXPECT_TRUE(celda.habilitada);
            const bool finDeSemana = std::find(c.rojos.begin(), c.rojos.end(), dia) != c.rojos.end();
            EXPECT_EQ(celda.color, finDeSemana ? kColorRojo : kColorAzul) << dia;
        }
    }
}

TEST(Almanaque, NombresDeMeses)
{
    EXPECT_EQ(NombreMes(1), QStringLiteral("Enero"));
    EXPECT_EQ(NombreMes(9), QStringLiteral("Septiembre"));
    // Month numbers outside 1 to 12 give an empty name.
    EXPECT_EQ(NombreMes(13), QString());
    EXPECT_EQ(NombreMes(0), QString());
    // The name is matched without regard to case, and an unknown name gives 0.
    EXPECT_EQ(Nromes(QStringLiteral("marzo")), 3);
    EXPECT_EQ(Nromes(QStringLiteral("Diciembre")), 12);
    EXPECT_EQ(Nromes(QStringLiteral("Marzito")), 0);
}

TEST(MascaraFecha, DigitosRetrocesoEnterYOtrasTeclas)
{
    QString texto = QStringLiteral("  /  /    ");
    int caret = 0;
    // Each digit is written at the caret, which steps over the slashes, so eight digits fill the
    // mask.
    for (const char d : QByteArray("15032024")) {
        int tecla = d;
        MascaraFecha(texto, caret, 50, tecla);
        // The mask clears each key it handles.
        EXPECT_EQ(tecla, 0);
    }
    EXPECT_EQ(texto, QStringLiteral("15/03/2024"));

    // A letter is rejected and the text stays the same.
    int letra = 'x';
    MascaraFecha(texto, caret, 50, letra);
    EXPECT_EQ(texto, QStringLiteral("15/03/2024"));

    // Enter keeps a valid date but empties an impossible one such as 31 February.
    int enter = 13;
    MascaraFecha(texto, caret, 50, enter);
    EXPECT_EQ(texto, QStringLiteral("15/03/2024"));
    QString invalida = QStringLiteral("31/02/2024");
    enter = 13;
    MascaraFecha(invalida, caret, 50, enter);
    EXPECT_TRUE(invalida.isEmpty());

    // Backspace at the first character of the month blanks the day's second digit, past the slash.
    QString borrar = QStringLiteral("15/03/2024");
    int posicion = 3;
    int retroceso = 8;
    MascaraFecha(borrar, posicion, 50, retroceso);
    EXPECT_EQ(borrar, QStringLiteral("1 /03/2024"));
    EXPECT_EQ(posicion, 1);

    // A short text is worked as ten characters.
    QString corto = QStringLiteral("1");
    // The caret starts at 0, so the '2' replaces the existing '1', and the caret ends at 2.
    int alFinal = 0;
    int dos = '2';
    MascaraFecha(corto, alFinal, 50, dos);
    EXPECT_EQ(corto.toStdString(), "2 /  /    ");
    EXPECT_EQ(alFinal, 2);
}

class CalendarioControl : public consultatest::ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        control = std::make_unique<BusquedaCodigo>();
        // The search wait is set to zero. The control is shown so that the visibility checks have
        // meaning.
        control->setEsperaBusqueda(0);
        control->setConnString(base.connectionString());
        control->show();
    }
    void TearDown() override
    {
        // The control is destroyed before the base fixture tears down, so it never outlives what
        // the base set up.
        control.reset();
        ConBase::TearDown();
    }
    // Returns the index of the checked day cell, or -1 when none is checked.
    int seleccionada() const
    {
        for (int i = 0; i < 42; ++i)
            if (control->OptDia[static_cast<std::size_t>(i)]->isChecked()) return i;
        return -1;
    }
    std::unique_ptr<BusquedaCodigo> control;
};

TEST_F(CalendarioControl, FechaConBuscarMuestraSuMesYSeleccionaElDia)
{
    control->Buscar = QStringLiteral("15/03/2024");
    // In date mode the calendar replaces the result list, and the control takes the calendar's
    // size.
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("FECHA")));
    EXPECT_TRUE(control->Calendar->isVisible());
    EXPECT_FALSE(control->LstBusqueda->isVisible());
    EXPECT_EQ(control->width(), control->Calendar->width());
    EXPECT_EQ(control->height(), control->TxtBusqueda->height() + control->Calendar->height());
    EXPECT_EQ(control->CmbMes->currentText(), QStringLiteral("Marzo"));
    EXPECT_EQ(control->CmbAño->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(control->CmbMes->count(), 12);
    // The year combo holds 120 years.
    EXPECT_EQ(control->CmbAño->count(), 120);
    EXPECT_EQ(seleccionada(), 19);  // the 15th: five blank cells, then day 1 in cell 5
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(control->IndCaption(QStringLiteral("15")), 19);
    // A caption that is not in the grid gives 0.
    EXPECT_EQ(control->IndCaption(QStringLiteral("40")), 0);
    // Cell 0 precedes 1 March 2024, which falls in cell 5, so it is disabled.
    EXPECT_FALSE(control->OptDia[0]->isEnabled());

    // Another month: rebuilt with no cell selected, the text kept.
    control->CmbMes->setCurrentIndex(1);
    // setCurrentIndex does not emit activated in Qt, so the signal is raised by hand, as a user's
    // choice would raise it.
    emit control->CmbMes->activated(1);
    EXPECT_EQ(seleccionada(), -1);
    EXPECT_EQ(control->OptDia[4]->text(), QStringLiteral("1"));  // February 2024 starts on a Thursday
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("15/03/2024"));

    // A click writes the day; selecting from the program never writes.
    control->OptDia[32]->click();
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("29/02/2024"));
    EXPECT_EQ(seleccionada(), 32);
    control->Seleccionar(10, false);
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("29/02/2024"));

    // A double click hands the date over and hides the calendar.
    QSignalSpy evento(control.get(), &BusquedaCodigo::CodigoObtenido);
    // Cell 8 of February 2024 is 8 - 4 + 1 = 5, the fifth day.
    QTest::mouseDClick(control->OptDia[8], Qt::LeftButton);
    ASSERT_GE(evento.count(), 1);
    EXPECT_EQ(control->codigo, QStringLiteral("05/02/2024"));
    EXPECT_FALSE(control->Calendar->isVisible());
}

TEST_F(CalendarioControl, FechaIncompletaDejaLaGrillaEnElMesDeHoy)
{
    // The single-digit month is not a full date, so the grid falls back to today's month and
    // selects today.
    control->Buscar = QStringLiteral("15/3/2024");
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("Fecha")));
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("15/3/2024"));
    EXPECT_EQ(control->CmbMes->currentText(), NombreMes(QDate::currentDate().month()));
    EXPECT_EQ(control->OptDia[static_cast<std::size_t>(seleccionada())]->text(),
              QString::number(QDate::currentDate().day()));
    // Typing in date mode goes through the mask.
    control->TxtBusqueda->setText(QStringLiteral("  /  /    "));
    control->TxtBusqueda->setCursorPosition(0);
    // The letter is dropped by the mask, and the remaining digits fill the date.
    QTest::keyClicks(control->TxtBusqueda, QStringLiteral("0107a2025"));
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("01/07/2025"));
    // The month combo follows the date typed in the box.
    EXPECT_EQ(control->CmbMes->currentText(), QStringLiteral("Julio"));
    QTest::keyClick(control->TxtBusqueda, Qt::Key_Return);
    // Return hands the typed date over as the code.
    EXPECT_EQ(control->codigo, QStringLiteral("01/07/2025"));
}

}  // namespace
