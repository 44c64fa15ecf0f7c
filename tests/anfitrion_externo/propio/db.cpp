/*
 * Gives the host's database name and reads its own script from resources, empty when missing.
 */
#include "propio/db.h"

#include <QFile>

const char* anfitrion::BaseDeDatos() { return "EMPRESA"; }

QString anfitrion::GuionPropio()
{
    QFile guion(QStringLiteral(":/schema/sql/10_anfitrion.sql"));
    if (!guion.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(guion.readAll());
}
