/*
 * Converts between text, doubles and a decimal held as an integer plus a count of decimal places.
 * Both double conversions go through the text form, so Parse and ToString define what a value
 * means. For example, "12.50" becomes units 1250 with scale 2 and prints as "12.50" again.
 */
#include "platform/standins/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace velmora {

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    Decimal d;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        // Tested before multiplying, so that units * 10 + 9 still fits in 64 bits. A nineteenth
        // decimal place is refused too.
        if (d.units > (std::numeric_limits<std::int64_t>::max() - 9) / 10 || d.scale >= 18) return std::nullopt;
        d.units = d.units * 10 + (c - '0');
        if (point) ++d.scale;
        digits = true;
    }
    if (!digits) return std::nullopt;
    if (negative) d.units = -d.units;
    return d;
}

Decimal Decimal::FromDouble(double value) {
    // Zero stands for whatever can't be held: NaN, infinities, text longer than the buffer, or
    // values Parse refuses.
    if (!std::isfinite(value)) return {};
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return {};
    if (auto d = Parse(std::string_view(text, static_cast<std::size_t>(result.ptr - text)))) return *d;
    return {};
}

double Decimal::ToDouble() const {
    double value = 0;
    std::string text = ToString();
    // Reading the text gives the nearest double in a single rounding.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string Decimal::ToString() const {
    // The sign is left off until the end so that the padding counts digits only: -5 with scale 2
    // goes "5", "005", "0.05", "-0.05".
    std::string digits = std::to_string(units < 0 ? -units : units);
    if (scale > 0) {
        const auto places = static_cast<std::size_t>(scale);
        // At least one digit before the point: 5 with scale 2 is 0.05.
        if (digits.size() <= places) digits = std::string(places + 1 - digits.size(), '0') + digits;
        digits = digits.substr(0, digits.size() - places) + "." + digits.substr(digits.size() - places);
    }
    return units < 0 ? "-" + digits : digits;
}

}  // namespace velmora
