/*
 * Finds clashes between the files a capture would write and the files it reads, and returns the
 * first as a message. outputNamesProblem drives the checks: --log against --video, then each of
 * them against the --out folder and the data files, and last the soundtrack against the data
 * files. Outputs are compared as resolved names, since they need not exist yet, while data files
 * are compared by identity on disk.
 */
#include "programs/capture/output_names.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/new_file.h"
#include "platform/utf8_path.h"
#include "programs/shell/data_folder.h"

namespace {

namespace fs = std::filesystem;

// `name` whole: absolute, without "." and "..", the folders it lies in
// resolved (links among them followed); the last part as it is, or resolved
// too with `resolveLast` (a folder, which is written in through a link).
// As the system compares names.
std::string wholeName(const std::string& name, bool resolveLast) {
    std::error_code ec;
    fs::path path = fs::absolute(pathFromUtf8(name), ec).lexically_normal();
    // A trailing slash leaves an empty last part, which is dropped; the root has no relative path
    // and stays whole.
    if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();  // "o/"
    // weakly_canonical accepts parts that do not exist yet. If /tmp/l links to /data, /tmp/l/a.log
    // becomes /data/a.log.
    fs::path resolved = fs::weakly_canonical(resolveLast ? path : path.parent_path(), ec);
    if (ec) resolved = resolveLast ? path : path.parent_path();
    if (!resolveLast) resolved /= path.filename();
    return comparableFileName(utf8FromPath(resolved.lexically_normal()));
}

// Borrows the name from the options, which must outlive it.
struct NamedFile {
    const char* option;
    const std::string* name;
};

// A file output against --out DIR: the folder itself, or a file in it the
// capture writes. Empty when neither.
std::string againstOutFolder(const NamedFile& file, const std::string& outDir) {
    const std::string fileName = wholeName(*file.name, false);
    // The folder is compared both as named and as resolved, so a file named like the link or like
    // its target is caught.
    if (fileName == wholeName(outDir, false) || fileName == wholeName(outDir, true))
        return std::string(file.option) + " " + *file.name + " is the folder of --out " + outDir;
    const fs::path whole = pathFromUtf8(wholeName(*file.name, false));
    // Only files directly in the folder can clash: sub/audio.wav below it passes.
    if (utf8FromPath(whole.parent_path()) != wholeName(outDir, true)) return "";
    const std::string inFolder = utf8FromPath(pathFromUtf8(*file.name).filename());
    const std::string what =
        whole.filename() == pathFromUtf8(comparableFileName(kSoundtrackName)) ? "the soundtrack"
        : whole.filename() == pathFromUtf8(comparableFileName(kOutLockName))  ? "the lock file"
        : isFrameName(inFolder)                                               ? "a frame"
                                                                              : "";
    if (what.empty()) return "";
    return std::string(file.option) + " " + *file.name + " is " + what + " --out " + outDir +
           " writes: give " + file.option + " another name";
}

}  // namespace

bool isFrameName(const std::string& name) {
    unsigned digits = 0;
    // `end` is where ".png" must start. For frame-000123.png, 16 characters long, it is 12, and
    // positions 6 to 11 hold the six digits. Shorter names get 0 and fail the prefix test.
    const std::size_t end = name.size() >= 4 ? name.size() - 4 : 0;
    if (name.compare(0, 6, "frame-") != 0 || name.compare(end, 4, ".png") != 0) return false;
    for (std::size_t i = 6; i < end; ++i, ++digits)
        if (name[i] < '0' || name[i] > '9') return false;
    return digits >= 6;
}

std::string dataFileProblem(const std::string& output, const std::string& dataFolder) {
    for (const char* name : kDataFileNames) {
        const fs::path data = pathFromUtf8(dataFolder) / name;
        std::error_code ec;
        // Identity sees through links and other spellings. An output that does not exist yet gives
        // false or an error, and either way counts as no data file.
        if (fs::equivalent(pathFromUtf8(output), data, ec) && !ec)
            return "cannot write " + output + ": it is the data file " + utf8FromPath(data) +
                   ", which the run reads";
    }
    return "";
}

std::string outputNamesProblem(const ProgramOptions& o, const std::string& dataFolder) {
    std::vector<NamedFile> files;
    // A log named "-" is left out of the comparisons.
    if (!o.logFile.empty() && o.logFile != "-") files.push_back({"--log", &o.logFile});
    if (!o.videoFile.empty()) files.push_back({"--video", &o.videoFile});
    if (files.size() == 2 && wholeName(o.logFile, false) == wholeName(o.videoFile, false))
        return "--log and --video both name " + o.videoFile + ": give each a file of its own";
    for (const NamedFile& file : files) {
        if (!o.outDir.empty()) {
            const std::string problem = againstOutFolder(file, o.outDir);
            if (!problem.empty()) return problem;
        }
        const std::string problem = dataFileProblem(*file.name, dataFolder);
        if (!problem.empty()) return problem;
    }
    // The soundtrack's name is not an option of its own, so it is built here; a link at that name
    // to a data file would be found.
    if (!o.outDir.empty())
        return dataFileProblem(utf8FromPath(pathFromUtf8(o.outDir) / kSoundtrackName), dataFolder);
    return "";
}
