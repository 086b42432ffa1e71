#include "platform/picture_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

namespace tav {

namespace {

constexpr size_t kLargePage = size_t(2) << 20;
// Below this a picture comes from the heap, whose freed memory is reused.
constexpr int64_t kLargePictureBytes = int64_t(1) << 20;

struct Mapping {
    void *base;
    size_t length;
};

// Mappings of pictures that are gone, kept for the next pictures of about
// their size: writing a fresh mapping costs a page fault for every page of
// it, which on a virtual machine costs more than decoding the picture, while
// a kept one is written at the speed of memory. So a document opened after
// another, or read again, lands in the memory the last one left, and a
// render's passing pictures reuse each other's. Kept memory never grows the
// program past what its pictures have held at once: together, live and kept
// mappings stay within the most the live ones ever took, the oldest kept
// going first. (Marking kept memory free for the system to take back would
// make its next writes fault again, which is what keeping it avoids.)
class KeptMappings {
public:
    // The kept mapping of at least `bytes` and little more that fits best,
    // the last kept among equals (the likeliest still cached), or null.
    Mapping Take(size_t bytes)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t best = kept_.size();
        for (size_t i = kept_.size(); i-- > 0;) {
            const size_t length = kept_[i].length;
            if (length >= bytes && length - bytes <= bytes / 8 &&
                (best == kept_.size() || length < kept_[best].length))
                best = i;
        }
        if (best == kept_.size()) return {nullptr, 0};
        const Mapping found = kept_[best];
        kept_.erase(kept_.begin() + std::ptrdiff_t(best));
        keptBytes_ -= found.length;
        live_ += found.length;
        return found;
    }

    // A mapping about to be made fresh for a picture: the oldest kept ones
    // go first while together with the live ones they would pass the most
    // ever live, so that the new pages are never made while they are still
    // held.
    void Made(size_t length)
    {
        std::vector<Mapping> gone;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            live_ += length;
            mostLive_ = std::max(mostLive_, live_);
            size_t drop = 0;
            while (drop < kept_.size() && live_ + keptBytes_ > mostLive_) keptBytes_ -= kept_[drop++].length;
            gone.assign(kept_.begin(), kept_.begin() + std::ptrdiff_t(drop));
            kept_.erase(kept_.begin(), kept_.begin() + std::ptrdiff_t(drop));
        }
        for (const Mapping &m : gone) munmap(m.base, m.length);
    }

    // Every kept mapping back to the system.
    void UnmapAll()
    {
        std::vector<Mapping> gone;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            gone.swap(kept_);
            keptBytes_ = 0;
        }
        for (const Mapping &m : gone) munmap(m.base, m.length);
    }

    // A fresh mapping that could not be made after all.
    void NotMade(size_t length)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        live_ -= std::min(live_, length);
    }

    // Keeps the mapping of a picture that is gone, or unmaps it.
    void Give(const Mapping &mapping)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            live_ -= std::min(live_, mapping.length);
            if (kept_.size() < kMaxKept) {
                kept_.push_back(mapping);
                keptBytes_ += mapping.length;
                return;
            }
        }
        munmap(mapping.base, mapping.length);
    }

private:
    static constexpr size_t kMaxKept = 256;
    std::mutex mutex_;
    std::vector<Mapping> kept_;  // oldest first
    size_t keptBytes_ = 0, live_ = 0, mostLive_ = 0;
};

KeptMappings &Kept()
{
    // Never destroyed: pictures may go after the program's statics do.
    static auto *kept = new KeptMappings;
    return *kept;
}

void Unmap(void *info)
{
    auto *mapping = static_cast<Mapping *>(info);
    Kept().Give(*mapping);
    delete mapping;
}

// The length of a fresh mapping of at least `bytes`: the last large page is
// taken whole when little of it would be left over; otherwise the tail stays
// in small pages.
size_t MappedLength(size_t bytes)
{
    const size_t whole = bytes / kLargePage * kLargePage, rest = bytes - whole;
    return rest != 0 && kLargePage - rest <= bytes / 8 ? whole + kLargePage : bytes;
}

// A mapping of `length` that starts on a large page, so that every whole
// large page inside it can be one.
void *MapFresh(size_t length)
{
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
#ifdef MADV_POPULATE_WRITE
    // Every picture is written whole: its pages are made in one call rather
    // than one fault at a time (where the call is not known, as they are
    // written).
    madvise(reinterpret_cast<void *>(aligned), length, MADV_POPULATE_WRITE);
#endif
    return reinterpret_cast<void *>(aligned);
}

void *MapAligned(size_t bytes, size_t &length)
{
    const Mapping kept = Kept().Take(bytes);
    if (kept.base) {
        length = kept.length;
        return kept.base;
    }
    length = MappedLength(bytes);
    Kept().Made(length);
    void *fresh = MapFresh(length);
    if (!fresh) Kept().NotMade(length);
    return fresh;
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

void ReturnKeptMemory() { Kept().UnmapAll(); }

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
        Kept().Give(Mapping{data_, mapped_});
}

}  // namespace tav
