#include "AdoTypes.h"

#include "../RuntimeError.h"
#include "sqlite/SqliteValues.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace ado {

const Error& ErrorList::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw rt::RuntimeError(rt::err::AdoItemNotFound,
                               QStringLiteral("Item cannot be found in the collection corresponding to the "
                                              "requested name or ordinal."),
                               QStringLiteral("ADODB.Errors"));
    return items_[static_cast<std::size_t>(index)];
}

// Column numbers by upper-cased name in an open-addressed table: a name is looked up a few times per
// row read, so an ASCII name (nearly all) is hashed and compared with its letters folded as it is read,
// without an upper-cased copy or a call into the text library. The hash reads the length and three
// letters only: names that share them are told apart by the comparison, which stops at the first
// letter that differs.
class NameIndex {
public:
    explicit NameIndex(const FieldList& fields)
    {
        std::size_t size = 8;
        while (size < 2 * fields.size()) size *= 2;
        slots_.resize(size);
        mask_ = size - 1;
        // The first column of a name wins, as ADO's Fields("X") finds the first of duplicated names.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            QString upper = fields[i].Name.toUpper();
            const std::uint64_t hash = hashOf(upper);
            if (find(upper, hash, false) >= 0) continue;
            std::size_t k = hash & mask_;
            while (slots_[k].column >= 0) k = (k + 1) & mask_;
            slots_[k] = Slot{hash, std::move(upper), static_cast<int>(i)};
        }
    }

    int find(const QString& name) const
    {
        if (!isAscii(name)) {
            // Outside ASCII the library's upper case decides, as it did for the stored names.
            const QString upper = name.toUpper();
            return find(upper, hashOf(upper), false);
        }
        return find(name, hashOf(name), true);
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        QString upper;
        int column = -1;
    };

    static char16_t folded(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c; }

    // Four characters at a time.
    static bool isAscii(const QString& name)
    {
        const auto* d = reinterpret_cast<const char16_t*>(name.constData());
        const auto n = static_cast<std::size_t>(name.size());
        std::uint64_t all = 0;
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            std::uint64_t four = 0;
            std::memcpy(&four, d + i, sizeof four);
            all |= four;
        }
        for (; i < n; ++i) all |= d[i];
        return (all & 0xFF80'FF80'FF80'FF80ULL) == 0;
    }

    // Of a name upper-cased or plain ASCII: ASCII letters are the only ones the hash folds.
    static std::uint64_t hashOf(const QString& name)
    {
        const auto n = static_cast<std::uint64_t>(name.size());
        if (n == 0) return 0;
        const auto* d = reinterpret_cast<const char16_t*>(name.constData());
        std::uint64_t hash = n;
        for (const char16_t c : {d[0], d[n / 2], d[n - 1]}) hash = (hash << 16 | folded(c)) * 0x9E3779B97F4A7C15ULL;
        return hash ^ (hash >> 29);
    }

    // `asciiName`: `name` is plain ASCII in any case, compared with its letters folded.
    int find(const QString& name, std::uint64_t hash, bool asciiName) const
    {
        for (std::size_t k = hash & mask_;; k = (k + 1) & mask_) {
            const Slot& slot = slots_[k];
            if (slot.column < 0) return -1;
            if (slot.hash == hash && slot.upper.size() == name.size() && same(slot.upper, name, asciiName))
                return slot.column;
        }
    }

    static bool same(const QString& upper, const QString& name, bool asciiName)
    {
        const QChar* a = upper.constData();
        const QChar* b = name.constData();
        // Names are mostly asked for as they are written: in capitals.
        if (std::memcmp(a, b, static_cast<std::size_t>(name.size()) * sizeof(QChar)) == 0) return true;
        if (!asciiName) return false;
        for (qsizetype i = 0; i < name.size(); ++i)
            if (a[i].unicode() != folded(b[i].unicode())) return false;
        return true;
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

int ResultSet::fieldIndex(const QString& name) const
{
    if (!index_) {
        // Not indexed yet (a result built by hand): a linear search keeps it correct.
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].Name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
        return -1;
    }
    return index_->find(name);
}

void ResultSet::buildIndex() { index_ = std::make_shared<const NameIndex>(fields); }

// --- cells ---------------------------------------------------------------------------------------

namespace {

CellReading readingOfType(DataTypeEnum type)
{
    switch (type) {
    case adCurrency: return CellReading::Money;
    case adDate:
    case adDBDate:
    case adDBTimeStamp: return CellReading::Date;
    case adBoolean: return CellReading::Boolean;
    default: return CellReading::AsStored;
    }
}

}  // namespace

