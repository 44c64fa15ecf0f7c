#include "articles/GrabacionArticulo.h"

#include "article_services/ModGruposEmp.h"
#include "article_services/Rt_ImgThumbs.h"
#include "article_services/Stuff10.h"
#include "articles/CarpetaProvisoria.h"
#include "articles/ElCodigo.h"
#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/data/Recordset.h"
#include "platform/maker/SharedObjects.h"
#include "session/CamposSQL.h"
#include "session/Formatos.h"
#include "session/SessionState.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace articulos {

namespace {

const QString Texto = QStringLiteral("'");
const QString Numero = QStringLiteral("@");

QString Clave25(const QString& codigo) { return zz::gUtil().FormateaCodigo(rt::Trim(codigo), 25); }
QString Clave4(const QString& codigo) { return zz::gUtil().FormateaCodigo(rt::Trim(codigo), 4); }

// A failure that stops the save: rolled back, shown once, the window keeps its fields.
struct FalloGrabacion {
    QString mensaje;
    QString titulo = QStringLiteral("Aviso al Operador!");
};

// A typed number on its way to a literal: the literal's conversion drops every blank inside a text
// ("150 50" would be stored as 15050), so a text that is not one number stops the save.
const QString& NumeroTecleado(const QString& texto)
{
    if (const QString rechazo = rt::typedNumberRefusal(texto); !rechazo.isEmpty())
        throw FalloGrabacion{rechazo, QStringLiteral("Aviso al operador...")};
    return texto;
}

// One save's transaction on the main connection: begun at construction, rolled back unless confirmed.
// Statements run one by one; the first that the database refuses stops the save.
class Transaccion {
public:
    explicit Transaccion(db::DB_Dll& base) : base_(base)
    {
        base_.IniciaTransaccion();
        nivel_ = base_.gCnn.TransactionLevel();
    }
    ~Transaccion()
    {
        if (!abierta_) return;
        try {
            if (base_.gCnn.TransactionLevel() >= nivel_) base_.gCnn.RollbackTrans();
        } catch (const rt::RuntimeError&) {}
    }
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    // The rows the statement touched; -1 when the database does not tell (or for a blank entry).
    long Ejecuta(const QString& sentencia)
    {
        if (rt::Trim(sentencia).isEmpty()) return -1;
        Vigente();
        long filas = -1;
        base_.EjecutaConsultaSQL(sentencia, filas);
        const ado::ErrorList& errores = base_.gCnn.Errors();
        if (!errores.empty()) throw FalloGrabacion{errores.Item(0).Description};
        Vigente();
        return filas;
    }
    void Ejecuta(const std::vector<QString>& sentencias)
    {
        for (const QString& s : sentencias) Ejecuta(s);
    }
    void Confirma()
    {
        Vigente();
        base_.gCnn.CommitTrans();
        abierta_ = false;
    }

private:
    void Vigente() const
    {
        if (base_.gCnn.TransactionLevel() < nivel_ || base_.gCnn.TransactionLost())
            throw FalloGrabacion{QStringLiteral("Se perdió la conexión con la base durante la grabación")};
    }
    db::DB_Dll& base_;
    int nivel_ = 0;
    bool abierta_ = true;
};

// Column and literal pairs of one row, every value through the literal formatter.
class Fila {
public:
    explicit Fila(db::DB_Dll& base) : base_(base) {}
    Fila& texto(const QString& columna, const QString& valor)
    {
        pares_.push_back({columna, base_.SQLValue(rt::Variant(valor), Texto)});
        return *this;
    }
    Fila& numero(const QString& columna, const QString& valor)
    {
        pares_.push_back({columna, base_.SQLValue(rt::Variant(NumeroTecleado(valor)), Numero)});
        return *this;
    }
    Fila& literal(const QString& columna, const QString& sql)
    {
        pares_.push_back({columna, sql});
        return *this;
    }
    QString Insert(const QString& tabla) const
    {
        QStringList columnas, valores;
        for (const auto& [c, v] : pares_) {
            columnas << c;
            valores << v;
        }
        return QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columnas.join(u',') +
               QStringLiteral(") VALUES (") + valores.join(u',') + u')';
    }
    QString Update(const QString& tabla, const QString& condicion) const
    {
        QStringList sets;
        for (const auto& [c, v] : pares_) sets << c + QStringLiteral(" = ") + v;
        return QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + sets.join(u',') + condicion;
    }

private:
    db::DB_Dll& base_;
    std::vector<std::pair<QString, QString>> pares_;
};

QString Literal(db::DB_Dll& base, const QString& texto) { return base.SQLValue(rt::Variant(texto), Texto); }

void VerificaClases(db::DB_Dll& base, const ConfigArticulo& cfg)
{
    for (const QString& clase : {cfg.ClasePrecio, cfg.ClaseProveedor}) {
        if (clase.isEmpty() && &clase != &cfg.ClasePrecio) continue;
        if (!ClasePrecioValida(base, clase))
            throw FalloGrabacion{QStringLiteral("La clase de precio configurada no existe: ") + clase};
    }
}

// Keeps one code row: inserted when missing, its description set to the typed one. An empty code is
// no code; an empty description never overwrites the one the table has.
std::vector<QString> SentenciasCodigo(db::DB_Dll& base, const QString& tabla, const QString& columna,
                                      const QString& codigo, const QString& descripcionNueva,
                                      const QString& descripcionTecleada)
{
    if (codigo.isEmpty()) return {};
    const QString c = Literal(base, codigo);
    std::vector<QString> s{QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columna +
                           QStringLiteral(", descripcion) SELECT ") + c + u',' + Literal(base, descripcionNueva) +
                           QStringLiteral(" WHERE NOT EXISTS (SELECT ") + columna + QStringLiteral(" FROM ") + tabla +
                           QStringLiteral(" WHERE ") + columna + QStringLiteral(" = ") + c + u')'};
    if (!descripcionTecleada.isEmpty())
        s.push_back(QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET descripcion = ") +
                    Literal(base, descripcionTecleada) + QStringLiteral(" WHERE ") + columna + QStringLiteral(" = ") +
                    c);
    return s;
}

struct Codigos {
    QString rubro, tipo, unidad;
};

// The code of a typed description, or nothing when it cannot be made (the save stops).
QString CodigoDe(db::DB_Dll& base, const QString& tabla, QString& descripcion)
{
    const QString codigo = ElCodigo(base, tabla, descripcion, FalloInsercion::Lanza);
    if (rt::Trim(codigo).isEmpty())
        throw FalloGrabacion{QStringLiteral("No se pudo obtener el codigo de ") + descripcion};
    return codigo;
}

std::optional<QString> Primero(db::DB_Dll& base, const QString& sentencia, const QString& columna)
{
    ado::Recordset rs;
    base.AbrirRecordset(sentencia, rs);
    std::optional<QString> valor;
    if (rs.isOpen() && !rs.Eof()) valor = zz::gUtil().ObtieneValorCampo(rs[columna]).toString();
    base.CierraRecordset(rs);
    return valor;
}

QString NombreLista(db::DB_Dll& base, const QString& claveLista)
{
    return rt::Trim(
        Primero(base, QStringLiteral("SELECT NOMBRE FROM V_MA_PRECIOSCAB WHERE IDLISTA = ") + Literal(base, claveLista),
                QStringLiteral("NOMBRE"))
            .value_or(QString()));
}

QString CondicionArticulo(db::DB_Dll& base, const QString& clave)
{
    return QStringLiteral(" WHERE IDARTICULO = ") + Literal(base, clave);
}

// The refusal of a save whose article is no longer on file: another station deleted it while the
// window had it open.
FalloGrabacion ArticuloBorrado(const QString& clave)
{
    return {QStringLiteral("EL ARTICULO ") + rt::Trim(clave) +
            QStringLiteral(" YA NO EXISTE EN LA BASE DE DATOS\r\nOtra estación lo borró mientras estaba abierto; no "
                           "se grabó nada.")};
}

// Whether the article `clave` is on file. Read inside a save's transaction, its row is then held to the
// transaction's end: on SQL Server by the update lock the hints take, on the embedded database by the
// write lock the transaction began with, so no station deletes it while the save writes.
bool ArticuloEnArchivo(db::DB_Dll& base, const QString& clave)
{
    return Primero(base,
                   QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WITH (UPDLOCK, HOLDLOCK)") +
                       CondicionArticulo(base, clave),
                   QStringLiteral("IDARTICULO"))
        .has_value();
}

void ExigeArticuloEnArchivo(db::DB_Dll& base, const QString& clave)
{
    if (!ArticuloEnArchivo(base, clave)) throw ArticuloBorrado(clave);
}

// Writes meant to change rows of the article `clave`: one that touched none tells whether the article
// is gone.
void EjecutaSobreArticulo(db::DB_Dll& base, Transaccion& tx, const std::vector<QString>& sentencias,
                          const QString& clave)
{
    for (const QString& s : sentencias)
        if (tx.Ejecuta(s) == 0) ExigeArticuloEnArchivo(base, clave);
}

// The stored code of the row of `tabla` whose code is the field's `codigo` and whose description is
// `descripcion`, both as the database compares them; nothing when that row has another description.
std::optional<QString> CodigoConDescripcion(db::DB_Dll& base, const QString& tabla, const QString& columna,
                                            const QString& codigo, const QString& descripcion)
{
    if (rt::Trim(codigo).isEmpty()) return std::nullopt;
    return Primero(base,
                   QStringLiteral("SELECT ") + columna + QStringLiteral(" FROM ") + tabla +
                       QStringLiteral(" WHERE LTRIM(RTRIM(") + columna + QStringLiteral(")) = ") +
                       Literal(base, rt::Trim(codigo)) + QStringLiteral(" AND descripcion = ") +
                       Literal(base, descripcion),
                   columna);
}

// The unit of an article saved without one: the unit row described UNIDAD when there is one, else UD
// (made with that description when missing), so that no second row of that description appears.
QString UnidadPorDefecto(db::DB_Dll& base)
{
    return Primero(base,
                   QStringLiteral("SELECT TOP 1 idunidad FROM v_ta_unidad WHERE descripcion = 'UNIDAD' ORDER BY "
                                  "idunidad"),
                   QStringLiteral("idunidad"))
        .value_or(QStringLiteral("UD"));
}

// The columns of an article's stored row that hold no value (Null), by lower-case name.
QSet<QString> ColumnasNulas(db::DB_Dll& base, const QString& clave)
{
    ado::Recordset rs;
    base.AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS") + CondicionArticulo(base, clave), rs);
    QSet<QString> nulas;
    if (rs.isOpen() && !rs.Eof())
        for (int i = 0; i < rs.FieldCount(); ++i)
            if (rs[i].isNull()) nulas.insert(rs.Fields(i).Name().toLower());
    base.CierraRecordset(rs);
    return nulas;
}

// The picture files of one save. They are written while its transaction is open into a staging
// folder of their own inside the pictures folder, named so that nothing there is ever taken for an
// article's picture, and moved into place only once the transaction committed; a save that does not
// commit (a failure, or a process killed halfway) leaves the article's pictures as they were.
class ImagenesDeGrabacion {
public:
    // The picture of `nombre` copied from `ruta` with its thumbnails into the staging folder; the
    // stored path it will have once in place, or nothing when the copy was not made.
    std::optional<QString> Prepara(QString& carpeta, const QString& ruta, const QString& nombre)
    {
        carpeta = zz::gUtil().AgregaBarraRuta(carpeta);
        carpetaFinal_ = artsvc::RutaAbsoluta(carpeta);
        const auto sinCarpeta = [&] {
            ui::MsgBox(QStringLiteral("No se pudo cargar la imagen ") + ruta + QStringLiteral("\r\nen ") + carpeta,
                       ui::vbOKOnly);
            return std::nullopt;
        };
        if (carpetaFinal_.isEmpty() || !QDir().mkpath(carpetaFinal_)) return sinCarpeta();
        // Staging folders of saves that never finished (a process killed halfway) are removed once
        // they are clearly no save's in progress.
        BorraProvisoriasViejas(carpetaFinal_);
        provisoria_ = CreaCarpetaProvisoria(carpetaFinal_);
        if (!provisoria_) return sinCarpeta();
        QString enProvisoria = provisoria_->path();
        QString destino;
        if (!artsvc::GenerarMiniaturas(enProvisoria, ruta, nombre, 0, destino, true)) return std::nullopt;
        return carpeta + destino.mid(enProvisoria.size());
    }
    // The pictures of `nombre` deleted once the save commits.
    void BorraAlConfirmar(const QString& carpeta, const QString& nombre) { borrar_ = {carpeta, nombre}; }

