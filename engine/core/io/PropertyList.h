#pragma once
// XML property lists: reading into the value tree and writing it back out.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/io/Value.h"

namespace eng {

/// How a read went; offset is the byte offset of a parse error.
struct PlistStatus {
    bool ok = true;
    std::string error;
    std::size_t offset = 0;
    /// Keys the root dictionary holds more than once (the last of each is kept).
    std::vector<std::string> repeatedKeys;
};

/// Parses the XML form (dict, array, string, integer, real, true/false; date
/// and data are kept as strings; an integer beyond the int range is read as a
/// real of its whole value). Never reads outside [data, data + size).
/// On malformed input logs one line naming `name` and the byte offset (unless
/// quiet: then the caller reports status) and returns null. Nesting deeper
/// than kMaxPlistDepth counts as malformed.
Value readPropertyList(const char* data, std::size_t size, const std::string& name, PlistStatus* status = nullptr,
                       bool quiet = false);

/// The same read through the general XML parser alone. readPropertyList reads
/// the usual shape of a file in one pass in place and hands anything else to
/// this; the tests and the fuzzer hold the two to the same results.
Value readPropertyListThroughDom(const char* data, std::size_t size, const std::string& name,
                                 PlistStatus* status = nullptr, bool quiet = false);

constexpr int kMaxPlistDepth = 256;

/// The XML form of a value tree, root element <plist version="1.0">.
/// Floats keep 9 significant digits and doubles their shortest exact form,
/// so a write-read round trip gives the same numbers.
std::string writePropertyList(const Value& root);

}  // namespace eng
