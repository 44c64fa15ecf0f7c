#include "article_services/Decimal.h"

#include "platform/RuntimeError.h"

#include <algorithm>
#include <limits>

namespace artsvc {
namespace {

__extension__ typedef unsigned __int128 U128;
constexpr int EscalaMaxima = 28;
constexpr U128 MantisaMaxima = (U128{1} << 96) - 1;

[[noreturn]] void noEsNumero() { throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("Type mismatch")); }
[[noreturn]] void desborda() { throw rt::RuntimeError(rt::err::Overflow, QStringLiteral("Overflow")); }

U128 potencia10(int n)
{
    U128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// q = n / 10^k rounded half-even, given the remainder's comparison with the half.
U128 divideRedondeando(U128 n, int k)
{
    if (k <= 0) return n;
    if (k > 38) return 0;
    const U128 d = potencia10(k);
    const U128 q = n / d;
    const U128 r = n % d;
    const U128 mitad = d / 2;
    if (r > mitad || (r == mitad && (q & 1) != 0)) return q + 1;
    return q;
}

}  // namespace

Decimal Decimal::FromInt(std::int64_t valor)
{
    Decimal d;
    d.negativo_ = valor < 0;
    d.mantisa_ = d.negativo_ ? U128(-(valor + 1)) + 1 : U128(valor);
    return d;
}

namespace {

// The digits of a number's text before its exponent, kept in a 96-bit mantissa; digits past what it
// holds only move the power of ten and decide the rounding.
struct Cifras {
    U128 mantisa = 0;
    std::int64_t exponente = 0;  // power of ten applied to the kept digits
    int primeroDescartado = -1;  // the first digit that did not fit, for the rounding
    bool restoDescartado = false;
};

void agregaCifra(Cifras& c, int cifra, bool trasElPunto)
{
    if (c.mantisa == 0 && cifra == 0) {
        if (trasElPunto) --c.exponente;
        return;
    }
    if (c.mantisa * 10 + static_cast<unsigned>(cifra) <= MantisaMaxima) {
        c.mantisa = c.mantisa * 10 + static_cast<unsigned>(cifra);
        if (trasElPunto) --c.exponente;
        return;
    }
    if (c.primeroDescartado < 0)
        c.primeroDescartado = cifra;
    else if (cifra != 0)
        c.restoDescartado = true;
    if (!trasElPunto) ++c.exponente;
}

bool esCifra(QChar c) { return c >= u'0' && c <= u'9'; }

Cifras leeCifras(QStringView texto, qsizetype& i)
{
    Cifras c;
    bool punto = false;
    bool hayDigitos = false;
    for (; i < texto.size(); ++i) {
        if (texto[i] == u'.') {
            if (punto) noEsNumero();
            punto = true;
            continue;
        }
        if (!esCifra(texto[i])) break;
        hayDigitos = true;
        agregaCifra(c, texto[i].unicode() - u'0', punto);
    }
    if (!hayDigitos) noEsNumero();
    return c;
}

// "e12", "E-3": the power of ten written after the digits (capped, far past any that fits).
std::int64_t leeExponente(QStringView texto, qsizetype& i)
{
    if (i >= texto.size() || (texto[i] != u'e' && texto[i] != u'E')) return 0;
    ++i;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == u'+' || texto[i] == u'-')) negativo = texto[i++] == u'-';
    if (i >= texto.size() || !esCifra(texto[i])) noEsNumero();
    std::int64_t e = 0;
    for (; i < texto.size() && esCifra(texto[i]); ++i)
        e = std::min<std::int64_t>(e * 10 + (texto[i].unicode() - u'0'), 100000);
    return negativo ? -e : e;
}

// Half-even on the digits that did not fit.
void redondeaDescartados(Cifras& c)
{
    const bool sube =
        c.primeroDescartado > 5 || (c.primeroDescartado == 5 && (c.restoDescartado || (c.mantisa & 1) != 0));
    if (!sube) return;
    ++c.mantisa;
    if (c.mantisa > MantisaMaxima) {
        c.mantisa /= 10;  // 2^96 is not a multiple of ten: this only happens for 79228162514264337593543950336
        ++c.exponente;
    }
}

}  // namespace

