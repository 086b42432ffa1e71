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
// written: only plain files and folders, each file named once, names
// relative and without ".." or backslashes, nothing that resolves outside
// the folder (folders that are links included). Nothing that could run is
// taken, wherever it would go: no shared object (".so", ".so.N"), no program
// of the suite by name, no Qt configuration ("qt.conf"), no file that begins
// as a program does (an ELF header or "#!"). Bytes are counted while they are
// written, against a cap per archive, whatever the headers say.
//
// The folder ends as it was or with the whole archive in it: each file is
// written under a temporary name and put in place when whole, a file it
// replaces is kept aside until the last entry is in, and on any failure (a
// damaged entry, the cap, a full disk, memory running out, which throws on
// to the caller once the folder is back) every replaced file is put back
// and every new file and folder removed. Temporary and aside files left by an
// interrupted run are replaced.
__attribute__((visibility("default"))) unsigned char UnZipFile(const char *archive, const char *folder, const char *unused);

#ifdef __cplusplus
}
#endif
