/*
 * Turns a run's description into program arguments, a quoted command line or an address query, and
 * reads such values back. takeRunField checks and stores a named value for both ways in: the
 * command line's reader calls it directly, and readRunQuery calls it after splitting and decoding
 * an address. The writers leave out unset fields, so their output says only what the run fixed.
 * The readers report the first bad value through the error string and then leave the run as it
 * was.
 */
#include "programs/shell/run_description.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/printable_text.h"
#include "platform/windows_command_line.h"
#include "soundkit/settings_table.h"
#include "soundkit/settings_text.h"

// Sound settings are compared as text, so the same entries in another order make two runs unequal.
bool operator==(const RunDescription& a, const RunDescription& b) {
    return a.dataFolder == b.dataFolder && a.seed == b.seed && a.introFrames == b.introFrames &&
           a.mainSceneFrames == b.mainSceneFrames && a.keyAt == b.keyAt && a.calm == b.calm &&
           a.sound == b.sound;
}

// Words come out unquoted, for commandLine to quote. calm has three states: unset adds nothing,
// true adds --calm and false adds --exact.
std::vector<std::string> runArguments(const RunDescription& run) {
    std::vector<std::string> words;
    auto add = [&words](const char* name, const std::string& value) {
        words.push_back(name);
        words.push_back(value);
    };
    if (run.seed) add("--seed", std::to_string(*run.seed));
    if (run.introFrames) add("--intro-frames", std::to_string(*run.introFrames));
    if (run.mainSceneFrames) add("--main-frames", std::to_string(*run.mainSceneFrames));
    if (run.keyAt) add("--key-at", std::to_string(*run.keyAt));
    if (run.calm) words.push_back(*run.calm ? "--calm" : "--exact");
    if (!run.sound.empty()) add("--sound", run.sound);
    if (!run.dataFolder.empty()) add("--data", run.dataFolder);
    return words;
}

