/*
 * Converts month numbers to Spanish names and back, and lays a month out on a fixed 42-cell grid.
 * NombreMes and Nromes share one name table, so a name maps back to its own number. The day count
 * and the grid both build a QDate for the first of the month. An invalid date gives 0 days, or a
 * grid left at its default cells.
 */
#include "Almanaque.h"

#include <QDate>

namespace lookup {

namespace {

const std::array<const char*, 12> kMeses{"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                         "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

}  // namespace

QString NombreMes(int numero)
{
    if (numero < 1 || numero > 12) return {};
    return QString::fromLatin1(kMeses[static_cast<std::size_t>(numero - 1)]);
}

int Nromes(const QString& nombre)
{
    const QString buscado = nombre.trimmed();
    for (std::size_t i = 0; i < kMeses.size(); ++i)
        if (buscado.compare(QLatin1String(kMeses[i]), Qt::CaseInsensitive) == 0) return static_cast<int>(i) + 1;
    return 0;
}

int CantidadDeDiasDelmes(int Mes, int año)
{
    const QDate primero(año, Mes, 1);
    return primero.isValid() ? primero.daysInMonth() : 0;
}

Almanaque ArmaAlmanaque(int Mes, int año)
{
    Almanaque celdas{};
    const QDate primero(año, Mes, 1);
    if (!primero.isValid()) return celdas;
    // Sunday is 7 and 7 % 7 is 0, so a month starting on Sunday has no blanks, while one starting
    // on Wednesday (3) leaves cells 0 to 2 as ".". The last index is at most 6 + 31 - 1 = 36,
    // inside the 42 cells.
    const int blancos = primero.dayOfWeek() % 7;  // Qt: Monday 1 ... Sunday 7; the grid starts on Sunday
    const int dias = primero.daysInMonth();
    for (int i = 0; i < dias; ++i) {
        CeldaAlmanaque& celda = celdas[static_cast<std::size_t>(blancos) + static_cast<std::size_t>(i)];
        const int diaSemana = QDate(año, Mes, i + 1).dayOfWeek();
        celda.caption = QString::number(i + 1);
        celda.habilitada = true;
        // Qt numbers Saturday 6 and Sunday 7, so only those two days get kColorRojo.
        celda.color = diaSemana >= 6 ? kColorRojo : kColorAzul;
    }
    return celdas;
}

}  // namespace lookup
