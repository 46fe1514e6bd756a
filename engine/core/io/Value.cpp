/*
 * Converts a tagged value between kinds and keeps string-keyed maps as sorted arrays. The kind tag
 * decides which union member may be read, and strings, arrays and maps sit behind an owned
 * pointer, so copying is deep and destruction recurses through nested values. Numeric getters
 * widen to double and then saturate, while strings go through the leading-number parsers, so odd
 * input gives a clamped or zero result instead of an error. Map lookups are binary searches, which
 * work only while entries stay unique and in keyBefore order; bulk building establishes that order
 * and single insertions preserve it.
 */
#include "engine/core/io/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace eng {

// The extern declaration in the header gives this const external linkage; without it, a
// namespace-scope const would be private to this source file.
const Value kNullValue;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Converting an out-of-range double or a NaN to int is undefined behaviour, so those cases must be
// handled before the cast. Both limits are exact as doubles; -2.9 becomes -2 and 3e9 becomes
// 2147483647.
int saturateToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);  // truncates toward zero
}

// NaN fails both comparisons and passes through the cast as NaN. The limit itself counts as
// overflow because a tie there rounds to infinity.
float saturateToFloat(double v) {
    // Halfway between the largest float and the next power: anything below rounds to a finite float.
    constexpr double kLimit = 3.4028235677973366e38;
    if (v >= kLimit) return std::numeric_limits<float>::infinity();
    if (v <= -kLimit) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// Parses a real at p..end (no blanks); returns the end of the number or p.
const char* parseReal(const char* p, const char* end, double& out) {
    const char* start = p;
    // from_chars does not accept a leading plus, so it is skipped here. It does accept a minus,
    // which is why a second sign has to be refused separately: "+-1" would otherwise read as -1.
    if (p < end && *p == '+') {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) return start;  // "+-1"
    }
    auto r = std::from_chars(p, end, out, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves out untouched on overflow or underflow: decide by the exponent's sign.
        const char* e = p;
        while (e < r.ptr && *e != 'e' && *e != 'E') ++e;
        // "1e-999" has a minus right after the exponent letter and gives 0, while "-1e999" does
        // not and gives negative infinity. The consumed length is still returned, so callers treat
        // both as numbers.
        const bool tiny = e < r.ptr && e + 1 < r.ptr && e[1] == '-';
        const bool neg = *p == '-';
        out = tiny ? 0.0 : (neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
        return r.ptr;
    }
    // Returning start rather than p also gives back a skipped plus, so a caller can detect "no
    // number" by comparing with the pointer it passed in.
    if (r.ec != std::errc()) return start;
    return r.ptr;
}

// to_chars without a format or precision writes the shortest text that reads back to the same
// double, independent of locale. That text fits well within 64 characters, so the error code is
// not examined.
std::string realToString(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Kept separate from the double version because shortest form depends on the type: 0.1f prints as
// "0.1" here, but widened to double it would print as 0.10000000149011612.
std::string floatToString(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

int leadingInt(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (isBlank(*p)) ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') {
        neg = *p == '-';
        ++p;
    }
    long long v = 0;
    bool any = false;
    while (*p >= '0' && *p <= '9') {
        any = true;
        // Once v reaches 10000000000 further digits are consumed but not added. The value is then
        // already beyond the int range, so the clamps below give the right limit, and v stays
        // under 100000000000, far from overflowing long long.
        if (v < 10000000000LL) v = v * 10 + (*p - '0');  // saturates below
        ++p;
    }
    if (!any) return 0;
    if (neg) v = -v;
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Text after the number is ignored, so "12.5px" gives 12.5. An unmoved pointer from parseReal
// means no number was found.
double leadingReal(const char* text) {
    if (!text) return 0.0;
    const char* p = text;
    while (isBlank(*p)) ++p;
    const char* end = p + std::strlen(p);
    double v = 0.0;
    if (parseReal(p, end, v) == p) return 0.0;
    return v;
}

// A null pointer becomes an empty string, so the kind is String and isNull() is false.
Value::Value(const char* v) : kind_(Kind::String) { u_.s = new std::string(v ? v : ""); }
Value::Value(std::string v) : kind_(Kind::String) { u_.s = new std::string(std::move(v)); }
Value::Value(ValueVector v) : kind_(Kind::Vector) { u_.v = new ValueVector(std::move(v)); }
Value::Value(ValueMap v) : kind_(Kind::Map) { u_.m = new ValueMap(std::move(v)); }

// Deleting a container runs the destructors of its elements, which frees nested values in turn.
// Resetting the kind afterwards keeps the dangling pointer from being freed again.
void Value::destroy() {
    switch (kind_) {
        case Kind::String: delete u_.s; break;
        case Kind::Vector: delete u_.v; break;
        case Kind::Map: delete u_.m; break;
        default: break;
    }
    kind_ = Kind::Null;
}

// The initializer copies the union bitwise, which is enough for numbers. For owning kinds that
// leaves a pointer shared with o, so it must be replaced by a fresh allocation.
Value::Value(const Value& o) : kind_(o.kind_), u_(o.u_) {
    switch (kind_) {
        case Kind::String: u_.s = new std::string(*o.u_.s); break;
        case Kind::Vector: u_.v = new ValueVector(*o.u_.v); break;
        case Kind::Map: u_.m = new ValueMap(*o.u_.m); break;
        default: break;
    }
}

// The copy is complete before the old contents are released, so assigning a value from inside its
// own array or map works, and a failed allocation leaves this value unchanged.
Value& Value::operator=(const Value& o) {
    if (this != &o) {
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

int Value::asInt() const {
    switch (kind_) {
        case Kind::Bool: return u_.b ? 1 : 0;
        case Kind::Int: return u_.i;
        case Kind::Float: return saturateToInt(u_.f);
        case Kind::Double: return saturateToInt(u_.d);
        // Strings are read as integers, not as truncated reals: "3.7" gives 3, but "1e3" gives 1
        // here and 1000 through asDouble().
        case Kind::String: return leadingInt(u_.s->c_str());
        default: return 0;
    }
}

double Value::asDouble() const {
    switch (kind_) {
        case Kind::Bool: return u_.b ? 1.0 : 0.0;
        case Kind::Int: return u_.i;
        case Kind::Float: return u_.f;
        case Kind::Double: return u_.d;
        case Kind::String: return leadingReal(u_.s->c_str());
        default: return 0.0;
    }
}

float Value::asFloat() const {
    // A stored float is returned as is; other kinds go through double and are rounded or saturated
    // to float.
    if (kind_ == Kind::Float) return u_.f;
    return saturateToFloat(asDouble());
}

bool Value::asBool() const {
    switch (kind_) {
        case Kind::Bool: return u_.b;
        case Kind::Int: return u_.i != 0;
        case Kind::Float: return u_.f != 0.0f;
        case Kind::Double: return u_.d != 0.0;
        // The comparison is exact and on the whole string, so "", "0.0" and "False" are all true.
        case Kind::String: return !(*u_.s == "0" || *u_.s == "false");
        default: return false;
    }
}

std::string Value::asString() const {
    switch (kind_) {
        case Kind::Bool: return u_.b ? "true" : "false";
        case Kind::Int: return std::to_string(u_.i);
        case Kind::Float: return floatToString(u_.f);
        case Kind::Double: return realToString(u_.d);
        case Kind::String: return *u_.s;
        default: return std::string();
    }
}

const ValueVector& Value::asValueVector() const {
    static const ValueVector empty;
    return kind_ == Kind::Vector ? *u_.v : empty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    return kind_ == Kind::Map ? *u_.m : empty;
}

// The scratch array is shared by all values, so a later call on another non-array value empties
// what an earlier call returned.
ValueVector& Value::asValueVector() {
    if (kind_ == Kind::Vector) return *u_.v;
    static ValueVector scratch;
    scratch.clear();
    return scratch;
}

ValueMap& Value::asValueMap() {
    if (kind_ == Kind::Map) return *u_.m;
    static ValueMap scratch;
    scratch.clear();
    return scratch;
}

bool Value::operator==(const Value& o) const {
    // Kinds must match before contents are compared, so int 1 and double 1.0 differ. Reals use
    // ordinary comparison, which makes a NaN unequal to itself.
    if (kind_ != o.kind_) return false;
    switch (kind_) {
        case Kind::Null: return true;
        case Kind::Bool: return u_.b == o.u_.b;
        case Kind::Int: return u_.i == o.u_.i;
        case Kind::Float: return u_.f == o.u_.f;
        case Kind::Double: return u_.d == o.u_.d;
        case Kind::String: return *u_.s == *o.u_.s;
        case Kind::Vector: return *u_.v == *o.u_.v;
        case Kind::Map: return *u_.m == *o.u_.m;
    }
    return false;
}

namespace {

// Shorter keys first, equal lengths bytewise: cheap to compare, and numbered
// keys ("Shape_2" before "Shape_10") come out in their numeric order, which is
// the order files list them in, so reading them needs no sorting.
inline bool keyBefore(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

bool keyLess(const ValueMap::value_type& a, const ValueMap::value_type& b) { return keyBefore(a.first, b.first); }

}  // namespace

ValueMap::ValueMap(std::initializer_list<value_type> items) { *this = fromUnsorted(std::vector<value_type>(items)); }

ValueMap ValueMap::fromUnsorted(std::vector<value_type> items, std::vector<std::string>* repeated) {
    ValueMap m;
    // Equal neighbours also pass this check, so sorted input with duplicates skips the sort and
    // still reaches the merging loop below.
    if (!std::is_sorted(items.begin(), items.end(), keyLess)) {
        if (items.size() <= 32) {
            // Insertion sort: stable and allocation-free for the small dictionaries that dominate.
            for (size_t i = 1; i < items.size(); ++i) {
                if (!keyLess(items[i], items[i - 1])) continue;
                value_type tmp = std::move(items[i]);
                size_t j = i;
                // The strict comparison stops at an equal key, leaving duplicates in input order.
                // The larger branch uses stable_sort for the same reason, since "the later wins"
                // depends on it.
                for (; j > 0 && keyLess(tmp, items[j - 1]); --j) items[j] = std::move(items[j - 1]);
                items[j] = std::move(tmp);
            }
        } else {
            std::stable_sort(items.begin(), items.end(), keyLess);
        }
    }
    // Equal keys are now adjacent in input order: keep the last of each run.
    size_t out = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i + 1 < items.size() && items[i + 1].first == items[i].first) {
            // A run of three equal keys arrives here twice; checking the last recorded name stores
            // it once.
            if (repeated && (repeated->empty() || repeated->back() != items[i].first))
                repeated->push_back(items[i].first);
            continue;
        }
        // Survivors are packed toward the front: for a, a, b the second a moves to slot 0 and b to
        // slot 1, then the tail is cut to size 2. The test avoids moving an entry onto itself.
        if (out != i) items[out] = std::move(items[i]);
        ++out;
    }
    items.resize(out);
    m.items_ = std::move(items);
    return m;
}

// Gives the first entry not ordered before the key, which is both where a match would be and where
// a new key must go. Iterators expose the key as mutable, but changing it in place would break
// this search.
ValueMap::iterator ValueMap::lowerBound(const std::string& key) {
    return std::lower_bound(items_.begin(), items_.end(), key,
                            [](const value_type& a, const std::string& k) { return keyBefore(a.first, k); });
}

ValueMap::iterator ValueMap::find(const std::string& key) {
    auto it = lowerBound(key);
    return it != items_.end() && it->first == key ? it : items_.end();
}

ValueMap::const_iterator ValueMap::find(const std::string& key) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), key,
                               [](const value_type& a, const std::string& k) { return keyBefore(a.first, k); });
    return it != items_.end() && it->first == key ? it : items_.end();
}

Value& ValueMap::at(const std::string& key) {
    auto it = find(key);
    if (it == items_.end()) throw std::out_of_range("ValueMap::at: no key \"" + key + "\"");
    return it->second;
}

const Value& ValueMap::at(const std::string& key) const {
    auto it = find(key);
    if (it == items_.end()) throw std::out_of_range("ValueMap::at: no key \"" + key + "\"");
    return it->second;
}

Value& ValueMap::operator[](const std::string& key) {
    auto it = lowerBound(key);
    if (it != items_.end() && it->first == key) return it->second;
    // Inserting at the lower bound keeps the array sorted without a new sort, at the cost of
    // shifting the later entries.
    return items_.emplace(it, key, Value())->second;
}

std::pair<ValueMap::iterator, bool> ValueMap::insert_or_assign(std::string key, Value v) {
    auto it = lowerBound(key);
    if (it != items_.end() && it->first == key) {
        it->second = std::move(v);
        return {it, false};
    }
    return {items_.emplace(it, std::move(key), std::move(v)), true};
}

// When the key exists, the passed value is discarded and the returned flag is false;
// insert_or_assign differs by overwriting the value.
std::pair<ValueMap::iterator, bool> ValueMap::emplace(std::string key, Value v) {
    auto it = lowerBound(key);
    if (it != items_.end() && it->first == key) return {it, false};
    return {items_.emplace(it, std::move(key), std::move(v)), true};
}

ValueMap::size_type ValueMap::erase(const std::string& key) {
    auto it = find(key);
    if (it == items_.end()) return 0;
    items_.erase(it);
    return 1;
}

// Both arrays are sorted with unique keys, so comparing them entry by entry does not depend on
// insertion order.
bool ValueMap::operator==(const ValueMap& o) const { return items_ == o.items_; }

// The whole text must match: "{ 12.5 , -3 }" gives (12.5, -3), while "{1,2}x" is rejected by the
// final end check. Coordinates are parsed as doubles and narrowed last, so one too large for a
// float becomes infinity.
Vec2 pointFromString(const std::string& text) {
    const char* p = text.c_str();
    const char* end = p + text.size();
    auto skipBlanks = [&] {
        while (p < end && isBlank(*p)) ++p;
    };
    double x = 0, y = 0;

    skipBlanks();
    if (p >= end || *p != '{') return {};
    ++p;
    skipBlanks();
    const char* q = parseReal(p, end, x);
    if (q == p) return {};
    p = q;
    skipBlanks();
    if (p >= end || *p != ',') return {};
    ++p;
    skipBlanks();
    q = parseReal(p, end, y);
    if (q == p) return {};
    p = q;
    skipBlanks();
    if (p >= end || *p != '}') return {};
    ++p;
    skipBlanks();
    if (p != end) return {};
    return {saturateToFloat(x), saturateToFloat(y)};
}

}  // namespace eng
