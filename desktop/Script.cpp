/*
 * Turns script text into a list of events ordered by time. The file reader loads the text under a
 * size limit and hands it to the parser, which checks one line at a time and stops at the first
 * bad one; the reader then puts the path in front of the parser's message. Sorting comes after the
 * last line has passed, so a failed parse can leave a partial, unsorted list in the output.
 */
#include "Script.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "Options.h"
#include "engine/platform/SettingsFiles.h"

namespace desktop {
namespace {

// The whole word has to be a non-negative int: "12" passes, "12x" fails because reading stops
// before the end. On failure code keeps its old value.
bool parseKey(const std::string& word, int& code) {
    if (word == "back" || word == "escape" || word == "backspace") {
        code = kBackKeyCode;
        return true;
    }
    std::istringstream in(word);
    int n = 0;
    if (in >> n && in.eof() && n >= 0) {
        code = n;
        return true;
    }
    return false;
}

}  // namespace

bool parseScript(const std::string& text, Script& out, std::string& error) {
    out.events.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        ScriptEvent e;
        e.line = number;
        std::string verb;
        if (!(in >> e.time)) {
            // Clearing the failure lets the next read look for leftover text; a blank or
            // comment-only line has none and is skipped.
            in.clear();
            std::string rest;
            if (in >> rest) {
                error = "line " + std::to_string(number) + ": expected a time in seconds";
                return false;
            }
            continue;  // blank line
        }
        if (e.time < 0 || !(in >> verb)) {
            error = "line " + std::to_string(number) + ": expected a time and a command";
            return false;
        }
        bool ok = true;
        if (verb == "tap") {
            e.kind = ScriptEvent::Kind::Tap;
            ok = bool(in >> e.x0 >> e.y0);
            e.x1 = e.x0;
            e.y1 = e.y0;
        } else if (verb == "drag") {
            e.kind = ScriptEvent::Kind::Drag;
            ok = bool(in >> e.x0 >> e.y0 >> e.x1 >> e.y1 >> e.duration) && e.duration >= 0;
        } else if (verb == "key") {
            e.kind = ScriptEvent::Kind::Key;
            std::string word;
            ok = bool(in >> word) && parseKey(word, e.keyCode);
        } else if (verb == "shot") {
            e.kind = ScriptEvent::Kind::Shot;
            // Only a plain file name passes: "a/b.png", "." and ".." are refused.
            ok = bool(in >> e.name) && e.name.find('/') == std::string::npos && e.name != ".." && e.name != ".";
            if (ok && !(in >> e.expect)) in.clear();  // the expected screen is optional
        } else if (verb == "background") {
            e.kind = ScriptEvent::Kind::Background;
        } else if (verb == "foreground") {
            e.kind = ScriptEvent::Kind::Foreground;
        } else if (verb == "quit") {
            e.kind = ScriptEvent::Kind::Quit;
        } else {
            error = "line " + std::to_string(number) + ": unknown command \"" + verb + "\"";
            return false;
        }
        std::string extra;
        // Leftover words are an error too, so "quit now" is refused.
        if (!ok || (in >> extra)) {
            error = "line " + std::to_string(number) + ": bad arguments for \"" + verb + "\"";
            return false;
        }
        // The same bound as --seconds: a later event would hold the run for ever.
        if (e.time > kMaxRunSeconds || e.duration > kMaxRunSeconds - e.time) {
            error = "line " + std::to_string(number) + ": times run from 0 to " + std::to_string(int(kMaxRunSeconds)) +
                    " s, a drag's end included";
            return false;
        }
        out.events.push_back(e);
    }
    // Stability keeps a tap and a shot that are both at 2.0 in the order written.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return true;
}

// A failed read returns before the parser runs, so out keeps its earlier events; a failed parse
// has already cleared them.
bool readScriptFile(const std::string& path, Script& out, std::string& error) {
    using Read = eng::SettingsFiles::ReadResult;
    std::string text;
    const Read read = eng::SettingsFiles::system().readFile(path, kMaxScriptBytes, text);
    std::string why;
    switch (read) {
        case Read::Ok: break;
        case Read::Missing: why = "it does not exist"; break;
        case Read::NotRegular: why = "it is not a regular file"; break;
        case Read::TooLarge: why = "it is larger than " + std::to_string(kMaxScriptBytes >> 10) + " KiB"; break;
        // Takes the cause from errno, so no call that may change it can go between the read and
        // this line.
        case Read::Failed: why = std::strerror(errno); break;
    }
    // An empty reason doubles as the success flag, so a new failing result needs a text above.
    if (!why.empty()) {
        error = "cannot read the script \"" + path + "\" (" + why + ")";
        return false;
    }
    if (!parseScript(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace desktop
