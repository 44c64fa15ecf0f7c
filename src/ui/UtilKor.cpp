/*
 * Implements a command bar widget: modelo_ holds each item's tag, caption, states and built-in
 * icon number, vistas_ holds each slot's computed rectangles, colours and texts, and one
 * CasillaBarra child per slot paints its view and reports hover and clicks to the bar. Geometry is
 * computed in twips and turned into pixels through the logical DPI. Relayout places visible slots
 * in a column, a row or, in title-only mode, wrapped rows, running PaintItem, ArrangeItem and
 * aplicaGeometria per slot in that order. Icons come from per-tag PNG files, decoded once and
 * cached, or from resource pictures.
 */
#include "ui/UtilKor.h"

#include "platform/ArchivoComun.h"
#include "platform/RuntimeError.h"
#include "platform/controls/BolsaPropiedades.h"
#include "platform/controls/FlexGrid.h"
#include "platform/maker/AuxiliarInicio.h"
#include "ui/ModUtilKorBar.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

// Resources of a static library are registered by hand. Their name (imputaciones_iconos.qrc) and folder
// are the project's own: a host's iconos.qrc would otherwise define the same registration function,
// and the linker would keep one of the two.
static void registraIconos() { Q_INIT_RESOURCE(imputaciones_iconos); }

