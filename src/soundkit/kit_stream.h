// kit_stream.h - the streams the module loader reads from.
//
// Usage:
//     ModuleFile file;
//     if (file.open("rirare.xm") == 0) { loadModule(module, file); file.close(); }
//     MemoryStream bytes(std::move(songBytes));
//     loadModule(module, bytes);
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// A readable byte source of known length.
class KitStream {
   public:
    virtual ~KitStream() = default;
    // Reads up to `count` bytes; returns how many were read.
    virtual std::size_t read(void* into, std::size_t count) = 0;
    // The total length in bytes, or -1 when it cannot be told.
    virtual std::int64_t length() = 0;
};

// A file of the operating system.
class ModuleFile : public KitStream {
   public:
    ModuleFile() = default;
    ModuleFile(const ModuleFile&) = delete;
    ModuleFile& operator=(const ModuleFile&) = delete;
    ~ModuleFile() override { close(); }

    // Opens an existing file for reading only, as raw bytes, without
    // creating it (closing any file open before). 0: open. kKitCannotOpen:
    // missing or not readable (kit_error.h).
    int open(const char* fileName);
    // Closes the file; harmless when none is open.
    void close();

    std::size_t read(void* into, std::size_t count) override;
    std::int64_t length() override;

   private:
    std::FILE* file_ = nullptr;
};

// Bytes held in memory (tests and fuzzing).
class MemoryStream : public KitStream {
   public:
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(void* into, std::size_t count) override;
    std::int64_t length() override { return static_cast<std::int64_t>(bytes_.size()); }

   private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};
