#pragma once
// The command bar a host window places once: a strip of command items (icon, caption, badge count,
// attention dot, optional check box), each named by a tag such as "GRABAR". The host fills it with
// ClearItems and AddItem, switches items by tag, and receives `click` with the tag in upper case
// when an item is clicked or its function key reaches KeyAnalisis; `CheckClick` comes first when a
// click ticks or unticks a checkable item.
//
// Geometry is kept in twips (1440 to the inch, 15 to a pixel at 96 dpi), colours as red + 256 *
// green + 65536 * blue. Each slot is one painted child widget: its box (background, border, built-in
// picture, check box and dot), its icon surface over the box (the icon file), and the caption, badge
// and bar, which show only where no box or icon surface covers them.
#include "platform/Variant.h"
#include "ui/UtilKorModelo.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

namespace ctl {
class BolsaPropiedades;
}

namespace ui {

class CasillaBarra;

// What one slot's elements show, as the painting and layout leave it (twips of the bar's surface).
struct VistaItem {
    QRectF caja;  // PicItem
    bool cajaVisible = false;
    bool cajaHabilitada = true;
    bool cajaBorde = false;
    ColorVb cajaFondo = 0;
    int iconoCaja = -1;  // built-in picture shown at the box's top-left
    QRectF titulo;       // LblText
    bool tituloVisible = false;
    QString tituloTexto;
    ColorVb tituloFondo = 0;
    ColorVb tituloColor = 0;
    double tituloTamano = 0;
    bool tituloCentrado = false;
    bool tituloAjusta = false;  // wraps words
    QRectF insignia;            // LblBadge
    bool insigniaVisible = false;
    QString insigniaTexto;
    bool insigniaOpaca = true;
    ColorVb insigniaFondo = 0;
    ColorVb insigniaColor = 0;
    QRectF barra;  // LblBar: laid out, coloured, never shown
    ColorVb barraColor = 0;
    QRectF icono;  // ImgIcon
    bool iconoVisible = false;
    ColorVb iconoFondo = 0;
    QImage iconoImagen;         // the icon as drawn
    QRectF iconoDibujo;         // where, in pixels of the icon surface
    bool marcaCasilla = false;  // check box drawn on the target
    bool marcaTildada = false;
    bool marcaPunto = false;  // attention dot drawn on the target
    ColorVb colorPunto = 0;
    ColorVb fondoMarcas = 0;
    QString toolTip;
};

#define UTILKOR_COMANDO(Stem)                                                                                          \
    rt::Variant Stem##Enabled();                                                                                       \
    void set##Stem##Enabled(const rt::Variant& v);                                                                     \
    rt::Variant Stem##Visible();                                                                                       \
    void set##Stem##Visible(const rt::Variant& v);

class UtilKor : public QWidget {
    Q_OBJECT
    // Reached by name by the style engine.
    Q_PROPERTY(short Theme READ Theme WRITE setTheme)

public:
    explicit UtilKor(QWidget* parent = nullptr);  // UserControl_Initialize
    ~UtilKor() override;

    // ---- Placing, saving and loading with the host form ------------------------------------
    // The host's property bag, told of every property a write changes (none until the host sets it).
    void FijaBolsa(ctl::BolsaPropiedades* bolsa) { bolsa_ = bolsa; }
    void UserControl_InitProperties();
    void UserControl_WriteProperties(ctl::BolsaPropiedades& PropBag) const;
    void UserControl_ReadProperties(ctl::BolsaPropiedades& PropBag);

    // ---- Colour styles ------------------------------------------------------------------------
    Q_INVOKABLE void ApplyColorStyle(short nStyle);
    void AplicarEstiloVSCode(bool MostrarTitulos, short TamIconoPx);

    // ---- Items --------------------------------------------------------------------------------
    void LoadDefaultItems();
    void LoadDefaultItemsReportes();
    void ClearItems();
    bool AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip, bool bCheckable = false);
    bool SetItemIcon(const QString& BTag, const QString& zFile);
    void SetItemBadge(const QString& BTag, std::int32_t nCount);
    void SetItemAttention(const QString& BTag, bool bAttention, std::int32_t nColor = -1);
    bool ItemAttention(const QString& BTag) const;
    void SetItemAviso(const QString& BTag, bool bAviso, std::int32_t nColor = -1);
    bool ItemAviso(const QString& BTag) const;
    void SetItemVisible(const QString& BTag, bool bVisible);
    bool ItemVisible(const QString& BTag) const;
    void SetItemEnabled(const QString& BTag, bool bEnabled);
    bool ItemEnabled(const QString& BTag) const;
    void SetActive(const QString& BTag);
    // Windows key codes (Esc 27, F2 113 ... F10 121); KeyCode is left as it came.
    void KeyAnalisis(short& KeyCode);
    void KeyAnalisis(int qtKey);  // a Qt key, mapped to its Windows code
    void LoadVSCodeSample();
    void LoadIconsFromFolder(const QString& zFolder);
    void RefreshIcons();

