#pragma once
// The property bag a host form keeps for a user control: named values, names matched without
// regard to letter case. A value equal to the default given when writing is not stored (an entry
// already there is dropped), and a missing name reads as the default given when reading. The host
// learns that a control changed a property through `PropertyChanged` (its "mark changed"), which
// only raises the bag's dirty flag and remembers the name.
#include "platform/Variant.h"

#include <QString>
#include <QStringList>
#include <map>

namespace ctl {

class BolsaPropiedades {
public:
    void WriteProperty(const QString& nombre, const rt::Variant& valor, const rt::Variant& porDefecto);
    void WriteProperty(const QString& nombre, const rt::Variant& valor);  // always stored
    rt::Variant ReadProperty(const QString& nombre, const rt::Variant& porDefecto) const;

    bool Contiene(const QString& nombre) const;
    QStringList Nombres() const;  // in upper case, sorted
    int Cantidad() const { return static_cast<int>(valores_.size()); }
    void Limpia() { valores_.clear(); }

    // "Mark changed": the form must be saved again.
    void PropertyChanged(const QString& nombre);
    bool Modificada() const { return modificada_; }
    const QStringList& Cambiadas() const { return cambiadas_; }
    void Guardada();  // clears the dirty flag and the changed names

private:
    std::map<QString, rt::Variant> valores_;  // key in upper case
    bool modificada_ = false;
    QStringList cambiadas_;
};

}  // namespace ctl
