#pragma once
// A client-side, static recordset: fields by name and index, EOF/BOF, moves and RecordCount.
#include "AdoTypes.h"

namespace ado {

class Connection;
class Recordset;

// One column of the current row.
class Field {
public:
    Field(const Recordset& rs, int column) : rs_(&rs), column_(column) {}
    const QString& Name() const;
    DataTypeEnum Type() const;
    long DefinedSize() const;
    // Raises 3021 without a current row. The reference stays valid until the recordset's cursor moves
    // (or the recordset is closed or given another result); copy the value to keep it longer.
    const rt::Variant& Value() const;
    operator const rt::Variant&() const { return Value(); }

private:
    const Recordset* rs_;
    int column_;
};

// The current row's values as fields hand them out: each is made from its stored cell on first access
// and kept until the cursor leaves the row. A copy starts empty, so copies of a recordset share the
// result but never each other's cache.
class RowCache {
public:
    RowCache() = default;
    RowCache(const RowCache&) {}
    RowCache& operator=(const RowCache&)
    {
        clear();
        return *this;
    }
    RowCache(RowCache&&) noexcept = default;
    RowCache& operator=(RowCache&&) noexcept = default;
    ~RowCache() = default;

    void clear() { slots_.clear(); }
    const rt::Variant& value(const ResultSet& data, long row, int column) const;

private:
    struct Slot {
        rt::Variant value;
        long row = -1;  // the row `value` was made from, -1 for none
    };
    mutable std::vector<Slot> slots_;
};

class Recordset {
public:
    Recordset() = default;

    // Runs `source` on `connection` and keeps its first result. Raises what Connection::Execute raises.
    void Open(const QString& source, Connection& connection, CursorTypeEnum cursorType = adOpenForwardOnly,
              LockTypeEnum lockType = adLockReadOnly, long options = -1);
    void Close();  // raises 3704 when already closed
    ObjectStateEnum State() const { return data_ ? adStateOpen : adStateClosed; }
    bool isOpen() const { return data_ != nullptr; }

    bool Eof() const;  // ADO's EOF (the name EOF is a C macro)
    bool Bof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();  // raises 3021 at EOF
    void MovePrevious();
    void Move(long rows);
    long RecordCount() const;       // -1 when closed
    long AbsolutePosition() const;  // 1-based, -1 at EOF/BOF ... as ADO (adPosEOF -3, adPosBOF -2)

    int FieldCount() const;
    Field Fields(int index) const;            // raises 3265 when out of range
    Field Fields(const QString& name) const;  // raises 3265 when absent
    bool hasField(const QString& name) const;
    const rt::Variant& operator[](const QString& name) const { return Fields(name).Value(); }
    const rt::Variant& operator[](int index) const { return Fields(index).Value(); }

    // For the data layer: adopt an already fetched result. Copies share it; values are made per row.
    void attach(ResultSetPtr data);
    const ResultSetPtr& data() const { return data_; }
    long position() const { return pos_; }  // 0-based row, -1 before the first (BOF), rowCount at EOF

private:
    friend class Field;
    ResultSetPtr data_;
    long pos_ = 0;
    RowCache current_;
};

}  // namespace ado
