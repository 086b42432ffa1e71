#include "platform/picture_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <limits>

namespace tav {

namespace {

constexpr size_t kLargePage = size_t(2) << 20;
// Below this a picture comes from the heap, whose freed memory is reused.
constexpr int64_t kLargePictureBytes = int64_t(1) << 20;

struct Mapping {
    void *base;
    size_t length;
};

void Unmap(void *info)
{
    auto *mapping = static_cast<Mapping *>(info);
    munmap(mapping->base, mapping->length);
    delete mapping;
}

// A mapping of at least `bytes` that starts on a large page, so that every
// whole large page inside it can be one.
void *MapAligned(size_t bytes, size_t &length)
{
    // The last large page is taken whole when little of it would be left
    // over; otherwise the tail stays in small pages.
    const size_t whole = bytes / kLargePage * kLargePage, rest = bytes - whole;
    length = rest != 0 && kLargePage - rest <= bytes / 8 ? whole + kLargePage : bytes;
    const size_t span = length + kLargePage;
    void *raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = start + span, used = aligned + length;
    if (end > used) munmap(reinterpret_cast<void *>(used), end - used);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void *>(aligned), length, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void *>(aligned);
}

}  // namespace

QImage NewLargePicture(int width, int height, QImage::Format format)
{
    if (width <= 0 || height <= 0 || format == QImage::Format_Invalid) return QImage();
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const int64_t stride = (int64_t(width) * depth + 31) / 32 * 4;
    const int64_t bytes = stride * height;
    if (bytes < kLargePictureBytes || stride > std::numeric_limits<int>::max() ||
        bytes > std::numeric_limits<qsizetype>::max() / 2)
        return QImage(width, height, format);
    size_t length = 0;
    void *memory = MapAligned(size_t(bytes), length);
    if (!memory) return QImage(width, height, format);
    auto *mapping = new Mapping{memory, length};
    QImage picture(static_cast<uchar *>(memory), width, height, qsizetype(stride), format, Unmap, mapping);
    if (picture.isNull()) Unmap(mapping);
    return picture;
}

LargeMemory::LargeMemory(qsizetype bytes) : size_(std::max<qsizetype>(bytes, 0))
{
    if (size_ < kLargePictureBytes) {
        data_ = new (std::nothrow) char[size_t(size_) + 1];
        fromHeap_ = true;
    } else if (void *memory = MapAligned(size_t(size_), mapped_)) {
        data_ = static_cast<char *>(memory);
    }
    if (!data_) size_ = 0;
}

LargeMemory::~LargeMemory()
{
    if (!data_) return;
    if (fromHeap_)
        delete[] data_;
    else
        munmap(data_, mapped_);
}

}  // namespace tav
