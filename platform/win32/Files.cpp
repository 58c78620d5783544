// Files as the game names them over POSIX: path mapping with case-insensitive components, the
// private-profile reader, moves, folders, the old-style file calls and global memory blocks.
#include "platform/win32/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

bool PathExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of folder whose name equals name ignoring ASCII case: the name itself when it is
// there, else the smallest such name when several differ only in case, so the choice does not
// depend on directory order. The entries are
// read straight into a buffer on the stack: a directory stream would allocate a 32 KB buffer of
// its own for every look-up, and the loaders look for many optional pictures that are not there.
bool FindCaseless(const std::string& folder, const std::string& name, std::string* found) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool any = false;
    alignas(struct dirent64) char buffer[8192];
    for (;;) {
        const ssize_t got = getdents64(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            // The kernel fills whole records; one that claims no length or runs past what was
            // read would loop or read beyond the buffer.
            if (entry->d_reclen == 0 || entry->d_reclen > got - at) {
                at = got;
                break;
            }
            at += entry->d_reclen;
            if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
            if (strcmp(entry->d_name, name.c_str()) == 0) {
                *found = name;
                close(fd);
                return true;
            }
            if (!any || strcmp(entry->d_name, found->c_str()) < 0) *found = entry->d_name;
            any = true;
        }
    }
    close(fd);
    return any;
}

// NativePath, told whether the path as written is already known not to be there (a read that
// just failed to open it), which spares looking at the whole once more.
std::string MapPath(const char* path, bool knownMissing) {
    if (!path || !*path) return std::string();
    // The path as written with "/" separators and without empty components.
    const bool absolute = path[0] == '/' || path[0] == '\\';
    std::string direct = absolute ? "/" : "";
    size_t length = strlen(path);
    const bool trailingSlash = length > 1 && (path[length - 1] == '/' || path[length - 1] == '\\');
    for (size_t pos = 0; pos < length;) {
        size_t end = pos;
        while (end < length && path[end] != '/' && path[end] != '\\') ++end;
        if (end > pos) {
            if (!direct.empty() && direct.back() != '/') direct += '/';
            direct.append(path + pos, end - pos);
        }
        pos = end + 1;
    }
    if (direct.empty() || direct == "/") return direct;
    auto finish = [&](std::string result) {
        if (trailingSlash && result.back() != '/') result += '/';
        return result;
    };

    // Mostly the path names what is there as it stands: one look at the whole (every folder on
    // the way is then there too) rather than one for each component.
    if (!knownMissing && PathExists(direct)) return finish(direct);

    // Else mostly only its last components are missing (an optional picture in a folder that
    // is there): the longest leading part that exists as written is found from the end, and
    // every folder above it is there as written too, so only what follows it is looked up.
    // Each leading part is looked at in place, cut by a terminating zero for the call.
    const size_t rootEnd = absolute ? 1 : 0;
    size_t keptEnd = direct.size();
    for (;;) {
        const size_t slash = direct.rfind('/', keptEnd - 1);
        if (slash == std::string::npos || slash < rootEnd) {
            keptEnd = rootEnd;
            break;
        }
        direct[slash] = '\0';
        struct stat st;
        const bool there = lstat(direct.c_str(), &st) == 0;
        direct[slash] = '/';
        keptEnd = slash;
        if (there) break;
    }

    std::string result = direct.substr(0, keptEnd);
    bool searching = true;  // once a folder is missing, nothing below it can be found
    // The first component after the leading part was looked at already, or did not open: the
    // listing of its folder alone tells whether it is there, as written or in another case.
    bool lookedAt = true;
    for (size_t pos = keptEnd; pos < direct.size();) {
        if (direct[pos] == '/') ++pos;
        size_t end = direct.find('/', pos);
        if (end == std::string::npos) end = direct.size();
        std::string part = direct.substr(pos, end - pos);
        pos = end;
        std::string folder = result.empty() ? "." : result;
        std::string joined = result.empty() || result.back() == '/' ? result + part : result + "/" + part;
        const bool there = !lookedAt && PathExists(joined);
        lookedAt = false;
        if (searching && part != "." && part != ".." && !there) {
            std::string found;
            if (FindCaseless(folder, part, &found)) {
                joined = result.empty() || result.back() == '/' ? result + found : result + "/" + found;
            } else {
                searching = false;
            }
        }
        result = joined;
    }
    return finish(result);
}

