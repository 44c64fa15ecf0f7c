// The third tab, "Historial de Movimientos": one account's audit rows paged by the grid control,
// and the export of the page shown as an HTML table that a spreadsheet application opens.
#include "workbench/FrmRastreoImputes.h"

#include "db/DB_Dll.h"
#include "grid/ModExportarExcel.h"
#include "grid/VxDbGridUDB.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/Windows1252.h"
#include "platform/controls/FlexGrid.h"
#include "platform/maker/DialogoArchivo.h"
#include "platform/maker/Equipo.h"
#include "session/Formatos.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <optional>

namespace workbench {

namespace {

// The grid as this tab places it: pages of five rows keyed by ID, fixed widths, the column chooser
// offered. The server writes the dates as ODBC canonical text (style 120: "yyyy-mm-dd hh:mi:ss",
// the same on SQL Server and the embedded database), so the time of each action reaches the grid;
// FechaHoraRegional shows it in the regional settings.
grid::BolsaPropiedades PropiedadesGrillaHistorial()
{
    grid::BolsaPropiedades bolsa;
    bolsa.escribe(QStringLiteral("PrimaryKey"), QStringLiteral("ID"));
    bolsa.escribe(QStringLiteral("PageSize"), 5);
    bolsa.escribe(QStringLiteral("AnchoColFijo"), true);
    bolsa.escribe(QStringLiteral("Columnas"), true);
    bolsa.escribe(QStringLiteral("OrdenSent"), 0);
    bolsa.escribe(QStringLiteral("FormatDate"), 120);
    return bolsa;
}

// The moment of an audit row in the regional short date and long time, midnight included: the
// actions of one day are told apart by their time.
QString FechaHoraRegional(const rt::Variant& fechaHora)
{
    const std::optional<QDateTime> momento =
        fechaHora.isDate() ? std::optional(fechaHora.toDate()) : rt::FechaDeTexto(fechaHora.toString());
    if (!momento) return fechaHora.toString();
    const rt::Variant valor(*momento);
    return rt::Format(valor, QStringLiteral("Short Date")) + u' ' + rt::Format(valor, QStringLiteral("Long Time"));
}

// & < > and " written as entities, so a cell's text cannot open markup of its own.
QString EscapaHtml(const QString& texto)
{
    QString salida;
    salida.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case u'&': salida += QStringLiteral("&amp;"); break;
        case u'<': salida += QStringLiteral("&lt;"); break;
        case u'>': salida += QStringLiteral("&gt;"); break;
        case u'"': salida += QStringLiteral("&quot;"); break;
        default: salida += c;
        }
    }
    return salida;
}

// The chosen name with the extension ".xls": from the first "." of the file name proper on.
QString ConExtensionXls(const QString& nombre)
{
    const qsizetype barra = std::max(nombre.lastIndexOf(u'/'), nombre.lastIndexOf(u'\\'));
    const qsizetype punto = nombre.indexOf(u'.', barra + 1);
    return (punto < 0 ? nombre : nombre.left(punto)) + QStringLiteral(".xls");
}

}  // namespace

QString FrmRastreoImputes::SentenciaHistorial(const QString& cuenta)
{
    // Ordered by the date-time column itself and its key, never by a text form of the date.
    return QStringLiteral(
               "SELECT CUENTA, TC, IDCOMPROBANTE, TC_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE, USUARIO, FECHAHORA, "
               "TIPO_ACCION, ID FROM MV_APLICACION_CTROL WHERE CUENTA = ") +
           db::gDB().SQLValue(rt::Variant(cuenta), QStringLiteral("'")) + QStringLiteral(" ORDER BY FECHAHORA, ID");
}

void FrmRastreoImputes::PreparaGrillaHistorial(grid::VxDbGridUDB& grilla)
{
    grilla.LeePropiedades(PropiedadesGrillaHistorial());
    // The grid's workbook button writes the account's whole history, not the five rows in view.
    grilla.setExportaConsultaCompleta(true);
    // Amounts show as money does everywhere: the configured decimals, the regional separator.
    grilla.FormatoColumna(QStringLiteral("IMPORTE"),
                          [](const rt::Variant& importe) { return sesion::FmtMoneda(importe, -1, false, 0); });
    grilla.FormatoColumna(QStringLiteral("FECHAHORA"), FechaHoraRegional);
}

void FrmRastreoImputes::CreaGrillaHistorial(QWidget& pagina)
{
    VxDbGrid1 = new grid::VxDbGridUDB(&pagina);
    VxDbGrid1->setObjectName(QStringLiteral("VxDbGrid1"));
    PreparaGrillaHistorial(*VxDbGrid1);
    pagina.installEventFilter(this);  // the grid's height follows its page (AjustaGrillaHistorial)
    connect(CmdCargarHistorial, &QPushButton::clicked, this, &FrmRastreoImputes::CmdCargarHistorial_Click);
    connect(ImgExcel, &QPushButton::clicked, this, &FrmRastreoImputes::ImgExcel_Click);
}

