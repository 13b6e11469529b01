// partial_file.h - writing a file under a temporary name beside it and
// renaming it into place once it is complete, so that an interrupted or
// failed write never leaves a half-written file under the real name.
//
// Usage:
//     const std::string partial = partialName("out/frame.png");
//     ...write and close `partial`...
//     if (!commitPartial("out/frame.png", error)) fail(error);
// or, on failure, discardPartial("out/frame.png").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// `path` with ".partial" added: the same folder, so the rename is atomic.
std::string partialName(const std::string& path);
// Renames the complete partial file to `path`; false with `error` set.
bool commitPartial(const std::string& path, std::string& error);
// Removes the partial file of `path`, if any.
void discardPartial(const std::string& path);

// Writes `bytes` to `path` whole: under the partial name, then renamed. False
// with `error` ("cannot write PATH: reason") and nothing left behind.
bool writeWholeFile(const std::string& path, const std::uint8_t* bytes, std::size_t count,
                    std::string& error);
