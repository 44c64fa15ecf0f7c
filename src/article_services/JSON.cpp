/*
 * Reads a reply text into a tree of JsonValor, JsonObjeto and JsonLista, and implements their
 * accessors. JsonParse clears the thread's problem text, then a Lector walks the text once with a
 * single position. It skips blanks and comments, picks a reader from the next character, and
 * recurses into nested objects and lists while Nivel counts the depth. The readers never raise out
 * of JsonParse: each problem becomes a line of the thread's last-error text, and a container that
 * meets one returns what it has read so far, so callers get a partial tree. The accessors instead
 * raise the platform's run-time errors 424, 94, 13, 9 and 457.
 */
#include "article_services/JSON.h"

#include "article_services/cStringBuilder.h"
#include "platform/RuntimeError.h"

#include <new>
#include <optional>

namespace artsvc {
namespace {

const QString Crlf = QStringLiteral("\r\n");
// Objects with up to this many members are searched linearly; adding the ninth member builds the
// hash index (see JsonObjeto::Add).
constexpr qsizetype MiembrosSinIndice = 8;

[[noreturn]] void falla(long numero, const char* descripcion)
{
    throw rt::RuntimeError(numero, QString::fromLatin1(descripcion));
}
[[noreturn]] void requiereObjeto() { falla(rt::err::ObjectRequired, "Object required"); }
[[noreturn]] void usoDeNull() { falla(rt::err::InvalidUseOfNull, "Invalid use of Null"); }
[[noreturn]] void noCoincide() { falla(rt::err::TypeMismatch, "Type mismatch"); }

// A single static Empty value, so that JsonObjeto::Item can return a reference for an absent key
// that stays valid for the whole run.
const JsonValor& valorVacio()
{
    static const JsonValor vacio;
    return vacio;
}

// Being thread_local, each thread keeps the problems of its own last JsonParse.
QString& ultimoError()
{
    thread_local QString texto;
    return texto;
}

// The reader of one text. Positions are 0-based here; problem lines show them 1-based.
class Lector {
public:
    // Only a view is held, so the text must outlive the reader; JsonParse uses the reader only
    // within its own call.
    explicit Lector(QStringView texto) : t_(texto) {}

    JsonValor Lee()
    {
        SaltaBlancos();
        if (caracter() == u'{') return JsonValor(LeeObjeto());
        if (caracter() == u'[') return JsonValor(LeeLista());
        // Assigned rather than appended, so this is the only line when the text starts with
        // neither bracket; an empty or all-blank text gives it too.
        ultimoError() = QStringLiteral("Invalid JSON");
        return {};
    }

private:
    // Past the end it gives a null QChar, which matches none of the tokens tested, so callers need
    // not check fin() first.
    QChar caracter() const { return pos_ < t_.size() ? t_[pos_] : QChar(); }
    bool fin() const { return pos_ >= t_.size(); }
    QString posicion() const { return QString::number(pos_ + 1); }

    void Problema(const QString& linea)
    {
        QString& errores = ultimoError();
        if (errores.size() >= LimiteErrores) return;
        // The line is cut so the kept text stops at LimiteErrores before the CR LF. With 65530
        // characters already kept, only 6 characters of the new line are added and the total
        // becomes 65538; every later call then returns at once.
        errores += linea.left(LimiteErrores - errores.size());
        errores += Crlf;
    }

    // Blanks, line ends, tabs, parentheses and comments between tokens.
    void SaltaBlancos()
    {
        bool enBloque = false;
        bool enComentario = false;
        bool pendiente = false;
        for (; pos_ < t_.size(); ++pos_) {
            const char16_t c = t_[pos_].unicode();
            switch (c) {
            case u'\r':
            case u'\n':
                if (!enBloque) pendiente = enComentario = false;
                break;
            case u'\t':
            case u' ':
            case u'(':
            case u')': break;
            case u'/':
                if (!enBloque) {
                    enComentario = pendiente;
                    pendiente = !pendiente;
                } else if (pendiente) {
                    enBloque = enComentario = pendiente = false;
                }
                break;
            case u'*':
                if (pendiente) {
                    pendiente = false;
                    enComentario = enBloque = true;
                } else {
                    pendiente = true;
                }
                break;
            default:
                if (!enComentario) return;
            }
        }
    }

