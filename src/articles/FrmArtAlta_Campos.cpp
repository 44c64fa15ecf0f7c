// The article window's field checks, its F5 lookup and description labels, and its picture commands.
#include "articles/FrmArtAlta.h"

#include "article_services/Def_QConsulta.h"
#include "article_services/Rt_ImgThumbs.h"
#include "article_services/Stuff10.h"
#include "db/DB_Dll.h"
#include "lookup/BusquedaRegistros.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/SubConsultaLike.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/maker/DialogoArchivo.h"
#include "platform/maker/SharedObjects.h"
#include "session/CfgMasUsadas.h"
#include "session/ModErrores.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <vector>

namespace articulos {

namespace {
// Case-insensitive equality, used for every field and table name below, so "TASAIVA", "TasaIva"
// and "TasaIVA" all match.
bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
// The column a widget is bound to, from its "DataField" property; a null widget gives an empty
// string.
QString DataField(const QObject* o) { return o ? o->property("DataField").toString() : QString(); }
// For a text box, the "Tag" property names the table its lookup uses (see Consultar and
// LeeDisenio); a null widget gives an empty string.
QString Tag(const QObject* o) { return o ? o->property("Tag").toString() : QString(); }
// Positions in txtFields: 1 is the description box and 8 the barcode box, as CmdGoogle_Click and
// Consultar read them.
constexpr int Descripcion = 1, Barras = 8;

// Why a price, cost, margin or rate box refuses its text; empty for any other box and for a number.
QString NumeroRechazado(const QString& campo, const QString& t)
{
    // Only these four columns are checked as numbers, case-insensitively, so "utl_p1" counts too;
    // the refusal text comes from rt::typedNumberRefusal.
    for (const char* numerico : {"Precio", "Costo", "Utl_P1", "TasaIVA"})
        if (Igual(campo, QLatin1String(numerico))) return rt::typedNumberRefusal(t);
    return {};
}
}  // namespace

// ---- CampoValida ------------------------------------------------------------------------------------------

void FrmArtAlta::CampoValida(QLineEdit* texto)
{
    // Reset on each check. The validators below set it, and the closing message appears only when
    // it is set and a text is pending.
    HuboError_ = false;
    QString pendiente;
    const QString t = texto->text();
    // DataFieldDe prefers the snapshot that LeeDisenio took over the box's live property.
    const QString campo = DataFieldDe(texto);
    try {
        // The number check runs before the per-field branches, so a refused price, cost, margin or
        // rate never reaches its recalculation or range check.
        if (const QString rechazo = NumeroRechazado(campo, t); !rechazo.isEmpty()) {
            HuboError_ = true;
            pendiente = rechazo;
        } else if (Igual(campo, QStringLiteral("Descripcion"))) {
        } else if (Igual(campo, QStringLiteral("Codigo"))) {
            // The barcode column is "Codigo": it loads the article that has it or prepares a new
            // one.
            ValidaCodigoBarras(t);
        } else if (Igual(campo, QStringLiteral("Utl_P1"))) {
            // While a save is running, the margin leaves the prices alone; otherwise prices are
            // recalculated from it.
            if (!Grabando_) RecalcularPrecios(campo, true);
        } else if (Igual(campo, QStringLiteral("TasaIVA"))) {
            // ValidaTasa sets HuboError_ itself and returns its message.
            pendiente = ValidaTasa(t);
        } else if (Igual(campo, QStringLiteral("Costo"))) {
            // Cost and price share ValidaImporte. The member passed by reference keeps the last
            // amount seen, so an unchanged amount does not recompute prices.
            pendiente = ValidaImporte(campo, t, CostoAnterior_, "Verifique el campo COSTO, limite 10 caracteres");
        } else if (Igual(campo, QStringLiteral("Precio"))) {
            pendiente = ValidaImporte(campo, t, PrecioAnterior_, "Verifique el campo precio, limite 10 caracteres");
        } else if (Igual(campo, QStringLiteral("IdUnidad")) || Igual(campo, QStringLiteral("idTipo")) ||
                   Igual(campo, QStringLiteral("idRubro"))) {
            // Unit, type and category codes are looked up in their own tables and their
            // descriptions shown.
            ValidaCodigoRelacionado(texto, t);
        } else if (Igual(campo, QStringLiteral("CuentaProveedor"))) {
            ValidaCuentaProveedor(texto, t);
            // The supplier check leaves its message in the box's "pendiente" property instead of
            // returning it.
            if (HuboError_) pendiente = texto->property("pendiente").toString();
        } else if (Igual(campo, QStringLiteral("CodigoArtProveedor"))) {
            // This check only informs and never sets HuboError_.
            ValidaCodigoProveedor(t);
        }
    } catch (const rt::RuntimeError& e) {
        // A subscript-out-of-range error is dropped and the pending message below still runs. Any
        // other error goes to the database error handler and ends the check.
        if (e.Number != rt::err::SubscriptOutOfRange) {
            // enMensaje_ is raised around the error handler's dialog and lowered after it, as
            // around every dialog and lookup in this file.
            ++enMensaje_;
            db::gDB().TratamientoErrores(e, std::nullopt, QStringLiteral("CAMPO_VALIDA"));
            --enMensaje_;
            return;
        }
    }
    // Example: a 12-character cost sets HuboError_ and a pending text, so the critical message is
    // shown once, here.
    if (HuboError_ && !pendiente.isEmpty()) Mensaje(pendiente, ui::vbCritical, QStringLiteral("Aviso al operador..."));
}

QString FrmArtAlta::ValidaImporte(const QString& dataField, const QString& t, rt::Currency& anterior,
                                  const char* mensaje)
{
    QString pendiente;
    // Example: an 11-character amount is refused, yet the conversion and recalculation below still
    // run unless a save is in progress.
    if (t.size() > 10) {
        HuboError_ = true;
        pendiente = QLatin1String(mensaje);
    }
    // During a save the amount is neither converted nor remembered, so the previous amount stays
    // as it was.
    if (Grabando_) return pendiente;
    const rt::Currency c = zz::gUtil().ConvierteAMoneda(t);
    // Prices are recalculated only when the converted amount differs from the previous one;
    // "10.00" typed after "10" changes nothing.
    if (c != anterior) RecalcularPrecios(dataField, false);
    // The new amount becomes the base for the next comparison.
    anterior = c;
    return pendiente;
}

QString FrmArtAlta::ValidaTasa(const QString& t)
{
    const rt::Currency r = zz::gUtil().ConvierteAMoneda(t);
    // An empty or zero rate is accepted without the range or configuration checks.
    if (rt::Trim(t).isEmpty() || r.isZero()) return {};
    // A rate outside 0..100 is refused: 105 stops here, while 21 goes on to the configuration
    // check.
    if (r > rt::Currency::fromInt(100) || r < rt::Currency{}) {
        HuboError_ = true;
        return QStringLiteral("Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100");
    }
    // The rate must also be one the session configuration enables, passed as a float.
    if (!sesion::ObtieneAlicuotasIVA(static_cast<float>(r.toDouble()))) {
        HuboError_ = true;
        return QStringLiteral("Alicuota de IVA no habilitada en configuración");
    }
    return {};
}

bool FrmArtAlta::LeeArticuloPorCodigoBarras(const QString& t)
{
    // An indexed read of the whole row by its barcode in its key form, the form barcodes are stored
    // in, and only when none has it, as typed; a barcode not on file leaves the row the window holds.
    const QString recortado = rt::Trim(t);
    // Key form: the trimmed barcode formatted to a width of 25.
    const QString clave = zz::gUtil().FormateaCodigo(recortado, 25);
    db::DB_Dll& base = db::gDB();
    const std::array<QString, 2> formas{clave, recortado};
    for (std::size_t i = 0; i < formas.size(); ++i) {
        const QString& forma = formas[i];
        // When trimming and key formatting give the same text, the second read is skipped, so at
        // most two reads run.
        if (i > 0 && forma == clave) break;
        ado::Recordset rs;
        base.AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM V_MA_ARTICULOS WHERE CODIGOBARRA = ") +
                                base.SQLValue(rt::Variant(forma), QStringLiteral("'")),
                            rs);
        if (rs.isOpen() && !rs.Eof()) {
            // On a hit the whole row replaces RsArticulo, which AsignarDatos then reads.
            RsArticulo = std::move(rs);
            return true;
        }
    }
    return false;
}

