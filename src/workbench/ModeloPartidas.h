#pragma once
// The open items of one check list as the list shows them: the items are values (Partida) and each
// cell is made from them when the list asks for it. Marks, the check key, "Grabado" and the applied
// amount live in the items, so what the list shows and what a save reads cannot disagree.
#include "platform/MemoriaGrande.h"
#include "platform/controls/ListView.h"
#include "workbench/PartidasAbiertas.h"

#include <vector>

namespace workbench {

class ModeloPartidas final : public ctl::ListRows {
public:
    // A large account's items fill many megabytes at once: they get large pages.
    using Lista = std::vector<Partida, rt::AsignadorGrande<Partida>>;

    // The list's columns, in order.
    enum Columna { ColClave, ColCuenta, ColTC, ColComprobante, ColImporte, ColFecha, ColGrabado, ColAplicado };

    // Appends an item; the list shows it with the next batch.
    void Agrega(Partida partida);
    void Reserva(size_t cantidad);
    const Lista& Partidas() const { return partidas_; }
    // The item of a 0-based row.
    const Partida& En(int fila) const { return partidas_[static_cast<size_t>(fila)]; }
    // Changes an item's check key or applied amount: the list paints the row again.
    void FijaClave(int fila, ClaveMarca clave);
    void FijaAplicado(int fila, rt::Currency aplicado);
    // The amount texts that may be the widest the list shows: those of its largest and of its smallest
    // amount (a negative one carries its sign); none for an empty list.
    QStringList TextosImporteExtremos() const;
    // The different texts a column shows, each once, in no order (an account's codes are few).
    QStringList TextosDistintos(int columna) const;

    // ---- What the list asks ----
    int Count() const override { return static_cast<int>(partidas_.size()); }
    QString Key(int fila) const override { return En(fila).ClaveLista(); }
    QString Text(int fila, int columna) const override;
    // The check key, "Grabado" and "Aplicado" take a text as the user's list would; the voucher and
    // amount cells show the item's own values and are not rewritten.
    void SetText(int fila, int columna, const QString& texto) override;
    bool Checked(int fila) const override { return En(fila).Marcado; }
    void SetChecked(int fila, bool marcado) override { partidas_[static_cast<size_t>(fila)].Marcado = marcado; }
    void Clear() override { partidas_.clear(); }
    void Reorder(const std::vector<int>& orden) override;
    // Amounts and dates sort by the items' exact values, not by their texts.
    std::optional<std::int64_t> SortValue(int fila, int columna, ctl::ListSortKind tipo) const override;

private:
    Lista partidas_;
};

}  // namespace workbench
