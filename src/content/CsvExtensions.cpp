/*
 * Converts one cell of a CSV row to a string, integer, Boolean or enum value. The reader has
 * already typed the cell, so the integer and Boolean getters fetch it through GetField, branch on
 * its kind and parse only what stayed text. The enum template in the header builds on GetString,
 * TrimSpace and ParseNumber, and reports failure through ThrowEnumError. A getter that can't
 * convert its cell throws instead of returning a default.
 */
#include "content/CsvExtensions.h"

#include <cmath>
#include <limits>

namespace velmora {
namespace {

constexpr bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Changes ASCII letters only, whatever the locale, so other bytes of UTF-8 text pass unchanged.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

}  // namespace

std::string_view CsvExtensions::TrimSpace(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// A lone sign, a decimal point or an inner space gives nullopt. The result can be 2147483648, one
// above the int32 range, so callers must check the range.
std::optional<std::int64_t> CsvExtensions::ParseNumber(std::string_view text) {
    text = TrimSpace(text);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Testing after each digit keeps value at or below 2^31 before the next multiplication, so
        // 64 bits can't overflow. The bound ignores the sign so that -2147483648 gets through.
        if (value > (std::int64_t{1} << 31)) return std::nullopt;
    }
    return negative ? -value : value;
}

CsvValue CsvExtensions::GetField(const CsvRow& row, std::string_view key) {
    if (std::optional<CsvValue> value = row.TryGet(key)) return *value;
    throw ContentError("Can't find field " + std::string(key) + " in object " + ToJson(row));
}

CsvValue CsvExtensions::Lookup(const CsvRow& row, std::string_view key) {
    if (std::optional<CsvValue> value = row.TryGet(key)) return *value;
    throw KeyNotFoundError(std::string(key));
}

// Numbers are written anew from their typed value: a cell of 1.50 gives "1.5".
std::string CsvExtensions::GetString(const CsvRow& row, std::string_view key) {
    return ToText(GetField(row, key));
}

std::int32_t CsvExtensions::GetInt(const CsvRow& row, std::string_view key) {
    const CsvValue value = GetField(row, key);
    if (value.IsInteger()) return value.Integer();
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    if (value.IsFloat()) {
        // Halves go to the even neighbour.
        double rounded = std::nearbyint(static_cast<double>(value.Float()));
        // The negated form also refuses NaN, which fails both comparisons. The cast below is
        // defined only for values in range.
        if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
              rounded <= std::numeric_limits<std::int32_t>::max())) {
            throw FormatError("Value was either too large or too small for an Int32: " + ToText(value));
        }
        return static_cast<std::int32_t>(rounded);
    }
    std::string_view text = value.Text();
    auto parsed = ParseNumber(text);
    if (!parsed || *parsed < std::numeric_limits<std::int32_t>::min() ||
        *parsed > std::numeric_limits<std::int32_t>::max()) {
        throw FormatError("The input string " + Quoted(text) + " was not in a correct format.");
    }
    return static_cast<std::int32_t>(*parsed);
}

// " TRUE " is true and 0.0 is false; a blank cell or "yes" raises FormatError.
bool CsvExtensions::GetBool(const CsvRow& row, std::string_view key) {
    const CsvValue value = GetField(row, key);
    if (value.IsInteger()) return value.Integer() != 0;
    if (value.IsFloat()) return value.Float() != 0.0f;
    std::string_view text = value.Text();
    std::string_view word = TrimSpace(text);
    if (EqualsIgnoringCase(word, "true")) return true;
    if (EqualsIgnoringCase(word, "false")) return false;
    throw FormatError("String " + Quoted(text) + " was not recognized as a valid Boolean.");
}

// GetEnum has no return after calling this, so it must always throw.
void CsvExtensions::ThrowEnumError(std::string_view typeName, std::string_view key, const CsvRow& row) {
    throw ContentError("Can't parse enum " + std::string(typeName) + " value of key " + std::string(key) +
                       " in object " + ToJson(row));
}

}  // namespace velmora