void FrmArtAlta::ValidaCodigoBarras(const QString& t)
{
    // An empty barcode means a new article and shows the not-on-file notice.
    if (rt::Trim(t).isEmpty()) {
        NuevoArticulo_ = true;
        ArticuloCargado_ = false;
        MuestraAvisoInexistente(true);
    } else if (LeeArticuloPorCodigoBarras(t)) {
        // The order matters: the row fills the fields, VerRelacion sets the labels, and
        // CopiaDescripciones then copies those labels into the boxes.
        AsignarDatos();
        VerRelacion();
        CopiaDescripciones();
        NuevoArticulo_ = false;
        ArticuloCargado_ = true;
    } else {
        bool error = false;
        QString mensaje;
        ++enMensaje_;
        // When the barcode is not on file, the master description service may still supply a
        // description for it.
        const QString d = Servicio.ObtenerDescMaestra(*this, t, error, mensaje);
        --enMensaje_;
        // Without a description from the service, an unchecked box clears the description. A
        // checked one keeps it, clears the article code and asks the user to complete it.
        const bool mantener = ChkLimpiar->isChecked();
        if (!d.isEmpty()) {
            Campo(QStringLiteral("Descripcion"))->setText(d);
        } else if (!mantener) {
            Campo(QStringLiteral("Descripcion"))->clear();
        } else {
            Campo(QStringLiteral("IdArticulo"))->clear();
            Mensaje(QStringLiteral("El producto no existe, complete la descripcion para darlo de alta!"),
                    ui::vbInformation, QStringLiteral("Atenciòn"));
        }
        // Every path except a barcode found on file ends as a new article.
        NuevoArticulo_ = true;
        ArticuloCargado_ = false;
        MuestraAvisoInexistente(true);
    }
    // A picture is fetched only when none is shown and the search option is checked, whether or
    // not the article was found.
    if (PicLogo->pixmap().isNull() && ChkBuscarImagen->isChecked()) {
        ++enMensaje_;
        artsvc::DescargarImagen(*this, CarpetaImagenes_);
        --enMensaje_;
    }
    // The focus stays: the key or the move that confirmed the barcode takes it on to the description,
    // the next field in entry order, so that no field before the price is passed over.
}

