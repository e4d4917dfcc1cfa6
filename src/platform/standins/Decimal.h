#pragma once
// A decimal amount as stores quote prices: exact in base ten (0.99 stays 0.99).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct Decimal {
    std::int64_t units = 0;  // the amount times 10^scale
    int scale = 0;

    // "0.99", "-3", "12.50"; none for anything else.
    static std::optional<Decimal> Parse(std::string_view text);
    // The shortest decimal that reads back as this double.
    static Decimal FromDouble(double value);

    double ToDouble() const;
    // With a point, as written ("12.50" keeps its zero).
    std::string ToString() const;

    bool operator==(const Decimal&) const = default;
};

}  // namespace velmora
