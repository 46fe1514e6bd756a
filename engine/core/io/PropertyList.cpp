#include "engine/core/io/PropertyList.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Element text is kept in the element itself rather than in a child node:
// half the nodes to build and to walk.
constexpr unsigned kPlistParseOptions = pugi::parse_default | pugi::parse_embed_pcdata;

// An <integer>'s value. One beyond the int range is kept as a real of its
// whole value: saturated to an int, a reader could not tell it from a stored
// extreme (the settings store logs it). The text's digits end within length.
Value integerValue(const char* text, std::size_t length) {
    const int i = leadingInt(text);
    if (i != std::numeric_limits<int>::max() && i != std::numeric_limits<int>::min()) return Value(i);
    const double whole = std::trunc(leadingReal(std::string(text, length).c_str()));
    if (!std::isfinite(whole) || (whole <= std::numeric_limits<int>::max() && whole >= std::numeric_limits<int>::min()))
        return Value(i);
    return Value(whole);
}

// Tag comparison that stops at the first difference (tags are short).
inline bool same(const char* a, const char* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

struct Reader {
    const std::string& name;
    std::vector<std::string> repeatedKeys;  // of the root dictionary
    bool tooDeep = false;
    bool loggedUnknown = false;
    // One entry buffer per nesting level, reused across dictionaries, so each
    // dictionary costs a single exact-size allocation.
    std::vector<std::vector<ValueMap::value_type>> scratch;

    // Sized once: a buffer must not move while a deeper level fills its own.
    explicit Reader(const std::string& n) : name(n), scratch(static_cast<size_t>(kMaxPlistDepth) + 2) {}

    // Text of an element: the text the parser embedded in the element itself
    // (the usual case) followed by any further text or CDATA children.
    static void textOf(pugi::xml_node n, std::string& out) {
        out.assign(n.value());
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    }

    static const char* firstText(pugi::xml_node n) {
        const char* v = n.value();
        if (*v) return v;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) return c.value();
        return "";
    }

    Value convert(pugi::xml_node n, int depth) {
        if (depth > kMaxPlistDepth) {
            tooDeep = true;
            return Value();
        }
        const char* tag = n.name();
        switch (tag[0]) {
            case 'd':
                if (same(tag, "dict")) return Value(convertDict(n, depth));
                if (same(tag, "date") || same(tag, "data")) {
                    std::string s;
                    textOf(n, s);
                    return Value(std::move(s));
                }
                break;
            case 'a':
                if (same(tag, "array")) {
                    ValueVector v;
                    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
                        if (c.type() == pugi::node_element) v.push_back(convert(c, depth + 1));
                    return Value(std::move(v));
                }
                break;
            case 's':
                if (same(tag, "string")) {
                    std::string s;
                    textOf(n, s);
                    return Value(std::move(s));
                }
                break;
            case 'i':
                if (same(tag, "integer")) {
                    const char* text = firstText(n);
                    return integerValue(text, std::strlen(text));
                }
                break;
            case 'r':
                if (same(tag, "real")) return Value(leadingReal(firstText(n)));
                break;
            case 't':
                if (same(tag, "true")) return Value(true);
                break;
            case 'f':
                if (same(tag, "false")) return Value(false);
                break;
            default: break;
        }
        if (!loggedUnknown) {
            loggedUnknown = true;
            logPriority(kLogWarn, "ombrel", "plist %s: unknown element <%.64s> read as null", name.c_str(), tag);
        }
        return Value();
    }

    ValueMap convertDict(pugi::xml_node n, int depth) {
        std::vector<ValueMap::value_type>& items = scratch[static_cast<size_t>(depth)];
        items.clear();
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            if (same(c.name(), "key")) {
                textOf(c, key);
                haveKey = true;
                continue;
            }
            if (!haveKey) continue;  // a value without its key is dropped
            items.emplace_back(std::move(key), convert(c, depth + 1));
            key.clear();
            haveKey = false;
        }
        std::vector<ValueMap::value_type> exact(std::make_move_iterator(items.begin()),
                                                std::make_move_iterator(items.end()));
        items.clear();
        return ValueMap::fromUnsorted(std::move(exact), depth == 1 ? &repeatedKeys : nullptr);
    }
};

// The common shape of a property list read in one pass over the bytes, in
// place: elements without attributes (but the root <plist>), text without
// entities, carriage returns or CDATA, every dictionary a strict key-value
// alternation. It builds the same tree as the general reader below, and
// gives up at the first thing outside that shape (the general reader then
// reads the file, with its error reports), so the two never disagree.
class DirectReader {
public:
    DirectReader(const char* data, std::size_t size) : p_(data), end_(data + size) {}
    /// Keys the root dictionary held more than once.
    std::vector<std::string>& repeatedKeys() { return repeatedKeys_; }

