/*
 * Converts the text of a numeric effect to an int, giving none for anything but one whole number.
 */
#include "content/Records.h"

#include <cctype>
#include <charconv>

namespace velmora {

std::optional<int> EffectValue(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // from_chars rejects a plus, so "+1" is read as "1"; "+-3" keeps its plus and fails.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace velmora
