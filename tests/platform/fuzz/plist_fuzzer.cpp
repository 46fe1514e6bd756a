// libFuzzer target for the property-list reader: any bytes must read without
// a crash or an out-of-bounds access, to the same result as the general XML
// parser alone; whatever reads must convert safely and survive a write-read
// round trip.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/io/PropertyList.h"

namespace {

void touch(const eng::Value& v) {
    (void)v.asInt();
    (void)v.asFloat();
    (void)v.asDouble();
    (void)v.asBool();
    const std::string s = v.asString();
    (void)eng::pointFromString(s);
    for (const eng::Value& e : v.asValueVector()) touch(e);
    for (const auto& kv : v.asValueMap()) touch(kv.second);
}

// Equality where a written null comes back as an empty string and NaN equals NaN.
bool same(const eng::Value& a, const eng::Value& b) {
    using K = eng::Value::Kind;
    if (a.getKind() == K::Null) return b.getKind() == K::Null || (b.getKind() == K::String && b.asString().empty());
    if (a.getKind() != b.getKind()) return false;
    switch (a.getKind()) {
        case K::Double: return (std::isnan(a.asDouble()) && std::isnan(b.asDouble())) || a.asDouble() == b.asDouble();
        case K::Vector: {
            const auto& x = a.asValueVector();
            const auto& y = b.asValueVector();
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (!same(x[i], y[i])) return false;
            return true;
        }
        case K::Map: {
            const auto& x = a.asValueMap();
            const auto& y = b.asValueMap();
            if (x.size() != y.size()) return false;
            for (const auto& kv : x) {
                auto it = y.find(kv.first);
                if (it == y.end() || !same(kv.second, it->second)) return false;
            }
            return true;
        }
        default: return a == b;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::PlistStatus st;
    const eng::Value v = eng::readPropertyList(reinterpret_cast<const char*>(data), size, "fuzz", &st, true);
    eng::PlistStatus dom;
    const eng::Value general =
        eng::readPropertyListThroughDom(reinterpret_cast<const char*>(data), size, "fuzz", &dom, true);
    if (st.ok != dom.ok || st.offset != dom.offset || st.error != dom.error || (st.ok && !same(v, general)))
        std::abort();
    if (!st.ok) return 0;
    touch(v);
    const std::string xml = eng::writePropertyList(v);
    eng::PlistStatus st2;
    const eng::Value back = eng::readPropertyList(xml.data(), xml.size(), "fuzz-rewrite", &st2, true);
    if (!st2.ok || !same(v, back)) std::abort();
    return 0;
}