namespace ui {

namespace {

// Packs channels as red + 256·green + 65536·blue, so red sits in the low byte: rgb(1, 2, 3) gives
// 1 + 512 + 196608 = 197121.
constexpr ColorVb rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
// Undoes rgb by masking each byte back out: 197121 gives red 1, green 2, blue 3.
QColor qcolor(ColorVb c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Three colours per style: the box background, the active background and the accent bar; kEstilos
// lists styles 1 to 5 in order.
struct EstiloColores {
    ColorVb normal, activo, barra;
};
constexpr EstiloColores kEstilos[] = {
    {rgb(96, 138, 204), rgb(20, 78, 170), rgb(170, 205, 245)},
    {rgb(42, 42, 42), rgb(59, 59, 59), rgb(204, 204, 204)},
    {rgb(160, 155, 135), rgb(130, 125, 105), rgb(70, 70, 70)},
    {rgb(135, 133, 150), rgb(105, 103, 125), rgb(35, 75, 150)},
    {rgb(122, 122, 122), rgb(88, 88, 88), rgb(212, 212, 212)},
};
// Maps a style number to its row, any number outside 1..5 taking style 2: style 1 reads row 0,
// while 0 or 9 both read row 1.
const EstiloColores& colores(int estilo) { return kEstilos[(estilo < 1 || estilo > 5 ? 2 : estilo) - 1]; }

// Layout constants in twips.
constexpr double kPrimeraIzquierda = 120, kCorrimientoFila = -60, kTopeColumna = 80, kPasoFila = 120;
// Column layout reserves kLugarTitulo below each box for its caption; kBandaFila and kBandaColumna
// are where the painted band starts, below a row or right of a column.
constexpr double kLugarTitulo = 400, kHuecoColumna = 20, kMargenInferior = 60, kBandaFila = 975;
constexpr double kBandaColumna = 1020, kAnchoBarra = 60, kDistanciaBarra = 20, kHuecoTitulo = 10;
// Fallback box size, used only when the template sizes below are not positive.
constexpr double kAnchoCaja = 540, kAltoCaja = 480;
// An icon file is a few kilobytes; a larger one is no icon.
constexpr qint64 kMaximoIcono = 8LL * 1024 * 1024;
// Template box size: with both positive, Relayout's boxes are 840 twips wide and, when mItemHeight
// is not positive, 720 high.
constexpr double kCajaPlantillaAncho = 840, kCajaPlantillaAlto = 720;

// No-break space: captions have their spaces replaced with it so the painted text is not split at
// a space, even where word wrap is on.
const QChar kSinCorte(0x00A0);

// The standard set: tag, caption, tool tip.
const std::array<std::array<const char*, 3>, 19> kPredeterminados{{
    {"NUEVO", "Nuevo", "Crear nuevo"},
    {"BORRAR", "Borrar", "Borrar actual"},
    {"REPORTE", "Reporte", "Abrir reportes / impresiones"},
    {"CONSULTAR", "Consultar", "Consultar"},
    {"PLANILLA", "Planilla", "Abrir planilla"},
    {"CANCELAR", "Cancelar", "Cancelar edicion en curso"},
    {"GRABAR", "Grabar", "Grabar cambios"},
    {"CERRAR", "Cerrar", "Cerrar formulario"},
    {"CLIENTE", "Cliente", "Seleccionar cliente"},
    {"PEDIDO", "Pedido", "Facturar desde pedido"},
    {"REMITO", "Remito", "Facturar desde remito"},
    {"CAJERO", "Caja", "Opciones de caja"},
    {"UNIDADNEGOCIO", "Unidad de Negocio", "Unidad de negocio"},
    {"IMPORTAR", "Importar", "Importar datos"},
    {"PROCESARIA", "Procesar con I.A.", "Procesar con inteligencia artificial"},
    {"PANTALLA", "Pantalla", "Enviar a pantalla"},
    {"IMPRESORA", "Impresora", "Imprimir"},
    {"COMPARTIR", "Compartir", "Compartir"},
    {"AJUSTES", "Ajustes", "Ajustes"},
}};

// One entry of the report set: the built-in picture number given directly, then tag, caption and
// tool tip.
struct Reporte {
    int icono;
    const char* tag;
    const char* caption;
    const char* toolTip;
};
// LoadDefaultItemsReportes copies these five into slots 0 to 4 in this order.
const Reporte kReportes[] = {
    {15, "PANTALLA", "Pantalla", "Enviar a pantalla"}, {16, "IMPRESORA", "Impresora", "Imprimir"},
    {3, "CONSULTAR", "Consultar", "Consultar"},        {17, "COMPARTIR", "Compartir", "Compartir"},
    {7, "CERRAR", "Cerrar", "Cerrar formulario"},
};

// Per-command properties: tag and the prefix of their saved entries (empty: shares CONSULTAR's).
struct Comando {
    const char* tag;
    const char* prefijo;
};
// WriteAllCommandProps and ReadAllCommandProps walk this list; a tag FindItem does not find reads
// as false, and its saved values are ignored on reading.
const Comando kComandos[] = {
    {"NUEVO", "Nuevo"},
    {"BORRAR", "Borrar"},
    {"REPORTE", "Reporte"},
    {"CONSULTAR", ""},
    {"CONSULTAR", "consultar"},
    {"PLANILLA", "Planilla"},
    {"CANCELAR", "Cancelar"},
    {"GRABAR", "Grabar"},
    {"CERRAR", "Cerrar"},
    {"CLIENTE", "Cliente"},
    {"PEDIDO", "Pedido"},
    {"REMITO", "Remito"},
    {"CAJERO", "Cajero"},
    {"CAJA", "Caja"},
    {"UNIDADNEGOCIO", "UnidadNegocio"},
    {"IMPORTAR", "Importar"},
    {"PROCESARIA", "ProcesarIA"},
    {"PANTALLA", "Pantalla"},
    {"IMPRESORA", "Impresora"},
    {"COMPARTIR", "Compartir"},
    {"AJUSTES", "Ajustes"},
    {"CAMBIAR", "Cambiar"},
    {"CHANGE", "Change"},
    {"CAUS", "Caus"},
};

// Counts file reads made by imagen across every bar in the program, since it lives at namespace
// scope; LecturasIconos reports it, which shows whether a cached icon was read again.
int lecturas = 0;

// A step of the presentation services that fails is passed over.
template <class Paso>
void pasaPorAlto(Paso&& paso)
{
    // Swallows any exception the step throws, so the steps after it still run; the caller gets no
    // sign of the failure.
    try {
        paso();
    } catch (...) {  // NOLINT(bugprone-empty-catch): passed over by design
    }
}

bool existeCarpeta(const QString& carpeta)
{
    // A blank or whitespace-only name counts as no folder; otherwise the trimmed path must name an
    // existing directory.
    const QString c = carpeta.trimmed();
    return !c.isEmpty() && QFileInfo(c).isDir();
}

// A file in the folder whose name equals `nombre` without regard to case, or "".
QString archivoSinMayusculas(const QString& carpeta, const QString& nombre)
{
    // The exact name is tried first, which avoids listing the folder; otherwise the first file in
    // the folder's listing that matches without regard to case wins.
    if (carpeta.isEmpty() || nombre.isEmpty()) return {};
    const QDir dir(carpeta);
    if (QFileInfo(dir.filePath(nombre)).isFile()) return dir.filePath(nombre);
    const QStringList todos = dir.entryList(QDir::Files);
    for (const QString& f : todos)
        if (f.compare(nombre, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return {};
}

QString conBarra(const QString& carpeta)
{
    // Adds a forward slash unless the trimmed path already ends with either slash: "icons" becomes
    // "icons/", "icons\" stays; blank input gives an empty string.
    const QString c = carpeta.trimmed();
    if (c.isEmpty()) return {};
    return c.endsWith(u'/') || c.endsWith(u'\\') ? c : c + u'/';
}

// Case-insensitive test on the trimmed name, so "A.PNG " counts as a PNG.
bool esPng(const QString& archivo) { return archivo.trimmed().toLower().endsWith(QLatin1StringView(".png")); }

}  // namespace

int UtilKor::LecturasIconos() { return lecturas; }

// ---- Lifecycle ------------------------------------------------------------------------------------

UtilKor::UtilKor(QWidget* parent) : QWidget(parent)
{
    // Order matters: slots and their child controls exist before the built-in pictures and font
    // are read, and the final Relayout places them. Mouse tracking lets hover follow movement
    // without a pressed button; the opaque-paint attribute holds because paintEvent fills the
    // whole rectangle.
    setObjectName(QStringLiteral("UtilKor1"));
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    EnsureCapacity(UtilKorModelo::kCapacidadInicial);
    EnsureItemControls(modelo_.mCapacity);
    CaptureBuiltInIcons();
    ApplySettingsFont();
    Relayout();
}

UtilKor::~UtilKor() = default;

void UtilKor::marca(const char* propiedad)
{
    // Tells the host's property bag, when one is attached, that the named property changed; with
    // no bag the call does nothing.
    if (bolsa_) bolsa_->PropertyChanged(QString::fromLatin1(propiedad));
}

double UtilKor::twipsPorPixel() const
{
    const int dpi = logicalDpiX();
    // Twips per pixel from the logical horizontal DPI, at 1440 twips to the inch: 96 dpi gives 15,
    // 144 dpi gives 10. A non-positive DPI falls back to 15.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

double UtilKor::PxToTwips(int px) const { return px * twipsPorPixel(); }

short UtilKor::TwipsToPx(double twips) const
{
    const double tpp = twipsPorPixel();
    if (tpp <= 0) return 0;
    // Rounds to the nearest pixel and clamps to the short range: 480 twips at 15 per pixel gives
    // 32, and a huge value gives 32767 rather than wrapping.
    return static_cast<short>(std::clamp(std::nearbyint(twips / tpp), -32768.0, 32767.0));
}

void UtilKor::EnsureCapacity(int wanted)
{
    // Grows the model first; only when it reports growth are the views resized to mCapacity + 1,
    // since slots run 0..mCapacity inclusive, and child controls added. Views come before controls
    // because Relayout indexes vistas_ up to mLoadedUpTo.
    if (!modelo_.EnsureCapacity(wanted)) return;
    vistas_.resize(static_cast<std::size_t>(modelo_.mCapacity) + 1);
    EnsureItemControls(modelo_.mCapacity);
}

void UtilKor::EnsureItemControls(int highest)
{
    // A negative request means the initial capacity. Controls are created only for slots not yet
    // built, from casillas_.size() up to and including highest, each hidden until aplicaGeometria
    // shows it.
    if (highest < 0) highest = UtilKorModelo::kCapacidadInicial;
    if (highest < mLoadedUpTo) return;
    for (int i = static_cast<int>(casillas_.size()); i <= highest; ++i) {
        pasaPorAlto([&] {
            auto* c = new CasillaBarra(*this, i);
            c->hide();
            casillas_.push_back(c);
        });
    }
    // The widget's point size is captured once, on the first call, as the base size for captions.
    if (mBaseFontSize <= 0) mBaseFontSize = font().pointSizeF();
    mLoadedUpTo = static_cast<qint16>(highest);
}

void UtilKor::SuspendLayout()
{
    // Calls nest, each SuspendLayout needing one ResumeLayout. The counter stops at 32767 and the
    // next call throws runtime error 6 instead of overflowing.
    if (mLayoutSuspend >= 32767) throw rt::RuntimeError(6, QStringLiteral("Overflow"), QStringLiteral("UtilKor"));
    ++mLayoutSuspend;
}

void UtilKor::ResumeLayout()
{
    // Extra resumes stop at zero. Only the call that brings the count to zero runs the single
    // Relayout asked for while suspended; if none was asked for, nothing is laid out.
    if (mLayoutSuspend > 0) --mLayoutSuspend;
    if (mLayoutSuspend == 0 && mLayoutPending) {
        mLayoutPending = false;
        Relayout();
    }
}

void UtilKor::ApplySettingsFont()
{
    // The section joins the upper-cased user, an underscore, the upper-cased database and "Font":
    // user ab and database cd read section AB_CDFont. A blank value falls back to the default font
    // name; if reading throws, fuenteTitulos_ keeps its previous value.
    pasaPorAlto([&] {
        const QString seccion = ModUtilKorBar::UsuarioActual().toUpper() + u'_' +
                                ModUtilKorBar::BaseDatosActual().toUpper() + QStringLiteral("Font");
        QString fuente = ModUtilKorBar::LeerIni(QStringLiteral("kv512rz.ini"), seccion, QStringLiteral("Font"),
                                                QStringLiteral("Segoe UI"))
                             .trimmed();
        if (fuente.isEmpty()) fuente = QStringLiteral("Segoe UI");
        fuenteTitulos_ = fuente;
    });
}

qint16 UtilKor::UserStyle() const
{
    // Outside 1..5 the resolved style becomes 2, matching the fallback in colores.
    const qint16 estilo = ModUtilKorBar::ResolverEstiloUsuario(mContextUserName, mContextDbName);
    return estilo >= 1 && estilo <= 5 ? estilo : qint16(2);
}

// Re-resolves the user's style, which replaces all three colours and lays the bar out again.
void UtilKor::aplicaEstiloUsuario() { ApplyColorStyle(UserStyle()); }

void UtilKor::UserControl_InitProperties()
{
    // Defaults for a newly placed bar: vertical with automatic orientation, captions shown, no
    // active or hovered slot, the user's colour style, the printer item checkable and sharing not,
    // and the nineteen standard items. mIconSize is 42 pixels in twips at the current DPI, 630 at
    // 96 dpi.
    EnsureCapacity(UtilKorModelo::kCapacidadInicial);
    mItemHeight = 520;
    mTopOffset = 10;
    mItemGap = 0;
    mGroupGap = 0;
    mGroupBreakAfterTag.clear();
    mIconPx = 42;
    mIconSize = static_cast<float>(PxToTwips(42));
    mShowCaptions = true;
    mSoloTitulo = false;
    mHorizontal = false;
    mAutoOrientacion = true;
    modelo_.mActive = -1;
    modelo_.mHover = -1;
    mEstilo = UserStyle();
    ApplyColorStyle(mEstilo);
    mImageFolder.clear();
    mDebugMode = false;
    mEstiloVSCode = false;
    modelo_.mEnabled = true;
    modelo_.mImpresoraCheckable = true;
    modelo_.mImpresoraChecked = false;
    modelo_.mCompartirCheckable = false;
    modelo_.mCompartirChecked = false;
    LoadDefaultItems();
}

void UtilKor::resizeEvent(QResizeEvent* evento)
{
    // A size change can switch automatic orientation and the band, so the whole bar is laid out
    // again.
    QWidget::resizeEvent(evento);
    Relayout();
}

void UtilKor::focusOutEvent(QFocusEvent* evento)
{
    // Losing focus drops both hover and active marks, so no slot stays highlighted.
    QWidget::focusOutEvent(evento);
    modelo_.mHover = -1;
    modelo_.mActive = -1;
    Relayout();
}

void UtilKor::mouseMoveEvent(QMouseEvent* evento)
{
    // Moves reach the bar only over its own background, since slots stop their mouse events from
    // propagating; leaving a slot for the background therefore clears the hover.
    QWidget::mouseMoveEvent(evento);
    SetHoverIndex(-1);
}

// ---- Colour styles --------------------------------------------------------------------------------

void UtilKor::ApplyColorStyle(short nStyle)
{
    // Out-of-range numbers fall back to style 2. All three colours are replaced, discarding custom
    // ones, and fondoControl_ is refreshed for the next paint.
    const short estilo = nStyle < 1 || nStyle > 5 ? short(2) : nStyle;
    mEstilo = estilo;
    const EstiloColores& c = colores(estilo);
    mNormalBackColor = c.normal;
    mActiveBackColor = c.activo;
    mActiveBarColor = c.barra;
    fondoControl_ = EffectiveBackColor();
    Relayout();
}

void UtilKor::AplicarEstiloVSCode(bool MostrarTitulos, short /*TamIconoPx*/)
{
    // Forces a vertical dark look with fixed colours and a 42-pixel icon. Boxes are 520 twips high
    // with captions and 600 without; mEstilo is left as it was, so a later ApplyColorStyle
    // replaces these colours.
    mEstiloVSCode = true;
    mHorizontal = false;
    mShowCaptions = MostrarTitulos;
    mIconPx = 42;
    mIconSize = static_cast<float>(PxToTwips(42));
    mItemHeight = MostrarTitulos ? 520 : 600;
    mItemGap = 0;
    mNormalBackColor = rgb(52, 52, 52);
    mActiveBackColor = rgb(74, 74, 74);
    mActiveBarColor = rgb(255, 255, 255);
    Relayout();
}

ColorVb UtilKor::ShiftColor(ColorVb c, int d)
{
    // Adds d to each channel, clamped to 0..255: rgb(250, 10, 0) shifted by 28 gives rgb(255, 38,
    // 28), and by -20 gives rgb(230, 0, 0).
    const auto canal = [d](int v) { return std::clamp(v + d, 0, 255); };
    return rgb(canal(c % 256), canal((c / 256) % 256), canal((c / 65536) % 256));
}

bool UtilKor::IsLightColor(ColorVb c)
{
    // Weighted brightness out of 255, with weights 299, 587 and 114 per thousand; light means
    // above 204. Grey 204 gives exactly 204 and is dark, grey 212 gives 212 and is light.
    const int luma = (299 * (c % 256) + 587 * ((c / 256) % 256) + 114 * ((c / 65536) % 256)) / 1000;
    return luma > 204;
}

// The preset colours of the current style, ignoring any custom colours set since.
ColorVb UtilKor::StyleBackColor() const { return colores(mEstilo).normal; }
ColorVb UtilKor::StyleActiveColor() const { return colores(mEstilo).activo; }

ColorVb UtilKor::EffectiveBackColor() const
{
    // In title-only mode a light custom background is replaced by the style's own, which keeps the
    // white caption text off a light background; otherwise the custom background is used as is.
    return mSoloTitulo && IsLightColor(mNormalBackColor) ? StyleBackColor() : mNormalBackColor;
}

ColorVb UtilKor::EffectiveActiveColor() const
{
    // Outside title-only mode the active colour is the normal background, so active and hovered
    // boxes look like the rest unless style 5 darkens them in PaintItem. In title-only mode either
    // colour being light switches to the style's active colour.
    if (!mSoloTitulo) return mNormalBackColor;
    return IsLightColor(mNormalBackColor) || IsLightColor(mActiveBackColor) ? StyleActiveColor() : mActiveBackColor;
}

// The band beside the items is the effective background lightened by 28 per channel.
ColorVb UtilKor::BandColor() const { return ShiftColor(EffectiveBackColor(), 28); }

// ---- Items ----------------------------------------------------------------------------------------

void UtilKor::ClearItems()
{
    // Views and child controls stay allocated; Relayout then hides every slot the model no longer
    // uses.
    modelo_.Clear();
    Relayout();
}

bool UtilKor::AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip, bool bCheckable)
{
    // A blank tag adds nothing and returns false. Capacity is grown only when FindItem does not
    // know the tag, so there is room before Agrega returns the slot.
    if (BTag.trimmed().isEmpty()) return false;
    if (modelo_.FindItem(BTag) < 0) EnsureCapacity(modelo_.mCount);
    const int s = modelo_.Agrega(BTag, BCaption, BToolTip);
    ApplyBuiltInIcon(s, BTag.trimmed());
    ponArchivosIcono(s, ResolveIconFolder());
    Relayout();
    // Checkability is set after the layout because SetItemCheckable repaints only this slot, and
    // ArrangeItem needs the box that Relayout placed.
    SetItemCheckable(BTag, bCheckable);
    return true;
}

void UtilKor::ponArchivosIcono(int slot, const QString& carpeta)
{
    ItemBarra& i = modelo_.items[static_cast<std::size_t>(slot)];
    // With no folder the item forgets all three paths and falls back to its built-in picture.
    if (carpeta.isEmpty()) {
        i.mIconPath.clear();
        i.mIconPathOver.clear();
        i.mIconPathDis.clear();
        i.mHasPng = false;
        UseBuiltInIcon(slot);
        return;
    }
    // The tag is upper-cased and matched without case, so tag "grabar" finds "Grabar_over.png";
    // each of TAG.png, TAG_over.png and TAG_dis.png that is missing leaves its path empty.
    const QString tag = i.mTag.trimmed().toUpper();
    const auto archivo = [&](const QString& estado) {
        if (tag.isEmpty()) return QString();
        return archivoSinMayusculas(carpeta,
                                    tag + (estado.isEmpty() ? QString() : u'_' + estado) + QStringLiteral(".png"));
    };
    i.mIconPath = archivo(QString());
    i.mIconPathOver = archivo(QStringLiteral("over"));
    i.mIconPathDis = archivo(QStringLiteral("dis"));
    // Loading follows the lookup, so mHasPng reflects the files just found.
    LoadItemIcon(slot);
}

bool UtilKor::SetItemIcon(const QString&, const QString&) { return false; }

void UtilKor::SetItemBadge(const QString& BTag, std::int32_t nCount)
{
    // Unknown tags are ignored.
    const int s = modelo_.FindItem(BTag);
    if (s < 0) return;
    // Negative counts are stored as 0, which hides the badge.
    modelo_.items[static_cast<std::size_t>(s)].mBadge = std::max(nCount, 0);
    // The badge's text is painted, its place arranged: a new count needs both.
    RepaintItem(s);
}

void UtilKor::SetItemAttention(const QString& BTag, bool bAttention, std::int32_t nColor)
{
    const int s = modelo_.FindItem(BTag);
    if (s < 0) return;
    ItemBarra& i = modelo_.items[static_cast<std::size_t>(s)];
    i.mAttention = bAttention;
    // A colour of -1 keeps the previous attention colour, so the flag can be toggled without
    // repeating it.
    if (nColor != -1) i.mAttentionColor = nColor;
    RepaintItem(s);
}

bool UtilKor::ItemAttention(const QString& BTag) const
{
    const int s = modelo_.FindItem(BTag);
    return s >= 0 && modelo_.items[static_cast<std::size_t>(s)].mAttention;
}

void UtilKor::SetItemAviso(const QString& BTag, bool bAviso, std::int32_t nColor)
{
    // Alias of SetItemAttention; the same flag and colour serve both names.
    SetItemAttention(BTag, bAviso, nColor);
}
bool UtilKor::ItemAviso(const QString& BTag) const { return ItemAttention(BTag); }

void UtilKor::SetItemVisible(const QString& BTag, bool bVisible)
{
    const int s = modelo_.FindItem(BTag);
    // Setting the current value does nothing, avoiding a full Relayout; hiding the active item
    // also clears mActive.
    if (s < 0 || modelo_.items[static_cast<std::size_t>(s)].mItemVisible == bVisible) return;
    modelo_.items[static_cast<std::size_t>(s)].mItemVisible = bVisible;
    if (!bVisible && modelo_.mActive == s) modelo_.mActive = -1;
    Relayout();
}

bool UtilKor::ItemVisible(const QString& BTag) const
{
    const int s = modelo_.FindItem(BTag);
    return s >= 0 && modelo_.items[static_cast<std::size_t>(s)].mItemVisible;
}

void UtilKor::SetItemEnabled(const QString& BTag, bool bEnabled)
{
    const int s = modelo_.FindItem(BTag);
    // Enabling does not move any slot, so unlike visibility only this slot is repainted. A
    // disabled item gives up both active and hover.
    if (s < 0 || modelo_.items[static_cast<std::size_t>(s)].mItemEnabled == bEnabled) return;
    modelo_.items[static_cast<std::size_t>(s)].mItemEnabled = bEnabled;
    if (!bEnabled) {
        if (modelo_.mActive == s) modelo_.mActive = -1;
        if (modelo_.mHover == s) modelo_.mHover = -1;
    }
    RepaintItem(s);
}

bool UtilKor::ItemEnabled(const QString& BTag) const
{
    const int s = modelo_.FindItem(BTag);
    return s >= 0 && modelo_.items[static_cast<std::size_t>(s)].mItemEnabled;
}

void UtilKor::SetActive(const QString& BTag)
{
    const int s = modelo_.FindItem(BTag);
    // Unknown tags and items the model reports as unusable leave the active slot unchanged.
    if (s < 0 || !modelo_.IsItemUsable(BTag)) return;
    modelo_.mActive = static_cast<qint16>(s);
    Relayout();
}

void UtilKor::KeyAnalisis(short& KeyCode)
{
    // The model maps the key code to a tag; an unmapped key emits nothing, a mapped one emits
    // click with the tag upper-cased, as a mouse click does.
    const QString tag = modelo_.TagDeTecla(KeyCode);
    if (!tag.isEmpty()) emit click(tag.toUpper());
}

void UtilKor::KeyAnalisis(int qtKey)
{
    // Converts the Qt key to the code the other overload takes.
    short codigo = ctl::CodigoTecla(qtKey);
    KeyAnalisis(codigo);
}

void UtilKor::LoadVSCodeSample()
{
    // Replaces all items with six sample entries; each goes through AddItem, so icons and layout
    // are applied one item at a time.
    ClearItems();
    AddItem(QStringLiteral("FILES"), QStringLiteral("Files"), QStringLiteral("Explorador"));
    AddItem(QStringLiteral("SEARCH"), QStringLiteral("Search"), QStringLiteral("Busqueda"));
    AddItem(QStringLiteral("GIT"), QStringLiteral("Source"), QStringLiteral("Control de codigo"));
    AddItem(QStringLiteral("RUN"), QStringLiteral("Run"), QStringLiteral("Run y debug"));
    AddItem(QStringLiteral("EXT"), QStringLiteral("Ext"), QStringLiteral("Extensiones"));
    AddItem(QStringLiteral("AI"), QStringLiteral("AI"), QStringLiteral("Asistente"));
}

void UtilKor::SetItemCheckable(const QString& BTag, bool bCheckable)
{
    // Checkable items never show the active or hovered colour; PaintItem leaves their state to the
    // check mark.
    modelo_.SetCheckablePorTag(BTag, bCheckable);
    RepaintItem(modelo_.FindItem(BTag));
}

bool UtilKor::ItemCheckable(const QString& BTag) const { return modelo_.CheckablePorTag(BTag); }

void UtilKor::SetItemChecked(const QString& BTag, bool bChecked)
{
    // A check on a non-checkable item is ignored, so this call never leaves an item checked
    // without being checkable.
    if (!modelo_.CheckablePorTag(BTag)) return;
    modelo_.SetCheckedPorTag(BTag, bChecked);
    RepaintItem(modelo_.FindItem(BTag));
}

bool UtilKor::ItemChecked(const QString& BTag) const { return modelo_.CheckedPorTag(BTag); }

void UtilKor::setImpresoraCheckable(bool valor)
{
    // Turning checkability off also clears the check, and setImpresoraChecked refuses while not
    // checkable, so ImpresoraChecked cannot stay true on a plain item.
    modelo_.mImpresoraCheckable = valor;
    if (!valor) modelo_.mImpresoraChecked = false;
    Relayout();
    marca("ImpresoraCheckable");
}

void UtilKor::setImpresoraChecked(bool valor)
{
    if (!modelo_.mImpresoraCheckable) return;
    modelo_.mImpresoraChecked = valor;
    Relayout();
    marca("ImpresoraChecked");
}

void UtilKor::setCompartirCheckable(bool valor)
{
    // Same rule as the printer item: no check without checkability.
    modelo_.mCompartirCheckable = valor;
    if (!valor) modelo_.mCompartirChecked = false;
    Relayout();
    marca("CompartirCheckable");
}

void UtilKor::setCompartirChecked(bool valor)
{
    if (!modelo_.mCompartirCheckable) return;
    modelo_.mCompartirChecked = valor;
    Relayout();
    marca("CompartirChecked");
}

// ---- Default sets and built-in icons ----------------------------------------------------------------

void UtilKor::CaptureBuiltInIcons()
{
    // Runs once per bar: registers the resources and loads pictures by two-digit index, index 7
    // loading 07.png. A picture that fails to load stays a null pixmap, which the slot painter
    // skips.
    if (mBuiltInIconsReady) return;
    registraIconos();
    for (std::size_t k = 0; k < mBuiltInIcon.size(); ++k)
        pasaPorAlto([&] {
            mBuiltInIcon[k] = QPixmap(QStringLiteral(":/imputaciones/barra/%1.png").arg(k, 2, 10, QChar(u'0')));
        });
    mBuiltInIconsReady = true;
}

void UtilKor::ApplyBuiltInIcon(int slot, const QString& tag)
{
    // Slots run 0..mCapacity inclusive. A tag without a built-in picture leaves the box picture
    // unchanged.
    if (slot < 0 || slot > modelo_.mCapacity) return;
    CaptureBuiltInIcons();
    const int k = UtilKorModelo::BuiltInIconIndex(tag);
    if (k >= 0) modelo_.iconoCaja[static_cast<std::size_t>(slot)] = k;
}

void UtilKor::UseBuiltInIcon(int slot)
{
    if (slot < 0 || slot > modelo_.mCapacity) return;
    CaptureBuiltInIcons();
    // Falls back to the slot number as picture index when the tag has none, so slot 3 with an
    // unknown tag shows picture 3. Any decoded PNG for the slot is dropped.
    int k = UtilKorModelo::BuiltInIconIndex(modelo_.items[static_cast<std::size_t>(slot)].mTag);
    if (k < 0) k = slot;
    vistas_[static_cast<std::size_t>(slot)].iconoImagen = QImage();
    // A slot beyond the nineteen pictures whose tag has none keeps what its box shows.
    if (k < static_cast<int>(mBuiltInIcon.size())) modelo_.iconoCaja[static_cast<std::size_t>(slot)] = k;
}

void UtilKor::LoadDefaultItems()
{
    // Each standard item gets room at index mCount before it is added, so the nineteen entries
    // arrive in table order; icon files are not looked up here but later by RefreshIcons.
    modelo_.Clear();
    for (const auto& [tag, caption, toolTip] : kPredeterminados) {
        EnsureCapacity(modelo_.mCount);
        modelo_.AgregaPredeterminado(QString::fromLatin1(tag), QString::fromUtf8(caption), QString::fromUtf8(toolTip));
    }
    modelo_.mActive = -1;
    Relayout();
}

void UtilKor::LoadDefaultItemsReportes()
{
    CaptureBuiltInIcons();
    // Every slot up to mCapacity is reset, not only the first five, so no earlier item survives
    // beside the report set; tituloRecordado keeps each caption. The count is then set to five
    // directly.
    for (int s = 0; s <= modelo_.mCapacity; ++s) {
        modelo_.ResetItemSlot(s);
        if (s >= static_cast<int>(std::size(kReportes))) continue;
        const Reporte& r = kReportes[s];
        ItemBarra& i = modelo_.items[static_cast<std::size_t>(s)];
        i.mTag = QString::fromLatin1(r.tag);
        i.mCaption = QString::fromUtf8(r.caption);
        i.mToolTip = QString::fromUtf8(r.toolTip);
        i.mItemVisible = true;
        i.mItemEnabled = true;
        i.mBadge = 0;
        modelo_.iconoCaja[static_cast<std::size_t>(s)] = r.icono;
        modelo_.tituloRecordado[static_cast<std::size_t>(s)] = i.mCaption;
    }
    modelo_.mCount = static_cast<qint16>(std::size(kReportes));
    modelo_.mActive = -1;
    modelo_.mHover = -1;
    Relayout();
}

void UtilKor::EnsureDefaultItems()
{
    // Only an empty bar is filled, so items a host has already added are kept.
    if (modelo_.mCount == 0) LoadDefaultItems();
}

// ---- Icon files -------------------------------------------------------------------------------------

QString UtilKor::ResolveIconFolder() const
{
    // Search order: the bar's own folder; then img_menu, imagenes/img_menu or images/img_menu
    // under the program folder; then the program folder itself. If none exists, the program's
    // img_menu/ is returned anyway and the file lookups there find nothing.
    const QString propia = conBarra(mImageFolder);
    if (existeCarpeta(propia)) return propia;
    const QStringList subcarpetas = {QStringLiteral("img_menu"), QStringLiteral("imagenes/img_menu"),
                                     QStringLiteral("images/img_menu")};
    const auto buscaEn = [&](const QString& base) -> QString {
        if (base.isEmpty()) return {};
        for (const QString& s : subcarpetas)
            if (existeCarpeta(base + s)) return base + s + u'/';
        return existeCarpeta(base) ? base : QString();
    };
    // The bar is built into the program, so the module that owns it and the program share one
    // folder (the program folder, which tests may place elsewhere).
    const QString programa = ModUtilKorBar::ConBarraFinal(zz::AuxiliarInicio::CarpetaPrograma());
    if (QString p = buscaEn(programa); !p.isEmpty()) return p;
    return programa + QStringLiteral("img_menu/");
}

void UtilKor::LoadIconsFromFolder(const QString& zFolder)
{
    // The folder is stored with a trailing slash and every item's icon files are looked up again.
    mImageFolder = conBarra(zFolder);
    RefreshIcons();
}

void UtilKor::RefreshIcons()
{
    // The decode cache is cleared first, so files changed on disk are read afresh; icons are then
    // resolved for slots 0..mCount-1.
    imagenes_.clear();
    const QString carpeta = ResolveIconFolder();
    for (int s = 0; s < modelo_.mCount; ++s) ponArchivosIcono(s, carpeta);
    Relayout();
}

void UtilKor::ActualizarBotones()
{
    // Each step is guarded on its own, so a failing font read still lets icons and layout refresh.
    // RefreshIcons already lays out; the last step lays out again regardless.
    pasaPorAlto([&] { ApplySettingsFont(); });
    pasaPorAlto([&] { RefreshIcons(); });
    pasaPorAlto([&] { Relayout(); });
}

void UtilKor::LoadItemIcon(int slot)
{
    // The drawn path and state are reset first. Without a normal-state file, even when _over or
    // _dis exist, the item uses its built-in picture; any exception while rendering does the same.
    if (!modelo_.enUso(slot)) return;
    ItemBarra& i = modelo_.items[static_cast<std::size_t>(slot)];
    i.mDrawnIconPath.clear();
    i.mDrawnIconState = -1;
    try {
        if (i.mIconPath.trimmed().isEmpty() || !QFileInfo(i.mIconPath).isFile()) {
            i.mHasPng = false;
            UseBuiltInIcon(slot);
            return;
        }
        i.mHasPng = true;
        vistas_[static_cast<std::size_t>(slot)].iconoImagen = QImage();
        RenderItemIcon(slot);
    } catch (...) {
        i.mHasPng = false;
        UseBuiltInIcon(slot);
    }
}

QString UtilKor::IconPathForState(int slot) const
{
    if (!modelo_.enUso(slot)) return {};
    const ItemBarra& i = modelo_.items[static_cast<std::size_t>(slot)];
    // Usable needs both the item and the whole bar enabled. The disabled file wins when unusable;
    // the over file shows for a usable slot that is hovered or active; otherwise, or when the
    // wanted file is missing, the normal file.
    const bool usable = i.mItemEnabled && modelo_.mEnabled;
    if (!i.mIconPathDis.isEmpty() && !usable) return i.mIconPathDis;
    if (!i.mIconPathOver.isEmpty() && usable && (slot == modelo_.mHover || slot == modelo_.mActive))
        return i.mIconPathOver;
    return i.mIconPath;
}

ColorVb UtilKor::IconStateColor(int slot) const
{
    const ItemBarra& i = modelo_.items[static_cast<std::size_t>(slot)];
    // White for a usable item, grey otherwise; RenderItemIcon records it as the drawn state.
    return i.mItemEnabled && modelo_.mEnabled ? rgb(255, 255, 255) : rgb(105, 105, 105);
}

// The decoded file, read once until the icons are refreshed; nullptr when it cannot be read.
const QImage* UtilKor::imagen(const QString& archivo)
{
    // Keyed by path. A failed read or decode is cached as a null image too, so a broken file
    // answers nullptr without being read again until the next refresh.
    auto donde = imagenes_.find(archivo);
    if (donde == imagenes_.end()) {
        ++lecturas;
        // Only a regular file of an icon's size is read: a pipe or a device named in the settings
        // would hold the bar. A refused file draws as one that does not decode.
        const rt::ArchivoLeido leido = rt::LeeArchivoComun(archivo, kMaximoIcono);
        QImage decodificada;
        if (leido.datos) {
            QBuffer contenido;
            contenido.setData(*leido.datos);
            QImageReader lector(&contenido);
            // The format is taken from the bytes, not the extension, so a PNG saved under another
            // extension still decodes.
            lector.setDecideFormatFromContent(true);
            decodificada = lector.read();
        }
        donde = imagenes_.insert(archivo, decodificada);
    }
    return donde->isNull() ? nullptr : &*donde;
}

bool UtilKor::DrawPngIcon(int slot, const QString& archivo, double ancho, double alto, ColorVb /*estado*/)
{
    // Sizes work in pixels: the surface is the slot's icon rectangle, the target is ancho by alto
    // converted from twips, and a target under one pixel takes the surface size.
    if (slot < 0 || slot > modelo_.mCapacity || !QFileInfo(archivo).isFile()) return false;
    const QImage* img = imagen(archivo);
    if (!img || img->width() <= 0 || img->height() <= 0) return false;
    VistaItem& v = vistas_[static_cast<std::size_t>(slot)];
    const double tpp = twipsPorPixel();
    const int supAncho = static_cast<int>(std::lround(v.icono.width() / tpp));
    const int supAlto = static_cast<int>(std::lround(v.icono.height() / tpp));
    int objAncho = static_cast<int>(std::lround(ancho / tpp));
    int objAlto = static_cast<int>(std::lround(alto / tpp));
    if (objAncho < 1) objAncho = supAncho;
    if (objAlto < 1) objAlto = supAlto;
    if (supAncho <= 0 || supAlto <= 0) return false;
    double w = img->width(), h = img->height();
    // Only a larger picture is shrunk, keeping its aspect: 64×32 into 42×42 gives r = 42/64, the
    // height 21 fits, so 42×21. A smaller picture keeps its size.
    if (objAncho < img->width() || objAlto < img->height()) {
        double r = static_cast<double>(objAncho) / img->width();
        if (img->height() * r > objAlto) r = static_cast<double>(objAlto) / img->height();
        w = std::max(1.0, std::round(img->width() * r));
        h = std::max(1.0, std::round(img->height() * r));
    }
    // Centred on the surface and never left of or above it: a 56-pixel surface and a 42-pixel
    // picture give x = 7. iconoDibujo is in pixels from the icon rectangle's corner; the slot
    // painter scales it back to twips.
    const int x = std::max(0, (supAncho - static_cast<int>(w)) / 2);
    const int y = std::max(0, (supAlto - static_cast<int>(h)) / 2);
    v.iconoImagen =
        img->scaled(static_cast<int>(w), static_cast<int>(h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    v.iconoDibujo = QRectF(x, y, w, h);
    return true;
}

void UtilKor::RenderItemIcon(int slot)
{
    if (!modelo_.enUso(slot)) return;
    ItemBarra& i = modelo_.items[static_cast<std::size_t>(slot)];
    if (!i.mHasPng) return;
    const double tpp = twipsPorPixel();
    const ColorVb estado = IconStateColor(slot);
    QString archivo = IconPathForState(slot);
    if (archivo.isEmpty()) archivo = i.mIconPath;
    if (archivo.isEmpty()) return;
    // The target is the icon size in pixels turned into twips: 42 pixels at 15 twips per pixel
    // gives 630.
    const double tamano = std::round(static_cast<double>(mIconPx)) * tpp;
    // PNG names go through DrawPngIcon; other extensions, or a PNG it could not place, fall to the
    // branch below.
    bool dibujado = esPng(archivo) && DrawPngIcon(slot, archivo, tamano, tamano, estado);
    if (!dibujado) {
        // Any other picture, or a PNG that could not be drawn: loaded and shrunk to fit, never enlarged.
        const QImage* img = QFileInfo(archivo).isFile() ? imagen(archivo) : nullptr;
        if (!img) return;
        VistaItem& v = vistas_[static_cast<std::size_t>(slot)];
        // This branch works in twips: a 100×50 picture at 15 twips per pixel is 1500×750, shrunk
        // by 630/1500 to 630×315, then turned back into pixels for scaling and placement.
        double pw = img->width() * tpp, ph = img->height() * tpp;
        if (pw <= 0 || ph <= 0) return;
        const double tw = tamano > 0 ? tamano : v.icono.width();
        const double th = tamano > 0 ? tamano : v.icono.height();
        if (pw > tw || ph > th) {
            double r = tw / pw;
            if (ph * r > th) r = th / ph;
            pw *= r;
            ph *= r;
        }
        const double izq = std::max(0.0, (v.icono.width() - pw) / 2);
        const double arr = std::max(0.0, (v.icono.height() - ph) / 2);
        v.iconoImagen = img->scaled(static_cast<int>(std::lround(pw / tpp)), static_cast<int>(std::lround(ph / tpp)),
                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        v.iconoDibujo = QRectF(izq / tpp, arr / tpp, pw / tpp, ph / tpp);
    }
    // Recorded only when something was placed; the early returns above leave the previous values.
    i.mDrawnIconPath = archivo;
    i.mDrawnIconState = estado;
}

// ---- Layout -----------------------------------------------------------------------------------------

int UtilKor::VisibleItemCount() const
{
    // Counts visible items among slots 0..mCount-1 whatever their enabled state; only the column
    // caption spacing uses it.
    int n = 0;
    for (int s = 0; s < modelo_.mCount; ++s)
        if (modelo_.items[static_cast<std::size_t>(s)].mItemVisible) ++n;
    return n;
}

void UtilKor::Relayout()
{
    // While suspended nothing is placed and ResumeLayout runs one Relayout later; relayouts_
    // counts only passes that get past this check.
    if (mLayoutSuspend >= 1) {
        mLayoutPending = true;
        return;
    }
    ++relayouts_;
    fondoControl_ = EffectiveBackColor();
    banda_ = QRectF();
    const double tpp = twipsPorPixel();
    const double anchoInt = width() * tpp;
    const double altoInt = height() * tpp;
    // Title-only mode has its own flow layout and skips the band and box placement.
    if (mSoloTitulo) {
        pasaPorAlto([&] { LayoutTitlesOnly(); });
        update();
        return;
    }
    const double anchoCaja = kCajaPlantillaAncho > 0 ? kCajaPlantillaAncho : kAnchoCaja;
    const double altoCaja = mItemHeight > 0 ? mItemHeight : (kCajaPlantillaAlto > 0 ? kCajaPlantillaAlto : kAltoCaja);
    // Automatic orientation picks a row when the bar is at least as wide as high: 9000×1200 twips
    // is a row, 1200×9000 a column.
    const bool fila = mAutoOrientacion ? anchoInt >= altoInt : mHorizontal;
    // The band covers what lies beyond the first row (below 975 twips) or column (right of 1020
    // twips); a bar no larger than that has none.
    if (fila && altoInt > kBandaFila) banda_ = QRectF(QPointF(0, kBandaFila), QPointF(anchoInt, altoInt));
    if (!fila && anchoInt > kBandaColumna) banda_ = QRectF(QPointF(kBandaColumna, 0), QPointF(anchoInt, altoInt));
    double x = kPrimeraIzquierda;
    double y = mTopOffset + kTopeColumna;
    double paso = mItemGap;
    // With captions in a column, the gap after each caption shrinks to fit the height and never
    // exceeds 20. With 5 items, 520-twip boxes, top offset 10 and height 6000, g = (6000 - 60 - 90
    // - 2600 - 2000) / 4 = 312.5, so the gap stays 20; at height 4000, g = -187.5 and the gap
    // becomes 0.
    if (!fila && mShowCaptions) {
        const int n = VisibleItemCount();
        double hueco = kHuecoColumna;
        if (n > 1) {
            const double g =
                (altoInt - kMargenInferior - (mTopOffset + kTopeColumna) - n * altoCaja - n * kLugarTitulo) / (n - 1);
            if (g < kHuecoColumna) hueco = g;
        }
        if (hueco < 0) hueco = 0;
        paso = hueco + kLugarTitulo + mItemGap;
    }
    const QString corte = mGroupBreakAfterTag.trimmed().toUpper();
    // All built slots are visited, not only 0..mCount-1, so leftovers from a larger earlier set
    // are hidden. Each visible slot is placed, painted, then arranged, because ArrangeItem reads
    // the box position and the colours and font size PaintItem set.
    for (int s = 0; s <= mLoadedUpTo; ++s) {
        VistaItem& v = vistas_[static_cast<std::size_t>(s)];
        const bool visible = modelo_.enUso(s) && modelo_.items[static_cast<std::size_t>(s)].mItemVisible;
        if (!visible) {
            v.cajaVisible = v.tituloVisible = v.insigniaVisible = v.iconoVisible = false;
            aplicaGeometria(s);
            continue;
        }
        // Rows start 60 twips above the top offset; columns start 80 below it.
        const QPointF donde = fila ? QPointF(x, mTopOffset + kCorrimientoFila) : QPointF(kPrimeraIzquierda, y);
        v.caja = QRectF(donde, QSizeF(anchoCaja, altoCaja));
        v.barra = QRectF(donde, QSizeF(kAnchoBarra, altoCaja));
        pasaPorAlto([&] { PaintItem(s); });
        pasaPorAlto([&] { ArrangeItem(s); });
        aplicaGeometria(s);
        // A row advances by the box width plus 120 plus the item gap; a column by the box height
        // plus paso.
        if (fila)
            x += anchoCaja + kPasoFila + mItemGap;
        else
            y += altoCaja + paso;
        // The extra group gap follows every item whose tag matches GroupBreakAfterTag without
        // regard to case.
        if (mGroupGap > 0 && !corte.isEmpty() && modelo_.items[static_cast<std::size_t>(s)].mTag.toUpper() == corte) {
            if (fila)
                x += mGroupGap;
            else
                y += mGroupGap;
        }
    }
    update();
}

void UtilKor::LayoutTitlesOnly()
{
    const double tpp = twipsPorPixel();
    const double anchoInt = width() * tpp;
    // Captions flow left to right and wrap into rows: the gap is the item gap plus 90, at least
    // 15; row height is half the item height clamped to 255..420, so 520 gives 260; the usable
    // width is the bar width less 90, at least 690.
    const double huecoH = std::max(15.0, static_cast<double>(mItemGap) + 90);
    const double margen = 90, huecoFilas = 30;
    double altoFila = mItemHeight / 2;
    if (altoFila <= 0) altoFila = 300;
    altoFila = std::clamp(altoFila, 255.0, 420.0);
    const double util = std::max(690.0, anchoInt - 90);
    double x = 90, y = 45;
    for (int s = 0; s <= mLoadedUpTo; ++s) {
        VistaItem& v = vistas_[static_cast<std::size_t>(s)];
        if (!modelo_.enUso(s) || !modelo_.items[static_cast<std::size_t>(s)].mItemVisible) {
            v.cajaVisible = v.tituloVisible = v.insigniaVisible = v.iconoVisible = false;
            aplicaGeometria(s);
            continue;
        }
        PaintItem(s);
        double w = TitleWidth(s);
        if (w > util - 90) w = util - 90;
        // A caption wraps only when it would pass the usable width and is not already first in its
        // row, so an over-long caption gets a row of its own, cut to util - 90.
        if (x > margen && x + w > util) {
            x = 90;
            y += altoFila + huecoFilas;
        }
        v.caja = QRectF(x, y, w, altoFila);
        v.titulo = v.caja;
        v.tituloAjusta = false;
        // The caption is shortened to the box width less 30 twips and its spaces made unbreakable.
        v.tituloTexto = FitCaption(s, modelo_.items[static_cast<std::size_t>(s)].mCaption, v.titulo.width() - 30)
                            .replace(u' ', kSinCorte);
        v.tituloVisible = true;
        v.cajaVisible = v.insigniaVisible = v.iconoVisible = false;
        aplicaGeometria(s);
        x += w + huecoH;
    }
}

double UtilKor::TitleWidth(int slot) const
{
    // Caption width in twips at the base size plus 420 of padding, never under 780: a caption
    // measuring 20 pixels at 15 twips per pixel gives 300 + 420 = 720, raised to 780.
    QFont f(fuenteTitulos_);
    f.setPointSizeF(mBaseFontSize > 0 ? mBaseFontSize : font().pointSizeF());
    const double ancho =
        QFontMetricsF(f).horizontalAdvance(modelo_.items[static_cast<std::size_t>(slot)].mCaption) * twipsPorPixel() +
        420;
    return std::max(780.0, ancho);
}

void UtilKor::PaintTitleOnlyItem(int slot)
{
    // ArrangeItem uses this in title-only mode; it keeps the title rectangle LayoutTitlesOnly set
    // and only refits its text.
    if (!modelo_.enUso(slot)) return;
    VistaItem& v = vistas_[static_cast<std::size_t>(slot)];
    v.tituloAjusta = false;
    v.tituloTexto = FitCaption(slot, modelo_.items[static_cast<std::size_t>(slot)].mCaption, v.titulo.width() - 30)
                        .replace(u' ', kSinCorte);
    v.tituloVisible = modelo_.items[static_cast<std::size_t>(slot)].mItemVisible;
    v.cajaVisible = v.insigniaVisible = v.iconoVisible = false;
}

QString UtilKor::FitCaption(int /*slot*/, const QString& texto, double ancho) const
{
    QString limpio = texto.trimmed();
    // Line breaks become spaces, so a caption is measured as one line.
    limpio.replace(u'\r', u' ').replace(u'\n', u' ');
    if (limpio.isEmpty()) return {};
    QFont f(fuenteTitulos_);
    f.setPointSizeF(mBaseFontSize > 0 ? mBaseFontSize : font().pointSizeF());
    const QFontMetricsF m(f);
    const double tpp = twipsPorPixel();
    const auto anchoDe = [&](const QString& t) { return m.horizontalAdvance(t) * tpp; };
    // A caption that fits is returned whole. Otherwise prefixes are tried from longest to shortest
    // with "..." appended until one fits; if none does, only "..." is returned even when that is
    // wider still. Each try measures again, so the cost grows with the caption length.
    if (anchoDe(limpio) <= ancho) return limpio;
    for (qsizetype n = limpio.size(); n >= 1; --n) {
        const QString candidato = limpio.left(n) + QStringLiteral("...");
        if (anchoDe(candidato) <= ancho) return candidato;
    }
    return QStringLiteral("...");
}

void UtilKor::ArrangeItem(int slot)
{
    if (!modelo_.enUso(slot)) return;
    if (mSoloTitulo) {
        PaintTitleOnlyItem(slot);
        return;
    }
    const ItemBarra& i = modelo_.items[static_cast<std::size_t>(slot)];
    VistaItem& v = vistas_[static_cast<std::size_t>(slot)];
    // L, T, W and H are the box in twips as Relayout placed it.
    const double L = v.caja.left(), T = v.caja.top(), W = v.caja.width(), H = v.caja.height();
    QFont f(fuenteTitulos_);
    f.setPointSizeF(v.tituloTamano > 0 ? v.tituloTamano : 8.25);
    // Caption height is the font's line height plus 45 twips, at least 400.
    const double altoTitulo = std::max(400.0, QFontMetricsF(f).height() * twipsPorPixel() + 45);
    // With a picture file the caption sits 10 twips under the box and obeys ShowCaptions; without
    // one it fills the box, centred and wrapped, and always shows, so a bare item still shows its
    // name.
    if (i.mHasPng) {
        v.titulo = QRectF(L, T + H + kHuecoTitulo, W, altoTitulo);
        v.tituloAjusta = false;
        v.tituloVisible = mShowCaptions;
    } else {
        v.titulo = QRectF(L, T, W, H);
        v.tituloAjusta = true;
        v.tituloCentrado = true;
        v.tituloVisible = true;
    }
    v.tituloTexto = FitCaption(slot, i.mCaption, v.titulo.width() - 20).replace(u' ', kSinCorte);
    // The accent bar stands 20 twips left of the box, 60 wide, from the box top down to the
    // caption's bottom.
    v.barra = QRectF(L - kDistanciaBarra - kAnchoBarra, T, kAnchoBarra, v.titulo.top() + v.titulo.height() - T);
    // A lone attention dot gets a smaller 180-twip square; a count badge gets 240 by 225 near the
    // top right.
    if (i.mAttention && i.mBadge < 1)
        v.insignia = QRectF(L + W - 210, T + 60, 180, 180);
    else
        v.insignia = QRectF(L + W - 315, T + 75, 240, 225);
    v.insigniaVisible = i.mBadge > 0;
    v.icono = v.caja;
    if (i.mHasPng) RenderItemIcon(slot);
    // The check box and the dot, drawn with the box's background.
    v.fondoMarcas = v.cajaFondo;
    v.marcaCasilla = modelo_.ItemCheckableAt(slot);
    v.marcaTildada = modelo_.ItemCheckedAt(slot);
    v.marcaPunto = i.mAttention && i.mBadge < 1;
    v.colorPunto = i.mAttentionColor;
}

// ---- Painting and states ------------------------------------------------------------------------

bool UtilKor::ItemHasIcon(int slot) const
{
    // An item counts as having an icon with a loaded PNG or a built-in picture for its tag; the
    // slot-number fallback of UseBuiltInIcon does not count.
    if (!modelo_.enUso(slot)) return false;
    const ItemBarra& i = modelo_.items[static_cast<std::size_t>(slot)];
    return i.mHasPng || UtilKorModelo::BuiltInIconIndex(i.mTag) >= 0;
}

void UtilKor::PaintItem(int slot)
{
    if (!modelo_.enUso(slot)) return;
    const ItemBarra& i = modelo_.items[static_cast<std::size_t>(slot)];
    VistaItem& v = vistas_[static_cast<std::size_t>(slot)];
    const bool checkable = modelo_.ItemCheckableAt(slot);
    // Checkable items never take the active or hover colour; their check mark shows their state
    // instead.
    const bool activo = slot == modelo_.mActive && !checkable;
    const bool encima = slot == modelo_.mHover && !checkable;
    const bool habilitado = i.mItemEnabled && modelo_.mEnabled;
    const bool conIcono = !mSoloTitulo && ItemHasIcon(slot);
    const ColorVb fondo = EffectiveBackColor();
    ColorVb color = activo || encima ? EffectiveActiveColor() : fondo;
    // Style 5 instead darkens the active box by 20 and leaves a hovered one at the background.
    if (mEstilo == 5) {
        if (activo)
            color = ShiftColor(fondo, -20);
        else if (encima)
            color = fondo;
    }
    // A disabled item, or any item of a disabled bar, is drawn 6 darker than the background,
    // overriding the colours above.
    if (!habilitado) color = ShiftColor(fondo, -6);
    v.cajaFondo = color;
    v.barraColor = mActiveBarColor;
    v.toolTip = i.mToolTip;
    v.tituloFondo = color;
    v.tituloTamano = mBaseFontSize > 0 ? mBaseFontSize : font().pointSizeF();
    v.tituloCentrado = mBaseAlignment == 2;
    if (activo)
        v.tituloColor = rgb(250, 250, 250);
    else if (habilitado)
        v.tituloColor = rgb(255, 255, 255);
    else
        v.tituloColor = mSoloTitulo ? rgb(155, 155, 155) : rgb(138, 138, 138);
    // Items without any icon get captions 2 points larger and centred.
    if (!conIcono) {
        v.tituloTamano += 2;
        v.tituloCentrado = true;
    }
    // Counts from 100 show as "99+"; 0 shows no text.
    v.insigniaTexto = i.mBadge >= 100 ? QStringLiteral("99+") : i.mBadge >= 1 ? QString::number(i.mBadge) : QString();
    // Attention with a count fills the badge with the attention colour; attention alone draws a
    // bullet in that colour with no fill; a plain count uses the fixed fill.
    if (i.mAttention && i.mBadge > 0) {
        v.insigniaOpaca = true;
        v.insigniaFondo = i.mAttentionColor;
    } else if (i.mAttention) {
        v.insigniaOpaca = false;
        v.insigniaTexto = QString(QChar(0x2022));
        v.insigniaFondo = i.mAttentionColor;
    } else {
        v.insigniaOpaca = true;
        v.insigniaFondo = rgb(0, 120, 215);
    }
    v.insigniaColor = habilitado ? rgb(255, 255, 255) : rgb(120, 120, 120);
    v.cajaVisible = i.mItemVisible && !mSoloTitulo;
    v.cajaHabilitada = i.mItemEnabled;
    // A black border marks boxes with no icon at all.
    v.cajaBorde = !ItemHasIcon(slot);
    v.iconoCaja = modelo_.iconoCaja[static_cast<std::size_t>(slot)];
    v.iconoFondo = color;
    v.iconoVisible = !mSoloTitulo && i.mItemVisible && i.mHasPng;
}

void UtilKor::RepaintItem(int slot)
{
    // Hidden or unused slots are left alone. PaintItem runs before ArrangeItem because arranging
    // copies the box colour into the marks and uses the caption size PaintItem sets.
    if (!modelo_.enUso(slot) || !modelo_.items[static_cast<std::size_t>(slot)].mItemVisible) return;
    pasaPorAlto([&] { PaintItem(slot); });
    pasaPorAlto([&] { ArrangeItem(slot); });
    aplicaGeometria(slot);
}

void UtilKor::SetHoverIndex(int slot)
{
    // A disabled bar or a slot outside -1..mCount-1 means no hover. Nothing happens when the hover
    // does not change; otherwise the old and new slots are repainted.
    if (!modelo_.mEnabled || slot < -1 || slot >= modelo_.mCount) slot = -1;
    if (slot == modelo_.mHover) return;
    const int antes = modelo_.mHover;
    modelo_.mHover = static_cast<qint16>(slot);
    RepaintItem(antes);
    RepaintItem(slot);
}

void UtilKor::ActivateItem(int slot)
{
    // Hidden or disabled items, and any item of a disabled bar, ignore activation. A checkable
    // item flips its check and emits CheckClick with the new state; the active slot then moves,
    // the previous one is repainted, and click comes last so handlers see the updated bar.
    if (!modelo_.mEnabled || !modelo_.enUso(slot)) return;
    const ItemBarra& i = modelo_.items[static_cast<std::size_t>(slot)];
    if (!i.mItemVisible || !i.mItemEnabled) return;
    const QString tag = i.mTag.toUpper();
    if (modelo_.ItemCheckableAt(slot)) {
        const bool nuevo = !modelo_.ItemCheckedAt(slot);
        modelo_.SetItemCheckedAt(slot, nuevo);
        emit CheckClick(tag, nuevo);
    }
    const int antes = modelo_.mActive;
    modelo_.mActive = static_cast<qint16>(slot);
    if (antes != slot) RepaintItem(antes);
    RepaintItem(slot);
    pasaPorAlto([&] { emit click(tag); });
}

void UtilKor::aplicaGeometria(int slot)
{
    // Slots without a built control are skipped.
    if (slot < 0 || static_cast<std::size_t>(slot) >= casillas_.size()) return;
    CasillaBarra* c = casillas_[static_cast<std::size_t>(slot)];
    const VistaItem& v = vistas_[static_cast<std::size_t>(slot)];
    // The control covers the union of box and caption in twips, turned into pixels with floor on
    // the edges and ceil plus one on the size, so partial pixels stay inside: left 120 and width
    // 840 at 15 twips per pixel give x 8 and width 57. Nothing visible hides the control.
    QRectF zona;
    if (v.cajaVisible) zona = zona.united(v.caja);
    if (v.tituloVisible) zona = zona.united(v.titulo);
    if (zona.isEmpty()) {
        c->hide();
        return;
    }
    const double tpp = twipsPorPixel();
    const QRect px(static_cast<int>(std::floor(zona.left() / tpp)), static_cast<int>(std::floor(zona.top() / tpp)),
                   static_cast<int>(std::ceil(zona.width() / tpp)) + 1,
                   static_cast<int>(std::ceil(zona.height() / tpp)) + 1);
    c->setGeometry(px);
    c->setToolTip(v.toolTip);
    c->show();
    c->update();
}

CasillaBarra* UtilKor::Casilla(int slot) const
{
    // Bounds-checked: a slot without a control gives nullptr.
    return slot >= 0 && static_cast<std::size_t>(slot) < casillas_.size() ? casillas_[static_cast<std::size_t>(slot)]
                                                                          : nullptr;
}

void UtilKor::paintEvent(QPaintEvent* /*evento*/)
{
    QPainter p(this);
    // Fills the whole rectangle, which the opaque-paint attribute set in the constructor relies
    // on, then the band in its lighter colour, converted from twips.
    p.fillRect(rect(), qcolor(fondoControl_));
    if (!banda_.isEmpty()) {
        const double tpp = twipsPorPixel();
        p.fillRect(QRectF(banda_.left() / tpp, banda_.top() / tpp, banda_.width() / tpp, banda_.height() / tpp),
                   qcolor(BandColor()));
    }
}

// ---- Per-command properties -------------------------------------------------------------------------

rt::Variant UtilKor::leeComando(const QString& tag, bool visible)
{
    // Loads the standard items if the bar is empty, so a command property read before any item
    // exists still finds its tag.
    EnsureDefaultItems();
    return rt::Variant(visible ? ItemVisible(tag) : ItemEnabled(tag));
}

void UtilKor::escribeComando(const QString& tag, bool visible, const rt::Variant& valor, const char* propiedad)
{
    EnsureDefaultItems();
    // The property is marked after the change, under the name the macro passes, such as
    // "NuevoEnabled".
    const bool b = valor.toBool();
    if (visible)
        SetItemVisible(tag, b);
    else
        SetItemEnabled(tag, b);
    marca(propiedad);
}

// Defines four accessors per command, such as NuevoEnabled, setNuevoEnabled, NuevoVisible and
// setNuevoVisible, all mapping to the given tag; Consulta and consultar both reach CONSULTAR.
#define UTILKOR_COMANDO_DEF(Stem, TAG)                                                                                 \
    rt::Variant UtilKor::Stem##Enabled() { return leeComando(QStringLiteral(TAG), false); }                            \
    void UtilKor::set##Stem##Enabled(const rt::Variant& v)                                                             \
    {                                                                                                                  \
        escribeComando(QStringLiteral(TAG), false, v, #Stem "Enabled");                                                \
    }                                                                                                                  \
    rt::Variant UtilKor::Stem##Visible() { return leeComando(QStringLiteral(TAG), true); }                             \
    void UtilKor::set##Stem##Visible(const rt::Variant& v)                                                             \
    {                                                                                                                  \
        escribeComando(QStringLiteral(TAG), true, v, #Stem "Visible");                                                 \
    }

UTILKOR_COMANDO_DEF(Nuevo, "NUEVO")
UTILKOR_COMANDO_DEF(Borrar, "BORRAR")
UTILKOR_COMANDO_DEF(Reporte, "REPORTE")
UTILKOR_COMANDO_DEF(Consulta, "CONSULTAR")
UTILKOR_COMANDO_DEF(consultar, "CONSULTAR")
UTILKOR_COMANDO_DEF(Planilla, "PLANILLA")
UTILKOR_COMANDO_DEF(Cancelar, "CANCELAR")
UTILKOR_COMANDO_DEF(Grabar, "GRABAR")
UTILKOR_COMANDO_DEF(Cerrar, "CERRAR")
UTILKOR_COMANDO_DEF(Cliente, "CLIENTE")
UTILKOR_COMANDO_DEF(Pedido, "PEDIDO")
UTILKOR_COMANDO_DEF(Remito, "REMITO")
UTILKOR_COMANDO_DEF(Cajero, "CAJERO")
UTILKOR_COMANDO_DEF(Caja, "CAJA")
UTILKOR_COMANDO_DEF(UnidadNegocio, "UNIDADNEGOCIO")
UTILKOR_COMANDO_DEF(Importar, "IMPORTAR")
UTILKOR_COMANDO_DEF(ProcesarIA, "PROCESARIA")
UTILKOR_COMANDO_DEF(Pantalla, "PANTALLA")
UTILKOR_COMANDO_DEF(Impresora, "IMPRESORA")
UTILKOR_COMANDO_DEF(Compartir, "COMPARTIR")
UTILKOR_COMANDO_DEF(Ajustes, "AJUSTES")
UTILKOR_COMANDO_DEF(Cambiar, "CAMBIAR")
UTILKOR_COMANDO_DEF(Change, "CHANGE")
UTILKOR_COMANDO_DEF(Caus, "CAUS")
#undef UTILKOR_COMANDO_DEF

void UtilKor::WriteAllCommandProps(ctl::BolsaPropiedades& bolsa) const
{
    for (const Comando& c : kComandos) {
        // Entries with an empty prefix are skipped, so CONSULTAR is written once, as
        // consultarEnabled and consultarVisible.
        if (!*c.prefijo) continue;
        const QString tag = QString::fromLatin1(c.tag);
        const QString prefijo = QString::fromLatin1(c.prefijo);
        bolsa.WriteProperty(prefijo + QStringLiteral("Enabled"), rt::Variant(ItemEnabled(tag)));
        bolsa.WriteProperty(prefijo + QStringLiteral("Visible"), rt::Variant(ItemVisible(tag)));
    }
}

void UtilKor::ReadAllCommandProps(ctl::BolsaPropiedades& bolsa)
{
    // Each item's current state is the default, so an entry absent from the bag leaves it
    // unchanged; values for tags no item has are dropped by the setters.
    EnsureDefaultItems();
    for (const Comando& c : kComandos) {
        if (!*c.prefijo) continue;
        const QString tag = QString::fromLatin1(c.tag);
        const QString prefijo = QString::fromLatin1(c.prefijo);
        SetItemEnabled(tag,
                       bolsa.ReadProperty(prefijo + QStringLiteral("Enabled"), rt::Variant(ItemEnabled(tag))).toBool());
        SetItemVisible(tag,
                       bolsa.ReadProperty(prefijo + QStringLiteral("Visible"), rt::Variant(ItemVisible(tag))).toBool());
    }
}

// ---- Design properties ------------------------------------------------------------------------------

void UtilKor::setGroupGap(float valor)
{
    // Negative gaps become 0.
    mGroupGap = std::max(valor, 0.0F);
    Relayout();
    marca("GroupGap");
}

void UtilKor::setGroupBreakAfterTag(const QString& valor)
{
    // Stored trimmed and upper-cased, matching how Relayout compares tags.
    mGroupBreakAfterTag = valor.trimmed().toUpper();
    Relayout();
    marca("GroupBreakAfterTag");
}

void UtilKor::setGroupBreakTag(const QString& valor)
{
    // Alias of GroupBreakAfterTag, marked under its own name.
    mGroupBreakAfterTag = valor.trimmed().toUpper();
    Relayout();
    marca("GroupBreakTag");
}

void UtilKor::setSoloTitulo(bool valor)
{
    // Switching mode changes the whole flow, so the bar is laid out again.
    mSoloTitulo = valor;
    Relayout();
    marca("SoloTitulo");
}

void UtilKor::setShowCaptions(bool valor)
{
    mShowCaptions = valor;
    Relayout();
    marca("ShowCaptions");
}

void UtilKor::setMostrarTitulo(bool valor)
{
    // Alias writing the same mShowCaptions as ShowCaptions.
    mShowCaptions = valor;
    Relayout();
    marca("MostrarTitulo");
}

void UtilKor::setConTitulo(const rt::Variant& valor)
{
    // The same flag, taken from a variant.
    mShowCaptions = valor.toBool();
    Relayout();
    marca("ConTitulo");
}

void UtilKor::setHorizontal(bool valor)
{
    // Fixing the orientation turns automatic orientation off; setAutoOrientacion turns it back on.
    mHorizontal = valor;
    mAutoOrientacion = false;
    Relayout();
    marca("Horizontal");
}

void UtilKor::setModoHorizontal(bool valor)
{
    mHorizontal = valor;
    mAutoOrientacion = false;
    Relayout();
    marca("ModoHorizontal");
}

void UtilKor::setAutoOrientacion(bool valor)
{
    mAutoOrientacion = valor;
    Relayout();
    marca("AutoOrientacion");
}

void UtilKor::setEnabled(const rt::Variant& valor)
{
    // Disabling drops the hover; every item then draws as disabled through PaintItem.
    modelo_.mEnabled = valor.toBool();
    if (!modelo_.mEnabled) modelo_.mHover = -1;
    Relayout();
    marca("Enabled");
}

void UtilKor::setItemHeight(float valor)
{
    // Heights under 480 twips are raised to 480.
    mItemHeight = std::max(valor, 480.0F);
    Relayout();
    marca("ItemHeight");
}

void UtilKor::setItemGap(float valor)
{
    // Gaps under -300 twips are raised to -300.
    mItemGap = std::max(valor, -300.0F);
    Relayout();
    marca("ItemGap");
}

void UtilKor::setTopOffset(float valor)
{
    mTopOffset = valor;
    Relayout();
    marca("TopOffset");
}

void UtilKor::setTopBotones(float valor)
{
    // Delegates, so both TopOffset and TopBotones are marked.
    setTopOffset(valor);
    marca("TopBotones");
}

void UtilKor::setButtonGap(float valor)
{
    mItemGap = std::max(valor, -300.0F);
    Relayout();
    marca("ButtonGap");
}

void UtilKor::setSeparacionBotones(float valor)
{
    setButtonGap(valor);
    marca("SeparacionBotones");
}

void UtilKor::setIconSize(float valor)
{
    // Non-positive sizes are ignored. Twips become pixels at the current DPI, 480 at 15 twips per
    // pixel giving 32; a result under one pixel resets to 42.
    if (valor <= 0) return;
    mIconSize = valor;
    mIconPx = TwipsToPx(valor);
    if (mIconPx < 1) mIconPx = 42;
    Relayout();
    marca("IconSize");
}

void UtilKor::setIconPx(short valor)
{
    // A non-positive count means 42 pixels; the twips size follows, 630 at 96 dpi.
    mIconPx = valor <= 0 ? short(42) : valor;
    mIconSize = static_cast<float>(PxToTwips(mIconPx));
    Relayout();
    marca("IconPx");
}

void UtilKor::setTamanoIcono(short valor)
{
    setIconPx(valor);
    marca("TamanoIcono");
}

void UtilKor::setImageFolder(const QString& valor)
{
    // Stored with a trailing slash, then the icons are looked up again.
    mImageFolder = conBarra(valor);
    RefreshIcons();
    marca("ImageFolder");
}

void UtilKor::setDebugMode(bool valor)
{
    mDebugMode = valor;
    marca("DebugMode");
}

void UtilKor::setContextUserName(const QString& valor)
{
    // Changing the user or database reloads the colour style resolved for that pair.
    mContextUserName = valor.trimmed();
    aplicaEstiloUsuario();
    marca("ContextUserName");
}

void UtilKor::setContextDbName(const QString& valor)
{
    mContextDbName = valor.trimmed();
    aplicaEstiloUsuario();
    marca("ContextDbName");
}

void UtilKor::setEstiloVSCode(bool valor)
{
    // Turning the style off only lays out again; the dark colours it set stay until another style
    // is applied.
    mEstiloVSCode = valor;
    if (valor)
        AplicarEstiloVSCode(mShowCaptions, mIconPx);
    else
        Relayout();
    marca("EstiloVSCode");
}

void UtilKor::setEstilo(short valor)
{
    ApplyColorStyle(valor >= 1 && valor <= 5 ? valor : short(2));
    marca("Estilo");
}

void UtilKor::setTheme(short /*valor*/)
{
    // The written number is not used: the bar takes its user's style from the settings again.
    aplicaEstiloUsuario();
    marca("Theme");
}

void UtilKor::setNormalBackColor(ColorVb valor)
{
    // fondoControl_ is updated at once because Relayout returns before refreshing it while layout
    // is suspended.
    mNormalBackColor = valor;
    fondoControl_ = EffectiveBackColor();
    Relayout();
    marca("NormalBackColor");
}

void UtilKor::setActiveBackColor(ColorVb valor)
{
    // Takes effect in title-only mode; elsewhere EffectiveActiveColor uses the normal background
    // instead.
    mActiveBackColor = valor;
    Relayout();
    marca("ActiveBackColor");
}

void UtilKor::setActiveBarColor(ColorVb valor)
{
    mActiveBarColor = valor;
    Relayout();
    marca("ActiveBarColor");
}

// ---- Saving and loading with the host form ----------------------------------------------------------

void UtilKor::UserControl_WriteProperties(ctl::BolsaPropiedades& b) const
{
    // Each alias group gets the same value, so a bag read under any of its names agrees: ItemGap,
    // ButtonGap and SeparacionBotones all hold mItemGap, Estilo and Theme both hold mEstilo. The
    // command properties follow.
    const auto v = [](auto x) { return rt::Variant(x); };
    b.WriteProperty(QStringLiteral("Enabled"), v(modelo_.mEnabled), v(true));
    b.WriteProperty(QStringLiteral("ShowCaptions"), v(mShowCaptions), v(true));
    b.WriteProperty(QStringLiteral("SoloTitulo"), v(mSoloTitulo), v(false));
    b.WriteProperty(QStringLiteral("MostrarTitulo"), v(mShowCaptions), v(true));
    b.WriteProperty(QStringLiteral("ConTitulo"), v(mShowCaptions), v(true));
    b.WriteProperty(QStringLiteral("Horizontal"), v(mHorizontal), v(false));
    b.WriteProperty(QStringLiteral("ModoHorizontal"), v(mHorizontal), v(false));
    b.WriteProperty(QStringLiteral("AutoOrientacion"), v(mAutoOrientacion), v(true));
    b.WriteProperty(QStringLiteral("ItemHeight"), v(double(mItemHeight)), v(520));
    b.WriteProperty(QStringLiteral("ItemGap"), v(double(mItemGap)), v(0));
    b.WriteProperty(QStringLiteral("ButtonGap"), v(double(mItemGap)), v(0));
    b.WriteProperty(QStringLiteral("SeparacionBotones"), v(double(mItemGap)), v(0));
    b.WriteProperty(QStringLiteral("TopOffset"), v(double(mTopOffset)), v(10));
    b.WriteProperty(QStringLiteral("TopBotones"), v(double(mTopOffset)), v(10));
    b.WriteProperty(QStringLiteral("GroupGap"), v(double(mGroupGap)), v(0));
    b.WriteProperty(QStringLiteral("GroupBreakAfterTag"), v(mGroupBreakAfterTag), v(QString()));
    b.WriteProperty(QStringLiteral("GroupBreakTag"), v(mGroupBreakAfterTag), v(QString()));
    b.WriteProperty(QStringLiteral("IconSize"), v(double(mIconSize)), v(480));
    b.WriteProperty(QStringLiteral("IconPx"), v(int(mIconPx)), v(32));
    b.WriteProperty(QStringLiteral("TamanoIcono"), v(int(mIconPx)), v(32));
    b.WriteProperty(QStringLiteral("Estilo"), v(int(mEstilo)), v(2));
    b.WriteProperty(QStringLiteral("Theme"), v(int(mEstilo)), v(2));
    b.WriteProperty(QStringLiteral("NormalBackColor"), v(long(mNormalBackColor)), v(3421236));
    b.WriteProperty(QStringLiteral("ActiveBackColor"), v(long(mActiveBackColor)), v(4210752));
    b.WriteProperty(QStringLiteral("ActiveBarColor"), v(long(mActiveBarColor)), v(16777215));
    b.WriteProperty(QStringLiteral("ImageFolder"), v(mImageFolder), v(QString()));
    b.WriteProperty(QStringLiteral("ContextUserName"), v(mContextUserName), v(QString()));
    b.WriteProperty(QStringLiteral("ContextDbName"), v(mContextDbName), v(QString()));
    b.WriteProperty(QStringLiteral("DebugMode"), v(mDebugMode), v(false));
    b.WriteProperty(QStringLiteral("EstiloVSCode"), v(mEstiloVSCode), v(false));
    b.WriteProperty(QStringLiteral("ImpresoraCheckable"), v(modelo_.mImpresoraCheckable), v(true));
    b.WriteProperty(QStringLiteral("ImpresoraChecked"), v(modelo_.mImpresoraChecked), v(false));
    b.WriteProperty(QStringLiteral("CompartirCheckable"), v(modelo_.mCompartirCheckable), v(false));
    b.WriteProperty(QStringLiteral("CompartirChecked"), v(modelo_.mCompartirChecked), v(false));
    WriteAllCommandProps(b);
}

void UtilKor::UserControl_ReadProperties(ctl::BolsaPropiedades& b)
{
    // Layout is suspended so the many assignments below cost one Relayout at the end.
    SuspendLayout();
    // The layout is resumed whatever the bag holds: a value of the wrong type ends the reading
    // with its error, never with a bar that no longer lays itself out.
    struct Reanuda {
        UtilKor& barra;
        bool hecho = false;
        ~Reanuda()
        {
            // Resumes only if the explicit ResumeLayout below was not reached, so the count is
            // never decremented twice.
            if (!hecho) barra.ResumeLayout();
        }
    } reanuda{*this};
    const auto lee = [&](const char* nombre, const rt::Variant& porDefecto) {
        return b.ReadProperty(QString::fromLatin1(nombre), porDefecto);
    };
    modelo_.mEnabled = lee("Enabled", true).toBool();
    mShowCaptions = lee("ShowCaptions", true).toBool();
    mSoloTitulo = lee("SoloTitulo", false).toBool();
    // Later alias names win: MostrarTitulo defaults to the ShowCaptions value and ConTitulo to
    // that result, so only names present in the bag change the flag.
    mShowCaptions = lee("MostrarTitulo", mShowCaptions).toBool();
    mShowCaptions = lee("ConTitulo", mShowCaptions).toBool();
    mHorizontal = lee("Horizontal", false).toBool();
    mHorizontal = lee("ModoHorizontal", mHorizontal).toBool();
    mAutoOrientacion = lee("AutoOrientacion", true).toBool();
    mItemHeight = static_cast<float>(lee("ItemHeight", 520).toDouble());
    // ItemGap's default 30 and the 32767 defaults of the other two tell an absent entry from a
    // present one. ButtonGap wins over SeparacionBotones, which wins over ItemGap: ItemGap 50 with
    // SeparacionBotones 80 gives 80, and ItemGap read as 30 alone gives 0.
    const double g1 = lee("ItemGap", 30).toDouble();
    const double g2 = lee("ButtonGap", 32767).toDouble();
    double hueco = g1 == 30 ? 0 : g1;
    if (g2 != 32767) {
        hueco = g2;
    } else if (const double g3 = lee("SeparacionBotones", 32767).toDouble(); g3 != 32767) {
        hueco = g3;
    }
    mItemGap = static_cast<float>(std::max(hueco, -300.0));
    // TopOffset wins, with TopBotones as its default; GroupBreakAfterTag likewise falls back to
    // GroupBreakTag.
    const rt::Variant t = lee("TopBotones", 10);
    mTopOffset = static_cast<float>(lee("TopOffset", t).toDouble());
    mGroupGap = static_cast<float>(lee("GroupGap", 0).toDouble());
    const rt::Variant corte = lee("GroupBreakTag", QString());
    mGroupBreakAfterTag = lee("GroupBreakAfterTag", corte).toString().trimmed().toUpper();
    mIconSize = static_cast<float>(lee("IconSize", 480).toDouble());
    // IconPx defaults to IconSize in pixels and TamanoIcono to that result; a value outside
    // 1..32767 becomes 42, and IconSize is recomputed from the pixels, so the saved twips only
    // count when neither pixel entry is present.
    int px = static_cast<int>(lee("IconPx", int(TwipsToPx(mIconSize))).toLong());
    px = static_cast<int>(lee("TamanoIcono", px).toLong());
    mIconPx = static_cast<short>(px < 1 || px > 32767 ? 42 : px);
    mIconSize = static_cast<float>(PxToTwips(mIconPx));
    // The user's style sets the colours; the saved Estilo and colour entries are not read here.
    aplicaEstiloUsuario();
    fondoControl_ = EffectiveBackColor();
    // The image folder comes from the settings file's system path, not from the bag: that path
    // plus img_menu/, or the program folder plus img_menu/ when the path is blank.
    const QString sistema =
        ModUtilKorBar::LeerIni(QStringLiteral("kv512rz.ini"), QStringLiteral("MirkGestion"),
                               QStringLiteral("PathSistema"), zz::AuxiliarInicio::CarpetaPrograma());
    mImageFolder = sistema.trimmed().isEmpty() ? ModUtilKorBar::ConBarraFinal(zz::AuxiliarInicio::CarpetaPrograma()) +
                                                     QStringLiteral("img_menu/")
                                               : ModUtilKorBar::ConBarraFinal(sistema) + QStringLiteral("img_menu/");
    mContextUserName = lee("ContextUserName", QString()).toString();
    mContextDbName = lee("ContextDbName", QString()).toString();
    mDebugMode = lee("DebugMode", false).toBool();
    mEstiloVSCode = lee("EstiloVSCode", false).toBool();
    modelo_.mImpresoraCheckable = lee("ImpresoraCheckable", true).toBool();
    modelo_.mImpresoraChecked = lee("ImpresoraChecked", false).toBool();
    modelo_.mCompartirCheckable = lee("CompartirCheckable", false).toBool();
    modelo_.mCompartirChecked = lee("CompartirChecked", false).toBool();
    // When saved as on, the dark style overrides the colours, orientation and item height just
    // read.
    if (mEstiloVSCode) AplicarEstiloVSCode(mShowCaptions, mIconPx);
    ReadAllCommandProps(b);
    // Only marks the layout as pending, since the bar is still suspended; ResumeLayout performs
    // it, and RefreshIcons then resolves files in the new folder and lays out again.
    Relayout();
    reanuda.hecho = true;
    ResumeLayout();
    RefreshIcons();
}

// ---- The painted slot -------------------------------------------------------------------------------

CasillaBarra::CasillaBarra(UtilKor& barra, int slot) : QWidget(&barra), barra_(barra), slot_(slot)
{
    // Each slot is a child of the bar. Mouse tracking gives hover without a button; stopping
    // propagation keeps the bar's own move handler from clearing the hover this slot has just set.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
}

void CasillaBarra::mouseMoveEvent(QMouseEvent* evento)
{
    QWidget::mouseMoveEvent(evento);
    // Only a visible, enabled slot in use becomes the hover; anything else clears it.
    const UtilKorModelo& m = barra_.modelo_;
    const bool usable = m.enUso(slot_) && m.items[static_cast<std::size_t>(slot_)].mItemVisible &&
                        m.items[static_cast<std::size_t>(slot_)].mItemEnabled;
    barra_.SetHoverIndex(usable ? slot_ : -1);
}

void CasillaBarra::mousePressEvent(QMouseEvent* evento)
{
    QWidget::mousePressEvent(evento);
    // Only the left button activates.
    if (evento->button() == Qt::LeftButton) barra_.ActivateItem(slot_);
}

void CasillaBarra::paintEvent(QPaintEvent* /*evento*/)
{
    // Reads the view the bar computed; painting changes no state.
    const VistaItem& v = barra_.vistas_[static_cast<std::size_t>(slot_)];
    const double tpp = barra_.twipsPorPixel();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Draw in twips of the bar's surface.
    p.scale(1.0 / tpp, 1.0 / tpp);
    // The translation moves the origin to the bar's: a slot at pixel (8, 4) with 15 twips per
    // pixel shifts by (-120, -60), so rectangles in bar twips land inside this widget.
    p.translate(-pos().x() * tpp, -pos().y() * tpp);
    // Text elements first: an opaque box or icon surface covers what lies inside it.
    if (v.tituloVisible) {
        p.fillRect(v.titulo, qcolor(v.tituloFondo));
        QFont f(barra_.fuenteTitulos_);
        f.setPointSizeF(v.tituloTamano > 0 ? v.tituloTamano : 8.25);
        f.setPointSizeF(f.pointSizeF() * tpp);  // the painter is scaled down to pixels
        p.setFont(f);
        p.setPen(qcolor(v.tituloColor));
        p.drawText(v.titulo,
                   (v.tituloCentrado ? static_cast<int>(Qt::AlignHCenter) : static_cast<int>(Qt::AlignLeft)) |
                       static_cast<int>(Qt::AlignVCenter) | (v.tituloAjusta ? static_cast<int>(Qt::TextWordWrap) : 0),
                   v.tituloTexto);
    }
    if (v.insigniaVisible) {
        if (v.insigniaOpaca) p.fillRect(v.insignia, qcolor(v.insigniaFondo));
        // An opaque badge draws its text in the badge colour over its fill; a transparent one, the
        // attention bullet, draws in the attention colour.
        p.setPen(qcolor(v.insigniaOpaca ? v.insigniaColor : v.insigniaFondo));
        p.drawText(v.insignia, Qt::AlignCenter, v.insigniaTexto);
    }
    const auto marcas = [&](const QRectF& destino) {
        // Marks sit at the top right of their target: the check box's left edge is 244 twips from
        // the right side, or at the left edge of a narrower target; an 840-wide box puts it at
        // left + 596.
        const double x0 = std::max(0.0, destino.width() - 244) + destino.left();
        const double y0 = destino.top();
        if (v.marcaCasilla) {
            p.fillRect(QRectF(QPointF(x0 - 4, y0 + 10), QPointF(x0 + 234, y0 + 248)), qcolor(v.fondoMarcas));
            p.setPen(QPen(qcolor(rgb(238, 238, 238)), tpp));
            p.drawRect(QRectF(QPointF(x0, y0 + 14), QPointF(x0 + 230, y0 + 244)));
            const auto linea = [&](ColorVb c, double dx, double dy) {
                p.setPen(QPen(qcolor(c), tpp));
                p.drawLine(QPointF(x0 + 44 + dx, y0 + 140 + dy), QPointF(x0 + 84 + dx, y0 + 180 + dy));
                p.drawLine(QPointF(x0 + 84 + dx, y0 + 180 + dy), QPointF(x0 + 178 + dx, y0 + 74 + dy));
            };
            // A checked tick is a darker shadow offset by 1 twip, then two white strokes 2 twips
            // apart for weight; unchecked shows one faint stroke 34 lighter than the fill.
            if (v.marcaTildada) {
                linea(UtilKor::ShiftColor(v.fondoMarcas, -55), 1, 1);
                linea(rgb(255, 255, 255), 0, 0);
                linea(rgb(255, 255, 255), 2, 2);
            } else {
                linea(UtilKor::ShiftColor(v.fondoMarcas, 34), 0, 0);
            }
        }
        if (v.marcaPunto) {
            // The dot's centre is 98 twips in from the right and down from the top, at least 70
            // from the left edge, radius 70, over a darker copy shifted 10 down and right.
            const double cx = std::max(70.0, destino.width() - 98) + destino.left();
            const double cy = destino.top() + 98;
            p.setPen(Qt::NoPen);
            p.setBrush(qcolor(UtilKor::ShiftColor(v.fondoMarcas, -45)));
            p.drawEllipse(QPointF(cx + 10, cy + 10), 70, 70);
            p.setBrush(qcolor(v.colorPunto));
            p.drawEllipse(QPointF(cx, cy), 70, 70);
        }
    };
    if (v.cajaVisible) {
        p.fillRect(v.caja, qcolor(v.cajaFondo));
        if (v.cajaBorde) {
            p.setPen(QPen(Qt::black, tpp));
            p.drawRect(v.caja);
        }
        const auto& iconos = barra_.mBuiltInIcon;
        // The built-in picture is drawn at its natural pixel size at the box's top left; an
        // out-of-range index or a null picture is skipped.
        if (v.iconoCaja >= 0 && v.iconoCaja < static_cast<int>(iconos.size()) &&
            !iconos[static_cast<std::size_t>(v.iconoCaja)].isNull()) {
            const QPixmap& imagen = iconos[static_cast<std::size_t>(v.iconoCaja)];
            p.drawPixmap(QRectF(v.caja.topLeft(), QSizeF(imagen.width() * tpp, imagen.height() * tpp)), imagen,
                         QRectF(imagen.rect()));
        }
        // Marks go on the box only when no icon surface will be painted over it; otherwise they
        // follow the icon.
        if (!v.iconoVisible) marcas(v.caja);
    }
    if (v.iconoVisible) {
        p.fillRect(v.icono, qcolor(v.iconoFondo));
        // iconoDibujo is in pixels from the icon rectangle's corner, so it is scaled back to twips
        // here.
        if (!v.iconoImagen.isNull())
            p.drawImage(QRectF(v.icono.left() + v.iconoDibujo.left() * tpp, v.icono.top() + v.iconoDibujo.top() * tpp,
                               v.iconoDibujo.width() * tpp, v.iconoDibujo.height() * tpp),
                        v.iconoImagen);
        marcas(v.icono);
    }
}

}  // namespace ui