    // After the commit: the staged files replace the article's own, the thumbnails first.
    void Publica()
    {
        if (borrar_) artsvc::BorrarImagenesArticulo(borrar_->first, borrar_->second, 0);
        if (!provisoria_) return;
        const QDir raiz(provisoria_->path());
        QStringList archivos;
        // Hidden files are not listed: the folder's mark stays behind and goes with the folder.
        QDirIterator it(raiz.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) archivos << raiz.relativeFilePath(it.next());
        std::stable_partition(archivos.begin(), archivos.end(), [](const QString& r) { return r.contains(u'/'); });
        for (const QString& relativa : archivos) {
            const QString destino = carpetaFinal_ + relativa;
            QDir().mkpath(QFileInfo(destino).path());
            // rename() replaces an existing picture in one step: a reader sees the old file or the new.
            // The article is saved by now: a picture that cannot be put in place is told, not undone.
            if (std::rename(QFile::encodeName(raiz.filePath(relativa)).constData(),
                            QFile::encodeName(destino).constData()) != 0)
                ui::MsgBox(QStringLiteral("No se pudo cargar la imagen ") + relativa + QStringLiteral("\r\nen ") +
                               destino,
                           ui::vbOKOnly);
        }
        provisoria_.reset();
    }

private:
    QString carpetaFinal_;
    std::unique_ptr<QTemporaryDir> provisoria_;
    std::optional<std::pair<QString, QString>> borrar_;
};

// The picture of the article staged with its thumbnails, and its columns set in the transaction.
// True when the picture step ran (the row is then replicated).
bool PasoImagen(db::DB_Dll& base, Transaccion& tx, DatosArticulo& d, const QString& codigo,
                ImagenesDeGrabacion& imagenes)
{
    if (!d.HayImagen) return false;
    const QString clave = Clave25(codigo);
    if (!Primero(base, QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS") + CondicionArticulo(base, clave),
                 QStringLiteral("IDARTICULO")))
        return false;
    const QString ruta = rt::Trim(d.Campo(QStringLiteral("RutaImagen")));
    const QString nombre = rt::Trim(codigo);
    if (ruta.isEmpty()) {
        imagenes.BorraAlConfirmar(d.CarpetaImagenes, nombre);
        return true;
    }
    if (const auto destino = imagenes.Prepara(d.CarpetaImagenes, ruta, nombre))
        EjecutaSobreArticulo(
            base, tx,
            {QStringLiteral("UPDATE V_MA_ARTICULOS SET Imagen = NULL, desdetrigger = 1, RutaImagen = ") +
             Literal(base, *destino) + CondicionArticulo(base, clave)},
            clave);
    return true;
}

void PasoCodigoAutomatico(db::DB_Dll& base, Transaccion& tx, const ConfigArticulo& cfg, const QString& codigo)
{
    if (!cfg.CodigoBarraAutomatico) return;
    const QString clave = Clave25(codigo);
    const auto id = Primero(base, QStringLiteral("SELECT ID FROM V_MA_ARTICULOS") + CondicionArticulo(base, clave),
                            QStringLiteral("ID"));
    if (!id) return;
    EjecutaSobreArticulo(base, tx,
                         {QStringLiteral("UPDATE V_MA_ARTICULOS SET codigobarra = ") + Literal(base, Clave25(*id)) +
                          CondicionArticulo(base, clave)},
                         clave);
}

void Replica(const QString& codigo)
{
    artsvc::ActualizaGEmpresas(QStringLiteral("V_MA_ARTICULOS"), 2,
                               db::gDB().SQLValue(rt::Variant(Clave25(codigo)), Texto));
}

// On SQL Server: an exclusive lock on the barcode until the transaction ends, so that two stations
// registering it check and insert one after the other.
QString SentenciaBloqueoCodigoBarras(db::DB_Dll& base, const QString& barras)
{
    const QString recurso = QStringLiteral("V_MA_ARTICULOS CODIGOBARRA ") + rt::Trim(barras).toUpper();
    return QStringLiteral("DECLARE @Bloqueo int\r\nEXEC @Bloqueo = sp_getapplock @Resource = ") +
           Literal(base, recurso.left(255)) +
           QStringLiteral(", @LockMode = 'Exclusive', @LockOwner = 'Transaction'\r\n"
                          "IF @Bloqueo < 0 RAISERROR('El código de barras está tomado por otra grabación; no se "
                          "grabó el artículo.', 16, 1)");
}

ResultadoGrabacion Falla(const FalloGrabacion& f)
{
    ui::MsgBox(f.mensaje, ui::vbOKOnly | ui::vbCritical, f.titulo);
    return {true, {}, f.mensaje};
}

// ---- The save of an article shown in the window ------------------------------------------------

void CodigosDeDescripciones(db::DB_Dll& base, Transaccion& tx, DatosArticulo& d)
{
    // A code typed without a description is kept, in the key form of its field. A typed description
    // gives the code of its row, and only then is that row written, under the key exactly as its table
    // holds it: a trimmed or re-formatted code would add a second row beside it.
    struct Clase {
        const char* campo;
        const char* tablaElCodigo;  // as the code lookup is asked
        const char* tabla;          // as the code-table statements name it
        const char* columna;
        QString& tecleada;
        const QString& etiqueta;
    };
    const Clase clases[] = {{"IdRubro", "v_ta_rubros", "v_ta_rubros", "idrubro", d.DescRubro, d.EtiquetaRubro},
                            {"IdTipo", "V_TA_TipoArticulo", "v_ta_TipoArticulo", "idTipo", d.DescTipo, d.EtiquetaTipo},
                            {"IdUnidad", "v_ta_unidad", "v_ta_unidad", "idunidad", d.DescUnidad, d.EtiquetaUnidad}};
    for (const Clase& c : clases) {
        const QString campo = QLatin1String(c.campo);
        const QString tabla = QLatin1String(c.tabla);
        if (c.tecleada.isEmpty()) {
            QString codigo = Clave4(d.Campo(campo));
            if (codigo.isEmpty() && campo == u"IdUnidad") {
                // The unit every article falls back to exists once it is used.
                codigo = UnidadPorDefecto(base);
                tx.Ejecuta(
                    SentenciasCodigo(base, tabla, QLatin1String(c.columna), codigo, QStringLiteral("UNIDAD"), {}));
            }
            d.Fija(campo, codigo);
            continue;
        }
        // A description that the field's code still has names that code, as a loaded article shows
        // it: another row of the same description does not take the article over.
        if (const auto propio =
                CodigoConDescripcion(base, tabla, QLatin1String(c.columna), d.Campo(campo), c.tecleada)) {
            d.Fija(campo, Clave4(*propio));
            tx.Ejecuta(SentenciasCodigo(base, tabla, QLatin1String(c.columna), *propio, c.etiqueta, c.tecleada));
            continue;
        }
        const QString codigo = CodigoDe(base, QLatin1String(c.tablaElCodigo), c.tecleada);
        d.Fija(campo, Clave4(codigo));
        tx.Ejecuta(SentenciasCodigo(base, tabla, QLatin1String(c.columna), codigo, c.etiqueta, c.tecleada));
    }
}

// The session's field list filled pair by pair (the first pair starts it afresh) and turned into one
// statement.
class CamposSesion {
public:
    void operator()(const QString& columna, const QString& valor, const QString& tipo)
    {
        // "NULL" is the list's own mark of a column left without a value, not a typed number.
        const bool sinValor = valor.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
        sesion::AgregaCampo(columna, tipo == Numero && !sinValor ? NumeroTecleado(valor) : valor, tipo, primero_);
        primero_ = false;
    }
    std::vector<QString> Sentencia(const QString& tabla, bool update, const QString& condicion)
    {
        std::vector<QString> script{QStringLiteral(" ")};  // the list starts with a blank entry
        sesion::ArmaSentenciaSQL(sesion::session().gCampos, script, tabla, update, condicion, false);
        return script;
    }

private:
    bool primero_ = true;
};

// `nulas`: the stored row's columns that hold no value; an empty field leaves such a column so.
std::vector<QString> SentenciaFilaEditada(DatosArticulo& d, const ConfigArticulo& cfg, const QString& clave,
                                          const QSet<QString>& nulas)
{
    CamposSesion lista;
    const auto agrega = [&](const QString& columna, const QString& valor, const QString& tipo) {
        const bool sigueNula = rt::Trim(valor).isEmpty() && nulas.contains(columna.toLower());
        lista(columna, sigueNula ? QStringLiteral("NULL") : valor, tipo);
    };
    for (const char* nombre : CamposArticulo) {
        const QString campo = QLatin1String(nombre);
        const QString texto = rt::Trim(d.Campo(campo));
        const QString minus = campo.toLower();
        if (minus == u"idarticulo" || minus == u"codigo" || minus == u"codigoartproveedor")
            agrega(minus == u"codigo" ? QStringLiteral("CodigoBarra") : campo, Clave25(texto), Texto);
        else if (minus == u"precio")
            agrega(QStringLiteral("Precio") + cfg.ClasePrecio, texto, Numero);
        else if (minus == u"costo") {
            if (cfg.ModoRetail) agrega(QStringLiteral("Precio") + cfg.ClaseProveedor, texto, Numero);
            agrega(campo, texto, Numero);
        } else if (minus == u"utl_p1")
            continue;
        else if (minus == u"tasaiva")
            agrega(campo, texto, Numero);
        else if (minus == u"idunidad" || minus == u"idrubro" || minus == u"idtipo")
            agrega(campo, Clave4(texto), Texto);
        else
            agrega(campo, texto, Texto);
    }
    agrega(QStringLiteral("Exento"), d.Exento ? QStringLiteral("1") : QStringLiteral("0"), Texto);
    agrega(QStringLiteral("Pesable"), d.Pesable ? QStringLiteral("1") : QStringLiteral("0"), Texto);
    agrega(QStringLiteral("DESDETRIGGER"), QStringLiteral("0"), Texto);
    return lista.Sentencia(QStringLiteral("v_ma_articulos"), d.ArticuloExistente,
                           QStringLiteral(" Where IdArticulo = ") + db::gDB().SQLValue(rt::Variant(clave), Texto));
}

std::vector<QString> SentenciaPrecioEditado(db::DB_Dll& base, const DatosArticulo& d, const ConfigArticulo& cfg,
                                            const QString& clave)
{
    const QString lista = ClaveLista(cfg.IdLista);
    if (lista.isEmpty()) return {};
    const QString condicion = QStringLiteral(" Where IdArticulo = ") + Literal(base, clave) +
                              QStringLiteral(" AND IDLISTA = ") + Literal(base, lista);
    const bool existe =
        Primero(base, QStringLiteral("SELECT IDARTICULO FROM V_MA_PRECIOS") + condicion, QStringLiteral("IDARTICULO"))
            .has_value();
    const QString precio = rt::Trim(d.Campo(QStringLiteral("Precio")));
    const QString costo = rt::Trim(d.Campo(QStringLiteral("Costo")));
    CamposSesion agrega;
    if (existe) {
        agrega(QStringLiteral("PRECIO") + cfg.ClasePrecio, precio, Numero);
        agrega(QStringLiteral("IDMONEDA"), QStringLiteral("   1"), Texto);
        agrega(QStringLiteral("Costo"), costo, Numero);
        if (cfg.ModoRetail) agrega(QStringLiteral("Precio") + cfg.ClaseProveedor, costo, Numero);
        agrega(QStringLiteral("DESDETRIGGER"), QStringLiteral("0"), Numero);
    } else {
        agrega(QStringLiteral("IDLISTA"), lista, Texto);
        agrega(QStringLiteral("NOMBRE"), NombreLista(base, lista), Texto);
        agrega(QStringLiteral("IDARTICULO"), clave, Texto);
        agrega(QStringLiteral("COSTO"), costo, Numero);
        agrega(QStringLiteral("PRECIO") + cfg.ClasePrecio, precio, Numero);
        agrega(QStringLiteral("IDMONEDA"), QStringLiteral("   1"), Texto);
        agrega(QStringLiteral("DESDETRIGGER"), QStringLiteral("0"), Numero);
    }
    agrega(QStringLiteral("TIPOLISTA"), cfg.TipoLista, Texto);
    agrega(QStringLiteral("UTILIDAD"), rt::Trim(d.Campo(QStringLiteral("Utl_P1"))), Numero);
    agrega(QStringLiteral("DESCRIPCIONARTICULO"), d.Campo(QStringLiteral("Descripcion")), Texto);
    agrega(QStringLiteral("RUBRO"), Clave4(d.Campo(QStringLiteral("IdRubro"))), Texto);
    agrega(QStringLiteral("Idunidad"), Clave4(d.Campo(QStringLiteral("IdUnidad"))), Texto);
    return agrega.Sentencia(QStringLiteral("V_MA_PRECIOS"), existe, existe ? condicion : QString());
}

std::vector<QString> SentenciasPrecioNuevo(db::DB_Dll& base, const DatosArticulo& d, const ConfigArticulo& cfg,
                                           const QString& clave)
{
    const QString lista = ClaveLista(cfg.IdLista);
    if (lista.isEmpty()) return {};
    CamposSesion agrega;
    agrega(QStringLiteral("IDLISTA"), lista, Texto);
    agrega(QStringLiteral("NOMBRE"), NombreLista(base, lista), Texto);
    agrega(QStringLiteral("IDARTICULO"), clave, Texto);
    agrega(QStringLiteral("COSTO"), rt::Trim(d.Campo(QStringLiteral("Costo"))), Numero);
    agrega(QStringLiteral("PRECIO") + cfg.ClasePrecio, rt::Trim(d.Campo(QStringLiteral("Precio"))), Numero);
    agrega(QStringLiteral("IDMONEDA"), QStringLiteral("   1"), Texto);
    agrega(QStringLiteral("TIPOLISTA"), cfg.TipoLista, Texto);
    agrega(QStringLiteral("DESDETRIGGER"), QStringLiteral("0"), Numero);
    agrega(QStringLiteral("DESCRIPCIONARTICULO"), d.Campo(QStringLiteral("Descripcion")), Texto);
    agrega(QStringLiteral("RUBRO"), Clave4(d.Campo(QStringLiteral("IdRubro"))), Texto);
    agrega(QStringLiteral("Idunidad"), Clave4(d.Campo(QStringLiteral("IdUnidad"))), Texto);
    return agrega.Sentencia(QStringLiteral("V_MA_PRECIOS"), false, QString());
}

std::vector<QString> SentenciasEquivalencias(db::DB_Dll& base, const DatosArticulo& d, const QString& clave)
{
    const QString a = Literal(base, clave);
    const QString u = Literal(base, Clave4(d.Campo(QStringLiteral("IdUnidad"))));
    ado::Recordset rs;
    base.AbrirRecordset(
        QStringLiteral("SELECT IDUNIDAD,IDUNIDAD_EQUIV,COEFICIENTE FROM S_TA_EQUIV WHERE (IDARTICULO <> ") + a +
            QStringLiteral(" AND IDUNIDAD=") + u + QStringLiteral(" AND PARATODOS=1) OR (IDARTICULO <> ") + a +
            QStringLiteral(" AND IDUNIDAD_EQUIV=") + u +
            QStringLiteral(" AND PARATODOS=1) GROUP BY IDUNIDAD,IDUNIDAD_EQUIV,COEFICIENTE"),
        rs);
    std::vector<QString> script{QStringLiteral(" ")};  // the list starts with a blank entry
    const zz::Utilidades& util = zz::gUtil();
    while (rs.isOpen() && !rs.Eof()) {
        const QString unidad = util.ObtieneValorCampo(rs[QStringLiteral("IDUNIDAD")]).toString();
        const QString equivalente = util.ObtieneValorCampo(rs[QStringLiteral("IDUNIDAD_EQUIV")]).toString();
        const rt::Variant coeficiente = rs[QStringLiteral("COEFICIENTE")];
        script.push_back(QStringLiteral("delete from s_ta_equiv where idarticulo = ") + a +
                         QStringLiteral(" and idunidad = ") + Literal(base, unidad) +
                         QStringLiteral(" and IDUNIDAD_EQUIV = ") + Literal(base, equivalente));
        script.push_back(Fila(base)
                             .texto(QStringLiteral("IdArticulo"), clave)
                             .texto(QStringLiteral("IdUnidad"), unidad)
                             .texto(QStringLiteral("IDUNIDAD_EQUIV"), equivalente)
                             .literal(QStringLiteral("Coeficiente"),
                                      coeficiente.isNull() ? QStringLiteral("NULL")
                                                           : QLocale::c().toString(coeficiente.toDouble(), 'g', 17))
                             .numero(QStringLiteral("PARATODOS"), QStringLiteral("1"))
                             .Insert(QStringLiteral("S_TA_EQUIV")));
        rs.MoveNext();
    }
    base.CierraRecordset(rs);
    return script;
}

}  // namespace

