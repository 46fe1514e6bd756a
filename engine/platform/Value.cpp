/*
 * Converts dynamically typed values between kinds and parses the number and point texts this
 * needs. The kind tag selects which stored member a getter reads; reals are then clamped by the
 * saturate helpers, and text goes through leadingInt or parseReal. Arrays and maps sit on the heap
 * with one owning value, so copying duplicates the whole tree while moving hands over the pointer
 * and leaves the source null. Equality relies on that tag and pointer staying in step.
 */
#include "engine/platform/Value.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace eng {

const Value kNullValue;

namespace {

// Unlike std::isspace, this ignores the locale and accepts negative chars, such as the bytes of
// UTF-8 text.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int saturateToInt(double v) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);   // truncates toward zero
}

float saturateToFloat(double v) {
    // Halfway between the largest float and the next power: anything below rounds to a finite float.
    constexpr double kLimit = 3.4028235677973366e38;
    // The range is tested first because casting a double outside the float range is undefined. NaN
    // fails both tests and stays NaN.
    if (v >= kLimit) return std::numeric_limits<float>::infinity();
    if (v <= -kLimit) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// Parses a real at p..end (no blanks); returns the end of the number or p.
const char* parseReal(const char* p, const char* end, double& out) {
    // Failure is reported by returning the position before any plus sign, so callers need only
    // compare the result with p.
    const char* start = p;
    // from_chars takes a minus but no plus, so the plus is skipped here; without the next test
    // "+-1" would read as -1.
    if (p < end && *p == '+') {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) return start;   // "+-1"
    }
    auto r = std::from_chars(p, end, out, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves out untouched on overflow or underflow: decide by the exponent's sign.
        const char* e = p;
        while (e < r.ptr && *e != 'e' && *e != 'E') ++e;
        // "1e-400" becomes 0 and "-1e400" becomes minus infinity.
        const bool tiny = e < r.ptr && e + 1 < r.ptr && e[1] == '-';
        const bool neg = *p == '-';
        out = tiny ? 0.0 : (neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
        return r.ptr;
    }
    if (r.ec != std::errc()) return start;
    return r.ptr;
}

// to_chars without a precision writes the shortest text that reads back as the same value; 64
// bytes hold any double, so the result needs no error check.
std::string realToString(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Kept apart from the double version: 0.1f prints as "0.1" here, but widened to double it would
// print as 0.10000000149011612.
std::string floatToString(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

// Stops at the first character that is no digit: "12abc" gives 12 and "-7.9" gives -7.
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
        // Once v reaches ten digits above this bound, further digits are skipped but not added. v
        // thus stays at or below 99999999999, which cannot overflow long long yet is still beyond
        // int, so the clamp below sees it.
        if (v < 10000000000LL) v = v * 10 + (*p - '0');   // saturates below
        ++p;
    }
    if (!any) return 0;
    if (neg) v = -v;
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

double leadingReal(const char* text) {
    if (!text) return 0.0;
    const char* p = text;
    while (isBlank(*p)) ++p;
    const char* end = p + std::strlen(p);
    double v = 0.0;
    if (parseReal(p, end, v) == p) return 0.0;
    return v;
}

// The pointer lets a value contain containers of its own type. Kind Vector or Map implies that the
// matching pointer is set.
Value::Value(ValueVector v) : kind_(Kind::Vector), vec_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : kind_(Kind::Map), map_(std::make_unique<ValueMap>(std::move(v))) {}
Value::~Value() = default;

Value::Value(const Value& o) : kind_(o.kind_), num_(o.num_), str_(o.str_) {
    if (o.vec_) vec_ = std::make_unique<ValueVector>(*o.vec_);
    if (o.map_) map_ = std::make_unique<ValueMap>(*o.map_);
}

Value::Value(Value&& o) noexcept
    : kind_(o.kind_), num_(o.num_), str_(std::move(o.str_)), vec_(std::move(o.vec_)), map_(std::move(o.map_)) {
    // The pointers are gone from o, so its kind must change too; operator== would otherwise
    // dereference null.
    o.kind_ = Kind::Null;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        kind_ = o.kind_;
        num_ = o.num_;
        str_ = std::move(o.str_);
        vec_ = std::move(o.vec_);
        map_ = std::move(o.map_);
        o.kind_ = Kind::Null;
    }
    return *this;
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // The copy is finished before this value changes, so o may be an element of its own array
        // or map, and a failed allocation leaves the old value intact.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

int Value::asInt() const {
    switch (kind_) {
        case Kind::Bool: return num_.b ? 1 : 0;
        case Kind::Int: return num_.i;
        case Kind::Float: return saturateToInt(num_.f);
        case Kind::Double: return saturateToInt(num_.d);
        // Text is read as an integer, not as a real cut short: "1e3" gives 1 here but 1000 from
        // asDouble.
        case Kind::String: return leadingInt(str_.c_str());
        default: return 0;
    }
}

double Value::asDouble() const {
    switch (kind_) {
        case Kind::Bool: return num_.b ? 1.0 : 0.0;
        case Kind::Int: return num_.i;
        case Kind::Float: return num_.f;
        case Kind::Double: return num_.d;
        case Kind::String: return leadingReal(str_.c_str());
        default: return 0.0;
    }
}

float Value::asFloat() const {
    if (kind_ == Kind::Float) return num_.f;
    // Out of range becomes infinity rather than the largest float, so 1e300 reads as infinity here
    // while asInt clamps it.
    return saturateToFloat(asDouble());
}

bool Value::asBool() const {
    switch (kind_) {
        case Kind::Bool: return num_.b;
        case Kind::Int: return num_.i != 0;
        case Kind::Float: return num_.f != 0.0f;
        case Kind::Double: return num_.d != 0.0;
        // The text is compared exactly, not parsed, so "0.0" and "FALSE" count as true.
        case Kind::String: return !(str_ == "0" || str_ == "false");
        default: return false;
    }
}

std::string Value::asString() const {
    switch (kind_) {
        case Kind::Bool: return num_.b ? "true" : "false";
        case Kind::Int: return std::to_string(num_.i);
        case Kind::Float: return floatToString(num_.f);
        case Kind::Double: return realToString(num_.d);
        case Kind::String: return str_;
        default: return std::string();
    }
}

const ValueVector& Value::asValueVector() const {
    static const ValueVector empty;
    return vec_ ? *vec_ : empty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    return map_ ? *map_ : empty;
}

ValueVector& Value::asValueVector() {
    if (vec_) return *vec_;
    // One scratch array serves every value that is no array, so a later call empties what was
    // written through an earlier reference.
    static ValueVector scratch;
    scratch.clear();
    return scratch;
}

ValueMap& Value::asValueMap() {
    if (map_) return *map_;
    static ValueMap scratch;
    scratch.clear();
    return scratch;
}

bool Value::operator==(const Value& o) const {
    // No conversion takes place: the int 1 and the double 1.0 differ. Within a real kind, NaN
    // differs even from itself.
    if (kind_ != o.kind_) return false;
    switch (kind_) {
        case Kind::Null: return true;
        case Kind::Bool: return num_.b == o.num_.b;
        case Kind::Int: return num_.i == o.num_.i;
        case Kind::Float: return num_.f == o.num_.f;
        case Kind::Double: return num_.d == o.num_.d;
        case Kind::String: return str_ == o.str_;
        case Kind::Vector: return *vec_ == *o.vec_;
        case Kind::Map: return *map_ == *o.map_;
    }
    return false;
}

Vec2 pointFromString(const std::string& text) {
    const char* p = text.c_str();
    const char* end = p + text.size();
    // parseReal does not skip blanks, so this runs before each token: " { 3 , -4.5 } " gives (3,
    // -4.5).
    auto skipBlanks = [&] { while (p < end && isBlank(*p)) ++p; };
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
    // Anything after the brace rejects the whole text, as in "{1,2}x". Because end comes from
    // size(), an embedded zero byte counts as such a remainder too.
    if (p != end) return {};
    return {saturateToFloat(x), saturateToFloat(y)};
}

}  // namespace eng
