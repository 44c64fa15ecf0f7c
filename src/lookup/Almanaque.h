#pragma once
// The month grid of the code-lookup calendar: 42 cells (6 rows of 7, Sunday first), the Spanish
// month names and the length of a month, apart from the widgets that show them.
#include <QString>
#include <array>

namespace lookup {

inline constexpr long kColorNegro = 0;
inline constexpr long kColorAzul = 16711680;  // blue: 0xFF0000 with red in the lowest byte
inline constexpr long kColorRojo = 255;

struct CeldaAlmanaque {
    QString caption = QStringLiteral(".");
    bool habilitada = false;
    long color = kColorNegro;
};
using Almanaque = std::array<CeldaAlmanaque, 42>;

// The name of month 1 to 12 ("Enero" ... "Diciembre"); "" for any other number.
QString NombreMes(int Nromes);
// The number of a month name (any letter case); 0 for any other text.
int Nromes(const QString& NombreMes);
// Days of the month; 0 for a month outside 1 to 12.
int CantidadDeDiasDelmes(int Mes, int año);
// The cells of a month: "." disabled and black outside it; day numbers blue, Saturdays and Sundays red.
Almanaque ArmaAlmanaque(int Mes, int año);

}  // namespace lookup