QString CodigoBalanza(const QString& codigo, int ancho)
{
    const QString digitos = rt::Trim(codigo);
    bool ok = false;
    digitos.toULongLong(&ok);
    if (!ok) return digitos;
    return digitos.size() >= ancho ? digitos : digitos.rightJustified(ancho, u'0');
}

std::optional<QString> ArticuloPorCodigoBarras(db::DB_Dll& base, const QString& codigo)
{
    const QString recortado = rt::Trim(codigo);
    if (recortado.isEmpty()) return std::nullopt;
    return Primero(base,
                   QStringLiteral("SELECT TOP 1 IDARTICULO FROM V_MA_ARTICULOS WHERE CODIGOBARRA IN (") +
                       Literal(base, Clave25(recortado)) + u',' + Literal(base, recortado) + u')',
                   QStringLiteral("IDARTICULO"));
}

ResultadoGrabacion ActualizarDatos(db::DB_Dll& base, DatosArticulo& d, const ConfigArticulo& cfg)
{
    const DatosArticulo tecleado = d;
    const bool nuevo = d.ArticuloNuevo.value_or(false);
    const QString codigo = rt::Trim(d.Campo(QStringLiteral("IdArticulo")));
    const QString clave = Clave25(codigo);
    bool replica = false;
    ImagenesDeGrabacion imagenes;
    try {
        VerificaClases(base, cfg);
        Transaccion tx(base);
        // An article on file that another station deleted meanwhile gets nothing written: no code,
        // price or picture row for an article that is not there.
        if (d.ArticuloExistente) ExigeArticuloEnArchivo(base, clave);
        CodigosDeDescripciones(base, tx, d);
        if (d.Pesable && rt::Trim(d.Campo(QStringLiteral("Codigo"))).isEmpty())
            d.Fija(QStringLiteral("Codigo"), CodigoBalanza(codigo, d.AnchoCodigoEan));
        if (d.ArticuloExistente || nuevo) {
            const std::vector<QString> fila =
                SentenciaFilaEditada(d, cfg, clave, d.ArticuloExistente ? ColumnasNulas(base, clave) : QSet<QString>{});
            if (d.ArticuloExistente) {
                EjecutaSobreArticulo(base, tx, fila, clave);
                EjecutaSobreArticulo(base, tx, SentenciaPrecioEditado(base, d, cfg, clave), clave);
            } else {
                tx.Ejecuta(fila);
            }
            if (nuevo) tx.Ejecuta(SentenciasEquivalencias(base, d, clave));
        }
        replica = PasoImagen(base, tx, d, codigo, imagenes);
        if (nuevo) tx.Ejecuta(SentenciasPrecioNuevo(base, d, cfg, clave));
        PasoCodigoAutomatico(base, tx, cfg, codigo);
        // Inserted rows touch no stored row: the article is looked for once more before they are kept.
        if (d.ArticuloExistente) ExigeArticuloEnArchivo(base, clave);
        tx.Confirma();
    } catch (const FalloGrabacion& f) {
        d = tecleado;
        return Falla(f);
    } catch (const rt::RuntimeError& e) {
        d = tecleado;
        return Falla({e.Description});
    }
    imagenes.Publica();
    if (replica) Replica(codigo);
    return {};
}

