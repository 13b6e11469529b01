// A window program on Windows starts with no standard handles, unless its
// parent handed some over (a redirection or a pipe). Those are kept; the
// missing ones are taken from the parent's console, when there is one.
#include <windows.h>

#include <cstdio>

#include "platform/start_console.h"

namespace {

bool usable(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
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

}  // namespace

void useStartingConsole() {
    const bool in = usable(STD_INPUT_HANDLE);
    const bool out = usable(STD_OUTPUT_HANDLE);
    const bool err = usable(STD_ERROR_HANDLE);
    if (in && out && err) return;
    if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) return;  // started from the desktop
    if (!in) takeConsole(STD_INPUT_HANDLE, "CONIN$", "r", stdin);
    if (!out) takeConsole(STD_OUTPUT_HANDLE, "CONOUT$", "w", stdout);
    if (!err) takeConsole(STD_ERROR_HANDLE, "CONOUT$", "w", stderr);
}
