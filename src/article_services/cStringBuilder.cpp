/*
 * The growable text buffer behind cStringBuilder. Every change goes through AseguraCapacidad,
 * which rounds the needed byte count up to whole chunks and has Reubica move the content into a
 * new buffer. Byte counts are checked against the 32-bit signed limit before any allocation.
 * Errors are raised as rt::RuntimeError with this class as source. Insert and Remove shift the
 * tail in place, and Find searches a view of the used part only.
 */
#include "article_services/cStringBuilder.h"

#include "platform/RuntimeError.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace artsvc {
namespace {

// Byte counts above the largest 32-bit signed value raise Overflow, so Length, Capacity and
// ChunkSize still fit in an int after halving.
constexpr std::int64_t MaximoBytes = std::numeric_limits<std::int32_t>::max();
const QString Fuente = QStringLiteral("cStringBuilder");

[[noreturn]] void falla(long numero, const char* descripcion)
{
    throw rt::RuntimeError(numero, QString::fromLatin1(descripcion), Fuente);
}

void controlaRango(std::int64_t bytes)
{
    if (bytes > MaximoBytes) falla(rt::err::Overflow, "Overflow");
}

}  // namespace

void cStringBuilder::setChunkSize(int iChunkSize)
{
    if (iChunkSize < 1) falla(rt::err::InvalidProcedureCall, "Invalid procedure call or argument");
    // Stored in bytes: a chunk of 8192 characters becomes 16384 bytes, the default.
    const std::int64_t bytes = std::int64_t{iChunkSize} * 2;
    controlaRango(bytes);
    chunk_ = bytes;
}

QString cStringBuilder::toString() const
{
    if (usado_ == 0) return {};
    return contenido().toString();
}

void cStringBuilder::Reubica(std::int64_t nuevaCapacidad)
{
    std::unique_ptr<char16_t[]> nuevo;
    if (nuevaCapacidad > 0) {
        try {
            // An allocation failure raises error 7 before buffer_ is replaced, so the old content
            // and capacity stay. A capacity of 0 leaves the buffer empty.
            nuevo = std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(nuevaCapacidad / 2));
        } catch (const std::bad_alloc&) {
            falla(7, "Out of memory");
        }
        if (usado_ > 0) std::memcpy(nuevo.get(), buffer_.get(), static_cast<std::size_t>(usado_));
    }
    buffer_ = std::move(nuevo);
    capacidad_ = nuevaCapacidad;
}

void cStringBuilder::AseguraCapacidad(std::int64_t bytes)
{
    controlaRango(bytes);
    if (bytes <= capacidad_) return;
    // Whole chunks in one step: the number of chunks is computed, not counted in a loop.
    const std::int64_t falta = bytes - capacidad_;
    // The shortfall is rounded up to whole chunks. With capacity 16384, a 16384-byte chunk and
    // 40000 bytes needed, the shortfall is 23616, which is two chunks, giving 49152. The rounded
    // size is checked again because rounding can pass the limit.
    const std::int64_t nueva = capacidad_ + (falta + chunk_ - 1) / chunk_ * chunk_;
    controlaRango(nueva);
    Reubica(nueva);
}

void cStringBuilder::setTheString(QStringView sThis)
{
    if (sThis.isEmpty()) {
        Clear();
        return;
    }
    const std::int64_t n = std::int64_t{sThis.size()} * 2;
    AseguraCapacidad(n);
    std::memcpy(buffer_.get(), sThis.utf16(), static_cast<std::size_t>(n));
    usado_ = n;
}

void cStringBuilder::Clear()
{
    // Releases the buffer itself, unlike setTheString, which keeps any larger capacity.
    buffer_.reset();
    usado_ = 0;
    capacidad_ = 0;
}

void cStringBuilder::AppendNL(QStringView sThis)
{
    Append(sThis);
    Append(u"\r\n");
}

void cStringBuilder::Append(QStringView sThis)
{
    if (sThis.isEmpty()) return;
    const std::int64_t n = std::int64_t{sThis.size()} * 2;
    AseguraCapacidad(usado_ + n);
    std::memcpy(reinterpret_cast<char*>(buffer_.get()) + usado_, sThis.utf16(), static_cast<std::size_t>(n));
    usado_ += n;
}

void cStringBuilder::Insert(int iIndex, QStringView sThis)
{
    const std::int64_t desde = std::int64_t{iIndex} * 2;
    if (iIndex < 0 || desde > usado_) falla(rt::err::SubscriptOutOfRange, "Subscript out of range");
    // The offset is checked first, so a bad offset raises even for empty text. The base pointer is
    // taken after AseguraCapacidad because the buffer may have moved.
    if (sThis.isEmpty()) return;
    const std::int64_t n = std::int64_t{sThis.size()} * 2;
    AseguraCapacidad(usado_ + n);
    char* base = reinterpret_cast<char*>(buffer_.get());
    // Shifts the tail right by the inserted bytes: inserting "XY" at 1 in "abcd" moves "bcd" from
    // byte 2 to byte 6 and gives "aXYbcd".
    std::memmove(base + desde + n, base + desde, static_cast<std::size_t>(usado_ - desde));
    std::memcpy(base + desde, sThis.utf16(), static_cast<std::size_t>(n));
    usado_ += n;
}

void cStringBuilder::Remove(int iIndex, int lLen)
{
    const std::int64_t desde = std::int64_t{iIndex} * 2;
    const std::int64_t hasta = (std::int64_t{iIndex} + lLen) * 2;
    if (iIndex < 0 || lLen < 0 || desde > usado_ || hasta > usado_)
        falla(rt::err::SubscriptOutOfRange, "Subscript out of range");
    if (lLen == 0) return;
    char* base = reinterpret_cast<char*>(buffer_.get());
    // Pulls the tail left over the removed stretch: Remove(1, 2) on "abcdef" moves "def" to byte
    // 2, leaving "adef". The capacity is kept.
    std::memmove(base + desde, base + hasta, static_cast<std::size_t>(usado_ - hasta));
    usado_ -= hasta - desde;
}

int cStringBuilder::Find(QStringView sToFind, int lStartIndex, int compare) const
{
    // Converts the 1-based start to 0-based for indexOf. For content "abcabc", Find("c", 4)
    // searches from 3 and returns 6. Any compare value other than 1 searches exactly.
    const qsizetype desde = std::max(lStartIndex, 1) - 1;
    const QStringView texto = contenido();
    if (desde > texto.size()) return 0;
    const qsizetype en = texto.indexOf(sToFind, desde, compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return en < 0 ? 0 : static_cast<int>(en + 1);
}

void cStringBuilder::HeapMinimize()
{
    if (capacidad_ - usado_ <= chunk_) return;
    // Keeps the chunk holding the end of the content. With capacity 65536, 100 bytes used and a
    // 16384-byte chunk, 65435 / 16384 gives 3 spare chunks and a new capacity of 16384.
    const std::int64_t sobrantes = (capacidad_ - usado_ - 1) / chunk_;  // chunks beyond the last partial one
    Reubica(capacidad_ - sobrantes * chunk_);
}

}  // namespace artsvc
