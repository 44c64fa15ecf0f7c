/*
 * Implements a static recordset over a shared, already fetched result. The recordset holds the
 * result and a row position. A Field points back at a recordset and a column, and reading its
 * value goes through the recordset's RowCache, which makes each cell's value once per row. Moves
 * and checks raise ADO's run-time errors through three helpers: object closed, no current record
 * and item not found. Open runs the source on a Connection and adopts the result, and attach,
 * reached from both Open and Close, also resets the position and the cache.
 */
#include "Recordset.h"

#include "../RuntimeError.h"
#include "Connection.h"

namespace ado {

namespace {

const QString kSource = QStringLiteral("ADODB.Recordset");

[[noreturn]] void raiseNoCurrentRecord()
{
    throw rt::RuntimeError(rt::err::AdoEofOrBof,
                           QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                          "Requested operation requires a current record."),
                           kSource);
}

[[noreturn]] void raiseClosed()
{
    throw rt::RuntimeError(rt::err::AdoObjectClosed,
                           QStringLiteral("La operación no está permitida si el objeto está cerrado."), kSource);
}

[[noreturn]] void raiseItemNotFound()
{
    throw rt::RuntimeError(rt::err::AdoItemNotFound,
                           QStringLiteral("Item cannot be found in the collection corresponding to the "
                                          "requested name or ordinal."),
                           kSource);
}

}  // namespace

// --- Field ---------------------------------------------------------------------------------------

const QString& Field::Name() const { return rs_->data_->fields[static_cast<std::size_t>(column_)].Name; }

DataTypeEnum Field::Type() const { return rs_->data_->fields[static_cast<std::size_t>(column_)].Type; }

long Field::DefinedSize() const { return rs_->data_->fields[static_cast<std::size_t>(column_)].DefinedSize; }

const rt::Variant& Field::Value() const
{
    const ResultSet& data = *rs_->data_;
    // The position is checked on every read, so a Field taken before a move reads whatever row the
    // cursor is on now.
    if (rs_->pos_ < 0 || rs_->pos_ >= data.rowCount) raiseNoCurrentRecord();
    return rs_->current_.value(data, rs_->pos_, column_);
}

// --- RowCache ------------------------------------------------------------------------------------

const rt::Variant& RowCache::value(const ResultSet& data, long row, int column) const
{
    const auto col = static_cast<std::size_t>(column);
    // The slots are rebuilt whenever their count differs from the result's column count, for
    // example after attach has cleared them.
    if (slots_.size() != data.fields.size()) {
        // Made in place: each slot starts blank without a blank one being copied into it.
        slots_.clear();
        slots_.resize(data.fields.size());
    }
    Slot& slot = slots_[col];
    if (slot.row == row) return slot.value;
    // Consecutive rows often repeat a value (vouchers of one day, one account): an identical stored
    // cell keeps the value already made instead of parsing it again.
    if (slot.row < 0 || slot.row >= data.rowCount || !data.sameCell(slot.row, row, column))
        slot.value = data.value(row, column);
    slot.row = row;
    return slot.value;
}

// --- Recordset -----------------------------------------------------------------------------------

void Recordset::Open(const QString& source, Connection& connection, CursorTypeEnum /*cursorType*/,
                     LockTypeEnum /*lockType*/, long options)
{
    // Opening an open recordset raises instead of replacing its result.
    if (data_)
        throw rt::RuntimeError(rt::err::AdoObjectOpen,
                               QStringLiteral("La operación no está permitida si el objeto está abierto."), kSource);
    // The data of the recordset that Execute returns is adopted through attach, starting at its
    // first row.
    attach(connection.Execute(source, nullptr, options).data_);
}

void Recordset::Close()
{
    if (!data_) raiseClosed();
    attach(nullptr);
}

void Recordset::attach(ResultSetPtr data)
{
    data_ = std::move(data);
    // Every new result, or none, starts at row 0 and drops the old cached values. Row 0 is already
    // EOF when the result is empty.
    pos_ = 0;
    current_.clear();
}

bool Recordset::Eof() const
{
    if (!data_) raiseClosed();
    return pos_ >= data_->rowCount;
}

bool Recordset::Bof() const
{
    if (!data_) raiseClosed();
    // An empty result is at BOF and EOF at once, since position 0 equals its row count.
    return pos_ < 0 || data_->rowCount == 0;
}

void Recordset::MoveFirst()
{
    if (!data_) raiseClosed();
    pos_ = 0;
}

void Recordset::MoveLast()
{
    if (!data_) raiseClosed();
    // For an empty result the last row is 0, which is the EOF position.
    pos_ = data_->rowCount == 0 ? 0 : data_->rowCount - 1;
}

void Recordset::MoveNext()
{
    if (!data_) raiseClosed();
    // MoveNext from the last row lands on rowCount, which is EOF, and a second call raises.
    if (pos_ >= data_->rowCount) raiseNoCurrentRecord();
    ++pos_;
}

void Recordset::MovePrevious()
{
    if (!data_) raiseClosed();
    // From row 0 this moves to -1, which is BOF.
    if (pos_ < 0 || data_->rowCount == 0) raiseNoCurrentRecord();
    --pos_;
}

void Recordset::Move(long rows)
{
    if (!data_) raiseClosed();
    if (rows == 0) return;
    if ((rows > 0 && pos_ >= data_->rowCount) || (rows < 0 && pos_ < 0)) raiseNoCurrentRecord();
    const long target = pos_ + rows;
    // The target is clamped to -1 (BOF) or to rowCount (EOF). With 5 rows at row 2, Move(10) lands
    // on 5 and Move(-10) lands on -1.
    pos_ = target < 0 ? -1 : (target > data_->rowCount ? data_->rowCount : target);
}

long Recordset::RecordCount() const { return data_ ? data_->rowCount : -1; }

long Recordset::AbsolutePosition() const
{
    if (!data_) raiseClosed();
    constexpr long adPosBOF = -2;
    constexpr long adPosEOF = -3;
    // With 3 rows, position 0 reports 1, position 3 reports -3 and position -1 reports -2.
    if (data_->rowCount == 0 || pos_ < 0) return adPosBOF;
    if (pos_ >= data_->rowCount) return adPosEOF;
    return pos_ + 1;
}

int Recordset::FieldCount() const
{
    if (!data_) raiseClosed();
    return static_cast<int>(data_->fields.size());
}

Field Recordset::Fields(int index) const
{
    if (!data_) raiseClosed();
    if (index < 0 || index >= static_cast<int>(data_->fields.size())) raiseItemNotFound();
    return Field(*this, index);
}

Field Recordset::Fields(const QString& name) const
{
    if (!data_) raiseClosed();
    // fieldIndex gives a negative index when no field has that name.
    const int index = data_->fieldIndex(name);
    if (index < 0) raiseItemNotFound();
    return Field(*this, index);
}

// Unlike Fields, this never raises: a closed recordset and an absent name both give false.
bool Recordset::hasField(const QString& name) const { return data_ && data_->fieldIndex(name) >= 0; }

}  // namespace ado
