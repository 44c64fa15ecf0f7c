#pragma once
// Statement text seen as names and keywords outside string literals and the literals themselves.
// Table-name markers and restricted-view names are statement structure, so they are looked for and
// replaced only outside literals: a quoted value is data and stays as written.
#include <QString>
#include <vector>

namespace db::detalle {

class TextoSQL {
public:
    explicit TextoSQL(const QString& texto);

    // Case-insensitive search and replace-all in the parts outside '...' literals.
    bool contiene(const QString& buscado) const;
    void reemplaza(const QString& buscado, const QString& nuevo);
    QString texto() const;

private:
    struct Tramo {
        QString texto;
        bool literal = false;
    };
    std::vector<Tramo> tramos_;
};

// The same two operations on a text read once, for the statements that need nothing more: whether
// `buscado` appears outside literals, and the text with every `buscado` outside literals removed.
bool ContieneFueraDeLiterales(const QString& texto, const QString& buscado);
QString QuitaFueraDeLiterales(const QString& texto, const QString& buscado);

// Whether the text holds the two ASCII letters `primera` and `segunda` (given in lower case) one right
// after the other, in any case. A quick test, literals included, of whether a keyword holding that pair
// can stand in the text at all: most statements are let through without a case-insensitive search.
bool LlevaParSinCaso(QStringView texto, char16_t primera, char16_t segunda);
// The same test for a pair of which either character is '_', given as kGuionSinCaso: the other one is
// an ASCII letter in lower case. It also takes the control character DEL for '_', which only makes the
// caller search the text in full.
inline constexpr char16_t kGuionSinCaso = u'_' | 0x20;

// Whether the text holds the character `c` anywhere, literals included.
bool LlevaCaracter(QStringView texto, char16_t c);

}  // namespace db::detalle
