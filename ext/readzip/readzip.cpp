#include "readzip.h"

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An update package is a few MB and inflates a few times its size; a bomb
// is stopped at a multiple of the archive's size whatever it declares.
constexpr long long kUnpackCap = 1LL << 30;
constexpr long long kUnpackFloor = 64LL << 20;
constexpr long long kUnpackRatio = 20;
constexpr size_t kMaxEntries = 10000;
constexpr size_t kMaxName = 4096;

// The programs of the suite, which no archive may replace in the program folder.
const char *const kPrograms[] = {"tavdesk", "tavforge", "Update", "finishlab", "curtain", "tavdemo"};

std::string RealPath(const std::string &path)
{
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer)) return {};
    return buffer;
}

// The folder this library was loaded from: the program folder.
std::string ProgramFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&UnZipFile), &info) || !info.dli_fname) return {};
    std::string path = RealPath(info.dli_fname);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool EndsWith(const std::string &text, const char *tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// A name that would stand as a program or loadable library.
bool IsProgramName(const std::string &name)
{
    if (EndsWith(name, ".so") || name.find(".so.") != std::string::npos) return true;
    for (const char *program : kPrograms)
        if (name == program) return true;
    return false;
}

struct Entry {
    std::vector<std::string> parts;  // path components
    bool folder = false;
};

// Splits and checks an entry name; false for anything but a plain relative name.
bool ParseName(const char *raw, Entry &entry)
{
    if (!raw || !*raw) return false;
    const std::string name(raw);
    if (name.size() > kMaxName || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..") return false;
        if (!part.empty() && part != ".") entry.parts.push_back(part);
        start = end + 1;
    }
    return !entry.parts.empty();
}

struct Unpacker {
    std::string root;          // the destination, resolved
    std::string programs;      // the program folder, resolved
    std::vector<std::string> made;
    long long written = 0;
    long long cap = kUnpackCap;

    std::string Join(const Entry &entry, size_t count) const
    {
        std::string path = root;
        for (size_t i = 0; i < count; ++i) path += "/" + entry.parts[i];
        return path;
    }

    bool Inside(const std::string &resolved) const
    {
        return resolved == root || (resolved.size() > root.size() && resolved.compare(0, root.size(), root) == 0 &&
                                    resolved[root.size()] == '/');
    }

    // Every existing component must be a real folder inside the root (no
    // links), the last one a plain file or missing.
    bool Allowed(const Entry &entry) const
    {
        for (size_t i = 1; i <= entry.parts.size(); ++i) {
            const std::string path = Join(entry, i);
            struct stat st {};
            if (lstat(path.c_str(), &st) != 0) break;
            if (S_ISLNK(st.st_mode)) return false;
            const bool last = i == entry.parts.size();
            if (!last && !S_ISDIR(st.st_mode)) return false;
            if (last && !(entry.folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode))) return false;
            if (last && !entry.folder && (st.st_mode & 0111)) return false;
        }
        if (entry.folder) return true;
        std::string parent = Join(entry, entry.parts.size() - 1);
        const std::string resolvedParent = RealPath(parent);
        if (!resolvedParent.empty() && !Inside(resolvedParent)) return false;
        const std::string folderOfFile = resolvedParent.empty() ? parent : resolvedParent;
        if (!programs.empty() && folderOfFile == programs && IsProgramName(entry.parts.back())) return false;
        return true;
    }

    bool MakeFolders(const Entry &entry, size_t count)
    {
        for (size_t i = 1; i <= count; ++i) {
            const std::string path = Join(entry, i);
            struct stat st {};
            if (lstat(path.c_str(), &st) == 0) {
                if (!S_ISDIR(st.st_mode)) return false;
                continue;
            }
            if (mkdir(path.c_str(), 0755) != 0) return false;
            made.push_back(path);
        }
        const std::string resolved = RealPath(Join(entry, count));
        return !resolved.empty() && Inside(resolved);
    }

    bool WriteFile(archive *in, const Entry &entry)
    {
        if (!MakeFolders(entry, entry.parts.size() - 1) || !Allowed(entry)) return false;
        const std::string target = Join(entry, entry.parts.size());
        const std::string partial = target + ".unzip-part";
        const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        made.push_back(partial);
        std::vector<char> buffer(64 * 1024);
        bool ok = true;
        for (;;) {
            const la_ssize_t got = archive_read_data(in, buffer.data(), buffer.size());
            if (got == 0) break;
            if (got < 0 || written + got > cap) {
                ok = false;
                break;
            }
            written += got;
            for (la_ssize_t off = 0; off < got;) {
                const ssize_t n = write(fd, buffer.data() + off, static_cast<size_t>(got - off));
                if (n <= 0) {
                    ok = false;
                    break;
                }
                off += n;
            }
            if (!ok) break;
        }
        ok = close(fd) == 0 && ok;
        if (!ok) return false;
        if (rename(partial.c_str(), target.c_str()) != 0) return false;
        made.back() = target;
        return true;
    }

    void Undo()
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            if (unlink(it->c_str()) != 0) rmdir(it->c_str());
        }
        made.clear();
    }
};

