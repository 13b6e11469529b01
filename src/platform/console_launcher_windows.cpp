// vornitch.com: what a Command Prompt runs when "vornitch" is typed (cmd.exe
// takes .com before .exe). It is a console program, so the prompt waits for
// it, leaves the keys to it and takes its status as %errorlevel%; it runs
// vornitch.exe beside it, a window program, with the same arguments and this
// console as its standard handles, which vornitch.exe joins
// (useStartingConsole), and ends with its status.
#include <windows.h>

#include <string>

#include "platform/start_console.h"

namespace {

// The command line after the program's own name, as the system split it
// off: a quoted name runs to the next quote, any other to the first blank.
const wchar_t* argumentsOf(const wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"') ++line;
        if (*line == L'"') ++line;
    } else {
        while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

std::wstring ownPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return L"";
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        if (path.size() >= 32768) return L"";
        path.resize(path.size() * 2);
    }
}

void say(const std::wstring& text) {
    DWORD written = 0;
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (WriteConsoleW(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) == 0) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                            nullptr, nullptr);
        WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
}

}  // namespace

int main() {
    // Double-clicked, the console is this program's own: it stays open on
    // the credits and the capture command until a key.
    holdOwnConsoleAtExit();
    std::wstring program = ownPath();
    const std::wstring::size_type dot = program.find_last_of(L".\\/");
    if (program.empty() || dot == std::wstring::npos || program[dot] != L'.') {
        say(L"vornitch: cannot tell where vornitch.exe is\n");
        return 1;
    }
    program.replace(dot, std::wstring::npos, L".exe");
    std::wstring commandLine = L"\"" + program + L"\" " + argumentsOf(GetCommandLineW());

    // Ctrl+C goes to every program in the console: vornitch.exe ends the
    // presentation on it, and this one waits for that.
    SetConsoleCtrlHandler(nullptr, TRUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       nullptr, &startup, &info) == 0) {
        say(L"vornitch: cannot start " + program + L"\n");
        return 1;
    }
    CloseHandle(info.hThread);
    DWORD status = 1;
    WaitForSingleObject(info.hProcess, INFINITE);
    GetExitCodeProcess(info.hProcess, &status);
    CloseHandle(info.hProcess);
    return static_cast<int>(status);
}