void FrmRastreoImputes::CmdCargarHistorial_Click()
{
    const QString cuenta = rt::Trim(Campo(QStringLiteral("CUENTAhistorial"))->text());
    if (cuenta.isEmpty()) {
        ui::MsgBox(QStringLiteral("Debe informar una cuenta para ver el historial de aplicaciones manuales"),
                   ui::vbInformation, QStringLiteral("Aviso al operador"));
        return;
    }
    // The grid's own connection reaches the session's database.
    const db::DB_Dll& compartida = db::gDB();
    VxDbGrid1->FijaParametrosConexion({compartida.gServidor, compartida.gDBName, compartida.gUsuario,
                                       compartida.gUserPassWord, compartida.gProveedor});
    VxDbGrid1->setSql(SentenciaHistorial(cuenta));
    VxDbGrid1->LoadVxDBGrid();
}

QString FrmRastreoImputes::RellenoHtml(int Cantidad)
{
    QString relleno;
    for (int i = 0; i < Cantidad; ++i) relleno += QStringLiteral("&nbsp;");
    return relleno;
}

void FrmRastreoImputes::ExportaGrillaHtml(const QString& Archivo, ctl::FlexGrid& Grilla)
{
    const QString Q = QStringLiteral("\"");
    QStringList lineas = {QStringLiteral("<html>"),
                          QString(),
                          QStringLiteral("</head>"),
                          QString(),
                          QStringLiteral("<body background=") + Q + rt::App().Path + QStringLiteral("/stone.jpg") + Q +
                              QStringLiteral(" text=") + Q + QStringLiteral("navy") + Q + u'>',
                          QStringLiteral("<br>"),
                          QStringLiteral("<H1 ALIGN = CENTER>") + EscapaHtml(windowTitle()) + QStringLiteral("</H1>"),
                          QStringLiteral("<HR>"),
                          QStringLiteral("<br>"),
                          QStringLiteral("<br>"),
                          QStringLiteral("<TABLE Border=2 ALIGN = CENTER>"),
                          QStringLiteral("<TR>")};
    for (int c = 0; c < Grilla.Cols(); ++c)
        lineas << QStringLiteral("<TH bgcolor = ") + Q + QStringLiteral("yellow") + Q + u'>' + RellenoHtml(6) +
                      EscapaHtml(rt::Trim(Grilla.TextMatrix(0, c))) + RellenoHtml(6);
    for (int r = 1; r < Grilla.Rows(); ++r) {
        Grilla.setRow(r);
        QString linea = QStringLiteral("<TR> ");
        for (int c = 0; c < Grilla.Cols(); ++c) {
            Grilla.setCol(c);
            const QString texto = rt::Trim(Grilla.TextMatrix(r, c));
            linea += QStringLiteral("<TD>") + (texto.isEmpty() ? QStringLiteral("&nbsp") : EscapaHtml(texto));
        }
        lineas << linea;
    }
    lineas << QStringLiteral("</TABLE>") << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");

    // Written whole or not at all: a failed write leaves no half file behind and is reported.
    QSaveFile archivo(Archivo);
    QByteArray bytes;
    for (const QString& linea : lineas) bytes += rt::toWindows1252(linea) + "\r\n";
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(bytes) != bytes.size() || !archivo.commit())
        throw rt::RuntimeError(rt::err::PathNotFound, archivo.errorString(), QStringLiteral("ExportaGrillaHtml"));
}

void FrmRastreoImputes::ImgExcel_Click()
{
    try {
        zz::DialogoArchivo dialogo;
        dialogo.Filtro = QStringLiteral("Ingrese un nombre|*.xls");
        dialogo.TituloDialogo = QStringLiteral("Buscar Archivos");
        dialogo.IndiceFiltro = 1;
        dialogo.OpcionDialogo = true;
        dialogo.MuestraGuardar(this);
        if (dialogo.NombreArchivo.isEmpty()) return;
        const QString nombre = ConExtensionXls(dialogo.NombreArchivo);
        try {
            ExportaGrillaHtml(nombre, *VxDbGrid1->MsFlexGrid);
        } catch (const rt::RuntimeError& error) {
            ui::MsgBox(QStringLiteral("No se pudo crear la planilla: ") + nombre + rt::CRLF() + error.Description,
                       ui::vbExclamation, QStringLiteral("Atención"));
            return;
        }
        if (ui::MsgBox(QStringLiteral("Se ha creado la planilla: ") + nombre + rt::CRLF() +
                           QStringLiteral("-Desea abrirla ahora?"),
                       ui::vbYesNo + ui::vbQuestion, QStringLiteral("Atención")) == ui::vbYes &&
            zz::Equipo().EjecutaArchivo(0, QStringLiteral("open"), nombre, QString(), QString(), 6) <= 32)
            ui::MsgBox(grid::AvisoPlanillaSinPrograma(QFileInfo(nombre).absoluteFilePath()), ui::vbInformation,
                       QStringLiteral("Atención"));
    } catch (const rt::RuntimeError&) {}
}

}  // namespace workbench