Decimal Decimal::Parse(QStringView texto)
{
    qsizetype i = 0;
    Decimal d;
    if (i < texto.size() && (texto[i] == u'+' || texto[i] == u'-')) d.negativo_ = texto[i++] == u'-';
    Cifras c = leeCifras(texto, i);
    c.exponente += leeExponente(texto, i);
    if (i != texto.size()) noEsNumero();
    redondeaDescartados(c);
    if (c.mantisa == 0) {
        d.negativo_ = false;
        return d;
    }
    if (c.exponente > 0) {
        if (c.exponente > 29) desborda();
        for (std::int64_t k = 0; k < c.exponente; ++k) {
            c.mantisa *= 10;
            if (c.mantisa > MantisaMaxima) desborda();
        }
        d.mantisa_ = c.mantisa;
        d.escala_ = 0;
        return d;
    }
    std::int64_t escala = -c.exponente;
    if (escala > EscalaMaxima) {
        c.mantisa = divideRedondeando(c.mantisa, static_cast<int>(std::min<std::int64_t>(escala - EscalaMaxima, 40)));
        escala = EscalaMaxima;
    }
    d.mantisa_ = c.mantisa;
    d.escala_ = static_cast<int>(escala);
    if (c.mantisa == 0) d.negativo_ = false;
    return d;
}

QString Decimal::toString() const
{
    QString digitos;
    U128 m = mantisa_;
    do {
        digitos.prepend(QChar(u'0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    if (escala_ > 0) {
        if (digitos.size() <= escala_) digitos.prepend(QString(escala_ - digitos.size() + 1, u'0'));
        digitos.insert(digitos.size() - escala_, u'.');
        while (digitos.endsWith(u'0')) digitos.chop(1);
        if (digitos.endsWith(u'.')) digitos.chop(1);
    }
    if (negativo_ && mantisa_ != 0) digitos.prepend(u'-');
    return digitos;
}

Decimal::U128 Decimal::redondeaA(int escala) const
{
    if (escala >= escala_) {
        U128 m = mantisa_;
        for (int k = escala_; k < escala; ++k) m *= 10;  // callers ask for at most four places more than 2^96
        return m;
    }
    return divideRedondeando(mantisa_, escala_ - escala);
}

rt::Currency Decimal::toCurrency() const
{
    const U128 unidades = redondeaA(4);
    if (unidades > static_cast<U128>(std::numeric_limits<std::int64_t>::max())) desborda();
    const auto raw = static_cast<std::int64_t>(unidades);
    return rt::Currency::fromRaw(negativo_ ? -raw : raw);
}

std::int32_t Decimal::toLong() const
{
    const U128 entero = redondeaA(0);
    const U128 limite = negativo_ ? U128{2147483648u} : U128{2147483647u};
    if (entero > limite) desborda();
    const auto v = static_cast<std::int64_t>(entero);
    return static_cast<std::int32_t>(negativo_ ? -v : v);
}

double Decimal::toDouble() const { return toString().toDouble(); }

bool operator==(const Decimal& a, const Decimal& b)
{
    if (a.mantisa_ == 0 && b.mantisa_ == 0) return true;
    if (a.negativo_ != b.negativo_) return false;
    // The one with fewer places is scaled up; once it passes 96 bits it cannot equal the other.
    const Decimal& menos = a.escala_ <= b.escala_ ? a : b;
    const Decimal& mas = a.escala_ <= b.escala_ ? b : a;
    U128 m = menos.mantisa_;
    for (int k = menos.escala_; k < mas.escala_; ++k) {
        m *= 10;
        if (m > MantisaMaxima) return false;
    }
    return m == mas.mantisa_;
}

}  // namespace artsvc