void ResultSet::setReading(int column, CellReading reading)
{
    const auto col = static_cast<std::size_t>(column);
    if (static_cast<std::size_t>(readings_.size()) <= col) {
        readings_.reserve(static_cast<qsizetype>(fields.size()));
        for (auto i = static_cast<std::size_t>(readings_.size()); i <= col; ++i)
            readings_.push_back(i < fields.size() ? readingOfType(fields[i].Type) : CellReading::AsStored);
    }
    readings_[static_cast<qsizetype>(col)] = reading;
}

CellReading ResultSet::reading(int column) const
{
    const auto col = static_cast<std::size_t>(column);
    if (col < static_cast<std::size_t>(readings_.size())) return readings_[static_cast<qsizetype>(col)];
    return col < fields.size() ? readingOfType(fields[col].Type) : CellReading::AsStored;
}

namespace {

constexpr std::size_t kLargestTextBlock = std::size_t{64} * 1024;
// Spares kept at most, per kind of block: about 48 MB of cells and 64 MB of text, a few large results.
constexpr std::size_t kMostSpareBlocks = 1024;

// Spare blocks of one kind, shared by every result of the process (results may be released on any
// thread). A block is kept only at its full size, emptied; anything else is freed as usual.
template <typename Block>
class SpareBlocks {
public:
    // A spare block when there is one, else a new one of `capacity`.
    Block take(std::size_t capacity)
    {
        {
            const std::lock_guard lock(mutex_);
            if (!spares_.empty()) {
                Block block = std::move(spares_.back());
                spares_.pop_back();
                return block;
            }
        }
        Block block;
        block.reserve(capacity);
        return block;
    }

    void giveBack(std::vector<Block>& blocks, std::size_t capacity) noexcept
    {
        const std::lock_guard lock(mutex_);
        for (Block& block : blocks) {
            if (block.capacity() != capacity || spares_.size() >= kMostSpareBlocks) continue;
            block.clear();
            try {
                spares_.push_back(std::move(block));
            } catch (...) {
                return;  // out of memory for the list itself: the rest is simply freed
            }
        }
    }

private:
    std::mutex mutex_;
    std::vector<Block> spares_;
};

}  // namespace

template <typename Block>
static SpareBlocks<Block>& spareBlocks()
{
    static auto* const spares = new SpareBlocks<Block>();  // never destroyed: results may outlive statics
    return *spares;
}

ResultSet::~ResultSet() { releaseStorage(); }

void ResultSet::releaseStorage() noexcept
{
    // A result of a few rows has no full-size block: it is freed without taking the stores' locks.
    const auto holdsFullBlock = [](const auto& blocks, std::size_t capacity) {
        return std::any_of(blocks.begin(), blocks.end(), [&](const auto& b) { return b.capacity() == capacity; });
    };
    if (holdsFullBlock(chunks_, kChunkCells)) spareBlocks<std::vector<Cell>>().giveBack(chunks_, kChunkCells);
    if (holdsFullBlock(textBlocks_, kLargestTextBlock))
        spareBlocks<std::vector<char>>().giveBack(textBlocks_, kLargestTextBlock);
}

void ResultSet::addChunk()
{
    // The first chunk grows with the result (most results have a few rows) from a whole row; later
    // ones are whole.
    constexpr std::size_t kFirstCells = 16;
    if (chunks_.empty())
        chunks_.emplace_back().reserve(std::clamp(fields.size(), kFirstCells, kChunkCells));
    else
        chunks_.push_back(spareBlocks<std::vector<Cell>>().take(kChunkCells));
}

// Blocks start small (most results have a few rows) and double up to a size the allocator serves from
// its heap; a text longer than that gets a block of its own.
void ResultSet::startTextBlock(std::size_t atLeast)
{
    constexpr std::size_t kFirstBlock = 1024;
    const std::size_t doubled =
        textBlocks_.empty() ? kFirstBlock : std::min(2 * textBlocks_.back().capacity(), kLargestTextBlock);
    const std::size_t capacity = std::max(doubled, atLeast);
    if (capacity == kLargestTextBlock)
        textBlocks_.push_back(spareBlocks<std::vector<char>>().take(kLargestTextBlock));
    else
        textBlocks_.emplace_back().reserve(capacity);
}

void ResultSet::appendText(const char* utf8, int length)
{
    const auto bytes = static_cast<std::size_t>(length > 0 ? length : 0);
    if (bytes > Cell::kLongestText) return appendValue(QString::fromUtf8(utf8, static_cast<qsizetype>(bytes)));
    if (textBlocks_.empty() || textBlocks_.back().capacity() - textBlocks_.back().size() < bytes) startTextBlock(bytes);
    std::vector<char>& block = textBlocks_.back();
    Cell& cell = nextCell();
    cell.set(Storage::Text, (static_cast<std::uint64_t>(textBlocks_.size() - 1) << 32) | block.size());
    cell.setLength(bytes);
    block.insert(block.end(), utf8, utf8 + bytes);
}

