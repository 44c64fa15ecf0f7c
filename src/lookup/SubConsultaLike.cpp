#include "lookup/SubConsultaLike.h"

#include "db/DB_Dll.h"
#include "lookup/ArchivosConsulta.h"
#include "lookup/ConsultasPredeterminadas.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/SentenciaConsulta.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "session/Configuracion.h"
#include "session/ModErrores.h"
#include "session/SessionState.h"

namespace lookup {
namespace {

using Tipo = ConsultaLike::Tipo;

bool Igual(const QString& a, const QString& b) { return QString::compare(a.trimmed(), b, Qt::CaseInsensitive) == 0; }

Tipo TipoDeTabla(const QString& tabla)
{
    const struct {
        const char* nombre;
        Tipo tipo;
    } tipos[] = {{"VT_CLIENTES", Tipo::Clientes},
                 {"VT_CLIENTESvs", Tipo::Clientes},
                 {"VT_PROVEEDORES", Tipo::Proveedores},
                 {"V_MA_ARTICULOS", Tipo::Articulos},
                 {"MA_CONTACTOS", Tipo::Contactos},
                 {"MA_CUENTAS", Tipo::Cuentas},
                 {"VT_MAPINFO_CALLES", Tipo::Calles},
                 {"MAPINFO_LOCALIDADES", Tipo::Localidades},
                 {"MA_DESTINATARIOS", Tipo::Destinatarios},
                 {"V_MA_EMAIL", Tipo::Email},
                 {"V_MV_TROPA", Tipo::Tropa},
                 {"V_TA_TECNICOS", Tipo::Tecnicos}};
    for (const auto& t : tipos)
        if (Igual(tabla, QLatin1String(t.nombre))) return t.tipo;
    return Tipo::Otra;
}

QString Literal(const QString& texto) { return db::gDB().SQLValue(rt::Variant(texto), QStringLiteral("'")); }
QString Contiene(const QString& texto) { return Literal(QLatin1Char('%') + texto + QLatin1Char('%')); }

QString ConFiltro(const QString& union_, const QString& filtro)
{
    return filtro.trimmed().isEmpty() ? QString() : union_ + filtro;
}

void AvisoSinCampos(ConsultaLike& r, const QString& que)
{
    r.aviso = QStringLiteral("No hay seleccionados campos personalizados para la consulta de ") + que;
    r.botonesAviso = ui::vbCritical + ui::vbOKOnly;
}

}  // namespace

ConsultaLike ArmaConsultaLike(const EntradaConsultaLike& e, const CamposDeDefinicion& definicion)
{
    ConsultaLike r;
    r.tipo = TipoDeTabla(e.tabla);
    r.textoBuscado = e.texto;
    const QString n = QString::number(e.n);
    const QString texto = e.texto.trimmed();
    QString filtro = e.filtro;
    QString campos, primera;
    const auto lee = [&](const QString& tabla) { definicion(tabla, campos, primera); };

    switch (r.tipo) {
    case Tipo::Clientes: {
        filtro = filtro.trimmed().isEmpty() ? QStringLiteral("Dada_De_Baja = 0")
                                            : filtro + QStringLiteral(" and Dada_De_Baja = 0");
        r.CampoDevuelto = QStringLiteral("CODIGO");
        lee(QStringLiteral("VT_CLIENTES"));
        if (campos == QStringLiteral("*")) {
            AvisoSinCampos(r, QStringLiteral("Clientes"));
            r.sentencia = QStringLiteral("SELECT top ") + n + QStringLiteral(" * FROM VT_CLIENTES  with(nolock) ");
            r.escribeCodigo = false;
            return r;
        }
        if (!texto.isEmpty())
            r.sentencia = QStringLiteral("SELECT top ") + n + QLatin1Char(' ') + campos + QStringLiteral(" FROM ") +
                          e.tabla + QStringLiteral(" with(nolock)  WHERE (") + primera + QStringLiteral(" LIKE ") +
                          Contiene(texto) + QStringLiteral(" OR NUMERO_DOCUMENTO LIKE ") + Contiene(texto) +
                          QStringLiteral(") ") + ConFiltro(QStringLiteral(" AND "), filtro);
        else
            r.sentencia = QStringLiteral("SELECT top ") + n + QLatin1Char(' ') + campos + QStringLiteral(" FROM ") +
                          e.tabla + QStringLiteral(" with(nolock)  ") + ConFiltro(QStringLiteral(" WHERE "), filtro);
        return r;
    }
    case Tipo::Proveedores: {
        if (filtro.trimmed().isEmpty()) filtro = QStringLiteral("Dada_De_Baja = 0");
        r.CampoDevuelto = QStringLiteral("CODIGO");
        lee(QStringLiteral("VT_PROVEEDORES"));
        if (campos == QStringLiteral("*")) {
            AvisoSinCampos(r, QStringLiteral("Proveedores"));
            return r;
        }
        const QString cabeza = QStringLiteral("SELECT top ") + n + QLatin1Char(' ') + campos +
                               QStringLiteral(" FROM VT_PROVEEDORES  with(nolock) ");
        r.sentencia = !texto.isEmpty() ? cabeza + QStringLiteral("WHERE ") + primera + QStringLiteral(" LIKE ") +
                                             Contiene(texto) + ConFiltro(QStringLiteral(" AND "), filtro)
                                       : cabeza + ConFiltro(QStringLiteral(" WHERE "), filtro);
        return r;
    }
    case Tipo::Tropa: {
        r.CampoDevuelto = QStringLiteral("DTE");
        r.devueltos = {QStringLiteral("DTE"), QStringLiteral("id")};
        r.usaCmpsDevueltos = true;
        lee(QStringLiteral("V_MV_TROPA"));
        if (campos == QStringLiteral("*")) {
            AvisoSinCampos(r, QStringLiteral("Tropa"));
            return r;
        }
        r.sentencia =
            !texto.isEmpty()
                ? QStringLiteral("SELECT top ") + n + QLatin1Char(' ') + campos + QStringLiteral(", id FROM ") +
                      e.tabla + QStringLiteral("  with(nolock) WHERE DTe LIKE ") + Contiene(texto) +
                      ConFiltro(QStringLiteral(" AND "), filtro)
                : QStringLiteral("SELECT top ") + n + QLatin1Char(' ') + campos + QStringLiteral(",id FROM ") +
                      e.tabla + QStringLiteral("  with(nolock) ") + ConFiltro(QStringLiteral(" WHERE "), filtro);
        return r;
    }
    case Tipo::Destinatarios: {
        r.CampoDevuelto = QStringLiteral("ID");
        r.usaCmpsDevueltos = true;
        const QString cabeza =
            QStringLiteral("SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios ");
        r.sentencia = !texto.isEmpty() ? cabeza + QStringLiteral("WHERE Nombre LIKE ") + Contiene(texto) +
                                             QStringLiteral("  ") + ConFiltro(QStringLiteral(" AND "), filtro)
                                       : cabeza + ConFiltro(QStringLiteral(" WHERE "), filtro);
        return r;
    }
    case Tipo::Articulos: {
        if (e.exigeClave && texto.isEmpty()) {
            r.aviso = QStringLiteral("Atencion, por la gran cantidad de Articulos existentes al consultar se debe "
                                     "ingresar al menos parte de la clave...");
            r.botonesAviso = ui::vbQuestion + ui::vbOKOnly;
            return r;
        }
        r.CampoDevuelto = QStringLiteral("IDARTICULO");
        r.usaCmpsDevueltos = true;
        const QString union_ = filtro.contains(QStringLiteral("idlista"), Qt::CaseInsensitive)
                                   ? QStringLiteral(" LEFT OUTER JOIN V_MA_Precios ON ") + e.recibida +
                                         QStringLiteral(".IdArticulo = V_MA_Precios.IdArticulo ")
                                   : QString();
        const bool porCodigo = !texto.isEmpty() && e.BuscaPorCodigo != 0;
        const bool porTexto = !texto.isEmpty() && e.BuscaPorCodigo == 0;
        if (porCodigo) filtro = QStringLiteral("SUSPENDIDO = 0");
        lee(e.recibida);
        if (e.imagen)
            campos += campos.contains(QStringLiteral("STK_MA_ARTICULOS"), Qt::CaseInsensitive)
                          ? QStringLiteral(",STK_MA_ARTICULOS.RutaImagen ")
                          : QStringLiteral(",RutaImagen ");
        if (filtro.contains(QStringLiteral("idlista"), Qt::CaseInsensitive)) {
            campos =
                rt::Replace(campos, QStringLiteral("STK_MA_ARTICULOS.PRECIO"), QStringLiteral("V_MA_PRECIOS.PRECIO"), 1)
                    .trimmed();
            campos =
                rt::Replace(campos, QStringLiteral("V_MA_ARTICULOS.PRECIO"), QStringLiteral("V_MA_PRECIOS.PRECIO"), 1)
                    .trimmed();
        }
        QString buscado = texto;
        if (porCodigo)
            primera = QStringLiteral("IdArticulo");
        else if (porTexto && e.usaLike) {
            buscado.replace(QLatin1Char(' '), QLatin1Char('%'));
            r.textoBuscado = buscado;
        }
        const QString cabeza =
            QStringLiteral("SELECT top ") + n + QLatin1Char(' ') + campos + QStringLiteral(" FROM ") + e.recibida;
        if (texto.isEmpty()) {
            r.sentencia =
                cabeza + QStringLiteral("  with(nolock) ") + union_ + ConFiltro(QStringLiteral(" where "), filtro);
            return r;
        }
        // With the price join the bare IdArticulo names two columns: it is the received table's.
        const QString columna =
            porCodigo ? (union_.isEmpty() ? QStringLiteral("IdArticulo") : e.recibida + QStringLiteral(".IdArticulo"))
                      : primera;
        const QString patron = e.usaLike ? Contiene(buscado) : Literal(buscado + QLatin1Char('%'));
        r.sentencia = cabeza + (e.usaLike ? QStringLiteral(" with(nolock)  ") : QStringLiteral("  with(nolock) ")) +
                      union_ + QStringLiteral(" WHERE ") + columna + QStringLiteral(" LIKE ") + patron +
                      QLatin1Char(' ') + ConFiltro(QStringLiteral(" AND "), filtro);
        return r;
    }
    default: break;
    }

    // Contacts, accounts, streets, localities, e-mail, technicians and any other table.
    struct Forma {
        Tipo tipo;
        const char* devuelto;
        const char* desde;  // nullptr: the table
        const char* con;
        const char* sin;
        const char* nombre;
    };
    static const Forma formas[] = {
        {Tipo::Contactos, "idContacto", "MA_CONTACTOS", "  with(nolock) WHERE ", "  with(nolock) ", "Contactos"},
        {Tipo::Cuentas, "CODIGO", nullptr, "  with(nolock)   WHERE ", "  with(nolock) ", "Cuentas"},
        {Tipo::Calles, "STREET", nullptr, "  with(nolock)   WHERE ", "  with(nolock) ", "Calles"},
        {Tipo::Localidades, "LOCALIDAD", nullptr, "  with(nolock)   WHERE ", "  with(nolock) ", "Localidades"},
        {Tipo::Email, "EVENTO", "V_MA_EMAIL", "  with(nolock) WHERE ", "  with(nolock) ", "E-mail"},
        {Tipo::Tecnicos, "IDTECNICO", nullptr, " with(nolock)    WHERE ", " with(nolock)  ", "Tecnicos"},
        {Tipo::Otra, nullptr, nullptr, " with(nolock)    WHERE ", " with(nolock)  ", nullptr},
    };
    const Forma* forma = &formas[6];
    for (const Forma& f : formas)
        if (f.tipo == r.tipo) forma = &f;
    lee(r.tipo == Tipo::Contactos ? QStringLiteral("MA_CONTACTOS")
        : r.tipo == Tipo::Email   ? QStringLiteral("V_MA_EMAIL")
                                  : e.tabla);
    r.CampoDevuelto = forma->devuelto ? QString::fromLatin1(forma->devuelto) : primera;
    if (r.tipo == Tipo::Calles) {
        if (primera.isEmpty()) primera = QStringLiteral(" STREET ");
        if (campos.isEmpty() || campos == QStringLiteral("*")) campos = QStringLiteral(" STREET ");
    } else if (r.tipo == Tipo::Localidades) {
        if (primera.isEmpty()) primera = QStringLiteral(" LOCALIDAD ");
        if (campos.isEmpty() || campos == QStringLiteral("*")) campos = QStringLiteral(" LOCALIDAD,PARTIDO,Cod_postal");
    } else if (r.tipo == Tipo::Email) {
        if (campos == QStringLiteral("*")) campos = QStringLiteral("Evento");
        if (primera.isEmpty()) primera = QStringLiteral("Evento");
    } else if (campos == QStringLiteral("*")) {
        AvisoSinCampos(r, forma->nombre ? QString::fromLatin1(forma->nombre) : e.tabla.trimmed());
        return r;
    }
    const QString desde = forma->desde ? QString::fromLatin1(forma->desde) : e.tabla;
    const QString cabeza =
        QStringLiteral("SELECT top ") + n + QLatin1Char(' ') + campos + QStringLiteral(" FROM ") + desde;
    r.sentencia = !texto.isEmpty()
                      ? cabeza + QString::fromLatin1(forma->con) + primera + QStringLiteral(" LIKE ") +
                            Contiene(texto) + ConFiltro(QStringLiteral(" AND "), filtro)
                      : cabeza + QString::fromLatin1(forma->sin) + ConFiltro(QStringLiteral(" WHERE "), filtro);
    return r;
}

void SubConsultaLike(QString& TablaConsulta, QString& TextoBuscado, QString& CodigoElegido, short /*Reservado*/,
                     short BuscaPorCodigo, const QString& FiltroConsulta, QString& ValorAdicional1,
                     QString& ValorAdicional2, QString& ValorAdicional3)
{
    Lib_ClsCons3& cons = gCons();
    const sesion::SessionState& s = sesion::session();
    EntradaConsultaLike e;
    bool registrada = false;
    bool reinicia = false;
    bool terminado = false;
    ConsultaLike armada;
    const auto si = [](const QString& clave) {
        return sesion::Cfg(clave, QStringLiteral("DATOS"))
                   .trimmed()
                   .compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
    };
    std::vector<rt::pasos::Paso> pasos;
    pasos.push_back([&] { e.imagen = si(QStringLiteral("ConsultaArticuloConImagen")); });
    const size_t pasoTop = pasos.size();
    pasos.push_back([&] { e.n = TopConsultas(sesion::Cfg(QStringLiteral("TopConsArt"), QStringLiteral("DATOS"))); });
    pasos.push_back([&] {
        e.filtro = FiltroConsulta;
        e.recibida = TablaConsulta;
        if (Igual(TablaConsulta, QStringLiteral("STK_MA_ARTICULOS"))) TablaConsulta = QStringLiteral("V_MA_ARTICULOS");
        e.tabla = TablaConsulta;
    });
    pasos.push_back([&] {
        if (!s.gTituloClientes.isEmpty() && TextoBuscado.compare(s.gTituloClientes, Qt::CaseInsensitive) == 0)
            TextoBuscado.clear();
        if (!s.gTituloProveedores.isEmpty() && TextoBuscado.compare(s.gTituloProveedores, Qt::CaseInsensitive) == 0)
            TextoBuscado.clear();
    });
    pasos.push_back([&] {
        const auto registros = LeeMascaras(cons.gRutaMascaraConsultas);
        if (!registros) return;
        const auto registro = BuscaMascara(*registros, TablaConsulta);
        if (registro) {
            const QString propio = TablaLimpia(registro->Condicion);
            if (e.filtro.isEmpty())
                e.filtro = propio;
            else if (!propio.isEmpty())
                e.filtro = propio + QStringLiteral(" and ") + e.filtro;
        } else if (!registrada) {
            RegistraConsultaPredeterminada(TablaConsulta);
            registrada = true;
            reinicia = true;  // start again at the row limit
        }
    });
    pasos.push_back([&] {
        e.texto = TextoBuscado.trimmed();
        e.BuscaPorCodigo = BuscaPorCodigo;
        e.usaLike = si(QStringLiteral("UsaConsultaLike"));
        e.exigeClave = s.gExigeClaveConsultaLikeArticulos;
        armada = ArmaConsultaLike(e, [](const QString& tabla, QString& campos, QString& primera) {
            ArmaCamposArticulos(tabla, campos, primera);
        });
        if (armada.tipo == ConsultaLike::Tipo::Articulos && !armada.sentencia.isEmpty())
            TextoBuscado = armada.textoBuscado;
    });
    pasos.push_back([&] {
        if (!armada.aviso.isEmpty()) ui::MsgBox(armada.aviso, armada.botonesAviso, armada.tituloAviso);
        if (armada.sentencia.isEmpty()) terminado = true;
    });
    pasos.push_back([&] {
        cons.CampoDevuelto = armada.CampoDevuelto;
        for (const QString& nombre : armada.devueltos) cons.CmpsDevueltos->push_back(rt::Variant(nombre));
        cons.ConsultaSearch(armada.sentencia, armada.usaCmpsDevueltos ? cons.CmpsDevueltos : nullptr);
    });
    pasos.push_back([&] {
        if (armada.escribeCodigo)
            CodigoElegido = cons.ValorDevuelto.toString().trimmed();
        else
            terminado = true;
    });
    pasos.push_back([&] {
        if (armada.tipo == ConsultaLike::Tipo::Tropa && cons.Valores && cons.Valores->size() >= 2)
            ValorAdicional1 = (*cons.Valores)[1].toString();
        if (armada.tipo == ConsultaLike::Tipo::Destinatarios) {
            const QString id = cons.ValorDevuelto.toString();
            if (!id.trimmed().isEmpty()) {
                CodigoElegido = id.mid(4, 16).trimmed();
                ValorAdicional1 = id.mid(20, 6).trimmed();
                ValorAdicional3 = id.left(4).trimmed();
                ValorAdicional2.clear();
            }
        }
    });
    pasos.push_back([&] { TablaConsulta = e.recibida; });

    // The steps, with "start again at the row limit" after a default definition was registered.
    size_t i = 0;
    while (i < pasos.size() && !terminado) {
        try {
            pasos[i]();
            ++i;
            if (reinicia) {
                reinicia = false;
                i = pasoTop;
            }
        } catch (const rt::RuntimeError& error) {
            const auto seguir =
                rt::pasos::segunRespuesta(sesion::MuestraError(error, std::nullopt, QStringLiteral("SubConsultaLike")));
            if (seguir == rt::pasos::Seguir::Salir) return;
            if (seguir == rt::pasos::Seguir::Siguiente) ++i;
        }
    }
}

}  // namespace lookup
