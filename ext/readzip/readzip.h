#pragma once
// libReadZip.so: the unzip library of the updater, C interface.
#ifdef __cplusplus
extern "C" {
#endif

// Unpacks the ZIP archive into the folder (an existing folder; null or empty
// is refused). The third text is unused. Nonzero on success, 0 when nothing
// could be or was unpacked.
//
// The archive is foreign input. Every entry is checked before anything is
// written: only plain files and folders, names relative and without ".." or
// backslashes, nothing that resolves outside the folder (folders that are
// links included), nothing over a program or loadable library of the
// program folder (the folder this library lies in). Bytes are counted while
// they are written, against a cap per archive, whatever the headers say.
// Each file is written under a temporary name and renamed when whole; on any
// failure the files this call made are removed.
__attribute__((visibility("default"))) unsigned char UnZipFile(const char *archive, const char *folder, const char *unused);

#ifdef __cplusplus
}
#endif