void ResultSet::appendValue(const rt::Variant& value)
{
    if (value.isNull()) return appendNull();
    nextCell().set(Storage::Boxed, static_cast<std::uint64_t>(boxed_.size()));
    boxed_.push_back(value);
}

const ResultSet::Cell& ResultSet::cellAt(long row, int column) const
{
    const std::size_t n = static_cast<std::size_t>(row) * fields.size() + static_cast<std::size_t>(column);
    return chunks_[n >> kChunkShift][n & (kChunkCells - 1)];
}

const char* ResultSet::textData(const Cell& cell) const
{
    const std::uint64_t location = cell.location();
    return textBlocks_[static_cast<std::size_t>(location >> 32)].data() + (location & 0xFFFF'FFFFu);
}

QString ResultSet::textOf(const Cell& cell) const
{
    return QString::fromUtf8(textData(cell), static_cast<qsizetype>(cell.length()));
}

rt::Variant ResultSet::asStored(const Cell& cell) const
{
    switch (cell.storage) {
    case Storage::Null: return rt::Null;
    case Storage::Integer: return static_cast<long long>(cell.integer());
    case Storage::Real: return cell.real();
    case Storage::Text: return textOf(cell);
    case Storage::Boxed: return boxed_[static_cast<std::size_t>(cell.location())];
    }
    return rt::Null;
}

// Money is exact: whole numbers and floating numbers that are exact at four decimals become Currency
// without rounding; numbers beyond money's range stay numbers, and text that is not a number stays text.
rt::Variant ResultSet::asMoney(const Cell& cell) const
{
    try {
        if (cell.storage == Storage::Integer) return rt::Currency::fromInt(cell.integer());
        if (cell.storage == Storage::Real) {
            std::int64_t raw = 0;
            if (sqlite::exactAtFourDecimals(cell.real(), raw)) return rt::Currency::fromRaw(raw);  // the usual case
            return rt::Currency::fromDouble(cell.real());
        }
    } catch (const rt::RuntimeError&) {
        return cell.storage == Storage::Integer ? static_cast<double>(cell.integer()) : cell.real();
    }
    if (cell.storage != Storage::Text) return asStored(cell);
    QString text = textOf(cell);
    if (const auto money = rt::Currency::parse(text, QLatin1Char('.'), QLatin1Char(','))) return *money;
    return text;
}

// Dates are stored as ISO text; SQL Server's day numbers (days since 1900-01-01) are read too, and any
// other date text a statement may have written. Text that is no date stays text.
rt::Variant ResultSet::asDate(const Cell& cell) const
{
    switch (cell.storage) {
    case Storage::Integer: return sqlite::dateFromSqlServerNumber(static_cast<double>(cell.integer()));
    case Storage::Real: return sqlite::dateFromSqlServerNumber(cell.real());
    case Storage::Text: break;
    case Storage::Null:
    case Storage::Boxed: return asStored(cell);
    }
    const char* text = textData(cell);
    if (auto date = sqlite::parseStoredDateTime(text, static_cast<int>(cell.length()))) return *date;
    QString value = textOf(cell);
    if (auto parsed = sqlite::parseDateText(value)) return *parsed;
    return value;
}

rt::Variant ResultSet::value(long row, int column) const
{
    const Cell& cell = cellAt(row, column);
    if (cell.storage == Storage::Null || cell.storage == Storage::Boxed) return asStored(cell);
    switch (reading(column)) {
    case CellReading::AsStored: break;
    case CellReading::Money: return asMoney(cell);
    case CellReading::Date: return asDate(cell);
    case CellReading::Boolean:
        if (cell.storage == Storage::Integer) return cell.integer() != 0;
        if (cell.storage == Storage::Real) return cell.real() != 0;
        break;
    }
    return asStored(cell);
}

bool ResultSet::sameCell(long rowA, long rowB, int column) const
{
    const Cell& a = cellAt(rowA, column);
    const Cell& b = cellAt(rowB, column);
    if (a.storage != b.storage) return false;
    switch (a.storage) {
    case Storage::Null: return true;
    case Storage::Integer:
    case Storage::Real:  // bit for bit, so -0.0 and 0.0 stay apart
    case Storage::Boxed: return a.samePayload(b);
    case Storage::Text: return a.length() == b.length() && std::memcmp(textData(a), textData(b), a.length()) == 0;
    }
    return false;
}

}  // namespace ado
