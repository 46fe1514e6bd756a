/*
 * Keeps one replaceable size callback in a function-local static, calls it afresh for each query
 * and falls back to the design size while it is empty.
 */
#include "tangram/BubbleWinSize.h"

#include <utility>

namespace {

std::function<eng::Size()>& winSizeSource() {
    static std::function<eng::Size()> source;
    return source;
}

}  // namespace

eng::Size bubbleWinSize() {
    const auto& source = winSizeSource();
    return source ? source() : eng::Size(768.0f, 1024.0f);
}

void setBubbleWinSizeSource(std::function<eng::Size()> source) { winSizeSource() = std::move(source); }
