#pragma once
// libjpeg called from C++. Its fatal errors end in error_exit, which must not
// return: JpegFail jumps back to the setjmp of the function that called
// libjpeg. No C++ object with a destructor lives in that function between
// its setjmp and the calls that may jump, nor in any frame the jump leaves.
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace tav {

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // Reading: set once every scan is read (a picture of several scans is
    // read whole before its first row) and rows are being decoded from the
    // one Huffman-coded scan: data ending now may miss only the end marker,
    // and a row that needs data past the end still fails as a scan cut short.
    bool endMayBeMissing = false;
};

[[noreturn]] inline void JpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors *>(info->err)->jump, 1);
}

}  // namespace tav
