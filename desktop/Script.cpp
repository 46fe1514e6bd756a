#include "Script.h"

#include <algorithm>
#include <sstream>

namespace desktop {
namespace {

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
            in.clear();
            std::string rest;
            if (in >> rest) {
                error = "line " + std::to_string(number) + ": expected a time in seconds";
                return false;
            }
            continue;   // blank line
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
            ok = bool(in >> e.name) && e.name.find('/') == std::string::npos && e.name != ".." && e.name != ".";
            if (ok && !(in >> e.expect)) in.clear();   // the expected screen is optional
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
        if (!ok || (in >> extra)) {
            error = "line " + std::to_string(number) + ": bad arguments for \"" + verb + "\"";
            return false;
        }
        out.events.push_back(e);
    }
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return true;
}

}  // namespace desktop