void FrmArtAlta::ValidaCodigoRelacionado(QLineEdit* texto, const QString& t)
{
    const QString campo = DataFieldDe(texto);
    // The table is chosen by field, and any field other than IdUnidad or idTipo is read as a
    // category.
    const QString tabla = Igual(campo, QStringLiteral("IdUnidad")) ? QStringLiteral("v_ta_unidad")
                          : Igual(campo, QStringLiteral("idTipo")) ? QStringLiteral("v_ta_tipoarticulo")
                                                                   : QStringLiteral("v_ta_rubros");
    ado::Recordset rs;
    db::DB_Dll& base = db::gDB();
    // On a match, the row's Descripcion fills both the label and the description box of that
    // field.
    if (base.ExisteEnTabla(tabla, t, campo, &rs, rt::Variant(8L), QString(), true)) {
        const QString d = zz::gUtil().ObtieneValorCampo(rs[QStringLiteral("Descripcion")]).toString();
        Etiqueta(campo)->setText(d);
        Desc(campo)->setText(d);
    } else {
        // For an unknown code, focus moves to the description box so a description can be typed,
        // subject to EnfocaTrasValidar's Tab rule.
        EnfocaTrasValidar(Desc(campo));
    }
    // Closed in both cases, because rs is reused below.
    base.CierraRecordset(rs);
    // A non-empty category also sets the weighable check box from its row, read by the 4-wide key
    // form.
    if (Igual(campo, QStringLiteral("idRubro")) && !rt::Trim(t).isEmpty()) {
        base.AbrirRecordset(
            QStringLiteral("select * from v_ta_rubros where idrubro = ") +
                base.SQLValue(rt::Variant(zz::gUtil().FormateaCodigo(rt::Trim(t), 4)), QStringLiteral("'")),
            rs);
        if (rs.isOpen() && !rs.Eof())
            Chk(QStringLiteral("pesable"))->setChecked(rs[QStringLiteral("pesable")].toBool());
        base.CierraRecordset(rs);
    }
}

