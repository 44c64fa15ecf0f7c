#pragma once
// The lenient JSON reader of the web-service replies. It accepts JSON as the product services send
// it, and also unquoted and single-quoted member names, single-quoted strings, missing commas,
// comments and parentheses between tokens. It never raises: each problem adds one line to
// JsonLastError(), and a caller learns that nothing could be read only from an empty result.
#include "article_services/Decimal.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace artsvc {

class JsonObjeto;
class JsonLista;

// One value of a reply: Empty (an absent member, a number cut by the end of the text), Null, a
// Boolean, a decimal, a text, an object or a list. Objects and lists are shared, as the platform's
// containers were references.
class JsonValor {
public:
    enum class Tipo { Vacio, Nulo, Booleano, Numero, Texto, Objeto, Lista };

    JsonValor() = default;
    static JsonValor Nulo();
    explicit JsonValor(bool valor) : v_(valor) {}
    explicit JsonValor(Decimal valor) : v_(valor) {}
    explicit JsonValor(QString valor) : v_(std::move(valor)) {}
    explicit JsonValor(std::shared_ptr<JsonObjeto> valor) : v_(std::move(valor)) {}
    explicit JsonValor(std::shared_ptr<JsonLista> valor) : v_(std::move(valor)) {}

    Tipo tipo() const { return static_cast<Tipo>(v_.index()); }
    bool esVacio() const { return tipo() == Tipo::Vacio; }
    bool esNulo() const { return tipo() == Tipo::Nulo; }
    const JsonObjeto* objeto() const;
    const JsonLista* lista() const;

    // A member of an object; an absent member reads as Empty. Anything but an object raises 424.
    const JsonValor& Miembro(QStringView clave) const;
    // An element of a list, counted from 1: 9 outside the list, 424 when this is no list.
    const JsonValor& Item(int indice) const;
    // Members of an object or elements of a list; 424 for any other value.
    int Count() const;

    // The run time's conversions. Texto: Empty is "", Null raises 94, a number its digits, a Boolean
    // "True"/"False", an object or list 13. TextoONulo: Null reads as "" as well.
    QString Texto() const;
    QString TextoONulo() const;
    // Empty is False and 0; Null raises 94; a text is read as the value it writes.
    bool Booleano() const;
    Decimal Numero() const;

private:
    struct Nada {};
    std::variant<std::monostate, Nada, bool, Decimal, QString, std::shared_ptr<JsonObjeto>, std::shared_ptr<JsonLista>>
        v_;
};

// Members in text order, keys compared exactly; a repeated key is refused (error 457).
class JsonObjeto {
public:
    void Add(QString clave, JsonValor valor);
    bool Exists(QStringView clave) const { return busca(clave) >= 0; }
    const JsonValor& Item(QStringView clave) const;  // Empty when absent
    int Count() const { return static_cast<int>(miembros_.size()); }
    const std::vector<std::pair<QString, JsonValor>>& miembros() const { return miembros_; }

private:
    qsizetype busca(QStringView clave) const;
    std::vector<std::pair<QString, JsonValor>> miembros_;
    QHash<QString, qsizetype> indice_;  // kept once the object grows past a few members
};

// Elements in text order, read by a 1-based index.
class JsonLista {
public:
    void Add(JsonValor valor) { elementos_.push_back(std::move(valor)); }
    int Count() const { return static_cast<int>(elementos_.size()); }
    const JsonValor& Item(int indice) const;  // 1-based; 9 outside
    const std::vector<JsonValor>& elementos() const { return elementos_; }

private:
    std::vector<JsonValor> elementos_;
};

// An object when the first character that is not skipped is "{", a list for "[", otherwise Empty with
// JsonLastError() "Invalid JSON". Text after the first complete value is ignored. Nesting deeper than
// LimiteAnidamiento stops the reading with one problem line.
inline constexpr int LimiteAnidamiento = 512;
JsonValor JsonParse(QStringView texto);
// The problems of the last JsonParse, one line each ending in CR LF; "" when there were none. Lines
// stop being added once the text reaches LimiteErrores characters, so a huge broken reply cannot
// fill the memory with copies of itself.
inline constexpr qsizetype LimiteErrores = 65536;
QString JsonLastError();

}  // namespace artsvc
