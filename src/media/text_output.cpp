#include "media/text_output.h"

#include <cerrno>
#include <cstring>

#include "platform/console.h"

namespace {

std::string reason() {
    return std::strerror(errno != 0 ? errno : EIO);
}

}  // namespace

std::string textOutputName(const TextOutput& text) {
    return text.standardOutput ? "standard output" : text.out.path;
}

bool openTextOutput(TextOutput& text, const std::string& path, bool replace, std::string& error) {
    text = TextOutput{};
    if (path == "-") {
        text.standardOutput = true;
        text.out.path = path;
        text.out.file = takeStandardOutput();
        if (text.out.file == nullptr) {
            error = "cannot write to standard output";
            return false;
        }
        return true;
    }
    return openPartial(text.out, path, error, replace);
}

bool writeTextOutput(TextOutput& text, const std::string& line, std::string& error) {
    errno = 0;
    if (std::fputs(line.c_str(), text.out.file) >= 0 && std::ferror(text.out.file) == 0)
        return true;
    error = "cannot write " + textOutputName(text) + ": " + reason();
    return false;
}

bool finishTextOutput(TextOutput& text, std::string& error) {
    if (!text.standardOutput) return commitPartial(text.out, false, error);
    if (text.out.file == nullptr) return true;
    errno = 0;
    bool ok = std::fflush(text.out.file) == 0 && std::ferror(text.out.file) == 0;
    ok = std::fclose(text.out.file) == 0 && ok;
    text.out.file = nullptr;
    if (!ok) error = "cannot write to standard output: " + reason();
    return ok;
}

void discardTextOutput(TextOutput& text) {
    if (!text.standardOutput) {
        discardPartial(text.out);
    } else if (text.out.file != nullptr) {
        std::fclose(text.out.file);  // what went there is gone already
        text.out.file = nullptr;
    }
}
