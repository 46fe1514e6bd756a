/*
 * Turns property list XML into a Value tree and back into text. Reading parses the bytes with
 * pugixml, picks the root value and lets Reader walk the elements, with convert and convertDict
 * calling each other one level deeper at a time. Trouble met during the walk is kept as flags in
 * Reader, which readPropertyList turns into a status and a null Value. Writing appends to one
 * string that writeValue hands down through nested arrays and dictionaries, with strings and keys
 * escaped on the way.
 */
#include "engine/platform/PropertyList.h"

#include <charconv>
#include <cstring>

#include <pugixml.hpp>

#include "engine/platform/PlatformLog.h"

namespace eng {

namespace {

// Element text is kept in the element itself rather than in a child node:
// half the nodes to build and to walk.
constexpr unsigned kPlistParseOptions = pugi::parse_default | pugi::parse_embed_pcdata;

// Tag comparison that stops at the first difference (tags are short).
inline bool same(const char* a, const char* b) {
    // Ends at the first difference or at the end of a, so the final test is true only when both
    // strings end together: "dict" against "dictionary" compares the terminator with 'i' and
    // fails.
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// State of one read. It holds the name by reference, so the string must outlive the reader.
struct Reader {
    const std::string& name;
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
        // Replaces what out held. For ab<![CDATA[<c>]]>d inside an element, "ab" is embedded,
        // "<c>" and "d" are children, and the result is "ab<c>d".
        out.assign(n.value());
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    }

    // Gives the first piece of text without copying it, enough for a number. The pointer belongs
    // to the parsed document and is valid as long as that is; an element with no text gives "",
    // not null.
    static const char* firstText(pugi::xml_node n) {
        const char* v = n.value();
        if (*v) return v;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) return c.value();
        return "";
    }

    // The root comes in at depth 1, so kMaxPlistDepth levels are accepted. One level more sets
    // tooDeep and stops the descent there, which bounds the recursion; the null returned does not
    // matter, since readPropertyList then discards the whole tree.
    Value convert(pugi::xml_node n, int depth) {
        if (depth > kMaxPlistDepth) {
            tooDeep = true;
            return Value();
        }
        const char* tag = n.name();
        // The first letter picks the few names worth comparing. A name that matches none of them
        // leaves the switch and is read as null.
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
                if (same(tag, "integer")) return Value(leadingInt(firstText(n)));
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
            default:
                break;
        }
        // One warning per document, however many unknown elements it has.
        if (!loggedUnknown) {
            loggedUnknown = true;
            platform_log::write(platform_log::kWarn, "plist %s: unknown element <%.64s> read as null",
                                name.c_str(), tag);
        }
        return Value();
    }

    ValueMap convertDict(pugi::xml_node n, int depth) {
        // Entries collect in the buffer of this depth while nested dictionaries fill deeper ones,
        // so the reference holds across the recursion. No other dictionary of the same depth can
        // be under way at that time.
        std::vector<ValueMap::value_type>& items = scratch[static_cast<size_t>(depth)];
        items.clear();
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            if (same(c.name(), "key")) {
                // A second key in a row replaces the first: keys a and b followed by one value
                // store that value under b.
                textOf(c, key);
                haveKey = true;
                continue;
            }
            if (!haveKey) continue;   // a value without its key is dropped
            // The move is only a cast until the entry is built, and convert has returned by then,
            // so the key is still whole when it is stored.
            items.emplace_back(std::move(key), convert(c, depth + 1));
            key.clear();
            haveKey = false;
        }
        // The range's length is known up front, so this allocates once at the exact size, while
        // the shared buffer keeps its larger capacity for the next dictionary.
        std::vector<ValueMap::value_type> exact(std::make_move_iterator(items.begin()),
                                                std::make_move_iterator(items.end()));
        items.clear();
        return ValueMap::fromUnsorted(std::move(exact));
    }
};

