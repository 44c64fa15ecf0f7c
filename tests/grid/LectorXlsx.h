/*
 * Gives tests a way to check a saved workbook. The constructor pulls two parts out of the archive
 * with unzip: the sheet first, then the styles. `leeHoja` fills `celdas` by cell reference, along
 * with the per-column widths and style indexes. `leeEstilos` resolves each cellXfs entry into an
 * `EstiloXlsx` and stores it in `estilos` in document order. The getters then map a cell's or
 * column's style index into that vector and fall back to defaults when the index is out of range.
 */
#pragma once
// Reads back what a workbook holds: the first sheet's cells (type, value, style), the column widths
// and each style's number format, font and fill. The parts are taken out of the file with unzip.
#include <QMap>
#include <QProcess>
#include <QString>
#include <QXmlStreamReader>
#include <vector>

namespace gridtest {

struct CeldaXlsx {
    QString tipo;  // "inlineStr", "n" (number or date), "s"
    QString valor;
    // Position of the cell's xf in cellXfs, taken from the s attribute; 0 when the cell has none.
    int estilo = 0;
};

struct EstiloXlsx {
    QString formato;  // number format code, "General" when none
    bool negrita = false;
    QString colorLetra;
    QString colorFondo;
    // True only when the border entry has a left or top element carrying a style attribute.
    bool borde = false;
};

class LectorXlsx {
public:
    explicit LectorXlsx(const QString& archivo)
    {
        // If unzip yields nothing, the reader meets no start element and the maps stay empty.
        leeHoja(parte(archivo, QStringLiteral("xl/worksheets/sheet1.xml")));
        leeEstilos(parte(archivo, QStringLiteral("xl/styles.xml")));
    }
    bool contiene(const QString& ref) const { return celdas.contains(ref); }
    CeldaXlsx celda(const QString& ref) const { return celdas.value(ref); }
    EstiloXlsx estilo(const QString& ref) const
    {
        // An unknown reference gives a default cell with estilo 0, so it reports the first style
        // rather than failing.
        const auto i = static_cast<std::size_t>(celdas.value(ref).estilo);
        return i < estilos.size() ? estilos[i] : EstiloXlsx{};
    }
    // Returns -1 when no col element covered that column.
    double ancho(int columna) const { return anchos.value(columna, -1); }  // 1-based
    QMap<QString, CeldaXlsx> celdas;
    QMap<int, double> anchos;
    QMap<int, int> estilosColumna;
    QString formatoColumna(int columna) const
    {
        // A column without a col entry reads as style 0, the first xf's format.
        const auto i = static_cast<std::size_t>(estilosColumna.value(columna));
        return i < estilos.size() ? estilos[i].formato : QString();
    }
    std::vector<EstiloXlsx> estilos;

private:
    static QByteArray parte(const QString& archivo, const QString& nombre)
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archivo, nombre});
        // Waits up to ten seconds, then returns whatever unzip wrote to standard output by then.
        unzip.waitForFinished(10000);
        return unzip.readAllStandardOutput();
    }
    void leeHoja(const QByteArray& xml)
    {
        QXmlStreamReader r(xml);
        QString ref;
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement()) continue;
            const auto a = r.attributes();
            if (r.name() == u"col") {
                // The range is inclusive: min=2, max=4 gives columns 2, 3 and 4 the same width and
                // style.
                for (int c = a.value(QStringLiteral("min")).toInt(); c <= a.value(QStringLiteral("max")).toInt(); ++c) {
                    anchos[c] = a.value(QStringLiteral("width")).toDouble();
                    estilosColumna[c] = a.value(QStringLiteral("style")).toInt();
                }
            } else if (r.name() == u"c") {
                // Kept across iterations so the v or t elements that follow attach their text to
                // this cell.
                ref = a.value(QStringLiteral("r")).toString();
                celdas[ref] = {a.hasAttribute(QStringLiteral("t")) ? a.value(QStringLiteral("t")).toString()
                                                                   : QStringLiteral("n"),
                               {},
                               a.value(QStringLiteral("s")).toInt()};
            } else if (r.name() == u"v" || r.name() == u"t") {
                // readElementText consumes through the end element, so the text is not seen again
                // as an event.
                celdas[ref].valor = r.readElementText();
            }
        }
    }
    void leeEstilos(const QByteArray& xml)
    {
        // Seeds two built-in ids; numFmt entries add or replace ids, and an id with no entry
        // resolves to an empty string.
        QMap<int, QString> formatos = {{0, QStringLiteral("General")}, {14, QStringLiteral("m/d/yyyy")}};
        std::vector<std::pair<bool, QString>> fuentes;
        std::vector<QString> fondos;
        std::vector<bool> bordes;
        QXmlStreamReader r(xml);
        QString seccion;
        while (!r.atEnd()) {
            r.readNext();
            // Leaving a list clears the section, so fonts or xf elements in other lists, such as
            // cellStyleXfs, are not counted.
            if (r.isEndElement() &&
                (r.name() == u"fonts" || r.name() == u"fills" || r.name() == u"borders" || r.name() == u"cellXfs"))
                seccion.clear();
            if (!r.isStartElement()) continue;
            const auto a = r.attributes();
            const QString n = r.name().toString();
            if (n == u"numFmt")
                formatos[a.value(QStringLiteral("numFmtId")).toInt()] =
                    a.value(QStringLiteral("formatCode")).toString();
            else if (n == u"fonts" || n == u"fills" || n == u"borders" || n == u"cellXfs")
                seccion = n;
            else if (seccion == u"fonts" && n == u"font")
                fuentes.emplace_back(false, QString());
            else if (seccion == u"fonts" && n == u"b")
                fuentes.back().first = true;
            else if (seccion == u"fonts" && n == u"color" && a.hasAttribute(QStringLiteral("rgb")))
                fuentes.back().second = a.value(QStringLiteral("rgb")).toString();
            else if (seccion == u"fills" && n == u"fill")
                fondos.emplace_back();
            else if (seccion == u"fills" && n == u"fgColor")
                fondos.back() = a.value(QStringLiteral("rgb")).toString();
            else if (seccion == u"borders" && n == u"border")
                bordes.push_back(false);
            else if (seccion == u"borders" && (n == u"left" || n == u"top") && a.hasAttribute(QStringLiteral("style")))
                bordes.back() = true;
            else if (seccion == u"cellXfs" && n == u"xf") {
                EstiloXlsx e;
                // For example, numFmtId=14 with fontId=1 gives "m/d/yyyy", and bold and color come
                // from the second font read.
                e.formato = formatos.value(a.value(QStringLiteral("numFmtId")).toInt());
                const auto f = static_cast<std::size_t>(a.value(QStringLiteral("fontId")).toInt());
                if (f < fuentes.size()) std::tie(e.negrita, e.colorLetra) = fuentes[f];
                const auto fi = static_cast<std::size_t>(a.value(QStringLiteral("fillId")).toInt());
                if (fi < fondos.size()) e.colorFondo = fondos[fi];
                const auto b = static_cast<std::size_t>(a.value(QStringLiteral("borderId")).toInt());
                e.borde = b < bordes.size() && bordes[b];
                // Push order follows cellXfs order, so a cell's s attribute indexes this vector
                // directly.
                estilos.push_back(e);
            }
        }
    }
};

}  // namespace gridtest
