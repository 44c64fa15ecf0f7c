#pragma once
// Codes and small types of the data-access layer, with the numbers ADO gives them.
#include "../Variant.h"

#include <QHash>
#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace ado {

enum DataTypeEnum : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adVariant = 12,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adFileTime = 64,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adDBFileTime = 137,
    adVarNumeric = 139,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205
};
enum ObjectStateEnum : int { adStateClosed = 0, adStateOpen = 1, adStateConnecting = 2, adStateExecuting = 4 };
enum CursorLocationEnum : int { adUseServer = 2, adUseClient = 3 };
enum CursorTypeEnum : int { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockTypeEnum : int { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };
enum IsolationLevelEnum : int {
    adXactUnspecified = -1,
    adXactReadUncommitted = 256,
    adXactBrowse = 256,
    adXactReadCommitted = 4096,
    adXactCursorStability = 4096,
    adXactRepeatableRead = 65536,
    adXactSerializable = 1048576
};
enum SchemaEnum : int { adSchemaColumns = 4, adSchemaTables = 20 };

// One entry of a connection's error list.
struct Error {
    long Number = 0;  // the HRESULT ADO raises (rt::err::CommandError, ...)
    QString Description;
    QString Source;        // provider name
    QString SQLState;      // five characters, e.g. "23000"
    long NativeError = 0;  // the server's own number (SQL Server's: 2627, 547, 515, 8152, 208, 11, ...)
};

class ErrorList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    const Error& Item(int index) const;  // 0-based; raises 3265 when out of range
    const Error& operator[](int index) const { return Item(index); }
    void Clear() { items_.clear(); }
    void Add(Error e) { items_.push_back(std::move(e)); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<Error> items_;
};

struct FieldInfo {
    QString Name;
    DataTypeEnum Type = adVarChar;
    long DefinedSize = 0;  // characters for text, bytes otherwise
};

// The columns of a result, used as a vector. A statement kept prepared hands the same description to
// every result it gives: copies share one list, and the first change to a shared list copies it.
class FieldList {
public:
    using value_type = FieldInfo;
    using const_iterator = std::vector<FieldInfo>::const_iterator;

    FieldList() = default;
    FieldList(std::initializer_list<FieldInfo> fields) { assign(fields); }
    FieldList& operator=(std::initializer_list<FieldInfo> fields)
    {
        assign(fields);
        return *this;
    }

    std::size_t size() const { return d_ ? d_->items.size() : 0; }
    bool empty() const { return size() == 0; }
    const FieldInfo& operator[](std::size_t i) const { return d_->items[i]; }
    FieldInfo& operator[](std::size_t i) { return own()[i]; }
    const FieldInfo& at(std::size_t i) const { return items().at(i); }
    const FieldInfo& front() const { return d_->items.front(); }
    const FieldInfo& back() const { return d_->items.back(); }
    const_iterator begin() const { return items().begin(); }
    const_iterator end() const { return items().end(); }

    void assign(std::initializer_list<FieldInfo> fields) { own().assign(fields); }
    void reserve(std::size_t n) { own().reserve(n); }
    void push_back(FieldInfo field) { own().push_back(std::move(field)); }
    template <typename... Args>
    FieldInfo& emplace_back(Args&&... args)
    {
        return own().emplace_back(std::forward<Args>(args)...);
    }
    void clear()
    {
        if (!empty()) own().clear();
    }

private:
    struct Data : QSharedData {
        std::vector<FieldInfo> items;
    };
    const std::vector<FieldInfo>& items() const
    {
        static const std::vector<FieldInfo> none;
        return d_ ? d_->items : none;
    }
    std::vector<FieldInfo>& own()
    {
        if (!d_) d_ = new Data;
        return d_->items;  // detaches a shared list
    }

    QSharedDataPointer<Data> d_;
};

// How a column's stored cells become values when they are read. Providers whose column type alone
// does not say it (a decimal kept as money or as a floating number) set it per column.
enum class CellReading : std::uint8_t {
    AsStored,  // whole number, floating number or text, as stored
    Money,     // numbers and numeric text to exact Currency (else the number or the text)
    Date,      // date-time text or SQL Server's day number to a date (else the text)
    Boolean,   // numbers to True/False
};

// The columns of a result by name, without case (built once per statement shape, shared by its results).
class NameIndex;

// A client-side, static result: the columns and the rows. Cells are kept compact (a small record per
// cell, text as UTF-8 in a few large blocks per result) and become rt::Variant values only when read,
// so a large result costs no allocation per cell. Cells are appended row-major, rowCount * fields.size().
// Full-size storage blocks of a released result go back to a process-wide store of spares (up to a
// bound) and serve the next large result, so memory once faulted in is not handed back to the system
// and faulted in again by every statement that reads many rows.
struct ResultSet {
    FieldList fields;
    long rowCount = 0;

