#pragma once
// One entry for the four readers that take files from outside: the first
// byte of the input picks the reader, the rest is the file. Shared by the
// fuzz target and the test that replays its corpus and every crash it found.
#include "../scene/document_fixture.h"
#include "platform/prompts.h"
#include "scene/model_file.h"
#include "scene/old_region_records.h"
#include "scene/pattern_file.h"
#include "scene/template_document.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace tav::testing {

enum FuzzedReader : uint8_t { kFuzzTemplate = 0, kFuzzRegionEntries = 1, kFuzzPattern = 2, kFuzzModel = 3 };

inline void FuzzReaders(const uint8_t *data, size_t size)
{
    if (size < 1) return;
    const QByteArray file(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    ScriptedPrompts prompts;
    switch (data[0] % 4) {
    case kFuzzTemplate: {
        Scene scene;
        FakeServices services;
        ReadTemplateDocument(scene, services, file);
        break;
    }
    case kFuzzRegionEntries: {
        // A version byte, then region entries in that version's layout.
        if (file.isEmpty()) return;
        ByteReader in(file.mid(1));
        try {
            while (!in.AtEnd()) ReadRegionEntry(in, static_cast<uint8_t>(file[0]));
        } catch (const StreamError &) {
        }
        break;
    }
    case kFuzzPattern: {
        int32_t tolerance = 0;
        ReadPatternBytes(file, tolerance);
        break;
    }
    default:
        try {
            ReadModelBytes(file);
        } catch (const TavError &) {
        }
        break;
    }
}

}  // namespace tav::testing