void FrmArtAlta::ValidaCuentaProveedor(QLineEdit* texto, const QString& t)
{
    // Cleared first, so no earlier message outlives a valid account.
    texto->setProperty("pendiente", QString());
    if (rt::Trim(t).isEmpty()) return;
    // A copy, because ExisteCuenta may rewrite the code, which is then written back into the box.
    QString codigo = t;
    ado::Recordset rs;
    bool opcional = false;
    if (!lookup::ExisteCuenta(codigo, rs, true, opcional)) {
        texto->setProperty("pendiente", QStringLiteral("El Codigo Ingresado es inexistente!!!"));
        HuboError_ = true;
        return;
    }
    texto->setText(codigo);
    const QString tipo = zz::gUtil().ObtieneValorCampo(rs[QStringLiteral("TipoVista")]).toString();
    // Only accounts whose TipoVista is PR or CL are accepted.
    if (!Igual(tipo, QStringLiteral("PR")) && !Igual(tipo, QStringLiteral("CL"))) {
        texto->setProperty("pendiente", QStringLiteral("El Codigo Ingresado no Corresponde a un Proveedor "));
        HuboError_ = true;
        return;
    }
    // Labels are refreshed before the code is written back and focus moves on.
    VerRelacion();
    texto->setText(codigo);
    EnfocaProveedor();
}

void FrmArtAlta::ValidaCodigoProveedor(const QString& t)
{
    if (rt::Trim(t).isEmpty()) return;
    db::DB_Dll& base = db::gDB();
    ado::Recordset rs;
    // Looks for any article with this supplier account and the supplier code in its 25-wide key
    // form.
    base.AbrirRecordset(
        QStringLiteral("select idarticulo from v_ma_articulos where cuentaproveedor= ") +
            base.SQLValue(rt::Variant(Campo(QStringLiteral("cuentaproveedor"))->text()), QStringLiteral("'")) +
            QStringLiteral(" and codigoartproveedor=") +
            base.SQLValue(rt::Variant(zz::gUtil().FormateaCodigo(rt::Trim(t), 25)), QStringLiteral("'")),
        rs);
    const bool hay = rs.isOpen() && !rs.Eof();
    base.CierraRecordset(rs);
    // The warning appears only when no article is loaded in the window.
    if (hay && !ArticuloCargado_)
        Mensaje(
            QStringLiteral("El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede continuar"),
            ui::vbInformation, QStringLiteral("Atencion"));
}

// ---- Lookup and description labels --------------------------------------------------------------------------