    bool read(Value& out) {
        scratch_.resize(static_cast<std::size_t>(kMaxPlistDepth) + 2);  // sized once: see dict()
        skipProlog();
        if (p_ >= end_ || *p_ != '<') return false;
        bool inPlist = false;
        if (startsWith("<plist") && p_ + 6 < end_ && (isSpace(p_[6]) || p_[6] == '>')) {
            p_ += 6;
            if (!skipAttributes()) return false;
            inPlist = true;
            skipSpace();
        }
        if (!value(out, 1)) return false;
        skipSpace();
        if (inPlist) {
            if (!consume("</plist>")) return false;
            skipSpace();
        }
        return p_ == end_;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    bool startsWith(const char* s) const {
        const std::size_t n = std::strlen(s);
        return std::size_t(end_ - p_) >= n && std::memcmp(p_, s, n) == 0;
    }
    bool consume(const char* s) {
        if (!startsWith(s)) return false;
        p_ += std::strlen(s);
        return true;
    }
    void skipSpace() {
        while (p_ < end_ && isSpace(*p_)) ++p_;
    }

    // The XML declaration at the very start and a DOCTYPE without an
    // internal subset, with blanks between.
    void skipProlog() {
        const char* start = p_;
        for (;;) {
            skipSpace();
            if (p_ == start && startsWith("<?xml") && p_ + 5 < end_ && isSpace(p_[5])) {
                const char* q = p_ + 2;
                while (q + 1 < end_ && !(q[0] == '?' && q[1] == '>')) ++q;
                if (q + 1 >= end_) return;
                p_ = q + 2;
            } else if (startsWith("<!DOCTYPE") && p_ + 9 < end_ && isSpace(p_[9])) {
                const char* q = p_ + 9;
                while (q < end_ && *q != '>') {
                    if (*q == '[' || *q == '<') return;  // an internal subset: the general reader's
                    if (*q == '"' || *q == '\'') {
                        const char quote = *q++;
                        while (q < end_ && *q != quote) ++q;
                        if (q >= end_) return;
                    }
                    ++q;
                }
                if (q >= end_) return;
                p_ = q + 1;
            } else {
                return;
            }
        }
    }

    // Attributes of the root element up to its '>', each a blank, a name of
    // letters, '=' and a quoted value without markup (a self-closed root has
    // no value; any other form is the general reader's).
    bool skipAttributes() {
        for (;;) {
            const char* before = p_;
            skipSpace();
            if (p_ < end_ && *p_ == '>') {
                ++p_;
                return true;
            }
            if (p_ == before) return false;
            const char* nameStart = p_;
            while (p_ < end_ && ((*p_ >= 'a' && *p_ <= 'z') || (*p_ >= 'A' && *p_ <= 'Z'))) ++p_;
            if (p_ == nameStart || p_ + 1 >= end_ || *p_ != '=' || (p_[1] != '"' && p_[1] != '\'')) return false;
            const char quote = p_[1];
            p_ += 2;
            while (p_ < end_ && *p_ != quote) {
                if (*p_ == '&' || *p_ == '<' || *p_ == '\0') return false;
                ++p_;
            }
            if (p_ >= end_) return false;
            ++p_;
        }
    }

    // Text up to the next '<': [from, p_). False when it holds what the
    // general reader would change (entities, carriage returns) or a NUL.
    bool text(const char*& from) {
        from = p_;
        const char* q = p_;
        while (q < end_ && !kTextStop[static_cast<unsigned char>(*q)]) ++q;
        if (q >= end_ || *q != '<') return false;
        p_ = q;
        return true;
    }
    struct TextStops {
        bool table[256] = {};
        TextStops() { table['<'] = table['&'] = table['\r'] = table['\0'] = true; }
        bool operator[](unsigned char c) const { return table[c]; }
    };
    static inline const TextStops kTextStop{};

    // Text as the reader keeps it: blanks only read as "".
    static bool blank(const char* a, const char* b) {
        for (; a < b; ++a)
            if (!isSpace(*a)) return false;
        return true;
    }

    // "<name>" or "<name/>": the name, and whether the element closed at once.
    bool openTag(const char*& name, std::size_t& length, bool& empty) {
        if (p_ >= end_ || *p_ != '<') return false;
        name = ++p_;
        while (p_ < end_ && *p_ >= 'a' && *p_ <= 'z') ++p_;
        length = std::size_t(p_ - name);
        if (length == 0 || p_ >= end_) return false;
        if (*p_ == '>') {
            ++p_;
            empty = false;
            return true;
        }
        if (*p_ == '/' && p_ + 1 < end_ && p_[1] == '>') {
            p_ += 2;
            empty = true;
            return true;
        }
        return false;
    }
    bool closeTag(const char* name, std::size_t length) {
        if (std::size_t(end_ - p_) < length + 3 || p_[0] != '<' || p_[1] != '/' || p_[2 + length] != '>') return false;
        for (std::size_t i = 0; i < length; ++i)
            if (p_[2 + i] != name[i]) return false;
        p_ += length + 3;
        return true;
    }
    static bool is(const char* name, std::size_t length, const char* tag) {
        return std::strlen(tag) == length && std::memcmp(name, tag, length) == 0;
    }

    // The text of a text element that is open (not self-closed), and its end tag.
    bool elementText(const char* name, std::size_t length, const char*& from, const char*& to) {
        if (!text(from)) return false;
        to = p_;
        return closeTag(name, length);
    }

    bool value(Value& out, int depth) {
        if (depth > kMaxPlistDepth) return false;
        const char* name = nullptr;
        std::size_t length = 0;
        bool empty = false;
        if (!openTag(name, length, empty)) return false;
        const char* from = nullptr;
        const char* to = nullptr;
        if (is(name, length, "dict")) return empty ? (out = Value(ValueMap()), true) : dict(out, depth);
        if (is(name, length, "array")) return empty ? (out = Value(ValueVector()), true) : array(out, depth);
        if (is(name, length, "integer")) {
            if (empty) {
                out = Value(0);
                return true;
            }
            if (!elementText(name, length, from, to)) return false;
            out = integerValue(from, std::size_t(to - from));
            return true;
        }
        if (is(name, length, "real")) {
            if (empty) {
                out = Value(0.0);
                return true;
            }
            if (!elementText(name, length, from, to)) return false;
            char buf[64];
            const std::size_t n = std::size_t(to - from);
            if (n >= sizeof buf) {
                out = Value(leadingReal(std::string(from, to).c_str()));
            } else {
                std::memcpy(buf, from, n);
                buf[n] = '\0';
                out = Value(leadingReal(buf));
            }
            return true;
        }
        if (is(name, length, "string") || is(name, length, "date") || is(name, length, "data")) {
            if (empty) {
                out = Value(std::string());
                return true;
            }
            if (!elementText(name, length, from, to)) return false;
            out = blank(from, to) ? Value(std::string()) : Value(std::string(from, to));
            return true;
        }
        if (is(name, length, "true") || is(name, length, "false")) {
            if (!empty && !closeTag(name, length)) return false;
            out = Value(name[0] == 't');
            return true;
        }
        return false;  // an unknown element: the general reader logs it
    }

    bool dict(Value& out, int depth) {
        std::vector<ValueMap::value_type>& items = scratch(depth);
        const std::size_t base = items.size();
        for (;;) {
            skipSpace();
            if (closeTag("dict", 4)) break;
            if (!consume("<key")) return false;
            const char* from = p_;
            const char* to = p_;
            if (consume("/>")) {
            } else if (consume(">")) {
                if (!elementText("key", 3, from, to)) return false;
                if (blank(from, to)) to = from;
            } else {
                return false;
            }
            skipSpace();
            if (p_ >= end_ || *p_ != '<' || (p_ + 1 < end_ && p_[1] == '/')) return false;  // a key without its value
            items.emplace_back(std::piecewise_construct, std::forward_as_tuple(from, to), std::forward_as_tuple());
            if (!value(items.back().second, depth + 1)) return false;
        }
        std::vector<ValueMap::value_type> exact(std::make_move_iterator(items.begin() + std::ptrdiff_t(base)),
                                                std::make_move_iterator(items.end()));
        items.resize(base);
        out = Value(ValueMap::fromUnsorted(std::move(exact), depth == 1 ? &repeatedKeys_ : nullptr));
        return true;
    }

    bool array(Value& out, int depth) {
        ValueVector v;
        for (;;) {
            skipSpace();
            if (closeTag("array", 5)) break;
            v.emplace_back();
            if (!value(v.back(), depth + 1)) return false;
        }
        v.shrink_to_fit();
        out = Value(std::move(v));
        return true;
    }

    // One entry buffer per nesting level, reused across dictionaries (sized
    // before the walk: a buffer must not move while a deeper level fills its own).
    std::vector<ValueMap::value_type>& scratch(int depth) { return scratch_[std::size_t(depth)]; }

    const char* p_;
    const char* end_;
    std::vector<std::vector<ValueMap::value_type>> scratch_;
    std::vector<std::string> repeatedKeys_;  // of the root dictionary
};

void escapeInto(std::string& out, const std::string& s) {
    // Text of only blanks would be dropped by the reader as layout: keep it as character references.
    if (!s.empty() && s.find_first_not_of(" \t\n\r") == std::string::npos) {
        for (char c : s) out += "&#" + std::to_string(static_cast<int>(c)) + ";";
        return;
    }
    for (char c : s) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '\r': out += "&#13;"; break;
            case '\0': break;  // XML cannot carry NUL; dropping it keeps the file readable
            default: out += c;
        }
    }
}