// fopen of a read mode ("r", "rb", "r+b" ...), the file opened first: a stream is made only for
// a file that opened (the loaders look for many optional pictures that are not there, and a
// failed fopen makes and frees a stream of its own every time).
FILE* OpenToRead(const char* path, const char* mode) {
    int flags = strchr(mode, '+') ? O_RDWR : O_RDONLY;
    if (strchr(mode, 'e')) flags |= O_CLOEXEC;
    const int fd = open(path, flags);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, mode);
    if (!file) close(fd);
    return file;
}

}  // namespace

std::string NativePath(const char* path) { return MapPath(path, false); }

FILE* FileOpen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    // A read names a file that is there or fails, and what opens as written is the exact match
    // the mapping would choose: one look up the path instead of two. A write could make a new
    // file beside a case variant, so it always goes through the mapping.
    if (mode[0] == 'r' && *path) {
        std::string direct(path);
        for (char& c : direct) {
            if (c == '\\') c = '/';
        }
        if (FILE* f = OpenToRead(direct.c_str(), mode)) return f;
        // The mapping of a path that did not open as written; when it names the same path
        // again, no case variant is there and a second open would fail as the first did.
        std::string native = MapPath(path, true);
        if (native.empty() || native == direct) return nullptr;
        return OpenToRead(native.c_str(), mode);
    }
    std::string native = NativePath(path);
    if (native.empty()) return nullptr;
    return fopen(native.c_str(), mode);
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
    std::vector<char> cwd(4096);
    while (!getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE || cwd.size() > (1u << 20)) return 0;
        cwd.resize(cwd.size() * 2);
    }
    size_t length = strlen(cwd.data());
    // Too small: the size needed, counting the NUL, and nothing copied.
    if (!buffer || bufferLength <= length) return static_cast<DWORD>(length + 1);
    memcpy(buffer, cwd.data(), length + 1);
    return static_cast<DWORD>(length);
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
    if (!path) return FALSE;
    std::string native = NativePath(path);
    if (native.empty()) return FALSE;
    return chdir(native.c_str()) == 0 ? TRUE : FALSE;
}

namespace {

bool CopyFileContents(const std::string& from, const std::string& to) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return false;
    }
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        close(in);
        return false;
    }
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    close(in);
    if (close(out) != 0) ok = false;
    if (!ok) unlink(to.c_str());
    return ok;
}

}  // namespace

BOOL MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags) {
    if (!existing || !newName) return FALSE;
    std::string from = NativePath(existing);
    std::string to = NativePath(newName);
    if (from.empty() || to.empty() || !PathExists(from)) return FALSE;
    const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
    int rc;
    if (replace) {
        rc = rename(from.c_str(), to.c_str());
    } else {
        // Refused atomically where the file system can; otherwise checked just before.
        rc = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            if (PathExists(to)) return FALSE;
            rc = rename(from.c_str(), to.c_str());
        }
    }
    if (rc == 0) return TRUE;
    if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED)) {
        if (!replace && PathExists(to)) return FALSE;
        if (!CopyFileContents(from, to)) return FALSE;
        return unlink(from.c_str()) == 0 ? TRUE : FALSE;
    }
    return FALSE;
}