void FrmArtAlta::Consultar()
{
    // The current field index picks the box, and its Tag names the lookup.
    QLineEdit* campo = txtFields[static_cast<std::size_t>(IndiceCampoActual)];
    const QString tabla = Tag(campo);
    // A box without a Tag has no lookup.
    if (tabla.isEmpty()) return;
    QString elegido;
    ++enMensaje_;
    try {
        if (Igual(tabla, QStringLiteral("V_MA_ARTICULOS"))) {
            QString entidad = QStringLiteral("V_MA_Articulos"), buscado, a1, a2, a3;
            // The article lookup returns its choice in gCons().ValorDevuelto, not in elegido,
            // which is read on the next lines.
            lookup::SubConsultaLike(entidad, buscado, elegido, 0, 0, QString(), a1, a2, a3);
            lookup::gCons().CampoDevuelto = QStringLiteral("IdArticulo");
            elegido = lookup::gCons().ValorDevuelto.isNull() ? QString() : lookup::gCons().ValorDevuelto.toString();
            db::DB_Dll& base = db::gDB();
            // The chosen id, trimmed and formatted to 25, is read into RsArticulo.
            if (!rt::Trim(elegido).isEmpty() &&
                base.ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), zz::gUtil().FormateaCodigo(rt::Trim(elegido), 25),
                                   QStringLiteral("IDARTICULO"), &RsArticulo, rt::Variant(8L), QString(), true)) {
                const QString barras =
                    zz::gUtil().ObtieneValorCampo(RsArticulo[QStringLiteral("codigobarra")]).toString();
                // The barcode is set before the row fills the fields and set again, trimmed,
                // afterwards.
                txtFields[Barras]->setText(barras);
                AsignarDatos();
                VerRelacion();
                CopiaDescripciones();
                NuevoArticulo_ = false;
                ArticuloCargado_ = true;
                txtFields[Barras]->setText(rt::Trim(barras));
                // This path returns early, so the counter is lowered here as well.
                --enMensaje_;
                return;
            }
        } else if (Igual(tabla, QStringLiteral("FECHA"))) {
            // Date boxes get the date picker.
            elegido = zz::gUtil().PideFecha();
        } else {
            QString descripcion, adicional;
            // Any other Tag is a table name for the generic lookup definition, which fills
            // elegido.
            artsvc::DefinicionConsulta(tabla, descripcion, elegido, adicional, true);
        }
    } catch (const rt::RuntimeError& e) {
        // An error is shown, and the method carries on with whatever elegido holds.
        sesion::MuestraError(e, std::nullopt, QStringLiteral("Consultar"));
    }
    --enMensaje_;
    // With no choice, or for the COMPROBANTES lookup, the box is left unchanged.
    if (rt::Trim(elegido).isEmpty() || Igual(tabla, QStringLiteral("COMPROBANTES"))) return;
    // A date is kept as returned; any other value is trimmed. The "Fecha" comparison ignores case.
    campo->setText(Igual(tabla, QStringLiteral("Fecha")) ? elegido : rt::Trim(elegido));
    // Sends Enter (13) to the field so its usual validation and advance run on the chosen value.
    CampoTecla(IndiceCampoActual, 13);
}

void FrmArtAlta::LeeDisenio()
{
    // Each widget's DataField is copied into disenio_, index for index with the widget lists.
    for (std::size_t i = 0; i < txtFields.size(); ++i) disenio_.campos[i] = DataField(txtFields[i]);
    for (std::size_t i = 0; i < TxtDesc.size(); ++i) disenio_.descripciones[i] = DataField(TxtDesc[i]);
    for (std::size_t i = 0; i < lblDesc.size(); ++i) disenio_.etiquetas[i] = DataField(lblDesc[i]);
    for (std::size_t i = 0; i < ChkFields.size(); ++i) disenio_.casillas[i] = DataField(ChkFields[i]);
    // Cached widgets: the article code, cost, price, VAT rate, margin and exempt check box.
    nombrados_ = {Campo(QStringLiteral("IdArticulo")), Campo(QStringLiteral("Costo")),  Campo(QStringLiteral("Precio")),
                  Campo(QStringLiteral("TasaIva")),    Campo(QStringLiteral("UTL_P1")), Chk(QStringLiteral("Exento"))};

    // The description labels' reads depend on the design data alone.
    relaciones_.clear();
    for (std::size_t e = 0; e < lblDesc.size(); ++e) {
        const QString dfEtiqueta = rt::Trim(disenio_.etiquetas[e]);
        QString clave = dfEtiqueta;
        // Every unit variant is read by the IDUNIDAD key column.
        for (const char* u : {"UD_CPRA", "UD_STOCK", "UD_TTE", "UMCB1", "UMCB2", "UMCB3", "UMCB4"})
            if (Igual(clave, QLatin1String(u))) clave = QStringLiteral("IDUNIDAD");
        // Account fields and the price policy are read by the CODIGO key column.
        for (const char* c : {"CUENTAPROVEEDOR", "CUENTACONTABLE", "CUENTACONTABLEC", "politicaprecios"})
            if (Igual(clave, QLatin1String(c))) clave = QStringLiteral("CODIGO");
        for (std::size_t c = 0; c < txtFields.size(); ++c) {
            const QString df = rt::Trim(disenio_.campos[c]);
            const QString tagTal = Tag(txtFields[c]);
            const QString tag = rt::Trim(tagTal);
            // Skips boxes without a DataField or Tag, date boxes, and boxes bound to a column
            // other than the label's.
            if (df.isEmpty() || tag.isEmpty() || Igual(tag, QStringLiteral("FECHA")) || !Igual(df, dfEtiqueta))
                continue;
            // Example: a CUENTAPROVEEDOR label whose box is tagged VT_PROVEEDORES reads
            // DESCRIPCION from MA_CUENTAS by CODIGO. Other relations read the label's Tag column
            // from the box's Tag table.
            const bool proveedor = Igual(tag, QStringLiteral("VT_PROVEEDORES"));
            relaciones_.push_back({e, c, proveedor ? QStringLiteral("MA_CUENTAS") : tagTal,
                                   proveedor ? QStringLiteral("DESCRIPCION") : Tag(lblDesc[e]), clave});
        }
    }
}