    JsonValor LeeValor()
    {
        SaltaBlancos();
        switch (caracter().unicode()) {
        case u'{':
        case u'[':
            // The depth counts the containers already open, the outermost included, so at most
            // LimiteAnidamiento can nest. detenido_ makes every enclosing loop return at its next
            // turn, which keeps the partial tree.
            if (profundidad_ >= LimiteAnidamiento) {
                Problema(QStringLiteral("Nesting too deep at position ") + posicion());
                detenido_ = true;
                return {};
            }
            return caracter() == u'{' ? JsonValor(LeeObjeto()) : JsonValor(LeeLista());
        case u'"':
        case u'\'': return JsonValor(LeeTexto());
        case u't':
        case u'f': return JsonValor(LeeBooleano());
        case u'n': return LeeNulo();
        // Anything else goes to the number reader, an unquoted word included.
        default: return LeeNumero();
        }
    }

    std::shared_ptr<JsonObjeto> LeeObjeto()
    {
        auto objeto = std::make_shared<JsonObjeto>();
        // Nivel raises the depth for this object's lifetime and lowers it on every return or
        // throw.
        const Nivel nivel(profundidad_);
        // Steps over the '{' that Lee or LeeValor has already seen.
        ++pos_;
        for (;;) {
            if (detenido_) return objeto;
            SaltaBlancos();
            if (caracter() == u'}') {
                ++pos_;
                return objeto;
            }
            // A comma is skipped when present but never required, so members may follow each other
            // without one.
            if (caracter() == u',') {
                ++pos_;
                SaltaBlancos();
            } else if (fin()) {
                // Each unclosed container adds its own line. For {"a":[1 the number reads as Empty
                // at the end, the list adds Missing ']', and the object's loop then reaches the
                // same end and adds Missing '}'.
                Problema(QStringLiteral("Missing '}': ") + t_.right(20).toString());
                return objeto;
            }
            QString clave = LeeClave();
            try {
                JsonValor valor = LeeValor();
                objeto->Add(clave, std::move(valor));
            } catch (const rt::RuntimeError& e) {
                Problema(e.Description + QStringLiteral(": ") + clave);
                return objeto;
            }
        }
    }

    std::shared_ptr<JsonLista> LeeLista()
    {
        auto lista = std::make_shared<JsonLista>();
        const Nivel nivel(profundidad_);
        ++pos_;
        for (;;) {
            if (detenido_) return lista;
            SaltaBlancos();
            if (caracter() == u']') {
                ++pos_;
                return lista;
            }
            if (caracter() == u',') {
                ++pos_;
                SaltaBlancos();
            } else if (fin()) {
                Problema(QStringLiteral("Missing ']': ") + t_.right(20).toString());
                return lista;
            }
            const qsizetype antes = pos_;
            try {
                lista->Add(LeeValor());
            } catch (const rt::RuntimeError& e) {
                // Here the line quotes the 20 characters after the failed value, since a list has
                // no key to name.
                Problema(e.Description + QStringLiteral(": ") + t_.mid(pos_, 20).toString());
                return lista;
            }
            // A malformed true, false or null leaves the position where it was: reading the same
            // place again would never end, so the list ends there (its line was added once).
            if (pos_ == antes && !fin()) return lista;
        }
    }

    QString LeeClave()
    {
        SaltaBlancos();
        QString clave;
        // Each quote kind toggles on its own, so a ':' is kept as part of the key while either
        // kind is open.
        bool dobles = false;
        bool simples = false;
        while (!fin()) {
            const QChar c = t_[pos_];
            if (c == u'"' || c == u'\'') {
                ++pos_;
                bool& abierta = c == u'"' ? dobles : simples;
                abierta = !abierta;
                if (abierta) continue;
                SaltaBlancos();
                // After a closing quote only blanks may come before ':'. Otherwise the key read so
                // far is returned with a problem line, and the value is read from wherever the
                // position stands.
                if (caracter() != u':') {
                    Problema(QStringLiteral("Invalid Key at position ") + posicion() + QStringLiteral(" : ") + clave);
                    return clave;
                }
                // The ':' itself is consumed on the next turn, which returns the key because both
                // quote kinds are closed.
                continue;
            }
            ++pos_;
            if (c == u':') {
                if (!dobles && !simples) return clave;
                clave += c;
            } else if (c != u'\r' && c != u'\n' && c != u'\t' && c != u' ') {
                clave += c;
            }
        }
        return clave;
    }

    QString LeeTexto()
    {
        SaltaBlancos();
        const QChar comilla = caracter();
        ++pos_;
        // The builder is made only once some text arrives, so a text with no characters returns a
        // null QString.
        std::optional<cStringBuilder> texto;
        const auto agrega = [&](QStringView parte) {
            if (!texto) texto.emplace();
            texto->Append(parte);
        };
        while (!fin()) {
            // Ordinary characters up to the next backslash or closing quote go in as one piece.
            qsizetype hasta = pos_;
            while (hasta < t_.size() && t_[hasta] != u'\\' && t_[hasta] != comilla) ++hasta;
            if (hasta > pos_) agrega(t_.mid(pos_, hasta - pos_));
            pos_ = hasta;
            if (fin()) break;
            if (t_[pos_] == comilla) {
                ++pos_;
                return texto ? texto->toString() : QString();
            }
            ++pos_;  // the backslash
            agrega(Escape());
        }
        // A text left unclosed ends at the end of the input with what was read, and adds no
        // problem line.
        return texto ? texto->toString() : QString();
    }

