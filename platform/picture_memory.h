#pragma once
// Memory for large pictures. A fresh picture costs a page fault for every
// 4 KiB of it the first time it is written, which for a photo of today's size
// takes longer than decoding it; a picture of a megabyte or more therefore
// gets a mapping of its own, in 2 MiB pages where the system offers them
// (transparent huge pages on request). When the last picture sharing a
// mapping goes, the mapping is kept for a later picture of about its size,
// within the most the program's pictures have held at once, so that a
// document read after another is written into memory already in place.
#include <QImage>

namespace tav {

// A picture of the size and format with its pixels not yet written (as
// QImage's own constructor leaves them); null when there is no memory for it.
// It behaves as any QImage: shared by copy, copied when written while shared.
QImage NewLargePicture(int width, int height, QImage::Format format);

// The memory kept for later pictures goes back to the system: for when the
// pictures of about those sizes are done with for a while.
void ReturnKeptMemory();

// Memory of a size, made and given back as pictures are; for the bytes of a
// whole document while it is read.
class LargeMemory {
public:
    explicit LargeMemory(qsizetype bytes);
    ~LargeMemory();
    LargeMemory(const LargeMemory &) = delete;
    LargeMemory &operator=(const LargeMemory &) = delete;
    // Null when there was no memory for it.
    char *Data() const { return data_; }
    qsizetype Size() const { return size_; }

private:
    char *data_ = nullptr;
    qsizetype size_ = 0;
    size_t mapped_ = 0;
    bool fromHeap_ = false;
};

}  // namespace tav