// Makes text that the parser gives back unchanged, apart from NUL. A blank followed by a tab
// becomes "&#32;&#9;", and "a<b" becomes "a&lt;b".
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
            // A raw carriage return would be turned into a newline by the parser's line-end
            // handling.
            case '\r': out += "&#13;"; break;
            case '\0': break;   // XML cannot carry NUL; dropping it keeps the file readable
            default: out += c;
        }
    }
}

void writeValue(std::string& out, const Value& v, int indent);

void writeIndent(std::string& out, int indent) { out.append(static_cast<std::size_t>(indent), '\t'); }

// Writes one value on lines of its own, starting with its indent. The tabs and newlines fall
// between elements, where the reader drops them as layout, so they do not reach the data.
void writeValue(std::string& out, const Value& v, int indent) {
    char buf[64];
    writeIndent(out, indent);
    switch (v.getKind()) {
        case Value::Kind::Null:
            // The format has no null, so it is written as an empty string and comes back as a
            // string, not as null.
            out += "<string/>\n";
            break;
        case Value::Kind::Bool:
            out += v.asBool() ? "<true/>\n" : "<false/>\n";
            break;
        case Value::Kind::Int:
            out += "<integer>" + std::to_string(v.asInt()) + "</integer>\n";
            break;
        case Value::Kind::Float: {
            // Nine significant digits are enough to tell any two floats apart: 0.1f is written as
            // 0.100000001 and reads back as the same float.
            auto r = std::to_chars(buf, buf + sizeof buf, v.asFloat(), std::chars_format::general, 9);
            out += "<real>";
            out.append(buf, r.ptr);
            out += "</real>\n";
            break;
        }
        case Value::Kind::Double: {
            // Without a precision, to_chars gives the shortest text that reads back as the same
            // double, so 0.1 stays "0.1".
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

// A null Value can also be a proper result, for example from an unknown root element, so a caller
// that must notice failure has to pass status and look at ok.
Value readPropertyList(const char* data, std::size_t size, const std::string& name, PlistStatus* status,
                       bool quiet) {
    PlistStatus local;
    PlistStatus& st = status ? *status : local;
    st = PlistStatus{};

    pugi::xml_document doc;
    const pugi::xml_parse_result res =
        doc.load_buffer(data, size, kPlistParseOptions, pugi::encoding_utf8);
    if (!res) {
        st.ok = false;
        st.error = res.description();
        st.offset = static_cast<std::size_t>(res.offset);
        if (!quiet)
            platform_log::write(platform_log::kError, "plist %s: malformed XML (%s) at byte offset %zu",
                                name.c_str(), res.description(), st.offset);
        return Value();
    }

    pugi::xml_node top = doc.document_element();
    // The plist wrapper is optional: a bare dict as the document element is taken as the root
    // itself. Inside a wrapper the first element child counts and later ones are ignored.
    if (top && std::strcmp(top.name(), "plist") == 0) {
        pugi::xml_node c = top.first_child();
        while (c && c.type() != pugi::node_element) c = c.next_sibling();
        top = c;
    }
    if (!top) {
        st.ok = false;
        st.error = "no root value";
        st.offset = 0;
        if (!quiet) platform_log::write(platform_log::kError, "plist %s: no root value", name.c_str());
        return Value();
    }

    Reader reader(name);
    // Starting with the flag set silences the unknown-element warning of a quiet read.
    reader.loggedUnknown = quiet;
    Value root = reader.convert(top, 1);
    if (reader.tooDeep) {
        st.ok = false;
        st.error = "nesting too deep";
        // The offset is that of the root value. pugixml gives a negative number when it has none,
        // which becomes 0 before the cast to an unsigned type.
        st.offset = static_cast<std::size_t>(top.offset_debug() < 0 ? 0 : top.offset_debug());
        if (!quiet)
            platform_log::write(platform_log::kError,
                                "plist %s: nesting deeper than %d levels at byte offset %zu", name.c_str(),
                                kMaxPlistDepth, st.offset);
        return Value();
    }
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
