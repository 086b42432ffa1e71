#include "readzip.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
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

// Beside each file while it is written, and beside a file it replaces until
// the whole archive is in.
constexpr char kPartSuffix[] = ".unzip-part";
constexpr char kAsideSuffix[] = ".unzip-aside";

// The programs of the suite, which no archive may bring anywhere: the
// installed programs' user folder is a program folder as well.
const char *const kPrograms[] = {"tavdesk", "tavforge", "Update", "finishlab", "curtain", "tavdemo"};
// Qt reads these beside a program and takes its plugin and program folders from them.
const char *const kQtConfigurations[] = {"qt.conf", "qt6.conf"};

std::string RealPath(const std::string &path)
{
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer)) return {};
    return buffer;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool EndsWith(const std::string &text, const char *tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// A name the programs or the system's loader would run or read as code:
// a shared object (what dlopen and Qt's plugin search take, in any case), a
// program of the suite, Qt's configuration. The temporary names of this
// library are refused too, so no entry can stand in for one of them.
bool IsRefusedName(const std::string &name)
{
    const std::string lower = Lower(name);
    if (EndsWith(lower, ".so") || lower.find(".so.") != std::string::npos) return true;
    for (const char *program : kPrograms)
        if (name == program) return true;
    for (const char *configuration : kQtConfigurations)
        if (lower == configuration) return true;
    return EndsWith(lower, kPartSuffix) || EndsWith(lower, kAsideSuffix);
}

// The first bytes of a program: an ELF file (program or shared object) or a script.
bool BeginsAsProgram(const char *bytes, size_t size)
{
    return (size >= 4 && std::memcmp(bytes, "\x7f" "ELF", 4) == 0) || (size >= 2 && std::memcmp(bytes, "#!", 2) == 0);
}

struct Entry {
    std::vector<std::string> parts;  // path components
    bool folder = false;

    std::string Name() const
    {
        std::string name;
        for (const std::string &part : parts) name += (name.empty() ? "" : "/") + part;
        return name;
    }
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
    if (entry.parts.empty()) return false;
    for (const std::string &part : entry.parts)
        if (IsRefusedName(part)) return false;
    return true;
}

// Removes a file or link left under one of this library's temporary names;
// false when something else stands there.
bool ClearTemporaryName(const std::string &path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return false;
    return unlink(path.c_str()) == 0;
}

struct Unpacker {
    // A file this call put in place, and where the file it replaced waits.
    struct Placed {
        std::string target;
        std::string aside;  // empty when the name was free
    };

    std::string root;  // the destination, resolved
    std::vector<std::string> folders;  // folders this call made
    std::vector<Placed> placed;
    std::string partial;  // the file being written, until it is in place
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
    // links), the last one a plain file that is no program, or missing.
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
        const std::string resolvedParent = RealPath(Join(entry, entry.parts.size() - 1));
        return resolvedParent.empty() || Inside(resolvedParent);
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
            folders.push_back(path);
        }
        const std::string resolved = RealPath(Join(entry, count));
        return !resolved.empty() && Inside(resolved);
    }

    bool WriteFile(archive *in, const Entry &entry)
    {
        if (!MakeFolders(entry, entry.parts.size() - 1) || !Allowed(entry)) return false;
        const std::string target = Join(entry, entry.parts.size());
        const std::string part = target + kPartSuffix;
        if (!ClearTemporaryName(part)) return false;
        std::vector<char> buffer(64 * 1024);
        const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        partial = part;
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
        // The file it replaces waits aside until the whole archive is in.
        struct stat st {};
        if (lstat(target.c_str(), &st) == 0) {
            const std::string aside = target + kAsideSuffix;
            if (!ClearTemporaryName(aside) || rename(target.c_str(), aside.c_str()) != 0) return false;
            placed.push_back({target, aside});
        } else {
            placed.push_back({target, {}});
        }
        if (rename(partial.c_str(), target.c_str()) != 0) return false;
        partial.clear();
        return true;
    }

    // The whole archive is in: the replaced files go.
    void Commit()
    {
        for (const Placed &file : placed)
            if (!file.aside.empty()) unlink(file.aside.c_str());
        placed.clear();
        folders.clear();
    }

    // Puts the folder back as it was: replaced files return, new ones go.
    void Undo()
    {
        if (!partial.empty()) unlink(partial.c_str());
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            if (it->aside.empty())
                unlink(it->target.c_str());
            else
                rename(it->aside.c_str(), it->target.c_str());
        }
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) rmdir(it->c_str());
        placed.clear();
        folders.clear();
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

// False when the entry's data begins as a program does.
bool PlainData(archive *in)
{
    char head[4];
    size_t have = 0;
    while (have < sizeof head) {
        const la_ssize_t got = archive_read_data(in, head + have, sizeof head - have);
        if (got < 0) return false;
        if (got == 0) break;
        have += static_cast<size_t>(got);
    }
    return !BeginsAsProgram(head, have);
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
    struct stat archiveStat {};
    if (stat(archivePath, &archiveStat) != 0 || !S_ISREG(archiveStat.st_mode)) return 0;
    const long long size = static_cast<long long>(archiveStat.st_size);
    unpacker.cap = size > kUnpackCap / kUnpackRatio ? kUnpackCap : std::max(kUnpackFloor, size * kUnpackRatio);

    // First pass: every header, and the first bytes of every file, are
    // checked before anything is written.
    archive *in = OpenZip(archivePath);
    if (!in) return 0;
    size_t count = 0;
    bool ok = true;
    try {
        std::set<std::string> files;
        for (;;) {
            Entry entry;
            const int next = NextEntry(in, entry);
            if (next < 0) break;
            if (next == 0 || ++count > kMaxEntries || !unpacker.Allowed(entry) ||
                (!entry.folder && (!files.insert(entry.Name()).second || !PlainData(in)))) {
                ok = false;
                break;
            }
        }
    } catch (...) {
        archive_read_free(in);
        throw;
    }
    archive_read_free(in);
    if (!ok || count == 0) return 0;

    in = OpenZip(archivePath);
    if (!in) return 0;
    try {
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
    } catch (...) {
        // Memory running out part-way leaves the folder as it was too; the
        // caller hears of it as the exception.
        archive_read_free(in);
        unpacker.Undo();
        throw;
    }
    archive_read_free(in);
    if (!ok) {
        unpacker.Undo();
        return 0;
    }
    unpacker.Commit();
    return 1;
}
