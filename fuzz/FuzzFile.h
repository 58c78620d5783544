// The readers take a path, as the client gives them: each input is written to one file of the
// fuzzer's own, in a folder of its own under the temporary directory, and read back from there.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

namespace fuzzfile {

// The folder, made once a process (forked workers each make their own).
inline const std::string& Folder() {
    static const std::string folder = [] {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bm_fuzz_XXXXXX";
        if (!mkdtemp(pattern.data())) abort();
        return pattern;
    }();
    return folder;
}

// The folders between Folder() and the file at path, made where missing.
inline void MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', Folder().size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}

// Writes the input to Folder()/name (sub-folders made as needed) and returns the path.
inline std::string Write(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = Folder() + "/" + name;
    MakeFolders(path);
    // Written with the descriptor calls: a stream would allocate (and the sanitizer fill) a
    // buffer of its own for every input only to copy the bytes once more.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) abort();
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) abort();
        done += static_cast<size_t>(n);
    }
    if (close(fd) != 0) abort();
    return path;
}

// The files a harness puts in its folder for each input, kept from one input to the next. Most
// inputs write some of the same files with the same bytes (a picture beside the file under
// test): such a file is left as it is, one whose bytes changed is written over in place, and
// one the input does not have is removed. Each input thus finds exactly its own files, as if
// they had been made afresh, at a fraction of making and deleting every one. The readers only
// read these files: what is on disk is what was last written here.
//
// A name once used keeps its record (and its buffer) after its file is removed: an input that
// allocates what it does not free is run once more by libFuzzer to look for a leak.
class KeptFiles {
public:
    KeptFiles() = default;
    KeptFiles(const KeptFiles&) = delete;
    KeptFiles& operator=(const KeptFiles&) = delete;

    // Makes the record of a name the harness will use, before the first input: made by the
    // input that first names it, it would be one of those allocations.
    void Know(const std::string& name) {
        if (Find(name)) return;
        m_files.push_back(File{name, Folder() + "/" + name, {}, -1, false, false});
        m_files.back().bytes.reserve(kFirstBytes);
    }

    // Starts an input: none of its files is named yet.
    void Begin() {
        for (File& file : m_files) file.wanted = false;
    }

    // Names a file of the input under Folder() (sub-folders made as needed), with its bytes;
    // returns its path.
    const std::string& Put(const std::string& name, const uint8_t* data, size_t size) {
        Know(name);
        File* file = Find(name);
        file->wanted = true;
        if (file->fd >= 0 && file->bytes.size() == size && (size == 0 || memcmp(file->bytes.data(), data, size) == 0))
            return file->path;
        if (file->fd < 0) {
            // The folders stay once made.
            if (!file->foldersMade) MakeFolders(file->path);
            file->foldersMade = true;
            file->fd = open(file->path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (file->fd < 0) abort();
        }
        for (size_t done = 0; done < size;) {
            const ssize_t n = pwrite(file->fd, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) abort();
            done += static_cast<size_t>(n);
        }
        if (ftruncate(file->fd, static_cast<off_t>(size)) != 0) abort();
        // Grown by doubling: inputs come sorted by size, and each growth by what one needs
        // would be an allocation left over (see above).
        if (size > file->bytes.capacity()) file->bytes.reserve(std::max(size, 2 * file->bytes.capacity()));
        file->bytes.assign(data, data + size);
        return file->path;
    }

    // Ends the naming: the files of earlier inputs that this one does not have are removed.
    void Settle() {
        for (File& file : m_files) {
            if (file.wanted || file.fd < 0) continue;
            if (close(file.fd) != 0 || unlink(file.path.c_str()) != 0) abort();
            file.fd = -1;
        }
    }

private:
    // Room enough for most files (the widest sprite set is 77 KB).
    static constexpr size_t kFirstBytes = 128 * 1024;

    struct File {
        std::string name;
        std::string path;
        std::vector<uint8_t> bytes;  // what the file holds while it is there
        int fd;                      // open for writing while the file is there, else -1
        bool wanted;
        bool foldersMade;
    };

    File* Find(const std::string& name) {
        for (File& file : m_files) {
            if (file.name == name) return &file;
        }
        return nullptr;
    }

    std::vector<File> m_files;
};

// Appends bytes deflated into one zlib stream to out. The stream is made with a small hash
// memory: zlib's default takes a 256 KB buffer, which the sanitizers' allocator maps afresh and
// poisons for every input, and that cost more than most readers' work. The stream's state is
// made once a process and reset for each input (the same stream as a fresh one gives): its
// window and tables, allocated and freed for every input, cost more than deflating a small one.
inline void AppendDeflated(const uint8_t* bytes, size_t size, std::vector<uint8_t>* out) {
    static z_stream* const stream = [] {
        auto* made = new z_stream();  // lives as long as the process
        if (deflateInit2(made, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 4, Z_DEFAULT_STRATEGY) != Z_OK) abort();
        return made;
    }();
    if (deflateReset(stream) != Z_OK) abort();
    const size_t at = out->size();
    out->resize(at + deflateBound(stream, static_cast<uLong>(size)));
    stream->next_in = const_cast<Bytef*>(bytes);
    stream->avail_in = static_cast<uInt>(size);
    stream->next_out = out->data() + at;
    stream->avail_out = static_cast<uInt>(out->size() - at);
    if (deflate(stream, Z_FINISH) != Z_STREAM_END) abort();
    out->resize(at + stream->total_out);
}

// The first byte of an input chooses how the rest becomes the file: odd, the bytes from `keep` on
// are deflated (as the game's tools store them) and the first `keep` written as they are; even,
// the rest is the file itself. Mutations of a deflated stream seldom inflate, so without the
// first form the fuzzer would hardly reach what follows the inflating.
inline std::vector<uint8_t> Unpack(const uint8_t* data, size_t size, size_t keep) {
    if (size == 0) return {};
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    if (!(data[0] & 1)) return std::vector<uint8_t>(rest, rest + restSize);
    if (keep > restSize) keep = restSize;
    std::vector<uint8_t> file(rest, rest + keep);
    AppendDeflated(rest + keep, restSize - keep, &file);
    return file;
}

}  // namespace fuzzfile
