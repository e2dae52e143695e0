#include "fuzz/fuzz_support.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"

namespace korv_fuzz {

void put_le(Bytes& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void put_le_at(Bytes& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void put_name(Bytes& out, const std::string& name) {
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    if ((name.size() + 1) % 2 != 0) {
        out.push_back(0);
    }
}

namespace {

Bytes deflated(const Bytes& content) {
    uLongf length = compressBound(static_cast<uLong>(content.size()));
    Bytes out(length);
    if (compress2(out.data(), &length, content.data(), static_cast<uLong>(content.size()), 9) !=
        Z_OK) {
        std::abort();
    }
    out.resize(length);
    return out;
}

}  // namespace

const std::string& program_folder() {
    static const std::string folder = [] {
        char pattern[] = "/dev/shm/korv_fuzz_XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string path = made != nullptr ? made : "/tmp";
        plat::test::set_module_path(u"\\game\\Korvanes", path.c_str());
        return path;
    }();
    return folder;
}

void write_program_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen((program_folder() + "/" + name).c_str(), "wb");
    check(file != nullptr, "the program folder takes files");
    if (size > 0) {
        check(std::fwrite(data, 1, size, file) == size, "a program file is written whole");
    }
    std::fclose(file);
}

Bytes read_program_file(const std::string& name) {
    std::ifstream in(program_folder() + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

Bytes small_archive(const std::vector<ArchiveFile>& files) {
    Bytes out = {'G', 'D', 'v', 'f'};
    put_le(out, 1, 4);
    put_le(out, 0, 4);  // the directory's end, known once it is written
    put_le(out, files.size(), 2);
    put_name(out, "/");
    std::vector<std::size_t> fields;
    std::vector<Bytes> stored;
    for (const ArchiveFile& file : files) {
        put_le(out, 0xFFFF, 2);
        put_name(out, file.name);
        fields.push_back(out.size());
        stored.push_back(file.packed ? deflated(file.content) : file.content);
        put_le(out, file.content.size(), 4);
        put_le(out, file.packed ? stored.back().size() : 0, 4);
        put_le(out, 0, 4);
    }
    put_le_at(out, 8, static_cast<std::uint32_t>(out.size()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        put_le_at(out, fields[i] + 8, static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), stored[i].begin(), stored[i].end());
    }
    return out;
}

}  // namespace korv_fuzz
