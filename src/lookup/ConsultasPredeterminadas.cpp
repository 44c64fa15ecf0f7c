#include "ConsultasPredeterminadas.h"

#include "Lib_ClsCons3.h"
#include "platform/RuntimeError.h"
#include "platform/Windows1252.h"

#include <QFile>
#include <array>

namespace lookup {
namespace {

constexpr long ErrorAccesoArchivo = 75;  // path/file access error

QByteArray Campo(const QString& texto, int ancho)
{
    QByteArray bytes = rt::toWindows1252(texto.left(ancho));
    bytes.append(ancho - bytes.size(), ' ');
    return bytes;
}

QString LeeCampo(const QByteArray& registro, int desde, int ancho)
{
    return rt::fromWindows1252(registro.mid(desde, ancho));
}

struct Predeterminada {
    const char* titulo;
    const char* tabla;
    const char* campos;
};

constexpr std::array<Predeterminada, 11> kPredeterminadas{{
    {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
    {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
    {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
    {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
    {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
    {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
    {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
    {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
    {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"},
    {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
    {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
}};

// Writes the record after the file's whole records, so a partial record at the end is replaced.
void AgregaRegistro(QFile& archivo, const MascaraConsulta& mascara)
{
    const qint64 numero = archivo.size() / MascaraConsulta::LargoRegistro;
    const QByteArray registro = mascara.Registro();
    if (!archivo.seek(numero * MascaraConsulta::LargoRegistro) || archivo.write(registro) != registro.size())
        throw rt::RuntimeError(ErrorAccesoArchivo, QStringLiteral("Error de acceso a la ruta o el archivo"),
                               archivo.fileName());
}

}  // namespace

QByteArray MascaraConsulta::Registro() const
{
    QByteArray registro;
    registro.reserve(LargoRegistro);
    registro += Campo(Titulo.trimmed(), AnchoTitulo);
    registro += Campo(Tabla, AnchoTabla);
    registro += Campo(Campos.trimmed(), AnchoCampos);
    registro += Campo(Condicion.trimmed(), AnchoCondicion);
    registro += "\r\n";
    return registro;
}

MascaraConsulta MascaraConsulta::DesdeRegistro(const QByteArray& registro)
{
    int desde = 0;
    MascaraConsulta m;
    m.Titulo = LeeCampo(registro, desde, AnchoTitulo);
    desde += AnchoTitulo;
    m.Tabla = LeeCampo(registro, desde, AnchoTabla);
    desde += AnchoTabla;
    m.Campos = LeeCampo(registro, desde, AnchoCampos);
    desde += AnchoCampos;
    m.Condicion = LeeCampo(registro, desde, AnchoCondicion);
    return m;
}

void InicializaConsultasPredeterminadas()
{
    QFile archivo(gCons().gRutaMascaraConsultas);
    if (!archivo.open(QIODevice::ReadWrite))
        throw rt::RuntimeError(ErrorAccesoArchivo, QStringLiteral("Error de acceso a la ruta o el archivo"),
                               archivo.fileName());
    for (const Predeterminada& p : kPredeterminadas)
        AgregaRegistro(archivo, MascaraConsulta{QString::fromLatin1(p.titulo), QString::fromLatin1(p.tabla),
                                                QString::fromLatin1(p.campos), QString()});
}

}  // namespace lookup