namespace {

// "calm=VALUE" read as a file's calm line is (yes, no, on, off, 1, 0).
bool readCalmValue(const std::string& value, bool& calm) {
    std::optional<bool> read;
    if (!takeCalmLines(std::string(kCalmKey) + "=" + value, read).empty()) return false;
    calm = *read;
    return true;
}

// Without the blanks at either end a settings text takes away (settings_text.h).
std::string trimmedText(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A word a POSIX shell takes as it stands; anything else goes in single
// quotes, each quote in it written '\''.
std::string posixWord(const std::string& text) {
    // An empty word must be quoted too, or it would vanish from the command line.
    const bool plain = !text.empty() && text.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789_./-=,:+@%") == std::string::npos;
    if (plain) return text;
    std::string quoted = "'";
    // A quote cannot be escaped inside single quotes, so each one closes them, adds \' and opens
    // them again: it's becomes 'it'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A word for cmd.exe: quoted as the C runtime splits a command line, and,
// where it holds a character cmd itself acts on (a quote among them, which
// would turn cmd's own quoting around), every such character escaped with
// ^, which cmd takes away before the program sees the line.
std::string cmdWord(const std::string& text) {
    const char* const special = "\"%!^&|<>()";
    const std::string quoted = quoteWindowsArgument(text);
    // Looks at the text and not at quoted, whose own quotes would count as special. A name with
    // nothing worse than a blank in it thus gets no carets.
    if (text.find_first_of(special) == std::string::npos) return quoted;
    std::string escaped;
    for (const char c : quoted) {
        // Quotes added around the word get a caret as well; otherwise cmd would start a quoted
        // stretch, in which ^ is an ordinary character and would reach the program.
        if (std::char_traits<char>::find(special, std::char_traits<char>::length(special), c))
            escaped += '^';
        escaped += c;
    }
    return escaped;
}

constexpr const char* kUnreserved =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

std::string percentEncoded(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // 66 is the length of kUnreserved, 26 + 26 + 10 + 4, and has to change with it.
        if (std::char_traits<char>::find(kUnreserved, 66, c) != nullptr) {
            out += c;
        } else {
            // Room for the percent sign, two digits and the closing zero. Without the cast below,
            // a byte above 127 could be sign-extended and print more than two digits; the byte C3
            // must give %C3.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "+" is a blank, as a form writes it; false for a "%" not followed by two
// hexadecimal digits.
bool percentDecoded(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else {
            // The test keeps both digits inside the text: for "%41" 2 < 3 holds, for "%4" 2 < 2
            // does not. low is read only when high is a digit. Here 4 and 1 give 4 * 16 + 1 = 65,
            // the letter A.
            const int high = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
            const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
            if (low < 0) return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return true;
}

}  // namespace

bool readWholeNumber(const std::string& text, std::uint64_t max, std::uint64_t& value) {
    // strtoull itself would accept leading blanks and a sign, and turn -1 into a huge number, so
    // the text must be digits only.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull sets errno on overflow but does not clear it, so an old value would look like a
    // failure.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v > max) return false;
    value = v;
    return true;
}

// Empty stretches between commas are dropped, so "rate=22050,,bits=8," gives two entries.
std::vector<std::string> soundEntries(const std::string& sound) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < sound.size()) {
        std::size_t end = sound.find(',', start);
        if (end == std::string::npos) end = sound.size();
        if (end > start) entries.push_back(sound.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

// Each branch writes to run only after its value has passed, so a refused value leaves run
// unchanged. label opens every message, so it should name the value in the words the user gave it.
bool takeRunField(const std::string& name, const std::string& value, const std::string& label,
                  RunDescription& run, std::string& error) {
    std::uint64_t number = 0;
    if (name == "seed") {
        if (!readWholeNumber(value, std::numeric_limits<std::uint32_t>::max(), number)) {
            error = label + " takes a whole number from 0 to 4294967295";
            return false;
        }
        run.seed = static_cast<std::uint32_t>(number);
    } else if (name == "intro-frames") {
        if (!readWholeNumber(value, std::numeric_limits<std::uint64_t>::max(), number) ||
            number == 0) {
            error = label + " takes a frame count of 1 or more";
            return false;
        }
        run.introFrames = number;
    } else if (name == "main-frames" || name == "key-at") {
        if (!readWholeNumber(value, std::numeric_limits<std::uint64_t>::max(), number)) {
            error = label + " takes a frame number of 0 or more";
            return false;
        }
        (name == "key-at" ? run.keyAt : run.mainSceneFrames) = number;
    } else if (name == "data") {
        if (value.empty()) {
            error = label + " needs a non-empty name";
            return false;
        }
        run.dataFolder = value;
    } else if (name == "sound") {
        // "saved" and KEY=VALUE entries, each checked now so that a bad one
        // is refused before anything runs, and kept as KEY=VALUE without
        // blanks, as every form writes it back; calm is the run's own.
        std::string kept;
        // Starts from the run's own choice, so sound settings without a calm entry do not undo an
        // earlier --calm or --exact.
        std::optional<bool> calm = run.calm;
        SoundSettings scratch;
        // The settings applied to scratch are thrown away; it exists so that applySoundSetting can
        // judge each value.
        setSoundDefaults(scratch);
        for (const std::string& entry : soundEntries(value)) {
            if (entry == "saved") {
                kept += (kept.empty() ? "" : ",") + entry;
                continue;
            }
            // An entry without = gets an empty key and is refused below. Only the first = splits.
            const std::size_t at = entry.find('=');
            const std::string key = at == std::string::npos ? "" : trimmedText(entry.substr(0, at));
            const std::string setting =
                at == std::string::npos ? "" : trimmedText(entry.substr(at + 1));
            bool calmValue = false;
            // calm=yes goes to the run's calm and is not kept among the sound settings; a value
            // that cannot be read falls through to the checks below.
            if (key == kCalmKey && readCalmValue(setting, calmValue)) {
                calm = calmValue;
                continue;
            }
            std::string why;
            if (key.empty() || key[0] == '#') {
                // A settings file's comment or an empty key is no setting here.
                error = label + ": sound setting \"" + printableText(entry) + "\" is not KEY=VALUE";
                return false;
            }
            if (applySoundSetting(key, setting, scratch, why) != 0) {
                error = label + ": " + why;
                return false;
            }
            kept += (kept.empty() ? "" : ",") + key + "=" + setting;
        }
        run.sound = kept;
        run.calm = calm;
    } else {
        error = label + ": not a field of a run";
        return false;
    }
    return true;
}

// The option table already refuses the two together on a command line; this also catches them when
// one or both come from an address.
bool checkRunFields(const RunDescription& run, std::string& error) {
    if (run.keyAt && run.mainSceneFrames) {
        error = "--key-at and --main-frames both end the main scene: give one";
        return false;
    }
    return true;
}

std::string commandLine(const std::vector<std::string>& words, CommandShell shell) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        line += shell == CommandShell::Cmd ? cmdWord(word) : posixWord(word);
    }
    return line;
}

std::string runCommandLine(const std::string& program, const RunDescription& run,
                           CommandShell shell) {
    std::vector<std::string> words{program};
    for (std::string& word : runArguments(run)) words.push_back(std::move(word));
    return commandLine(words, shell);
}

std::string runQuery(const RunDescription& run) {
    std::string query;
    auto add = [&query](const std::string& key, const std::string& value) {
        query += (query.empty() ? "" : "&") + percentEncoded(key) + "=" + percentEncoded(value);
    };
    if (run.seed) add("seed", std::to_string(*run.seed));
    if (run.introFrames) add("intro-frames", std::to_string(*run.introFrames));
    if (run.mainSceneFrames) add("main-frames", std::to_string(*run.mainSceneFrames));
    if (run.keyAt) add("key-at", std::to_string(*run.keyAt));
    if (run.calm) add(kCalmKey, *run.calm ? "yes" : "no");
    // The sound settings each on its own, as a link always had them.
    for (const std::string& entry : soundEntries(run.sound)) {
        // Entries without =, which takeRunField allows only for "saved", are left out of the
        // address.
        const std::size_t at = entry.find('=');
        if (at != std::string::npos) add(entry.substr(0, at), entry.substr(at + 1));
    }
    return query;
}

std::vector<std::string> queryEntries(const std::string& query) {
    std::vector<std::string> entries;
    // Skips a leading ?, so the query may be given with or without it.
    std::size_t start = query.empty() || query[0] != '?' ? 0 : 1;
    while (start < query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        if (end > start) entries.push_back(query.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

// Works on a copy that replaces run only at the end, so a bad address changes nothing. Fields the
// address does not name keep their values, except sound, which is cleared first and ends up
// holding the address's settings alone.
bool readRunQuery(const std::string& query, const std::vector<std::string>& pageKeys,
                  RunDescription& run, std::string& error) {
    RunDescription read = run;
    read.sound.clear();
    std::string sound;
    for (const std::string& pair : queryEntries(query)) {
        const std::size_t at = pair.find('=');
        std::string key;
        std::string value;
        // The pair is split before it is decoded, so an encoded = (%3D) stays part of its key or
        // value. A pair without = is a key with an empty value.
        if (!percentDecoded(pair.substr(0, at), key) ||
            !percentDecoded(at == std::string::npos ? "" : pair.substr(at + 1), value)) {
            error = "\"" + printableText(pair) + "\" is not written as an address writes it";
            return false;
        }
        bool pageKey = false;
        for (const std::string& own : pageKeys) pageKey = pageKey || own == key;
        if (pageKey) continue;
        // Makes a message show the pair and then the key: "seed=abc: seed takes a whole number
        // from 0 to 4294967295".
        const std::string label = printableText(key + "=" + value) + ": " + key;
        if (key == kCalmKey) {
            bool calm = false;
            if (!readCalmValue(value, calm)) {
                error = "calm=" + printableText(value) + ": calm takes yes or no";
                return false;
            }
            read.calm = calm;
        } else if (key == "seed" || key == "intro-frames" || key == "main-frames" ||
                   key == "key-at") {
            if (!takeRunField(key, value, label, read, error)) return false;
        } else if (settingRowForKey(key.c_str()) != nullptr) {
            // Collected into one list so that takeRunField judges them just as it does the value
            // of --sound.
            sound += (sound.empty() ? "" : ",") + key + "=" + value;
        } else {
            error = "\"" + printableText(key) + "\" is not a setting of a run";
            return false;
        }
    }
    if (!sound.empty() && !takeRunField("sound", sound, "the sound settings", read, error))
        return false;
    if (!checkRunFields(read, error)) return false;
    run = read;
    return true;
}
