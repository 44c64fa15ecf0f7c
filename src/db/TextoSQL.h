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

}  // namespace db::detalle