BOOL CreateDirectoryA(LPCSTR path, LPVOID) {
    if (!path) return FALSE;
    std::string native = NativePath(path);
    if (native.empty()) return FALSE;
    return mkdir(native.c_str(), 0777) == 0 ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR path) {
    if (!path) return FALSE;
    std::string native = NativePath(path);
    if (native.empty() || IsDirectory(native)) return FALSE;
    return unlink(native.c_str()) == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributesA(LPCSTR path) {
    if (!path) return INVALID_FILE_ATTRIBUTES;
    std::string native = NativePath(path);
    struct stat st;
    if (native.empty() || stat(native.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
    return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

// ---- private-profile files ----

namespace {

// More than any settings file needs; a larger file is read only this far.
const size_t kMaxProfileBytes = 4u << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void Trim(const char*& begin, const char*& end) {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
}

bool SameName(const char* begin, const char* end, const char* name) {
    size_t length = static_cast<size_t>(end - begin);
    return strlen(name) == length && strncasecmp(begin, name, length) == 0;
}

// The file is read afresh for every look-up, as the calls promise, but straight into the text and
// through no stream buffer: a buffer allocated and a block copied for each of the start-up's two
// dozen look-ups cost more than finding the keys.
bool ReadProfile(const char* fileName, std::string* text) {
    FILE* f = FileOpen(fileName, "rb");
    if (!f) return false;
    setvbuf(f, nullptr, _IONBF, 0);
    // Room for the whole file and a byte more, so that its end is seen in one read; a file that
    // grows meanwhile is read on, never past the bound.
    size_t room = 4096;
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && st.st_size > 0) {
        room = static_cast<size_t>(st.st_size) < kMaxProfileBytes ? static_cast<size_t>(st.st_size) + 1
                                                                   : kMaxProfileBytes;
    }
    text->resize(room);
    size_t got = 0;
    for (;;) {
        const size_t n = fread(text->data() + got, 1, text->size() - got, f);
        got += n;
        if (n == 0 || got < text->size() || text->size() == kMaxProfileBytes) break;
        text->resize(std::min(text->size() * 2, kMaxProfileBytes));
    }
    fclose(f);
    text->resize(got);
    return true;
}

// Finds section/key in the text; the first key of that name in the first section holding it.
bool FindProfileValue(const std::string& text, const char* section, const char* key, std::string* value) {
    const char* p = text.data();
    const char* stop = p + text.size();
    bool inSection = false;
    while (p < stop) {
        const char* lineEnd = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(stop - p)));
        if (!lineEnd) lineEnd = stop;
        const char* begin = p;
        const char* end = lineEnd;
        p = lineEnd < stop ? lineEnd + 1 : stop;
        if (end > begin && end[-1] == '\r') --end;
        Trim(begin, end);
        if (begin == end || *begin == ';') continue;
        if (*begin == '[') {
            const char* close = static_cast<const char*>(memchr(begin, ']', static_cast<size_t>(end - begin)));
            if (!close) continue;
            const char* nameBegin = begin + 1;
            const char* nameEnd = close;
            Trim(nameBegin, nameEnd);
            inSection = SameName(nameBegin, nameEnd, section);
            continue;
        }
        if (!inSection) continue;
        const char* equals = static_cast<const char*>(memchr(begin, '=', static_cast<size_t>(end - begin)));
        if (!equals) continue;
        const char* keyBegin = begin;
        const char* keyEnd = equals;
        Trim(keyBegin, keyEnd);
        if (!SameName(keyBegin, keyEnd, key)) continue;
        const char* valueBegin = equals + 1;
        const char* valueEnd = end;
        Trim(valueBegin, valueEnd);
        value->assign(valueBegin, valueEnd);
        return true;
    }
    return false;
}

DWORD CopyBounded(const std::string& text, LPSTR out, DWORD size) {
    if (!out || size == 0) return 0;
    size_t n = strnlen(text.c_str(), text.size());  // a NUL in the file ends the value
    if (n > size - 1) n = size - 1;
    memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<DWORD>(n);
}

}  // namespace

// Without a section or a key the default is given (listing names is not offered).
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR out, DWORD size,
                               LPCSTR fileName) {
    std::string value = defaultText ? defaultText : "";
    std::string text;
    std::string found;
    if (section && key && fileName && ReadProfile(fileName, &text) &&
        FindProfileValue(text, section, key, &found)) {
        value = found;
    }
    return CopyBounded(value, out, size);
}

// A decimal number with an optional sign; reading stops at the first other character. A missing
// or empty value gives the default; a number beyond 32 bits is held at the nearest limit.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    char buf[64];
    DWORD length = GetPrivateProfileStringA(section, key, "", buf, sizeof buf, fileName);
    if (length == 0) return static_cast<UINT>(defaultValue);
    const char* p = buf;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        if (value > 0x80000000LL) value = 0x80000000LL;
    }
    if (negative) value = -value;
    if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
    return static_cast<UINT>(static_cast<INT>(value));
}

// ---- old-style file calls ----

HFILE _lopen(LPCSTR path, int mode) {
    if (!path) return HFILE_ERROR;
    std::string native = NativePath(path);
    if (native.empty()) return HFILE_ERROR;
    int flags;
    switch (mode & 3) {
        case OF_WRITE: flags = O_WRONLY; break;
        case OF_READWRITE: flags = O_RDWR; break;
        default: flags = O_RDONLY; break;
    }
    int fd = open(native.c_str(), flags | O_CLOEXEC);
    return fd < 0 ? HFILE_ERROR : fd;
}