void writeValue(std::string& out, const Value& v, int indent);

void writeIndent(std::string& out, int indent) { out.append(static_cast<std::size_t>(indent), '\t'); }

void writeValue(std::string& out, const Value& v, int indent) {
    char buf[64];
    writeIndent(out, indent);
    switch (v.getKind()) {
        case Value::Kind::Null: out += "<string/>\n"; break;
        case Value::Kind::Bool: out += v.asBool() ? "<true/>\n" : "<false/>\n"; break;
        case Value::Kind::Int: out += "<integer>" + std::to_string(v.asInt()) + "</integer>\n"; break;
        case Value::Kind::Float: {
            auto r = std::to_chars(buf, buf + sizeof buf, v.asFloat(), std::chars_format::general, 9);
            out += "<real>";
            out.append(buf, r.ptr);
            out += "</real>\n";
            break;
        }
        case Value::Kind::Double: {
            auto r = std::to_chars(buf, buf + sizeof buf, v.asDouble());
            out += "<real>";
            out.append(buf, r.ptr);
            out += "</real>\n";
            break;
        }
        case Value::Kind::String:
            out += "<string>";
            escapeInto(out, v.asString());
            out += "</string>\n";
            break;
        case Value::Kind::Vector:
            if (v.asValueVector().empty()) {
                out += "<array/>\n";
                break;
            }
            out += "<array>\n";
            for (const Value& e : v.asValueVector()) writeValue(out, e, indent + 1);
            writeIndent(out, indent);
            out += "</array>\n";
            break;
        case Value::Kind::Map:
            if (v.asValueMap().empty()) {
                out += "<dict/>\n";
                break;
            }
            out += "<dict>\n";
            for (const auto& [k, e] : v.asValueMap()) {
                writeIndent(out, indent + 1);
                out += "<key>";
                escapeInto(out, k);
                out += "</key>\n";
                writeValue(out, e, indent + 1);
            }
            writeIndent(out, indent);
            out += "</dict>\n";
            break;
    }
}

}  // namespace