    // The character an escape stands for; an unknown one gives nothing and stays to be read.
    QString Escape()
    {
        const QChar c = caracter();
        switch (c.unicode()) {
        case u'"':
        case u'\\':
        case u'/':
        // A backslash before a double quote, backslash, slash or apostrophe gives that character
        // itself, whichever quote opened the text.
        case u'\'': ++pos_; return QString(c);
        case u'b': ++pos_; return QString(QChar(8));
        case u'f': ++pos_; return QString(QChar(12));
        case u'n': ++pos_; return QString(QChar(10));
        case u'r': ++pos_; return QString(QChar(13));
        case u't': ++pos_; return QString(QChar(9));
        // The value is built from the leading hexadecimal digits among the next four characters,
        // stopping at the first other one, and the four positions are passed over in any case. For
        // 00e9 the digits are 0, 0, 14 and 9, so the result is 14*16+9 = 233.
        case u'u': {
            ++pos_;
            const QStringView cifras = t_.mid(pos_, 4);
            unsigned valor = 0;
            for (const QChar d : cifras) {
                const int v = d.isDigit() && d.unicode() < 128 ? d.unicode() - u'0'
                              : (d >= u'a' && d <= u'f')       ? d.unicode() - u'a' + 10
                              : (d >= u'A' && d <= u'F')       ? d.unicode() - u'A' + 10
                                                               : -1;
                if (v < 0) break;
                valor = valor * 16 + static_cast<unsigned>(v);
            }
            pos_ += 4;
            return QString(QChar(static_cast<char16_t>(valor & 0xFFFF)));
        }
        // Nothing is consumed, so the character after the backslash is read next as ordinary text:
        // \q gives q.
        default: return {};
        }
    }

    JsonValor LeeNumero()
    {
        SaltaBlancos();
        const qsizetype desde = pos_;
        while (!fin() && QStringView(u"+-0123456789.eE").contains(t_[pos_])) ++pos_;
        // A number that runs to the end of the text counts as cut off and reads as Empty.
        if (fin()) return {};
        return JsonValor(Decimal::Parse(t_.mid(desde, pos_ - desde)));
    }

    bool LeeBooleano()
    {
        SaltaBlancos();
        // Only lowercase true and false match. A failure leaves the position unchanged and yields
        // False, and LeeLista's position check turns that into the end of the list.
        if (t_.mid(pos_, 4) == u"true") {
            pos_ += 4;
            return true;
        }
        if (t_.mid(pos_, 5) == u"false") {
            pos_ += 5;
            return false;
        }
        Problema(QStringLiteral("Invalid Boolean at position ") + posicion() + QStringLiteral(" : ") +
                 t_.mid(pos_, LimiteErrores).toString());
        return false;
    }

    JsonValor LeeNulo()
    {
        SaltaBlancos();
        // Only lowercase null matches. A failure leaves the position unchanged and yields Empty,
        // not Null.
        if (t_.mid(pos_, 4) == u"null") {
            pos_ += 4;
            return JsonValor::Nulo();
        }
        Problema(QStringLiteral("Invalid null value at position ") + posicion() + QStringLiteral(" : ") +
                 t_.mid(pos_, LimiteErrores).toString());
        return {};
    }

    struct Nivel {
        explicit Nivel(int& p) : p_(p) { ++p_; }
        ~Nivel() { --p_; }
        Nivel(const Nivel&) = delete;
        Nivel& operator=(const Nivel&) = delete;
        int& p_;
    };

