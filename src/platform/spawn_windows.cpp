// Running another program on Windows: CreateProcess with a command line
// quoted so that the program's C library splits it back into exactly `args`.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/spawn.h"
#include "platform/utf8_path.h"
#include "platform/windows_command_line.h"

namespace {

// The process handles of the programs started and not yet waited for, by id.
std::map<int, HANDLE>& running() {
    static std::map<int, HANDLE> handles;
    return handles;
}

bool isFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(pathFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The file that runs as `program`: PROGRAM.exe (or PROGRAM as named) beside
// our own executable, else in a folder on PATH; empty when there is none.
// Searched here rather than by CreateProcess, whose search takes the current
// folder before PATH.
std::string programFile(const std::string& program) {
    std::vector<std::string> dirs;
    const std::string own = executableFolder();
    if (!own.empty()) dirs.push_back(own);
    if (const std::string path = environmentUtf8("PATH"); !path.empty()) {
        std::stringstream list(path);
        std::string dir;
        while (std::getline(list, dir, ';'))
            if (!dir.empty()) dirs.push_back(dir);
    }
    for (const std::string& dir : dirs)
        for (const std::string& name : {program + ".exe", program}) {
            const std::string candidate = dir + "\\" + name;
            if (isFile(candidate)) return candidate;
        }
    return "";
}

}  // namespace

bool programFound(const std::string& program) {
    return !programFile(program).empty();
}

std::string whereToPutProgram(const std::string& program) {
    const std::string own = executableFolder();
    return "put " + program + ".exe in " + (own.empty() ? "this program's folder" : own) +
           " (beside this program) or in a folder on PATH";
}

SpawnedProcess spawnProgram(const std::vector<std::string>& args, bool feedStdin) {
    SpawnedProcess process;
    if (args.empty()) return process;
    // Wide, so that names in the arguments (the video's, say) keep every letter.
    std::wstring commandLine = pathFromUtf8(windowsCommandLine(args)).native();
    const std::wstring file = pathFromUtf8(programFile(args[0])).native();

    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (feedStdin) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (CreatePipe(&readEnd, &writeEnd, &inherit, 0) == 0) return process;
        SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT,
                             0);  // only the child's end is inherited
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = feedStdin ? readEnd : GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    // A process group of its own: a Ctrl+C in the console is ours alone, and
    // we end its input at a frame boundary.
    const BOOL started =
        CreateProcessW(file.empty() ? nullptr : file.c_str(), commandLine.data(), nullptr, nullptr,
                       TRUE, CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &info);
    if (feedStdin) CloseHandle(readEnd);
    if (started == 0) {
        if (feedStdin) CloseHandle(writeEnd);
        return process;
    }
    CloseHandle(info.hThread);
    process.pid = static_cast<int>(info.dwProcessId);
    running()[process.pid] = info.hProcess;
    if (feedStdin) {
        process.stdinFd =
            _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
        if (process.stdinFd < 0) CloseHandle(writeEnd);
    }
    return process;
}

// A pipe's write cannot be given a limit here: a reader that stops taking
// its input holds the write until it ends (a signal's quit request reaches
// the encoder only through finishProgram's limit).
bool feedProgram(SpawnedProcess& process, const void* bytes, std::size_t size, int) {
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const unsigned chunk = size > (1u << 20) ? (1u << 20) : static_cast<unsigned>(size);
        const int n = _write(process.stdinFd, next, chunk);
        if (n <= 0) return false;
        next += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

// Takes the process's handle out of the table; nullptr if it is not there.
HANDLE takeHandle(SpawnedProcess& process) {
    const auto found = running().find(process.pid);
    process.pid = -1;
    if (found == running().end()) return nullptr;
    const HANDLE handle = found->second;
    running().erase(found);
    return handle;
}

}  // namespace

int finishProgram(SpawnedProcess& process, int limitMs) {
    if (process.stdinFd >= 0) _close(process.stdinFd);
    process.stdinFd = -1;
    const HANDLE handle = takeHandle(process);
    if (handle == nullptr) return -1;
    DWORD status = 0;
    const DWORD waited = WaitForSingleObject(handle, static_cast<DWORD>(limitMs));
    if (waited == WAIT_TIMEOUT) {
        process.stalled = true;
        TerminateProcess(handle, 1);
        WaitForSingleObject(handle, 5000);
    }
    const bool ended = waited == WAIT_OBJECT_0 && GetExitCodeProcess(handle, &status) != 0;
    CloseHandle(handle);
    return ended ? static_cast<int>(status) : -1;
}

void endProgram(SpawnedProcess& process) {
    if (process.stdinFd >= 0) _close(process.stdinFd);
    process.stdinFd = -1;
    const HANDLE handle = takeHandle(process);
    if (handle == nullptr) return;
    TerminateProcess(handle, 1);
    WaitForSingleObject(handle, 5000);
    CloseHandle(handle);
}

void killProgram(const SpawnedProcess& process) {
    const auto found = running().find(process.pid);
    if (found != running().end()) TerminateProcess(found->second, 1);
}

bool programOutput(const std::vector<std::string>& args, std::string& text, int limitMs) {
    text.clear();
    if (args.empty()) return false;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (CreatePipe(&readEnd, &writeEnd, &inherit, 0) == 0) return false;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    std::wstring commandLine = pathFromUtf8(windowsCommandLine(args)).native();
    const BOOL started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &info);
    CloseHandle(writeEnd);
    if (started == 0) {
        CloseHandle(readEnd);
        return false;
    }
    CloseHandle(info.hThread);
    // The output is short (a number); the read ends when the program does.
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) != 0 && n > 0)
        text.append(buffer, n);
    CloseHandle(readEnd);
    DWORD status = 1;
    if (WaitForSingleObject(info.hProcess, static_cast<DWORD>(limitMs)) != WAIT_OBJECT_0) {
        TerminateProcess(info.hProcess, 1);
        status = 1;
    } else if (GetExitCodeProcess(info.hProcess, &status) == 0) {
        status = 1;
    }
    CloseHandle(info.hProcess);
    return status == 0;
}
