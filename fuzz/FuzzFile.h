// The readers take a path, as the client gives them: each input is written to one file of the
// fuzzer's own, in a folder of its own under the temporary directory, and read back from there.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Writes the input to Folder()/name (sub-folders made as needed) and returns the path.
inline std::string Write(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = Folder() + "/" + name;
    for (size_t slash = path.find('/', Folder().size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string dir = path.substr(0, slash);
        mkdir(dir.c_str(), 0700);
    }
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
