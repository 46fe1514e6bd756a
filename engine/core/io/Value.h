#pragma once
// A dynamically typed value as read from property lists and kept by the
// settings store: null, bool, int, float, double, string, array or map.
// Each as...() getter converts from any kind by the game's rules, so a
// record with a value of an unexpected kind still reads safely.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Types.h"

namespace eng {

class Value;
class ValueMap;

/// Array of values in file order.
using ValueVector = std::vector<Value>;

class Value {
public:
    enum class Kind : uint8_t { Null, Bool, Int, Float, Double, String, Vector, Map };

    Value() = default;
    explicit Value(bool v) : kind_(Kind::Bool) { u_.b = v; }
    explicit Value(int v) : kind_(Kind::Int) { u_.i = v; }
    explicit Value(float v) : kind_(Kind::Float) { u_.f = v; }
    explicit Value(double v) : kind_(Kind::Double) { u_.d = v; }
    explicit Value(const char* v);
    explicit Value(std::string v);
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);

    Value(const Value& o);
    Value(Value&& o) noexcept : kind_(o.kind_), u_(o.u_) { o.kind_ = Kind::Null; }  // leaves o null
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept {
        if (this != &o) {
            if (kind_ >= Kind::String) destroy();
            kind_ = o.kind_;
            u_ = o.u_;
            o.kind_ = Kind::Null;
        }
        return *this;
    }
    ~Value() {
        if (kind_ >= Kind::String) destroy();  // numbers own nothing
    }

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
    void destroy();

    // 16 bytes: strings, arrays and maps live behind an owned pointer, so the
    // many numbers of a level file stay small.
    Kind kind_ = Kind::Null;
    union {
        bool b;
        int i;
        float f;
        double d;
        std::string* s;
        ValueVector* v;
        ValueMap* m;
    } u_{};
};

/// String-keyed map kept as one sorted array: iteration is in key order
/// (shorter keys first, then bytewise; the same on every run, and numbered keys
/// such as "Shape_%d" come in numeric order), and a property list reads with
/// one allocation per dictionary. The interface follows std::map, with one difference: inserting
/// a key may move the entries, so references into the map are only stable
/// while no key is added.
class ValueMap {
public:
    using key_type = std::string;
    using mapped_type = Value;
    using value_type = std::pair<std::string, Value>;
    using size_type = std::size_t;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    ValueMap() = default;
    ValueMap(std::initializer_list<value_type> items);
    /// Builds from entries in any order; of two equal keys the later wins
    /// (each key given more than once is added to repeated, once, when asked).
    static ValueMap fromUnsorted(std::vector<value_type> items, std::vector<std::string>* repeated = nullptr);

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const_iterator cbegin() const { return items_.begin(); }
    const_iterator cend() const { return items_.end(); }
    bool empty() const { return items_.empty(); }
    size_type size() const { return items_.size(); }

    iterator find(const std::string& key);
    const_iterator find(const std::string& key) const;
    size_type count(const std::string& key) const { return find(key) == end() ? 0 : 1; }
    bool contains(const std::string& key) const { return find(key) != end(); }
    /// Throws std::out_of_range when the key is missing, as std::map does.
    Value& at(const std::string& key);
    const Value& at(const std::string& key) const;
    /// Inserts a null value when the key is missing.
    Value& operator[](const std::string& key);

    std::pair<iterator, bool> insert_or_assign(std::string key, Value v);
    /// Leaves an existing entry alone.
    std::pair<iterator, bool> emplace(std::string key, Value v);
    std::pair<iterator, bool> insert(value_type item) { return emplace(std::move(item.first), std::move(item.second)); }
    size_type erase(const std::string& key);
    iterator erase(const_iterator it) { return items_.erase(it); }
    void clear() { items_.clear(); }

    bool operator==(const ValueMap& o) const;
    bool operator!=(const ValueMap& o) const { return !(*this == o); }

private:
    iterator lowerBound(const std::string& key);
    std::vector<value_type> items_;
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
