// The wide command line, split as the C runtime splits it, in UTF-8.
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/utf8_arguments.h"
#include "platform/utf8_path.h"

void useUtf8Arguments(int& argc, char**& argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return;  // keep the C runtime's
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    arguments.clear();
    for (int i = 0; i < count; ++i)
        arguments.push_back(utf8FromPath(std::filesystem::path(wide[i])));
    LocalFree(wide);
    pointers.clear();
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
}