QString FrmArtAlta::DataFieldDe(const QLineEdit* campo) const
{
    // Linear search; a box that is not in txtFields falls back to its live property.
    for (std::size_t i = 0; i < txtFields.size(); ++i)
        if (txtFields[i] == campo) return disenio_.campos[i];
    return DataField(campo);
}

void FrmArtAlta::VerRelacion()
{
    db::DB_Dll& base = db::gDB();
    // Works only on relations built by LeeDisenio, so LeeDisenio must run first.
    for (const Relacion& r : relaciones_) {
        QLabel* etiqueta = lblDesc[r.etiqueta];
        const QString valor = rt::Trim(txtFields[r.campo]->text());
        // An empty box shows the no-description mark, which CopiaDescripciones turns back into an
        // empty box.
        if (valor.isEmpty()) {
            etiqueta->setText(SinDescripcion());
            continue;
        }
        const QString texto =
            base.DatosTabla(r.tabla, valor, r.columna, r.clave, rt::Variant(8L), QString(), true, false).toString();
        etiqueta->setText(texto);
        etiqueta->setToolTip(texto);
    }
}

void FrmArtAlta::CopiaDescripciones()
{
    // The category, brand and unit boxes take what their labels describe. A label's "..." says that
    // there is nothing to describe: the box stays empty, or what the user types there would follow it.
    for (std::size_t i = 0; i < 3; ++i) {
        // Only the first three labels and boxes are copied, index for index.
        const QString texto = lblDesc[i]->text();
        PonTexto(TxtDesc[i], texto == SinDescripcion() ? QString() : texto);
    }
}

void FrmArtAlta::EnfocaProveedor()
{
    // A failed focus move is ignored.
    try {
        EnfocaTrasValidar(Campo(QStringLiteral("cuentaproveedor")));
    } catch (const rt::RuntimeError&) {}
}

void FrmArtAlta::EnfocaTrasValidar(QWidget* control)
{
    // The check's own move follows an advance key or a click elsewhere. Tab and Shift+Tab go where the
    // tab order sends them: the move would turn Shift+Tab forward onto a description box, or hold Tab
    // on the supplier account.
    if (!saleConTab_) control->setFocus(Qt::OtherFocusReason);
}

// ---- Picture commands ------------------------------------------------------------------------------------

void FrmArtAlta::CmdBuscar1_Click()
{
    try {
        // The dialog is created once and reused. Its file name is cleared on each use, so a
        // cancelled dialog gives an empty name.
        if (!DialogoImagen) DialogoImagen = std::make_unique<zz::DialogoArchivo>();
        DialogoImagen->Filtro = QStringLiteral("Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico");
        DialogoImagen->TituloDialogo = QStringLiteral("Buscar Archivos");
        DialogoImagen->IndiceFiltro = 1;
        DialogoImagen->OpcionDialogo = true;
        DialogoImagen->NombreArchivo.clear();
        DialogoImagen->MuestraAbrir(this);
        const QString nombre = DialogoImagen->NombreArchivo;
        // A cancelled dialog changes nothing.
        if (nombre.isEmpty()) return;
        // The stored path is trimmed, while the picture is loaded from the name as returned.
        Campo(QStringLiteral("RutaImagen"))->setText(rt::Trim(nombre));
        AsignarFoto(nombre);
    } catch (const rt::RuntimeError&) {
        // A browse that fails ends without a message.
    }
}