    ResultSet() = default;
    ResultSet(const ResultSet&) = default;
    ResultSet& operator=(const ResultSet&) = default;
    ResultSet(ResultSet&&) noexcept = default;
    ResultSet& operator=(ResultSet&&) noexcept = default;
    ~ResultSet();

    int fieldIndex(const QString& name) const;  // case-insensitive, -1 when absent
    void buildIndex();                          // call once after filling `fields`

    // Reading of a column: set by the provider, else taken from the column's type.
    void setReading(int column, CellReading reading);
    CellReading reading(int column) const;

    // Appending cells, the next one in row-major order. Storage grows in blocks that never move, so
    // a large result is not copied over and over while it is fetched.
    void appendNull() { nextCell(); }
    void appendInteger(std::int64_t value) { nextCell().set(Storage::Integer, value); }
    void appendReal(double value) { nextCell().set(Storage::Real, value); }
    void appendText(const char* utf8, int length);
    void appendValue(const rt::Variant& value);  // kept as given, whatever the column's reading
    std::size_t cellCount() const { return cellCount_; }

    rt::Variant value(long row, int column) const;  // row and column must be in range
    // True when two rows hold the same stored cell in `column`, so they read as the same value.
    bool sameCell(long rowA, long rowB, int column) const;

private:
    enum class Storage : std::uint8_t { Null, Integer, Real, Text, Boxed };
    // Twelve bytes, unaligned: the kind, a text's length (a text longer than 16 MB is kept boxed, which
    // reads the same, as no such text is money or a date) and the payload.
    class Cell {
    public:
        static constexpr std::size_t kLongestText = (std::size_t{1} << 24) - 1;

        Storage storage = Storage::Null;

        std::int64_t integer() const { return load<std::int64_t>(); }
        double real() const { return load<double>(); }
        std::uint64_t location() const { return load<std::uint64_t>(); }  // Text: block << 32 | offset; Boxed: index
        std::size_t length() const { return length_[0] | (length_[1] << 8) | (std::size_t{length_[2]} << 16); }
        bool samePayload(const Cell& other) const { return payload_ == other.payload_; }

        void set(Storage kind, std::int64_t value) { store(kind, value); }
        void set(Storage kind, double value) { store(kind, value); }
        void set(Storage kind, std::uint64_t value) { store(kind, value); }
        void setLength(std::size_t bytes)
        {
            length_ = {static_cast<std::uint8_t>(bytes), static_cast<std::uint8_t>(bytes >> 8),
                       static_cast<std::uint8_t>(bytes >> 16)};
        }

    private:
        template <typename T>
        T load() const
        {
            T value;
            std::memcpy(&value, payload_.data(), sizeof value);
            return value;
        }
        template <typename T>
        void store(Storage kind, T value)
        {
            storage = kind;
            std::memcpy(payload_.data(), &value, sizeof value);
        }

        std::array<std::uint8_t, 3> length_{};
        std::array<unsigned char, 8> payload_{};
    };
    static_assert(sizeof(Cell) == 12);

    // Cells live in chunks of kChunkCells (the first one grows up to that), so the n-th cell is found
    // with a shift and a mask.
    static constexpr unsigned kChunkShift = 12;
    static constexpr std::size_t kChunkCells = std::size_t{1} << kChunkShift;

    // Inlined: it runs once per cell of a large result.
    [[gnu::always_inline]] Cell& nextCell()
    {
        if (chunks_.empty() || chunks_.back().size() == kChunkCells) [[unlikely]]
            addChunk();
        ++cellCount_;
        return chunks_.back().emplace_back();
    }
    void addChunk();
    void releaseStorage() noexcept;
    const Cell& cellAt(long row, int column) const;
    const char* textData(const Cell& cell) const;
    QString textOf(const Cell& cell) const;
    rt::Variant asStored(const Cell& cell) const;
    rt::Variant asMoney(const Cell& cell) const;
    rt::Variant asDate(const Cell& cell) const;
    void startTextBlock(std::size_t atLeast);

    std::vector<std::vector<Cell>> chunks_;
    std::size_t cellCount_ = 0;
    std::vector<std::vector<char>> textBlocks_;  // text cells' UTF-8; a block never grows past its capacity
    std::vector<rt::Variant> boxed_;             // values appended as Variants
    QList<CellReading> readings_;                // per column; empty or shorter: from the type (shared by copies)
    std::shared_ptr<const NameIndex> index_;     // columns by name; shared by copies
};
using ResultSetPtr = std::shared_ptr<const ResultSet>;

}  // namespace ado
