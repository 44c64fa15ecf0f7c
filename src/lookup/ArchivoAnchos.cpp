#include "lookup/ArchivoAnchos.h"

#include "lookup/ArchivosConsulta.h"
#include "platform/Regional.h"
#include "platform/RuntimeError.h"
#include "platform/Windows1252.h"

#include <cmath>

namespace lookup {
namespace {

QString SinComillas(QString campo)
{
    campo = campo.trimmed();
    if (campo.startsWith(QLatin1Char('"'))) campo.remove(0, 1);
    if (campo.endsWith(QLatin1Char('"'))) campo.chop(1);
    return campo;
}

// Splits at the first comma outside quotes; false when there is no second field.
bool PartirLinea(const QString& linea, LineaAnchos& salida)
{
    bool enComillas = false;
    for (qsizetype i = 0; i < linea.size(); ++i) {
        const QChar c = linea.at(i);
        if (c == QLatin1Char('"'))
            enComillas = !enComillas;
        else if (c == QLatin1Char(',') && !enComillas) {
            salida.Tabla = SinComillas(linea.left(i));
            salida.Anchos = SinComillas(linea.mid(i + 1));
            return true;
        }
    }
    return false;
}

QByteArray LineaArchivo(const QString& tabla, const QString& anchos)
{
    return rt::toWindows1252(QLatin1Char('"') + tabla + QStringLiteral("\",\"") + anchos + QLatin1Char('"')) + "\r\n";
}

// A field that holds a quote or a line break cannot be written in the file's quoted form and read
// back: a quote ends the field early and a CR or LF ends the line for the readers of the family.
bool SeReleeIgual(const LineaAnchos& linea)
{
    const auto limpio = [](const QString& campo) {
        return !campo.contains(QLatin1Char('"')) && !campo.contains(QLatin1Char('\r')) &&
               !campo.contains(QLatin1Char('\n'));
    };
    return limpio(linea.Tabla) && limpio(linea.Anchos);
}

// The lines of the file; a line without a second field ends the reading, or, when `saltaIlegibles`,
// is passed over.
std::vector<LineaAnchos> LeeLineas(const QString& ruta, bool saltaIlegibles)
{
    std::vector<LineaAnchos> lineas;
    const std::optional<QByteArray> contenido = LeeArchivoConsulta(ruta);
    if (!contenido) return lineas;
    const QList<QByteArray> crudas = contenido->split('\n');
    for (QByteArray cruda : crudas) {
        if (cruda.endsWith('\r')) cruda.chop(1);
        if (cruda.trimmed().isEmpty()) continue;
        LineaAnchos linea;
        if (!PartirLinea(rt::fromWindows1252(cruda), linea)) {
            if (saltaIlegibles) continue;
            break;
        }
        lineas.push_back(std::move(linea));
    }
    return lineas;
}

}  // namespace

std::vector<LineaAnchos> LeeArchivoAnchos(const QString& ruta) { return LeeLineas(ruta, false); }

void ReescribeAnchos(const QString& ruta, const QString& rutaAuxiliar, const QString& tabla, const QString& anchos)
{
    const CerrojoArchivo cerrojo(ruta);
    std::vector<LineaAnchos> lineas;
    try {
        lineas = LeeLineas(ruta, true);
    } catch (const rt::RuntimeError&) {
        lineas.clear();  // an unreadable file counts as empty
    }
    // A line that would not read back the same is dropped: kept, it would end the reading of every
    // line behind it, the new one included.
    QByteArray contenido;
    for (const LineaAnchos& linea : lineas)
        if (QString::compare(linea.Tabla, tabla, Qt::CaseInsensitive) != 0 && SeReleeIgual(linea))
            contenido += LineaArchivo(linea.Tabla, linea.Anchos);
    if (SeReleeIgual({tabla, anchos})) contenido += LineaArchivo(tabla, anchos);
    GrabaArchivoAtomico(ruta, rutaAuxiliar, contenido);
}

QString TextoAnchos(const std::vector<double>& anchosTwips)
{
    QString texto;
    for (const double ancho : anchosTwips) {
        // Whole twips, so the text reads back the same under any regional setting.
        texto += QString::number(static_cast<long long>(std::llround(ancho)));
        texto += QLatin1Char('|');
    }
    return texto;
}

bool TomaPrimerAncho(QString& anchos, double& ancho)
{
    const qsizetype barra = anchos.indexOf(QLatin1Char('|'));
    if (barra < 0) return false;
    QString texto = anchos.left(barra).trimmed();
    // Files written on other machines carry a fraction with either separator ("1529.188"); a width
    // in twips never needs a thousands separator, so both read as the decimal separator.
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    ancho = texto.toDouble(&ok);
    if (!ok) ancho = 0;
    anchos.remove(0, barra + 1);
    return true;
}

}  // namespace lookup