archive *OpenZip(const char *path)
{
    archive *in = archive_read_new();
    if (!in) return nullptr;
    archive_read_support_format_zip(in);
    if (archive_read_open_filename(in, path, 64 * 1024) != ARCHIVE_OK) {
        archive_read_free(in);
        return nullptr;
    }
    return in;
}

// Reads the next entry as a checked name; -1 at the end, 0 for a refused entry.
int NextEntry(archive *in, Entry &entry)
{
    archive_entry *header = nullptr;
    const int status = archive_read_next_header(in, &header);
    if (status == ARCHIVE_EOF) return -1;
    if (status != ARCHIVE_OK) return 0;
    if (archive_entry_hardlink(header) || archive_entry_symlink(header)) return 0;
    const mode_t type = archive_entry_filetype(header);
    if (type != AE_IFREG && type != AE_IFDIR) return 0;
    entry = Entry{};
    entry.folder = type == AE_IFDIR;
    return ParseName(archive_entry_pathname(header), entry) ? 1 : 0;
}

}  // namespace

extern "C" unsigned char UnZipFile(const char *archivePath, const char *folder, const char *)
{
    if (!archivePath || !*archivePath || !folder || !*folder) return 0;
    Unpacker unpacker;
    unpacker.root = RealPath(folder);
    if (unpacker.root.empty()) return 0;
    struct stat st {};
    if (stat(unpacker.root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    unpacker.programs = ProgramFolder();
    struct stat archiveStat {};
    if (stat(archivePath, &archiveStat) != 0 || !S_ISREG(archiveStat.st_mode)) return 0;
    const long long size = static_cast<long long>(archiveStat.st_size);
    unpacker.cap = size > kUnpackCap / kUnpackRatio ? kUnpackCap : std::max(kUnpackFloor, size * kUnpackRatio);

    // First pass: every header is checked before anything is written.
    archive *in = OpenZip(archivePath);
    if (!in) return 0;
    size_t count = 0;
    bool ok = true;
    for (;;) {
        Entry entry;
        const int next = NextEntry(in, entry);
        if (next < 0) break;
        if (next == 0 || ++count > kMaxEntries || !unpacker.Allowed(entry)) {
            ok = false;
            break;
        }
        archive_read_data_skip(in);
    }
    archive_read_free(in);
    if (!ok || count == 0) return 0;

    in = OpenZip(archivePath);
    if (!in) return 0;
    for (;;) {
        Entry entry;
        const int next = NextEntry(in, entry);
        if (next < 0) break;
        if (next == 0) {
            ok = false;
            break;
        }
        ok = entry.folder ? unpacker.MakeFolders(entry, entry.parts.size()) : unpacker.WriteFile(in, entry);
        if (!ok) break;
    }
    archive_read_free(in);
    if (!ok) {
        unpacker.Undo();
        return 0;
    }
    return 1;
}