void FrmArtAlta::CmdPegar_Click()
{
    QImage pegada;
    QString ruta;
    // The paste runs as ordered steps, so the error dialog can retry or skip a failing step.
    const std::vector<std::function<void()>> pasos = {
        [&] {
            // The clipboard image reaches imglogo_ only when there is one.
            pegada = QApplication::clipboard()->image();
            if (pegada.isNull())
                throw rt::RuntimeError(rt::err::InvalidProcedureCall,
                                       QStringLiteral("El portapapeles no tiene una imagen"),
                                       QStringLiteral("CmdPegar_Click"));
            imglogo_ = pegada;
        },
        [&] {
            // The file stays inside the pictures folder: a code that would reach outside names none.
            const QString codigo = rt::Trim(txtFields[0]->text());
            // An empty code is allowed; otherwise the code must be usable as a file name.
            if (!codigo.isEmpty() && !artsvc::CodigoSirveDeNombre(codigo))
                throw rt::RuntimeError(rt::err::PathNotFound, QStringLiteral("Nombre de archivo incorrecto"),
                                       QStringLiteral("CmdPegar_Click"));
            const QString carpeta = zz::gUtil().AgregaBarraRuta(artsvc::RutaAbsoluta(CarpetaImagenes_));
            // Example: for code "123" the file is the pictures folder plus "TMP_", what
            // NombreBaseImagen makes of "123", and ".jpg".
            ruta = carpeta + QStringLiteral("TMP_") + artsvc::NombreBaseImagen(codigo) + QStringLiteral(".jpg");
        },
        [&] {
            // A real JPEG under its .jpg name.
            QImageWriter escritor(ruta, "jpeg");
            // Converted to RGB32 first, a format without transparency, before it is written as
            // JPEG.
            if (!escritor.write(pegada.convertToFormat(QImage::Format_RGB32)))
                throw rt::RuntimeError(rt::err::PathNotFound, escritor.errorString(), QStringLiteral("CmdPegar_Click"));
        },
        [&] { Campo(QStringLiteral("Rutaimagen"))->setText(ruta); },
        [&] {
            // Read back as any picture of the folder is, bounded and only from a regular file.
            QString motivo;
            // A failed read keeps the clipboard image in imglogo_, and the reason is discarded.
            if (const auto leida = artsvc::LeeImagen(ruta, motivo)) imglogo_ = *leida;
        },
        [&] { MuestraImagenAjustada(imglogo_); },
    };
    // i advances only after a step succeeds.
    std::size_t i = 0;
    while (i < pasos.size()) {
        try {
            pasos[i]();
            ++i;
        } catch (const rt::RuntimeError& e) {
            ++enMensaje_;
            const int respuesta = sesion::MuestraError(e, std::nullopt, QStringLiteral("CmdPegar_Click"));
            --enMensaje_;
            // Retry runs the same step again and Ignore skips to the next. Any other answer ends
            // the paste, keeping what the finished steps did.
            if (respuesta == ui::vbRetry) continue;
            if (respuesta == ui::vbIgnore) {
                ++i;
                continue;
            }
            return;
        }
    }
}

void FrmArtAlta::CmdQuitar1_Click()
{
    // Both the shown picture and its stored path are cleared.
    LimpiaImagen();
    Campo(QStringLiteral("RutaImagen"))->setText(QString());
}

void FrmArtAlta::CmdGoogle_Click()
{
    // The description is the value of q, form-encoded: "&", "#" and the like stay inside the query.
    const QString texto = rt::Trim(txtFields[Descripcion]->text());
    // Everything except spaces is percent-encoded, then spaces become "+": "vino & queso" gives
    // "vino+%26+queso".
    const QString valor = QString::fromLatin1(QUrl::toPercentEncoding(texto, " ")).replace(u' ', u'+');
    const QUrl url(DireccionBusqueda() + QStringLiteral("?q=") + valor, QUrl::StrictMode);
    // The fully encoded address is passed to the platform's "open" action.
    zz::gEquipo().EjecutaArchivo(0, QStringLiteral("open"), url.toString(QUrl::FullyEncoded), QString(), QString(), 0);
}

}  // namespace articulos
