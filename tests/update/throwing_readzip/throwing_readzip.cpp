// An unzip library whose UnZipFile throws an exception of a class of its own,
// as a library's failure may; the updater's tests put it in place of
// libReadZip.so.
#include <stdexcept>

namespace {

class UnpackFailure : public std::runtime_error {
public:
    UnpackFailure() : std::runtime_error("the archive cannot be unpacked") {}
};

}  // namespace

extern "C" __attribute__((visibility("default"))) unsigned char UnZipFile(const char *, const char *, const char *)
{
    throw UnpackFailure();
}
