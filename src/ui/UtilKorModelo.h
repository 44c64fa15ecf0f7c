#pragma once
// The command bar's items without any widget: slots that grow as 18, 37, 75, ..., items by tag
// (trimmed, letter case ignored), the active and hovered item, the check state of the IMPRESORA
// and COMPARTIR items that the bar's properties keep, the built-in icon of a tag and the keys that
// choose an item. The bar (UtilKor) draws what this model holds.
#include <QString>
#include <cstdint>
#include <vector>

namespace ui {

// Colours as red + 256 * green + 65536 * blue.
using ColorVb = std::int32_t;

struct ItemBarra {
    QString mTag;
    QString mCaption;
    QString mToolTip;
    QString mIconPath;
    QString mIconPathOver;
    QString mIconPathDis;
    QString mDrawnIconPath;
    std::int32_t mDrawnIconState = -1;
    bool mItemVisible = false;
    bool mItemEnabled = true;
    std::int32_t mBadge = 0;
    bool mAttention = false;
    ColorVb mAttentionColor = 220 + 256 * 64 + 65536 * 64;
    bool mCheckable = false;
    bool mChecked = false;
    bool mHasPng = false;
};

class UtilKorModelo {
public:
    static constexpr qint16 kCapacidadInicial = 18;

    // Slots 0..mCapacity; the items in use are 0..mCount-1, in the order they were first added.
    std::vector<ItemBarra> items;
    // What each slot's box remembers across loads: the built-in picture it shows (-1 none) and
    // the caption the default sets put there last.
    std::vector<int> iconoCaja;
    std::vector<QString> tituloRecordado;

    qint16 mCount = 0;
    qint16 mCapacity = 0;  // below 1 before the first allocation
    qint16 mActive = -1;
    qint16 mHover = -1;
    bool mEnabled = true;
    bool mImpresoraCheckable = true;
    bool mImpresoraChecked = false;
    bool mCompartirCheckable = false;
    bool mCompartirChecked = false;

    // Makes room for slot `wanted`; true when the slots grew. Past the 16-bit range it raises the
    // overflow error (6).
    bool EnsureCapacity(int wanted);
    void ResetItemSlot(int slot);
    // Every slot emptied; no item, none active or hovered.
    void Clear();

    // The first item 0..mCount-1 with the tag (trimmed, letter case ignored); -1 for none or blank.
    int FindItem(const QString& tag) const;
    bool IsItemUsable(const QString& tag) const;
    bool enUso(int slot) const { return slot >= 0 && slot < mCount; }

    // Check state by slot: IMPRESORA and COMPARTIR read and write the bar's own values.
    bool ItemCheckableAt(int slot) const;
    bool ItemCheckedAt(int slot) const;
    void SetItemCheckedAt(int slot, bool valor);
    // The same by tag, for any tag (IMPRESORA and COMPARTIR need no item).
    bool CheckablePorTag(const QString& tag) const;
    bool CheckedPorTag(const QString& tag) const;
    void SetCheckablePorTag(const QString& tag, bool valor);
    void SetCheckedPorTag(const QString& tag, bool valor);

    // Adds or updates an item (steps of AddItem without icons and layout); the slot, or -1 for a
    // blank tag.
    int Agrega(const QString& tag, const QString& caption, const QString& toolTip);
    // A standard item at the next slot: the slot's remembered caption wins over `caption`, which is
    // remembered in its place; visible only for the core commands.
    int AgregaPredeterminado(const QString& tag, const QString& caption, const QString& toolTip);

    static int BuiltInIconIndex(const QString& tag);
    static bool IsCoreCommand(const QString& tag);
    // The tag a key chooses (Windows key codes: Esc 27, F2..F6 113..117, F10 121), "" for none;
    // Esc gives CANCELAR, or CERRAR when only that item can be used.
    QString TagDeTecla(int keyCode) const;
};

}  // namespace ui
