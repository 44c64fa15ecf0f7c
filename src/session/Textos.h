#pragma once
// Small text tests shared by the session services and the windows: equality without regard to letter
// case, and membership in a fixed list of names.
#include "platform/VbText.h"

#include <QString>
#include <initializer_list>

namespace sesion {

inline bool MismoTexto(const QString& a, const QString& b) { return rt::StrComp(a, b, 1) == 0; }
inline bool MismoTexto(const QString& a, const char* b) { return MismoTexto(a, QString(QLatin1String(b))); }

// True when `valor` equals one of `nombres`, letter case ignored.
inline bool EsUnoDe(const QString& valor, std::initializer_list<const char*> nombres)
{
    for (const char* nombre : nombres)
        if (MismoTexto(valor, nombre)) return true;
    return false;
}

}  // namespace sesion
