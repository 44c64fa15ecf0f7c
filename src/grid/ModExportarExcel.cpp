#include "ModExportarExcel.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "platform/Variant.h"
#include "platform/VbText.h"
#include "platform/controls/FlexGrid.h"
#include "platform/maker/Equipo.h"
#include "platform/maker/Utilidades.h"
#include "session/Dll_Display.h"
#include "session/Formatos.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace grid {

namespace {

struct EstadoModulo {
    QString Titulo;
    QString Subtitulo;
    double Fila = 1;
    QString Carpeta;
};
EstadoModulo& estado()
{
    static EstadoModulo e;
    return e;
}

constexpr int kAnchoOculto = 50;
constexpr lxw_color_t kRojo = 0xFF0000;  // font colour 255 of the original (red)
constexpr lxw_color_t kAzul = 0x0000FF;  // colour index 5 (blue)
constexpr lxw_color_t kBlanco = 0xFFFFFF;

struct CierraLibro {
    void operator()(lxw_workbook* libro) const
    {
        if (libro) workbook_close(libro);
    }
};
using Libro = std::unique_ptr<lxw_workbook, CierraLibro>;

// The workbook's own file name in the export folder, never an existing file.
QString NombreNuevo(const QString& carpeta)
{
    const QString base = QDir(carpeta).filePath(
        QStringLiteral("Exportacion_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    QString nombre = base + QStringLiteral(".xlsx");
    for (int n = 2; QFileInfo::exists(nombre); ++n) nombre = base + u'_' + QString::number(n) + QStringLiteral(".xlsx");
    return nombre;
}

enum class Clase { Importe, Fecha, Texto };
struct Celda {
    Clase clase = Clase::Texto;
    QStringView texto;  // the grid's text without its blanks around
    double importe = 0;
    QDateTime fecha;
    bool conHora = false;  // the text shows a time, midnight included
};

// Reads what each cell holds: an amount above 0, a date under the system's settings, or a text. A
// grid repeats its dates (a day's vouchers), so each date text is read once per export.
class Clasificador {
public:
    Celda clasifica(const QString& original)
    {
        Celda celda;
        celda.texto = QStringView(original).trimmed();
        if (puedeSerImporte(celda.texto)) {
            const rt::Currency importe = util_.ConvierteAMoneda(original);
            if (importe > rt::Currency{}) {
                celda.clase = Clase::Importe;
                celda.importe = importe.toDouble();
                return celda;
            }
        }
        if (celda.texto.indexOf(u'/') >= 2) {  // its first "/" after the second character
            const bool entero = celda.texto.size() == original.size();
            if (const std::optional<QDateTime> dia = leeFecha(entero ? original : celda.texto.toString())) {
                celda.clase = Clase::Fecha;
                celda.fecha = *dia;
                celda.conHora = celda.texto.contains(u':');
            }
        }
        return celda;
    }

private:
    // Only digits, signs, the separators, an exponent and blanks make a number: a code, a name or a
    // date is no amount, and is not read as one.
    bool puedeSerImporte(QStringView texto) const
    {
        if (texto.isEmpty()) return false;
        return std::all_of(texto.begin(), texto.end(), [this](QChar c) {
            return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == decimal_ || c == grupo_ || c == u'E' ||
                   c == u'e' || c.isSpace();
        });
    }
    std::optional<QDateTime> leeFecha(const QString& texto)
    {
        auto donde = fechas_.find(texto);
        if (donde == fechas_.end()) {
            std::optional<QDateTime> dia;
            try {
                dia = rt::Variant(texto).toDate();
            } catch (const rt::RuntimeError&) {}
            donde = fechas_.insert(texto, dia);
        }
        return *donde;
    }

    const zz::Utilidades util_{};
    const QChar decimal_ = rt::regional().decimalSeparator;
    const QChar grupo_ = rt::regional().groupSeparator;
    QHash<QString, std::optional<QDateTime>> fechas_;
};

lxw_format* Formato(lxw_workbook* libro, const char* numero = nullptr)
{
    lxw_format* f = workbook_add_format(libro);
    if (numero) format_set_num_format(f, numero);
    return f;
}

}  // namespace

QString AvisoPlanillaSinPrograma(const QString& archivo)
{
    return QStringLiteral("No se pudo abrir la planilla porque no hay en este equipo un programa que abra planillas.") +
           rt::CRLF() + QStringLiteral("La planilla quedó guardada en:") + rt::CRLF() + archivo;
}

QString TituloExcel() { return estado().Titulo; }
QString SubtituloExcel() { return estado().Subtitulo; }
double FilaExcel() { return estado().Fila; }
void FijaCarpetaExportacion(const QString& carpeta) { estado().Carpeta = carpeta; }
QString CarpetaExportacion() { return estado().Carpeta.isEmpty() ? rt::TempFolder() : estado().Carpeta; }

QString ExportaExcelHFlexGrid(const ctl::FlexGrid& Grilla, bool /*VistaPrevia*/, const QString& Titulo,
                              const QString& Subtitulo, int ColumnaFecha1, int ColumnaFecha2, int ColumnaFecha3)
{
    EstadoModulo& e = estado();
    e.Titulo = Titulo;
    e.Subtitulo = Subtitulo;
    e.Fila = 1;

    // Exported columns: wider than 50 twips, or at the default width.
    std::vector<int> columnas;
    std::vector<QString> Titulos;
    std::vector<int> Anchos;
    for (int c = 0; c < Grilla.Cols(); ++c) {
        const int ancho = Grilla.ColWidth(c);
        if (ancho > kAnchoOculto || ancho == -1) {
            columnas.push_back(c);
            Titulos.push_back(Grilla.Rows() > 0 ? Grilla.TextMatrix(0, c) : QString());
            Anchos.push_back(ancho);
        }
    }
    const int n = static_cast<int>(columnas.size());

    const QString destino = NombreNuevo(CarpetaExportacion());
    const QString parcial = destino + QStringLiteral(".part");
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    const QByteArray ruta = QFile::encodeName(parcial);
    Libro libro(workbook_new_opt(ruta.constData(), &opciones));
    lxw_worksheet* hoja = libro ? workbook_add_worksheet(libro.get(), nullptr) : nullptr;
    if (!hoja) {
        ui::MsgBox(QStringLiteral("No se pudo crear la planilla en ") + CarpetaExportacion(), ui::vbExclamation,
                   QStringLiteral("Exportar a Excel"));
        return {};
    }

    // Heading: title line, subtitle line, then the column titles on blue with white bold letters.
    lxw_format* rojo = Formato(libro.get());
    format_set_font_color(rojo, kRojo);
    format_set_bold(rojo);
    lxw_format* encabezado = Formato(libro.get());
    format_set_border(encabezado, LXW_BORDER_THIN);
    format_set_bg_color(encabezado, kAzul);
    format_set_pattern(encabezado, LXW_PATTERN_SOLID);
    format_set_font_color(encabezado, kBlanco);
    format_set_bold(encabezado);
    lxw_format* fecha = Formato(libro.get(), "dd/mm/yyyy");
    lxw_format* fechaHora = Formato(libro.get(), "dd/mm/yyyy hh:mm:ss");  // a date shown with its time keeps it
    lxw_format* fechaColumna = Formato(libro.get(), "d/m/yyyy;@");

    const auto texto = [&](lxw_row_t fila, lxw_col_t col, QStringView t, lxw_format* f) {
        const QByteArray utf8 = t.toUtf8();
        worksheet_write_string(hoja, fila, col, utf8.constData(), f);
    };
    int r = 0;  // 0-based sheet row
    if (!Titulo.isEmpty()) {
        texto(static_cast<lxw_row_t>(r), 0, Titulo, rojo);
        if (n > 1)
            texto(static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(n - 1),
                  sesion::FechaServidor().toString(QStringLiteral("dd/MM")), rojo);
        ++r;
    }
    if (!Subtitulo.isEmpty()) {
        texto(static_cast<lxw_row_t>(r), 0, Subtitulo, rojo);
        ++r;
    }
    for (int k = 0; k < n; ++k)
        texto(static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(k), Titulos[static_cast<std::size_t>(k)], encabezado);
    e.Fila = r + 1;

    std::map<int, lxw_format*> formatoColumna;
    for (const int k : {ColumnaFecha1, ColumnaFecha2, ColumnaFecha3})
        if (k >= 0) formatoColumna[k] = fechaColumna;

    // Data rows.
    Clasificador clasificador;
    const QString titulo = QStringLiteral("Exportando a Excel");
    const QString espere = QStringLiteral("Espere Por Favor");
    sesion::Dll_Display& cartel = sesion::gDisplay();
    cartel.CartelInicio(titulo, false);
    std::vector<qsizetype> largo(static_cast<std::size_t>(n), 0);
    for (int k = 0; k < n; ++k) largo[static_cast<std::size_t>(k)] = Titulos[static_cast<std::size_t>(k)].size();
    bool huboFechas = false;
    const QString total = QStringLiteral(" de ") + QString::number(Grilla.Rows() - 1);
    for (int i = 1; i < Grilla.Rows(); ++i) {
        const QString avance = QString::number(i) + total;
        const auto fila = static_cast<lxw_row_t>(r + i);
        // Once a row: the window shows the row's count for each of its cells alike and repaints on
        // its own clock, so a call per cell only added the calls.
        bool cancelado = false;
        cartel.CartelMostrar(cancelado, titulo, espere, avance);
        int k = 0;
        for (int j = 0; j < Grilla.Cols(); ++j) {
            if (k >= n || columnas[static_cast<std::size_t>(k)] != j) continue;
            const auto col = static_cast<lxw_col_t>(k);
            const QString original = Grilla.TextMatrix(i, j);
            const Celda celda = clasificador.clasifica(original);
            switch (celda.clase) {
            case Clase::Importe: worksheet_write_number(hoja, fila, col, celda.importe, nullptr); break;
            case Clase::Fecha: {
                const QDate d = celda.fecha.date();
                const QTime t = celda.fecha.time();
                lxw_datetime dia{d.year(), d.month(), d.day(), t.hour(), t.minute(), static_cast<double>(t.second())};
                lxw_format* formato = celda.conHora ? fechaHora : fecha;
                worksheet_write_datetime(hoja, fila, col, &dia, formato);
                formatoColumna[k + 1] = formato;
                huboFechas = true;
                break;
            }
            case Clase::Texto:
                if (!celda.texto.isEmpty()) texto(fila, col, celda.texto, nullptr);
                break;
            }
            largo[static_cast<std::size_t>(k)] = std::max(largo[static_cast<std::size_t>(k)], celda.texto.size());
            ++k;
        }
    }
    cartel.CartelCerrar();

    // Widths: the grid's (twips / 90), or fitted to the contents once a date was written.
    for (int k = 0; k < n; ++k) {
        const double ancho = huboFechas ? static_cast<double>(largo[static_cast<std::size_t>(k)]) + 2.0
                                        : static_cast<double>(Anchos[static_cast<std::size_t>(k)]) / 90.0;
        const auto it = formatoColumna.find(k + 1);
        worksheet_set_column(hoja, static_cast<lxw_col_t>(k), static_cast<lxw_col_t>(k),
                             ancho < 0 ? LXW_DEF_COL_WIDTH : ancho, it == formatoColumna.end() ? nullptr : it->second);
    }

    const lxw_error resultado = workbook_close(libro.release());
    if (resultado != LXW_NO_ERROR || !QFile::rename(parcial, destino)) {
        QFile::remove(parcial);
        QFile::remove(destino);
        ui::MsgBox(QStringLiteral("No se pudo grabar la planilla ") + destino + QStringLiteral(": ") +
                       QString::fromUtf8(lxw_strerror(resultado)),
                   ui::vbExclamation, QStringLiteral("Exportar a Excel"));
        return {};
    }
    // The file lies in a folder the user does not look in: when no program took it, say where it is.
    if (zz::Equipo().EjecutaArchivo(0, QStringLiteral("open"), destino) <= 32)
        ui::MsgBox(AvisoPlanillaSinPrograma(destino), ui::vbInformation, QStringLiteral("Aviso al Usuario"));
    return destino;
}

}  // namespace grid