ResultadoGrabacion AltaArticulos(db::DB_Dll& base, DatosArticulo& d, const ConfigArticulo& cfg,
                                 const AvisosCodigo& avisos)
{
    const QString barras = rt::Trim(d.Campo(QStringLiteral("Codigo")));
    const QString descripcion = rt::Trim(d.Campo(QStringLiteral("Descripcion")));
    // An article already on file is saved as an edit. A window that started a new article for its
    // barcode saves it as new: the barcode is looked up again inside that save's transaction, where
    // an article that took it meanwhile (another station's) stops the save instead of being edited.
    std::optional<QString> existente;
    const bool nuevoDeLaVentana = d.ArticuloNuevo.value_or(false) && !d.ArticuloExistente;
    const bool cargadoEnLaVentana = d.ArticuloExistente && !d.ArticuloNuevo.value_or(false);
    if (!barras.isEmpty()) {
        if (!nuevoDeLaVentana) existente = ArticuloPorCodigoBarras(base, barras);
    } else if (!descripcion.isEmpty()) {
        ado::Recordset rs;
        if (base.ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), descripcion, QStringLiteral("DESCRIPCION"), &rs,
                               rt::Variant(8L), {}, true))
            existente = rs[QStringLiteral("IDARTICULO")].toString();
        base.CierraRecordset(rs);
        if (!existente) {
            d.ArticuloNuevo = true;
            d.ArticuloExistente = false;
        }
    }
    // An article the window loaded that is no longer on file is not registered again under a new
    // code: its edit finds it gone and says so. One whose barcode or description was changed in the
    // window without confirming it is still on file and is registered as typed.
    if (const QString cargado = rt::Trim(d.Campo(QStringLiteral("IdArticulo")));
        !existente && cargadoEnLaVentana && !cargado.isEmpty() && !ArticuloEnArchivo(base, Clave25(cargado)))
        existente = cargado;
    if (existente) {
        d.ArticuloNuevo = false;
        d.ArticuloExistente = true;
        d.Fija(QStringLiteral("IdArticulo"), rt::Trim(*existente));
        return ActualizarDatos(base, d, cfg);
    }

    const DatosArticulo tecleado = d;
    ResultadoGrabacion r;
    QString codigo;
    bool replica = false;
    ImagenesDeGrabacion imagenes;
    try {
        VerificaClases(base, cfg);
        Transaccion tx(base);
        // The barcode looked up again once the transaction holds the writers off: of two stations
        // registering one new barcode at once, the second finds the first's article and writes nothing.
        if (!barras.isEmpty()) {
            if (base.gCnn.Provider().compare(QStringLiteral("SQLOLEDB"), Qt::CaseInsensitive) == 0)
                tx.Ejecuta(SentenciaBloqueoCodigoBarras(base, barras));
            if (ArticuloPorCodigoBarras(base, barras))
                throw FalloGrabacion{QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS")};
        }
        const QString nuevo = CodigoArticuloNuevo(base, avisos);
        codigo = rt::Trim(nuevo);
        const QString clave = Clave25(nuevo);
        d.Fija(QStringLiteral("IdArticulo"), codigo);
        {
            if (codigo.isEmpty() || CodigoNombraArticulo(clave))
                throw FalloGrabacion{QStringLiteral("Error al obtener el nuevo codigo ") + nuevo +
                                         QStringLiteral("\r\nNo se pudo dar de alta automaticamente"),
                                     QStringLiteral("Atención")};
        }
        // Picture files already under a new code (a deleted article's, an interrupted save's) are not
        // this article's: they go once it is saved, before its own picture is put in place.
        imagenes.BorraAlConfirmar(d.CarpetaImagenes, codigo);
        Codigos c{Clave4(d.Campo(QStringLiteral("IdRubro"))), Clave4(d.Campo(QStringLiteral("IdTipo"))),
                  Clave4(d.Campo(QStringLiteral("IdUnidad")))};
        const QString cuenta = rt::Trim(d.Campo(QStringLiteral("CuentaProveedor")));
        const QString codigoProveedor = Clave25(d.Campo(QStringLiteral("CodigoArtProveedor")));
        if (rt::Trim(c.rubro).isEmpty() && !d.DescRubro.isEmpty())
            c.rubro = CodigoDe(base, QStringLiteral("v_ta_rubros"), d.DescRubro);
        if (rt::Trim(c.tipo).isEmpty() && !d.DescTipo.isEmpty())
            c.tipo = CodigoDe(base, QStringLiteral("V_TA_TipoArticulo"), d.DescTipo);
        if (rt::Trim(c.unidad).isEmpty() && !d.DescUnidad.isEmpty())
            c.unidad = CodigoDe(base, QStringLiteral("v_ta_unidad"), d.DescUnidad);
        if (c.unidad.isEmpty()) c.unidad = UnidadPorDefecto(base);
        const QString descUnidad = d.DescUnidad.isEmpty() ? QStringLiteral("UNIDAD") : d.DescUnidad;
        tx.Ejecuta(SentenciasCodigo(base, QStringLiteral("v_ta_rubros"), QStringLiteral("idrubro"), c.rubro,
                                    d.DescRubro, d.DescRubro));
        tx.Ejecuta(SentenciasCodigo(base, QStringLiteral("v_ta_TipoArticulo"), QStringLiteral("idTipo"), c.tipo,
                                    d.DescTipo, d.DescTipo));
        tx.Ejecuta(SentenciasCodigo(base, QStringLiteral("v_ta_unidad"), QStringLiteral("idunidad"), c.unidad,
                                    descUnidad, descUnidad));

        // A weighable article without a barcode gets one made from its code, in the key form of barcodes.
        if (d.Pesable && barras.isEmpty()) d.Fija(QStringLiteral("Codigo"), CodigoBalanza(codigo, d.AnchoCodigoEan));
        const QString fecha = base.SQLValue(rt::Variant(sesion::FechaServidor()), QString());
        Fila fila(base);
        fila.texto(QStringLiteral("IdArticulo"), clave)
            .numero(QStringLiteral("DesdeTrigger"), QStringLiteral("0"))
            .texto(QStringLiteral("CodigoBarra"), Clave25(d.Campo(QStringLiteral("Codigo"))))
            .texto(QStringLiteral("Descripcion"), descripcion)
            .texto(QStringLiteral("IdUnidad"), Clave4(c.unidad))
            .numero(QStringLiteral("UsaSerie"), QStringLiteral("0"))
            .numero(QStringLiteral("UsaLote"), QStringLiteral("0"))
            .numero(QStringLiteral("Exento"), d.Exento ? QStringLiteral("1") : QStringLiteral("0"))
            .numero(QStringLiteral("Suspendido"), QStringLiteral("0"))
            .numero(QStringLiteral("Pesable"), d.Pesable ? QStringLiteral("1") : QStringLiteral("0"))
            .texto(QStringLiteral("idTipo"), Clave4(c.tipo))
            .texto(QStringLiteral("idRubro"), Clave4(c.rubro))
            .literal(QStringLiteral("fhultimocosto"), fecha)
            .literal(QStringLiteral("fhalta"), base.SQLValue(rt::Variant(sesion::FechaServidor()), QString()))
            .numero(QStringLiteral("Costo"), d.Campo(QStringLiteral("Costo")))
            .numero(QStringLiteral("precio") + cfg.ClasePrecio, d.Campo(QStringLiteral("Precio")));
        if (cfg.ModoRetail)
            fila.numero(QStringLiteral("precio") + cfg.ClaseProveedor, rt::Trim(d.Campo(QStringLiteral("Costo"))));
        fila.texto(QStringLiteral("CuentaProveedor"), cuenta)
            .texto(QStringLiteral("CodigoArtProveedor"), codigoProveedor)
            .texto(QStringLiteral("RutaImagen"), rt::Trim(d.Campo(QStringLiteral("RutaImagen"))));
        // The typed VAT rate, read as the edit save reads it; a row without one holds none.
        if (const QString tasa = rt::Trim(d.Campo(QStringLiteral("TasaIVA"))); tasa.isEmpty())
            fila.literal(QStringLiteral("TasaIVA"), QStringLiteral("NULL"));
        else
            fila.numero(QStringLiteral("TasaIVA"), tasa);
        tx.Ejecuta(fila.Insert(QStringLiteral("V_MA_ARTICULOS")));

        replica = PasoImagen(base, tx, d, codigo, imagenes) || (d.Pesable && barras.isEmpty());

        const QString lista = ClaveLista(cfg.IdLista);
        if (!lista.isEmpty()) {
            Fila precio(base);
            precio.texto(QStringLiteral("IDLISTA"), lista)
                .numero(QStringLiteral("DESDETRIGGER"), QStringLiteral("0"))
                .texto(QStringLiteral("descripcionarticulo"), descripcion)
                .texto(QStringLiteral("IdArticulo"), clave)
                .numero(QStringLiteral("ConIVA"), QStringLiteral("1"))
                .texto(QStringLiteral("TipoLista"), cfg.TipoLista)
                .texto(QStringLiteral("Nombre"), NombreLista(base, lista))
                .numero(QStringLiteral("Costo"), rt::Trim(d.Campo(QStringLiteral("Costo"))))
                .numero(QStringLiteral("Utilidad"), rt::Trim(d.Campo(QStringLiteral("Utl_P1"))))
                .numero(QStringLiteral("Precio") + cfg.ClaseProveedor, rt::Trim(d.Campo(QStringLiteral("Costo"))))
                .numero(QStringLiteral("PRECIO") + cfg.ClasePrecio, rt::Trim(d.Campo(QStringLiteral("Precio"))));
            tx.Ejecuta(precio.Insert(QStringLiteral("V_MA_PRECIOS")));
        }
        tx.Confirma();
        r.CodArtNuevo = clave;
    } catch (const FalloGrabacion& f) {
        d = tecleado;
        return Falla(f);
    } catch (const rt::RuntimeError& e) {
        d = tecleado;
        return Falla({e.Description});
    }
    imagenes.Publica();
    if (replica) Replica(codigo);
    return r;
}

}  // namespace articulos
