#pragma once
// Pixel work split into bands of rows, run on a pool of threads that lives as
// long as the program, so that even a small picture can be shared out
// without paying for starting threads. Each row belongs to one band, so
// results never depend on how the rows were split.
#include <cstdint>
#include <functional>

namespace tav {

// The processors this program may run on; the pool has a thread for each.
int UsableProcessors();

// Runs work(first, end) over bands covering the rows [0, rows) and returns
// when all are done. The band count follows the pixel count (a band is worth
// about minBandPixels) and the number of processors; one band runs on the
// calling thread alone. A call made while another is running (from a band,
// or from a second thread) runs its bands one after another on its caller.
void ForRowBands(int rows, int64_t pixels, const std::function<void(int first, int end)> &work,
                 int64_t minBandPixels = int64_t(1) << 15);

}  // namespace tav
