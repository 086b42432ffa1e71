#pragma once
// The template document (.tav): the whole scene in one file. Header, the
// background photo, every region entry in the layout of the header's version
// (old_region_records.h) with its pictures, angle pictures and perspective
// mesh, then groups (version 7 on), lamp lights (14 on) and the ambient colour
// (15 on). Version 16 is written; every version 0..255 is read.
//
// Pictures are stored in the blob form: the bytes of an image file and one
// byte 0xFF, the stored length counting that byte.
#include "scene/document_opening.h"
#include "scene/document_services.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>

namespace tav {

class Scene;

constexpr uint8_t kTemplateVersion = 16;
constexpr int kTemplateHeaderBytes = 20;
constexpr uint8_t kBackgroundBmp = 0;
constexpr uint8_t kBackgroundJpeg = 1;

// File size + 1, the length AppendFileToStream writes; 0 when the file
// cannot be opened.
uint32_t StoredFileLength(const QString &path);
// Writes the file's bytes and one 0xFF to the output; false, and nothing
// written, when the file cannot be opened.
bool AppendFileToStream(QIODevice &out, const QString &path);
// The blob form of a file held in memory.
QByteArray ToBlob(const QByteArray &fileBytes);

// Replaces the scene by the document (document_opening.h): read into a scene
// of its own, it replaces the scene only when read to its end, and is then
// rendered with an empty undo stack and the document path set. A bad
// document, a wrong signature included, shows "文件格式不正确" (or the
// decoder's error) and leaves the scene as it was. A document without an
// ambient colour keeps the scene's.
DocumentOpening LoadTemplateDocument(Scene &scene, DocumentServices &services, const QString &path);
// The same from bytes already in memory (the document path is not touched).
DocumentOpening ReadTemplateDocument(Scene &scene, DocumentServices &services, const QByteArray &bytes);

// The design program's reading of a scheme: as LoadTemplateDocument, but the
// ambient colour goes with the document (a document without one opens
// without one) and the path is not remembered.
DocumentOpening ReadSchemeFile(Scene &scene, DocumentServices &services, const QString &path);

// When a region is blurred, asks whether to burn the blur into the photo and
// does so on Yes; true when it did (the window's selection is then cleared).
bool OfferBlurBurnIn(Scene &scene, DocumentServices &services);

// Writes the scene as a version-16 document. The file is replaced only once
// the whole document is written, so a failed save keeps the previous one.
// Offers to burn blurred regions into the photo first. Sets the scene's
// document path and returns true when written.
bool SaveTemplateDocument(Scene &scene, DocumentServices &services, const QString &path);
// The document bytes of the scene; empty after a failure, which has been
// reported ("读底图数据失败", "写文件失败。").
QByteArray WriteTemplateDocument(const Scene &scene);

}  // namespace tav
