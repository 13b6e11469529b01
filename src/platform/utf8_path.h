// utf8_path.h - file names as UTF-8 text, the same on every system.
// Every name the programs hold (arguments, environment values, folders they
// find or make) is UTF-8 in a std::string. A std::filesystem::path made from
// a std::string takes it in the C library's locale, which on Windows is not
// UTF-8: "Jörg" would become "JÃ¶rg". So names become paths only here, and
// paths text only here. Header only and the standard library only, so that
// the archive reader can use it too; on Windows it calls the C runtime's
// wide fopen and getenv.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// The path a UTF-8 name stands for. On Windows a name that is not UTF-8 (a
// byte string from an old archive, say) has each byte taken as the letter of
// that number (Latin-1), rather than an exception.
inline std::filesystem::path pathFromUtf8(const std::string& name) {
#ifdef _WIN32
    try {
        return std::filesystem::u8path(name);
    } catch (const std::exception&) {
        std::wstring letters;
        for (const char c : name) letters += static_cast<wchar_t>(static_cast<unsigned char>(c));
        return std::filesystem::path(letters);
    }
#else
    return std::filesystem::u8path(name);  // the bytes as they are
#endif
}

// `path` as UTF-8 text, to print or to keep as a name. On Windows a name that
// is not valid UTF-16 (an unpaired surrogate) has its non-ASCII letters as '?'.
inline std::string utf8FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    try {
        return path.u8string();
    } catch (const std::exception&) {
        std::string text;
        for (const wchar_t c : path.native()) text += c < 0x80 ? static_cast<char>(c) : '?';
        return text;
    }
#else
    return path.u8string();
#endif
}

// The file called `name` (UTF-8) opened as std::fopen opens it.
inline std::FILE* openUtf8File(const std::string& name, const char* mode) {
#ifdef _WIN32
    return _wfopen(pathFromUtf8(name).c_str(), pathFromUtf8(mode).c_str());
#else
    return std::fopen(name.c_str(), mode);
#endif
}

// Removes the file called `name` (UTF-8), if it is there; false if it stays.
inline bool removeUtf8File(const std::string& name) {
    std::error_code ec;
    std::filesystem::remove(pathFromUtf8(name), ec);
    return !ec;
}

// The environment variable `name` as UTF-8; empty when it is not set.
inline std::string environmentUtf8(const char* name) {
#ifdef _WIN32
    const wchar_t* value = _wgetenv(pathFromUtf8(name).c_str());
    return value != nullptr ? utf8FromPath(std::filesystem::path(value)) : "";
#else
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
#endif
}
