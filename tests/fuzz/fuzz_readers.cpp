// libFuzzer target over the template document, region record, pattern file
// and model file readers.
#include "fuzz_readers.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tav::testing::FuzzReaders(data, size);
    return 0;
}
