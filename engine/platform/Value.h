#pragma once
// A dynamically typed value as read from property lists and kept by the
// settings store: null, bool, int, float, double, string, array or map.
// Each as...() getter converts from any kind by the game's rules, so a
// record with a value of an unexpected kind still reads safely.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {

class Value;

/// String-keyed map; ordered so that iteration (and every log line or file
/// built from it) is the same on every run.
using ValueMap = std::map<std::string, Value>;
/// Array of values in file order.
using ValueVector = std::vector<Value>;

class Value {
public:
    enum class Kind : uint8_t { Null, Bool, Int, Float, Double, String, Vector, Map };

    Value() = default;
    explicit Value(bool v) : kind_(Kind::Bool) { num_.b = v; }
    explicit Value(int v) : kind_(Kind::Int) { num_.i = v; }
    explicit Value(float v) : kind_(Kind::Float) { num_.f = v; }
    explicit Value(double v) : kind_(Kind::Double) { num_.d = v; }
    explicit Value(const char* v) : kind_(Kind::String), str_(v ? v : "") {}
    explicit Value(std::string v) : kind_(Kind::String), str_(std::move(v)) {}
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);

    Value(const Value& o);
    Value(Value&& o) noexcept;   // leaves o null
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    Kind getKind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }

    /// A real truncates toward zero (saturating at the int range, NaN gives 0),
    /// a bool gives 0/1, a string its leading decimal integer, others 0.
    int asInt() const;
    /// Numbers and bools as numbers, a string by its leading decimal value, others 0.
    float asFloat() const;
    double asDouble() const;
    /// A number is true when not 0; a string is false only when "0" or
    /// "false"; a map, an array or null is false.
    bool asBool() const;
    /// Numbers in decimal, bools as "true"/"false", maps, arrays and null as "".
    std::string asString() const;

    /// The array, or an empty one when this is not an array.
    const ValueVector& asValueVector() const;
    /// The map, or an empty one when this is not a map.
    const ValueMap& asValueMap() const;
    /// Mutable access; a value of another kind yields a scratch empty
    /// container that is cleared on every such call (nothing is stored in it).
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    Kind kind_ = Kind::Null;
    union {
        bool b;
        int i;
        float f;
        double d;
    } num_{};
    std::string str_;
    std::unique_ptr<ValueVector> vec_;
    std::unique_ptr<ValueMap> map_;
};

/// The shared null value (what a lookup of a missing key can hand back).
extern const Value kNullValue;

/// Point text "{x,y}" (blanks allowed around the numbers); (0, 0) when the
/// text does not have that form.
Vec2 pointFromString(const std::string& text);

/// Leading decimal integer of a text (optional blanks and sign), saturating;
/// 0 when there is none.
int leadingInt(const char* text);
/// Leading decimal number of a text; 0 when there is none.
double leadingReal(const char* text);

}  // namespace eng
