#include "platform/controls/BolsaPropiedades.h"

namespace ctl {

namespace {
QString clave(const QString& nombre) { return nombre.trimmed().toUpper(); }

// The bag compares a value with its default as the run time compares two values; kinds that do not
// compare (a text against a number) count as different, so the value is stored.
bool igualAlDefecto(const rt::Variant& valor, const rt::Variant& porDefecto)
{
    if (valor.kind() == rt::Variant::Kind::String && porDefecto.kind() == rt::Variant::Kind::String)
        return *valor.stringIf() == *porDefecto.stringIf();
    if (valor.kind() == rt::Variant::Kind::String || porDefecto.kind() == rt::Variant::Kind::String) return false;
    return valor == porDefecto;
}
}  // namespace

void BolsaPropiedades::WriteProperty(const QString& nombre, const rt::Variant& valor, const rt::Variant& porDefecto)
{
    if (igualAlDefecto(valor, porDefecto)) {
        valores_.erase(clave(nombre));
        return;
    }
    valores_[clave(nombre)] = valor;
}

void BolsaPropiedades::WriteProperty(const QString& nombre, const rt::Variant& valor)
{
    valores_[clave(nombre)] = valor;
}

rt::Variant BolsaPropiedades::ReadProperty(const QString& nombre, const rt::Variant& porDefecto) const
{
    const auto donde = valores_.find(clave(nombre));
    return donde == valores_.end() ? porDefecto : donde->second;
}

bool BolsaPropiedades::Contiene(const QString& nombre) const { return valores_.count(clave(nombre)) > 0; }

QStringList BolsaPropiedades::Nombres() const
{
    QStringList nombres;
    for (const auto& [nombre, valor] : valores_) nombres << nombre;
    return nombres;
}

void BolsaPropiedades::PropertyChanged(const QString& nombre)
{
    modificada_ = true;
    if (!cambiadas_.contains(nombre)) cambiadas_ << nombre;
}

void BolsaPropiedades::Guardada()
{
    modificada_ = false;
    cambiadas_.clear();
}

}  // namespace ctl
