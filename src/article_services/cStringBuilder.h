#pragma once
// A long text built piece by piece: one buffer larger than its content, grown by whole chunks, so
// that appending costs the copy of the piece only. Sizes are kept in bytes (two per UTF-16 unit) as
// the class has always counted them; the operations speak in characters.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>

namespace artsvc {

class cStringBuilder {
public:
    cStringBuilder() = default;
    cStringBuilder(const cStringBuilder&) = delete;
    cStringBuilder& operator=(const cStringBuilder&) = delete;

    int Length() const { return static_cast<int>(usado_ / 2); }
    int Capacity() const { return static_cast<int>(capacidad_ / 2); }
    int ChunkSize() const { return static_cast<int>(chunk_ / 2); }
    // A chunk below one character would make growth impossible: refused with error 5. A chunk whose
    // byte size leaves 32 bits raises 6.
    void setChunkSize(int iChunkSize);

    QString toString() const;
    void setTheString(QStringView sThis);
    void Clear();
    void AppendNL(QStringView sThis);
    void Append(QStringView sThis);
    void AppendByVal(QString sThis) { Append(sThis); }
    // Before the character at the 0-based offset; an offset past the content or below 0 raises 9.
    void Insert(int iIndex, QStringView sThis);
    void InsertByVal(int iIndex, QString sThis) { Insert(iIndex, sThis); }
    // Negative arguments and a stretch past the content raise 9; the object is left unchanged.
    void Remove(int iIndex, int lLen);
    // 1-based position of the text in the content from `lStartIndex` (below 1: from the start);
    // `compare` 0 exact, 1 without regard to letter case; 0 when absent.
    int Find(QStringView sToFind, int lStartIndex = 0, int compare = 0) const;
    // Gives back spare room beyond one chunk.
    void HeapMinimize();

private:
    QStringView contenido() const { return {buffer_.get(), static_cast<qsizetype>(usado_ / 2)}; }
    // Grows by whole chunks until `bytes` fit; the old buffer stays when memory runs out.
    void AseguraCapacidad(std::int64_t bytes);
    void Reubica(std::int64_t nuevaCapacidad);

    std::unique_ptr<char16_t[]> buffer_;
    std::int64_t usado_ = 0;
    std::int64_t capacidad_ = 0;
    std::int64_t chunk_ = 16384;
};

}  // namespace artsvc
