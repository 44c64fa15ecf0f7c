/*
 * Keeps the command bar's items as plain data that the bar draws. Slots grow on demand, and items
 * are found by their trimmed tag with letter case ignored. The check state of IMPRESORA and
 * COMPARTIR lives in the model's own fields, not in a slot. Agrega adds or updates one item, while
 * AgregaPredeterminado appends standard items and swaps captions with each slot's remembered
 * title. Clear empties the items but keeps the slot vectors, so iconoCaja and tituloRecordado
 * carry over from one load to the next. TagDeTecla turns key codes into tags, naming only items
 * that are visible and enabled.
 */
#include "ui/UtilKorModelo.h"

#include "platform/RuntimeError.h"

namespace ui {

namespace {
// Tags are compared against the fixed upper-case names through this, so " impresora " matches
// IMPRESORA.
QString mayusculas(const QString& tag) { return tag.trimmed().toUpper(); }
const QString kImpresora = QStringLiteral("IMPRESORA");
const QString kCompartir = QStringLiteral("COMPARTIR");
}  // namespace

bool UtilKorModelo::EnsureCapacity(int wanted)
{
    if (wanted < 0) return false;
    int nueva = mCapacity;
    int desde = mCapacity + 1;
    // Slots run 0..mCapacity, so a first allocation makes max(wanted, 18) + 1 slots and resets
    // them from 0. A later growth doubles plus one until wanted fits and resets only the new
    // slots: capacity 18 and wanted 19 give 37, then 75.
    if (mCapacity < 1) {
        nueva = std::max<int>(wanted, kCapacidadInicial);
        desde = 0;
    } else if (mCapacity < wanted) {
        while (nueva < wanted) nueva = 2 * nueva + 1;
    } else {
        // There are already enough slots, so nothing changes and false comes back.
        return false;
    }
    // The limit keeps the new top within qint16, which is the type mCapacity stores.
    if (nueva > 32767) throw rt::RuntimeError(6, QStringLiteral("Overflow"), QStringLiteral("UtilKor"));
    // The count includes slot 0, so capacity 18 means 19 slots.
    const auto total = static_cast<std::size_t>(nueva) + 1;
    const std::size_t antes = items.size();
    items.resize(total);
    // New boxes start with no picture (-1), and existing boxes keep theirs.
    iconoCaja.resize(total, -1);
    tituloRecordado.resize(total);
    // The first nineteen boxes hold the built-in pictures from the start.
    for (std::size_t k = antes; k < total && k < 19; ++k) iconoCaja[k] = static_cast<int>(k);
    mCapacity = static_cast<qint16>(nueva);
    for (int s = desde; s <= nueva; ++s) ResetItemSlot(s);
    return true;
}

void UtilKorModelo::ResetItemSlot(int slot)
{
    if (slot >= 0 && static_cast<std::size_t>(slot) < items.size()) items[static_cast<std::size_t>(slot)] = ItemBarra{};
}

void UtilKorModelo::Clear()
{
    // Only the items are emptied: the capacity, iconoCaja and tituloRecordado stay as they are.
    for (int s = 0; s <= mCapacity; ++s) ResetItemSlot(s);
    mCount = 0;
    mActive = -1;
    mHover = -1;
}

int UtilKorModelo::FindItem(const QString& tag) const
{
    const QString buscado = tag.trimmed();
    if (buscado.isEmpty()) return -1;
    // Only slots in use are searched and the first match wins, so a tag that AgregaPredeterminado
    // appended twice resolves to its earlier slot. The stored tag is compared as stored, with no
    // trimming.
    for (int s = 0; s < mCount; ++s)
        if (items[static_cast<std::size_t>(s)].mTag.compare(buscado, Qt::CaseInsensitive) == 0) return s;
    return -1;
}

bool UtilKorModelo::IsItemUsable(const QString& tag) const
{
    const int s = FindItem(tag);
    return s >= 0 && items[static_cast<std::size_t>(s)].mItemVisible && items[static_cast<std::size_t>(s)].mItemEnabled;
}

bool UtilKorModelo::CheckablePorTag(const QString& tag) const
{
    const QString t = mayusculas(tag);
    // These two tags answer from the model's fields whether or not an item with the tag exists.
    if (t == kImpresora) return mImpresoraCheckable;
    if (t == kCompartir) return mCompartirCheckable;
    const int s = FindItem(tag);
    return s >= 0 && items[static_cast<std::size_t>(s)].mCheckable;
}

bool UtilKorModelo::CheckedPorTag(const QString& tag) const
{
    const QString t = mayusculas(tag);
    if (t == kImpresora) return mImpresoraChecked;
    if (t == kCompartir) return mCompartirChecked;
    const int s = FindItem(tag);
    return s >= 0 && items[static_cast<std::size_t>(s)].mChecked;
}

void UtilKorModelo::SetCheckablePorTag(const QString& tag, bool valor)
{
    const QString t = mayusculas(tag);
    if (t == kImpresora) {
        mImpresoraCheckable = valor;
        // Turning checkability off also clears the check, for the special tags and for items
        // alike.
        if (!valor) mImpresoraChecked = false;
    } else if (t == kCompartir) {
        mCompartirCheckable = valor;
        if (!valor) mCompartirChecked = false;
    } else if (const int s = FindItem(tag); s >= 0) {
        ItemBarra& i = items[static_cast<std::size_t>(s)];
        i.mCheckable = valor;
        if (!valor) i.mChecked = false;
    }
}

void UtilKorModelo::SetCheckedPorTag(const QString& tag, bool valor)
{
    // The check is left alone unless the tag is checkable.
    if (!CheckablePorTag(tag)) return;
    const QString t = mayusculas(tag);
    if (t == kImpresora)
        mImpresoraChecked = valor;
    else if (t == kCompartir)
        mCompartirChecked = valor;
    else if (const int s = FindItem(tag); s >= 0)
        items[static_cast<std::size_t>(s)].mChecked = valor;
}

bool UtilKorModelo::ItemCheckableAt(int slot) const
{
    // This goes through the tag, so an IMPRESORA or COMPARTIR slot reports the model's own flag,
    // not the slot's.
    return enUso(slot) && CheckablePorTag(items[static_cast<std::size_t>(slot)].mTag);
}

bool UtilKorModelo::ItemCheckedAt(int slot) const
{
    if (!enUso(slot)) return false;
    const ItemBarra& i = items[static_cast<std::size_t>(slot)];
    const QString t = mayusculas(i.mTag);
    if (t == kImpresora) return mImpresoraChecked;
    if (t == kCompartir) return mCompartirChecked;
    return i.mChecked;
}

void UtilKorModelo::SetItemCheckedAt(int slot, bool valor)
{
    // Unlike SetCheckedPorTag, this writes the value without asking whether the item is checkable.
    if (!enUso(slot)) return;
    ItemBarra& i = items[static_cast<std::size_t>(slot)];
    const QString t = mayusculas(i.mTag);
    if (t == kImpresora)
        mImpresoraChecked = valor;
    else if (t == kCompartir)
        mCompartirChecked = valor;
    else
        i.mChecked = valor;
}

int UtilKorModelo::Agrega(const QString& tag, const QString& caption, const QString& toolTip)
{
    if (tag.trimmed().isEmpty()) return -1;
    int s = FindItem(tag);
    const bool nuevo = s < 0;
    if (nuevo) {
        // Slot mCount must exist. With capacity 18, the 20th item (mCount 19) grows the slots to
        // 37.
        EnsureCapacity(mCount);
        s = mCount++;
    }
    ItemBarra& i = items[static_cast<std::size_t>(s)];
    i.mTag = tag.trimmed();
    i.mCaption = caption;
    // A blank tooltip falls back to the caption.
    i.mToolTip = toolTip.trimmed().isEmpty() ? caption : toolTip;
    i.mItemVisible = true;
    // An existing item is shown again but keeps its enabled state.
    if (nuevo) i.mItemEnabled = true;
    return s;
}

int UtilKorModelo::AgregaPredeterminado(const QString& tag, const QString& caption, const QString& toolTip)
{
    // This always appends, without looking for the tag first.
    EnsureCapacity(mCount);
    const int s = mCount++;
    ItemBarra& i = items[static_cast<std::size_t>(s)];
    const QString recordado = tituloRecordado[static_cast<std::size_t>(s)].trimmed();
    i.mTag = tag;
    // The caption the slot remembered from the previous call wins. A first call with "Nuevo" shows
    // "Nuevo". A later call at the same slot with "Alta" still shows "Nuevo" and leaves "Alta"
    // remembered for the next call.
    i.mCaption = recordado.isEmpty() ? caption : recordado;
    i.mToolTip = toolTip;
    // Only the seven core commands start visible.
    i.mItemVisible = IsCoreCommand(tag);
    i.mItemEnabled = true;
    i.mBadge = 0;
    tituloRecordado[static_cast<std::size_t>(s)] = caption;
    return s;
}

int UtilKorModelo::BuiltInIconIndex(const QString& tag)
{
    // Several spellings share one picture (CAJERO and CAJA both give 11). The indices 0..18 match
    // the nineteen boxes that EnsureCapacity fills with pictures.
    static const std::pair<QLatin1StringView, int> tabla[] = {
        {QLatin1StringView("NUEVO"), 0},
        {QLatin1StringView("BORRAR"), 1},
        {QLatin1StringView("REPORTE"), 2},
        {QLatin1StringView("CONSULTAR"), 3},
        {QLatin1StringView("PLANILLA"), 4},
        {QLatin1StringView("CANCELAR"), 5},
        {QLatin1StringView("GRABAR"), 6},
        {QLatin1StringView("CERRAR"), 7},
        {QLatin1StringView("CLIENTE"), 8},
        {QLatin1StringView("PEDIDO"), 9},
        {QLatin1StringView("REMITO"), 10},
        {QLatin1StringView("CAJERO"), 11},
        {QLatin1StringView("CAJA"), 11},
        {QLatin1StringView("UNIDADNEGOCIO"), 12},
        {QLatin1StringView("UNIDAD DE NEGOCIO"), 12},
        {QLatin1StringView("CAMBIAR"), 12},
        {QLatin1StringView("CHANGE"), 12},
        {QLatin1StringView("IMPORTAR"), 13},
        {QLatin1StringView("PROCESARIA"), 14},
        {QLatin1StringView("PROCESAR IA"), 14},
        {QLatin1StringView("PROCESAR CON IA"), 14},
        {QLatin1StringView("PROCESAR CON I.A."), 14},
        {QLatin1StringView("PANTALLA"), 15},
        {QLatin1StringView("IMPRESORA"), 16},
        {QLatin1StringView("COMPARTIR"), 17},
        {QLatin1StringView("AJUSTES"), 18},
    };
    const QString t = mayusculas(tag);
    for (const auto& [nombre, numero] : tabla)
        if (t == nombre) return numero;
    return -1;
}

bool UtilKorModelo::IsCoreCommand(const QString& tag)
{
    const QString t = mayusculas(tag);
    // PLANILLA has a key in TagDeTecla but is not a core command, so its default item starts
    // hidden.
    for (const char* c : {"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"})
        if (t == QLatin1StringView(c)) return true;
    return false;
}

QString UtilKorModelo::TagDeTecla(int keyCode) const
{
    QString tag;
    switch (keyCode) {
    case 27: tag = QStringLiteral("CANCELAR"); break;
    case 113: tag = QStringLiteral("GRABAR"); break;
    case 114: tag = QStringLiteral("NUEVO"); break;
    case 115: tag = QStringLiteral("REPORTE"); break;
    case 116: tag = QStringLiteral("CONSULTAR"); break;
    case 117: tag = QStringLiteral("PLANILLA"); break;
    case 121: tag = QStringLiteral("BORRAR"); break;
    default: return {};
    }
    // A key chooses its item only when that item is visible and enabled.
    if (IsItemUsable(tag)) return tag;
    // Esc falls back to CERRAR when CANCELAR cannot be used; other keys have no fallback.
    if (keyCode == 27 && IsItemUsable(QStringLiteral("CERRAR"))) return QStringLiteral("CERRAR");
    return {};
}

}  // namespace ui
