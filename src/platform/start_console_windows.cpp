// A window program on Windows starts with no standard handles, unless its
// parent handed some over (a redirection, a pipe, or the console of
// vornitch.com). Those are kept; the missing ones are taken from the
// parent's console, when there is one.
#include <conio.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/start_console.h"
#include "platform/utf8_path.h"

namespace {

// Started from the desktop: no console and no standard error to write to.
bool unseenStandardError = false;

bool usable(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

bool isConsole(DWORD which) {
    DWORD mode = 0;
    return usable(which) && GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// Opens the console's input or output, makes it the standard handle `which`
// and reopens `stream` on it.
void takeConsole(DWORD which, const char* device, const char* mode, std::FILE* stream) {
    const HANDLE handle =
        CreateFileA(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    SetStdHandle(which, handle);
    if (std::freopen(device, mode, stream) != nullptr) std::setvbuf(stream, nullptr, _IONBF, 0);
}

std::wstring wideFromUtf8(const std::string& text) {
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

void waitForKey() {
    std::fputs("\nPress a key to close this window.", stderr);
    std::fflush(stderr);
    _getch();
}

}  // namespace

void useStartingConsole() {
    const bool in = usable(STD_INPUT_HANDLE);
    const bool out = usable(STD_OUTPUT_HANDLE);
    const bool err = usable(STD_ERROR_HANDLE);
    // Handed a console's handles (by vornitch.com), the program joins that
    // console, so that its keys and Ctrl+C reach it.
    const bool handedConsole =
        isConsole(STD_INPUT_HANDLE) || isConsole(STD_OUTPUT_HANDLE) || isConsole(STD_ERROR_HANDLE);
    if (in && out && err && !handedConsole) return;
    if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) {  // started from the desktop
        unseenStandardError = !err;
        return;
    }
    if (!in) takeConsole(STD_INPUT_HANDLE, "CONIN$", "r", stdin);
    if (!out) takeConsole(STD_OUTPUT_HANDLE, "CONOUT$", "w", stdout);
    if (!err) takeConsole(STD_ERROR_HANDLE, "CONOUT$", "w", stderr);
}

namespace {

// Shows `text` where a program started without a console is seen: a message
// box, or the file VORNITCH_ERROR_BOX_FILE names.
void showInBox(const std::string& text, UINT icon) {
    if (const std::string record = environmentUtf8("VORNITCH_ERROR_BOX_FILE"); !record.empty()) {
        if (std::FILE* f = openUtf8File(record, "ab")) {
            std::fprintf(f, "%s\n", text.c_str());
            std::fclose(f);
        }
        return;
    }
    MessageBoxW(nullptr, wideFromUtf8(text).c_str(), L"Vornitch", MB_OK | icon | MB_SETFOREGROUND);
}

}  // namespace

void reportFatalError(const std::string& line) {
    writeText(stderr, line + "\n");
    if (unseenStandardError) showInBox(line, MB_ICONERROR);
}

void showUnseenProblems(const std::function<std::vector<std::string>()>& gather) {
    if (!unseenStandardError) return;
    std::string text;
    for (const std::string& line : gather()) text += (text.empty() ? "" : "\n") + line;
    if (!text.empty()) showInBox(text, MB_ICONWARNING);
}

bool holdOwnConsoleAtExit() {
    // Only this process in its console: Windows opened it for this program.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1 || !isConsole(STD_INPUT_HANDLE)) return false;
    std::atexit(waitForKey);
    return true;
}

std::string ownConsoleHint(const std::string& program) {
    return "\n" + program +
           " is a program for a Command Prompt: open one in its folder (type cmd\n"
           "in the address bar of Explorer's window and press Enter), then type\n" +
           program + " --help\n";
}