    QStringView t_;
    qsizetype pos_ = 0;
    int profundidad_ = 0;
    bool detenido_ = false;
};

}  // namespace

JsonValor JsonValor::Nulo()
{
    // The variant's alternatives follow the order of Tipo, so monostate is Vacio and Nada is Nulo;
    // tipo() reads the index directly.
    JsonValor v;
    v.v_ = Nada{};
    return v;
}

const JsonObjeto* JsonValor::objeto() const
{
    const auto* p = std::get_if<std::shared_ptr<JsonObjeto>>(&v_);
    return p ? p->get() : nullptr;
}

const JsonLista* JsonValor::lista() const
{
    const auto* p = std::get_if<std::shared_ptr<JsonLista>>(&v_);
    return p ? p->get() : nullptr;
}

const JsonValor& JsonValor::Miembro(QStringView clave) const
{
    const JsonObjeto* o = objeto();
    // An Empty value, such as an absent member, is no object either and raises 424 here.
    if (!o) requiereObjeto();
    return o->Item(clave);
}

const JsonValor& JsonValor::Item(int indice) const
{
    const JsonLista* l = lista();
    if (!l) requiereObjeto();
    return l->Item(indice);
}

int JsonValor::Count() const
{
    if (const JsonObjeto* o = objeto()) return o->Count();
    if (const JsonLista* l = lista()) return l->Count();
    // requiereObjeto never returns, so no value is needed after it.
    requiereObjeto();
}

QString JsonValor::Texto() const
{
    switch (tipo()) {
    case Tipo::Vacio: return {};
    // usoDeNull and noCoincide throw, so no case falls into the next.
    case Tipo::Nulo: usoDeNull();
    case Tipo::Booleano: return std::get<bool>(v_) ? QStringLiteral("True") : QStringLiteral("False");
    case Tipo::Numero: return std::get<Decimal>(v_).toString();
    case Tipo::Texto: return std::get<QString>(v_);
    default: noCoincide();
    }
}

QString JsonValor::TextoONulo() const { return esNulo() ? QString() : Texto(); }

bool JsonValor::Booleano() const
{
    switch (tipo()) {
    case Tipo::Vacio: return false;
    case Tipo::Nulo: usoDeNull();
    case Tipo::Booleano: return std::get<bool>(v_);
    // Any non-zero number is True.
    case Tipo::Numero: return !std::get<Decimal>(v_).esCero();
    case Tipo::Texto: {
        const QString& t = std::get<QString>(v_);
        if (t.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (t.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        // A text other than true or false (letter case ignored, blanks trimmed) is read as a
        // number, so "0" is False and "2" is True.
        return !Decimal::Parse(t.trimmed()).esCero();
    }
    default: noCoincide();
    }
}

Decimal JsonValor::Numero() const
{
    switch (tipo()) {
    case Tipo::Vacio: return {};
    case Tipo::Nulo: usoDeNull();
    // True converts to -1, the platform's value for True, and False converts to 0.
    case Tipo::Booleano: return Decimal::FromInt(std::get<bool>(v_) ? -1 : 0);
    case Tipo::Numero: return std::get<Decimal>(v_);
    case Tipo::Texto: return Decimal::Parse(std::get<QString>(v_).trimmed());
    default: noCoincide();
    }
}

qsizetype JsonObjeto::busca(QStringView clave) const
{
    // Above eight members the index exists and is complete, because Add builds it at the ninth, so
    // lookups switch to the hash.
    if (miembros_.size() > MiembrosSinIndice) {
        const auto it = indice_.constFind(clave.toString());
        return it == indice_.cend() ? -1 : *it;
    }
    for (std::size_t i = 0; i < miembros_.size(); ++i)
        if (miembros_[i].first == clave) return static_cast<qsizetype>(i);
    return -1;
}

void JsonObjeto::Add(QString clave, JsonValor valor)
{
    // The check runs before anything is stored, so a refused key leaves the object as it was.
    if (busca(clave) >= 0) falla(457, "This key is already associated with an element of this collection");
    miembros_.emplace_back(std::move(clave), std::move(valor));
    const auto n = static_cast<qsizetype>(miembros_.size());
    // At the ninth member all nine keys go into the index at once. After that each new key is
    // added alone, which keeps the index positions equal to the vector positions.
    if (n == MiembrosSinIndice + 1) {
        for (qsizetype i = 0; i < n; ++i) indice_.insert(miembros_[static_cast<std::size_t>(i)].first, i);
    } else if (n > MiembrosSinIndice + 1) {
        indice_.insert(miembros_.back().first, n - 1);
    }
}

const JsonValor& JsonObjeto::Item(QStringView clave) const
{
    const qsizetype i = busca(clave);
    return i < 0 ? valorVacio() : miembros_[static_cast<std::size_t>(i)].second;
}

const JsonValor& JsonLista::Item(int indice) const
{
    // Valid indexes run from 1 to Count(), so an empty list refuses every index.
    if (indice < 1 || indice > Count()) falla(rt::err::SubscriptOutOfRange, "Subscript out of range");
    return elementos_[static_cast<std::size_t>(indice - 1)];
}

JsonValor JsonParse(QStringView texto)
{
    // Cleared on every call, so JsonLastError describes only this text.
    ultimoError().clear();
    try {
        return Lector(texto).Lee();
    } catch (const rt::RuntimeError&) {
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
}

QString JsonLastError() { return ultimoError(); }

}  // namespace artsvc
