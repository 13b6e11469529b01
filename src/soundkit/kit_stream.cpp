/*
 * Feeds the module loader from a file or from memory; a read that returns 0 bytes ends its loop.
 */
#include "soundkit/kit_stream.h"

#include <cstring>
#include <utility>

#include "platform/file_bytes.h"
#include "soundkit/kit_error.h"

int ModuleFile::open(const char* fileName) {
    close();
    // Never a FIFO or a device: one would block here, or never end.
    FileRefusal refusal = FileRefusal::None;
    if (fileName != nullptr) file_ = openRegularFile(fileName, refusal);
    return file_ != nullptr ? kKitOk : kKitCannotOpen;
}

void ModuleFile::close() {
    if (file_ != nullptr) std::fclose(file_);
    // Cleared so that the destructor's close() does not close the same file twice.
    file_ = nullptr;
}

std::size_t ModuleFile::read(void* into, std::size_t count) {
    return file_ == nullptr ? 0 : std::fread(into, 1, count, file_);
}

std::int64_t ModuleFile::length() {
    if (file_ == nullptr) return -1;
    const long here = std::ftell(file_);
    if (here < 0 || std::fseek(file_, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file_);
    // Back to where reading stood, so the next read skips nothing.
    std::fseek(file_, here, SEEK_SET);
    return end;
}

std::size_t MemoryStream::read(void* into, std::size_t count) {
    // position_ never passes the size, so this cannot wrap: at 8 of 10 bytes, a request for 5
    // gives 2.
    const std::size_t left = bytes_.size() - position_;
    const std::size_t n = count < left ? count : left;
    if (n > 0) std::memcpy(into, bytes_.data() + position_, n);
    position_ += n;
    return n;
}