UINT _lread(HFILE file, LPVOID buffer, UINT bytes) {
    if (file < 0 || (!buffer && bytes)) return static_cast<UINT>(HFILE_ERROR);
    UINT done = 0;
    while (done < bytes) {
        ssize_t n = read(file, static_cast<char*>(buffer) + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return static_cast<UINT>(HFILE_ERROR);
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

UINT _lwrite(HFILE file, LPCSTR buffer, UINT bytes) {
    if (file < 0 || (!buffer && bytes)) return static_cast<UINT>(HFILE_ERROR);
    UINT done = 0;
    while (done < bytes) {
        ssize_t n = write(file, buffer + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return static_cast<UINT>(HFILE_ERROR);
        done += static_cast<UINT>(n);
    }
    return done;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    int whence;
    switch (origin) {
        case 0: whence = SEEK_SET; break;
        case 1: whence = SEEK_CUR; break;
        case 2: whence = SEEK_END; break;
        default: return HFILE_ERROR;
    }
    if (file < 0) return HFILE_ERROR;
    off_t pos = lseek(file, offset, whence);
    if (pos < 0 || pos > 0x7FFFFFFF) return HFILE_ERROR;
    return static_cast<LONG>(pos);
}

HFILE _lclose(HFILE file) {
    if (file < 0) return HFILE_ERROR;
    return close(file) == 0 ? 0 : HFILE_ERROR;
}

// ---- global memory blocks ----

namespace {

struct GlobalBlock {
    bool movable = false;
    void* data = nullptr;  // for a fixed block, the handle itself
    SIZE_T size = 0;
    int locks = 0;
};

std::mutex g_globalMutex;
// Every live handle, so that a freed or foreign handle is refused instead of followed.
auto& g_globalBlocks = *new std::unordered_map<HGLOBAL, GlobalBlock>();

void* AllocateBytes(SIZE_T bytes, bool zero) {
    SIZE_T real = bytes ? bytes : 1;
    return zero ? calloc(1, real) : malloc(real);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    const bool zero = (flags & GMEM_ZEROINIT) != 0;
    GlobalBlock block;
    block.movable = (flags & GMEM_MOVEABLE) != 0;
    block.size = bytes;
    block.data = AllocateBytes(bytes, zero);
    if (!block.data) return nullptr;
    HGLOBAL handle = block.data;
    if (block.movable) {
        // A movable block's handle is a separate token; only GlobalLock gives the pointer.
        handle = malloc(1);
        if (!handle) {
            free(block.data);
            return nullptr;
        }
    }
    std::lock_guard<std::mutex> lock(g_globalMutex);
    g_globalBlocks[handle] = block;
    return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags) {
    std::lock_guard<std::mutex> lock(g_globalMutex);
    auto it = g_globalBlocks.find(memory);
    if (it == g_globalBlocks.end()) return nullptr;
    GlobalBlock& block = it->second;
    const bool zero = (flags & GMEM_ZEROINIT) != 0;
    // A locked block keeps its address; it may shrink in place but not move.
    if (block.movable && block.locks > 0 && bytes > block.size && !(flags & GMEM_MOVEABLE)) {
        return nullptr;
    }
    if (block.movable && block.locks > 0 && bytes <= block.size) {
        block.size = bytes;
        return memory;
    }
    void* data = realloc(block.data, bytes ? bytes : 1);
    if (!data) return nullptr;
    if (zero && bytes > block.size) memset(static_cast<char*>(data) + block.size, 0, bytes - block.size);
    if (block.movable) {
        block.data = data;
        block.size = bytes;
        return memory;
    }
    GlobalBlock moved = block;
    moved.data = data;
    moved.size = bytes;
    g_globalBlocks.erase(it);
    g_globalBlocks[data] = moved;
    return data;
}

SIZE_T GlobalSize(HGLOBAL memory) {
    std::lock_guard<std::mutex> lock(g_globalMutex);
    auto it = g_globalBlocks.find(memory);
    return it == g_globalBlocks.end() ? 0 : it->second.size;
}

LPVOID GlobalLock(HGLOBAL memory) {
    std::lock_guard<std::mutex> lock(g_globalMutex);
    auto it = g_globalBlocks.find(memory);
    if (it == g_globalBlocks.end()) return nullptr;
    if (it->second.movable) ++it->second.locks;
    return it->second.data;
}

// Nonzero while the block stays locked.
BOOL GlobalUnlock(HGLOBAL memory) {
    std::lock_guard<std::mutex> lock(g_globalMutex);
    auto it = g_globalBlocks.find(memory);
    if (it == g_globalBlocks.end() || !it->second.movable || it->second.locks == 0) return FALSE;
    return --it->second.locks > 0 ? TRUE : FALSE;
}

// Null when freed; the handle back when it was not a live block.
HGLOBAL GlobalFree(HGLOBAL memory) {
    if (!memory) return nullptr;
    std::lock_guard<std::mutex> lock(g_globalMutex);
    auto it = g_globalBlocks.find(memory);
    if (it == g_globalBlocks.end()) return memory;
    free(it->second.data);
    if (it->second.movable) free(memory);
    g_globalBlocks.erase(it);
    return nullptr;
}