    // ---- Per-command properties (Boolean variants) ---------------------------------------------
    UTILKOR_COMANDO(Nuevo)
    UTILKOR_COMANDO(Borrar)
    UTILKOR_COMANDO(Reporte)
    UTILKOR_COMANDO(Consulta)
    UTILKOR_COMANDO(consultar)
    UTILKOR_COMANDO(Planilla)
    UTILKOR_COMANDO(Cancelar)
    UTILKOR_COMANDO(Grabar)
    UTILKOR_COMANDO(Cerrar)
    UTILKOR_COMANDO(Cliente)
    UTILKOR_COMANDO(Pedido)
    UTILKOR_COMANDO(Remito)
    UTILKOR_COMANDO(Cajero)
    UTILKOR_COMANDO(Caja)
    UTILKOR_COMANDO(UnidadNegocio)
    UTILKOR_COMANDO(Importar)
    UTILKOR_COMANDO(ProcesarIA)
    UTILKOR_COMANDO(Pantalla)
    UTILKOR_COMANDO(Impresora)
    UTILKOR_COMANDO(Compartir)
    UTILKOR_COMANDO(Ajustes)
    UTILKOR_COMANDO(Cambiar)
    UTILKOR_COMANDO(Change)
    UTILKOR_COMANDO(Caus)

    // ---- Check boxes ----------------------------------------------------------------------------
    void SetItemCheckable(const QString& BTag, bool bCheckable);
    bool ItemCheckable(const QString& BTag) const;
    void SetItemChecked(const QString& BTag, bool bChecked);
    bool ItemChecked(const QString& BTag) const;
    bool ImpresoraCheckable() const { return modelo_.mImpresoraCheckable; }
    void setImpresoraCheckable(bool valor);
    bool ImpresoraChecked() const { return modelo_.mImpresoraChecked; }
    void setImpresoraChecked(bool valor);
    bool CompartirCheckable() const { return modelo_.mCompartirCheckable; }
    void setCompartirCheckable(bool valor);
    bool CompartirChecked() const { return modelo_.mCompartirChecked; }
    void setCompartirChecked(bool valor);

    // ---- Design properties ----------------------------------------------------------------------
    float GroupGap() const { return mGroupGap; }
    void setGroupGap(float valor);
    QString GroupBreakAfterTag() const { return mGroupBreakAfterTag; }
    void setGroupBreakAfterTag(const QString& valor);
    QString GroupBreakTag() const { return mGroupBreakAfterTag; }
    void setGroupBreakTag(const QString& valor);
    bool SoloTitulo() const { return mSoloTitulo; }
    void setSoloTitulo(bool valor);
    bool ShowCaptions() const { return mShowCaptions; }
    void setShowCaptions(bool valor);
    bool MostrarTitulo() const { return mShowCaptions; }
    rt::Variant ConTitulo() const { return rt::Variant(mShowCaptions); }
    bool Horizontal() const { return mHorizontal; }
    void setHorizontal(bool valor);
    bool ModoHorizontal() const { return mHorizontal; }
    void setModoHorizontal(bool valor);
    bool AutoOrientacion() const { return mAutoOrientacion; }
    void setAutoOrientacion(bool valor);
    void setMostrarTitulo(bool valor);
    void setConTitulo(const rt::Variant& valor);
    rt::Variant Enabled() const { return rt::Variant(modelo_.mEnabled); }
    void setEnabled(const rt::Variant& valor);
    float ItemHeight() const { return mItemHeight; }
    void setItemHeight(float valor);
    float ItemGap() const { return mItemGap; }
    void setItemGap(float valor);
    float TopOffset() const { return mTopOffset; }
    void setTopOffset(float valor);
    float TopBotones() const { return mTopOffset; }
    void setTopBotones(float valor);
    float ButtonGap() const { return mItemGap; }
    void setButtonGap(float valor);
    float SeparacionBotones() const { return mItemGap; }
    void setSeparacionBotones(float valor);
    float IconSize() const { return mIconSize; }
    void setIconSize(float valor);
    short IconPx() const { return mIconPx; }
    void setIconPx(short valor);
    short TamanoIcono() const { return mIconPx; }
    void setTamanoIcono(short valor);
    QString ImageFolder() const { return mImageFolder; }
    void setImageFolder(const QString& valor);
    bool DebugMode() const { return mDebugMode; }
    void setDebugMode(bool valor);
    QString ContextUserName() const { return mContextUserName; }
    void setContextUserName(const QString& valor);
    QString ContextDbName() const { return mContextDbName; }
    void setContextDbName(const QString& valor);
    bool EstiloVSCode() const { return mEstiloVSCode; }
    void setEstiloVSCode(bool valor);
    short Estilo() const { return mEstilo; }
    void setEstilo(short valor);
    short Theme() const { return mEstilo; }
    void setTheme(short valor);
    ColorVb NormalBackColor() const { return mNormalBackColor; }
    void setNormalBackColor(ColorVb valor);
    ColorVb ActiveBackColor() const { return mActiveBackColor; }
    void setActiveBackColor(ColorVb valor);
    ColorVb ActiveBarColor() const { return mActiveBarColor; }
    void setActiveBarColor(ColorVb valor);

