/*
 * Turns analytics values into text for SDKs that take nothing else. InvariantText and DeviceText
 * share one visitor, Text, and differ only in the decimal separator they pass to it; RevenueText
 * works on its own because an amount must come out without an exponent.
 */
#include "services/AnalyticsText.h"

#include <charconv>
#include <cmath>

#include "platform/Device.h"

namespace velmora {

namespace {

// F stays float or double as given, because the shortest form depends on the type: 0.1f gives 0.1,
// but widened to double first it would give 0.10000000149011612.
template <class F>
std::string Shortest(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string Text(const AnalyticsValue& value, char separator) {
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "null";
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_floating_point_v<T>) {
                std::string text = Shortest(v);
                if (separator != '.') {
                    for (char& c : text) {
                        if (c == '.') c = separator;
                    }
                }
                return text;
            } else {
                return std::to_string(v);
            }
        },
        value);
}

}  // namespace

std::string InvariantText(const AnalyticsValue& value) {
    return Text(value, '.');
}

std::string DeviceText(const AnalyticsValue& value) {
    return Text(value, Device::DecimalSeparator());
}

std::string RevenueText(double revenue) {
    if (!std::isfinite(revenue)) return "0";
    char text[400];
    auto result = std::to_chars(text, text + sizeof text, revenue, std::chars_format::general, 15);
    std::string out(text, result.ptr);
    if (out.find('e') == std::string::npos) return out;
    // Very small or very large amounts: write the same 15 digits without an exponent.
    int exponent = revenue == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(revenue))));
    // For 0.00001234 the exponent is -5, so 19 decimals keep 15 significant digits and the
    // trimming below leaves 0.00001234.
    int decimals = std::max(0, 14 - exponent);
    result = std::to_chars(text, text + sizeof text, revenue, std::chars_format::fixed, decimals);
    out.assign(text, result.ptr);
    // Only zeros after a point may go; a whole number such as 1000000000000000 must keep its own.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    return out;
}

}  // namespace velmora