Value readPropertyList(const char* data, std::size_t size, const std::string& name, PlistStatus* status, bool quiet) {
    // The general parser ends the text at a NUL byte: such bytes are its to read.
    Value direct;
    if (data && !std::memchr(data, '\0', size)) {
        DirectReader reader(data, size);
        if (reader.read(direct)) {
            if (status) {
                *status = PlistStatus{};
                status->repeatedKeys = std::move(reader.repeatedKeys());
            }
            return direct;
        }
    }
    return readPropertyListThroughDom(data, size, name, status, quiet);
}

Value readPropertyListThroughDom(const char* data, std::size_t size, const std::string& name, PlistStatus* status,
                                 bool quiet) {
    PlistStatus local;
    PlistStatus& st = status ? *status : local;
    st = PlistStatus{};

    pugi::xml_document doc;
    const pugi::xml_parse_result res = doc.load_buffer(data, size, kPlistParseOptions, pugi::encoding_utf8);
    if (!res) {
        st.ok = false;
        st.error = res.description();
        st.offset = static_cast<std::size_t>(res.offset);
        if (!quiet)
            logPriority(kLogError, "ombrel", "plist %s: malformed XML (%s) at byte offset %zu", name.c_str(),
                        res.description(), st.offset);
        return Value();
    }

    pugi::xml_node top = doc.document_element();
    if (top && std::strcmp(top.name(), "plist") == 0) {
        pugi::xml_node c = top.first_child();
        while (c && c.type() != pugi::node_element) c = c.next_sibling();
        top = c;
    }
    if (!top) {
        st.ok = false;
        st.error = "no root value";
        st.offset = 0;
        if (!quiet) logPriority(kLogError, "ombrel", "plist %s: no root value", name.c_str());
        return Value();
    }

    Reader reader(name);
    reader.loggedUnknown = quiet;
    Value root = reader.convert(top, 1);
    if (reader.tooDeep) {
        st.ok = false;
        st.error = "nesting too deep";
        st.offset = static_cast<std::size_t>(top.offset_debug() < 0 ? 0 : top.offset_debug());
        if (!quiet)
            logPriority(kLogError, "ombrel", "plist %s: nesting deeper than %d levels at byte offset %zu", name.c_str(),
                        kMaxPlistDepth, st.offset);
        return Value();
    }
    st.repeatedKeys = std::move(reader.repeatedKeys);
    return root;
}

std::string writePropertyList(const Value& root) {
    std::string out;
    out.reserve(4096);
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

}  // namespace eng