    void ActualizarBotones();

    // ---- What tests and the host's designer read ------------------------------------------------
    const UtilKorModelo& Modelo() const { return modelo_; }
    const VistaItem& Vista(int slot) const { return vistas_.at(static_cast<std::size_t>(slot)); }
    qint16 LoadedUpTo() const { return mLoadedUpTo; }
    QRectF Banda() const { return banda_; }  // twips; empty when no band is drawn
    CasillaBarra* Casilla(int slot) const;
    int Relayouts() const { return relayouts_; }  // full layouts run so far
    static int LecturasIconos();                  // icon files decoded so far, all bars
    QString FuenteTitulos() const { return fuenteTitulos_; }
    QString IconPathForState(int slot) const;
    QString ResolveIconFolder() const;
    static ColorVb ShiftColor(ColorVb c, int d);
    static bool IsLightColor(ColorVb c);
    ColorVb EffectiveBackColor() const;
    ColorVb EffectiveActiveColor() const;
    double PxToTwips(int px) const;
    short TwipsToPx(double twips) const;
    QString FitCaption(int slot, const QString& texto, double ancho) const;

    // Slots of the painted items.
    void SetHoverIndex(int slot);
    void ActivateItem(int slot);

signals:
    void click(const QString& BTag);
    void CheckClick(const QString& BTag, bool Checked);

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;

private:
    friend class CasillaBarra;
    void marca(const char* propiedad);
    void EnsureCapacity(int wanted);
    void EnsureItemControls(int highest);
    void SuspendLayout();
    void ResumeLayout();
    void ApplySettingsFont();
    void CaptureBuiltInIcons();
    void ApplyBuiltInIcon(int slot, const QString& tag);
    void UseBuiltInIcon(int slot);
    void LoadItemIcon(int slot);
    void ponArchivosIcono(int slot, const QString& carpeta);
    qint16 UserStyle() const;
    void aplicaEstiloUsuario();
    void EnsureDefaultItems();
    ColorVb StyleBackColor() const;
    ColorVb StyleActiveColor() const;
    ColorVb BandColor() const;
    void Relayout();
    void LayoutTitlesOnly();
    double TitleWidth(int slot) const;
    void PaintTitleOnlyItem(int slot);
    void ArrangeItem(int slot);
    int VisibleItemCount() const;
    void PaintItem(int slot);
    bool ItemHasIcon(int slot) const;
    void RepaintItem(int slot);
    void RenderItemIcon(int slot);
    bool DrawPngIcon(int slot, const QString& archivo, double ancho, double alto, ColorVb estado);
    ColorVb IconStateColor(int slot) const;
    const QImage* imagen(const QString& archivo);
    void aplicaGeometria(int slot);
    rt::Variant leeComando(const QString& tag, bool visible);
    void escribeComando(const QString& tag, bool visible, const rt::Variant& valor, const char* propiedad);
    void WriteAllCommandProps(ctl::BolsaPropiedades& bolsa) const;
    void ReadAllCommandProps(ctl::BolsaPropiedades& bolsa);
    double twipsPorPixel() const;

    UtilKorModelo modelo_;
    std::vector<VistaItem> vistas_;
    std::vector<CasillaBarra*> casillas_;  // owned by Qt as children
    ctl::BolsaPropiedades* bolsa_ = nullptr;

    qint16 mLoadedUpTo = -1;
    double mBaseFontSize = 0;
    int mBaseAlignment = 0;
    int mLayoutSuspend = 0;
    bool mLayoutPending = false;
    std::array<QPixmap, 19> mBuiltInIcon;
    bool mBuiltInIconsReady = false;
    QString fuenteTitulos_ = QStringLiteral("Segoe UI");

    float mGroupGap = 0;
    QString mGroupBreakAfterTag;
    bool mSoloTitulo = false;
    bool mShowCaptions = true;
    bool mHorizontal = false;
    bool mAutoOrientacion = true;
    float mItemHeight = 520;
    float mItemGap = 0;
    float mTopOffset = 10;
    float mIconSize = 630;
    short mIconPx = 42;
    QString mImageFolder;
    bool mDebugMode = false;
    QString mContextUserName;
    QString mContextDbName;
    bool mEstiloVSCode = false;
    short mEstilo = 2;
    ColorVb mNormalBackColor = 42 + 256 * 42 + 65536 * 42;
    ColorVb mActiveBackColor = 59 + 256 * 59 + 65536 * 59;
    ColorVb mActiveBarColor = 204 + 256 * 204 + 65536 * 204;
    ColorVb fondoControl_ = 0;

    QRectF banda_;
    int relayouts_ = 0;
    QHash<QString, QImage> imagenes_;  // decoded icon files, until the icons are refreshed
};

#undef UTILKOR_COMANDO

// One slot's five elements, painted as one widget: clicks and pointer moves on any part reach the bar.
class CasillaBarra : public QWidget {
    Q_OBJECT
public:
    CasillaBarra(UtilKor& barra, int slot);

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;

private:
    UtilKor& barra_;
    int slot_;
};

}  // namespace ui
