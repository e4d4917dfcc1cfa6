#pragma once
// Typed reads of one field of a CSV row, with the game's error messages:
//   missing column   "Can't find field <key> in object <row as JSON>"
//   not an enum name "Can't parse enum <Type> value of key <key> in object <row as JSON>"
// GetInt and GetBool on text that does not parse raise FormatError.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "content/ContentError.h"
#include "content/CsvReader.h"
#include "content/Enums.h"

namespace velmora {

class CsvExtensions {
public:
    // Integers in decimal, floats in their shortest form, text as is.
    static std::string GetString(const CsvRow& row, std::string_view key);
    // Floats round to the nearest integer, halves to even; text must be a decimal integer.
    static std::int32_t GetInt(const CsvRow& row, std::string_view key);
    // Numbers are true when not zero; text is "true" or "false" in any case.
    static bool GetBool(const CsvRow& row, std::string_view key);
    // A value name in exact case (white space around ignored), or the number of a value.
    template <NamedEnum T>
    static T GetEnum(const CsvRow& row, std::string_view key);

    // The cell, or the "Can't find field" error.
    static CsvValue GetField(const CsvRow& row, std::string_view key);
    // The cell by a direct map lookup: a missing column is KeyNotFoundError.
    static CsvValue Lookup(const CsvRow& row, std::string_view key);

    // The enum rule of GetEnum on a text: a name in exact case with white space
    // around ignored, or a decimal number that some value has.
    template <NamedEnum T>
    static std::optional<T> ParseEnumCell(std::string_view text);

private:
    [[noreturn]] static void ThrowEnumError(std::string_view typeName, std::string_view key, const CsvRow& row);
    static std::string_view TrimSpace(std::string_view text);
    static std::optional<std::int64_t> ParseNumber(std::string_view text);
};

template <NamedEnum T>
std::optional<T> CsvExtensions::ParseEnumCell(std::string_view text) {
    std::string_view name = TrimSpace(text);
    if (auto value = ParseEnum<T>(name)) return value;
    if (auto number = ParseNumber(name)) return EnumFromNumber<T>(*number);
    return std::nullopt;
}

template <NamedEnum T>
T CsvExtensions::GetEnum(const CsvRow& row, std::string_view key) {
    std::string text = GetString(row, key);
    if (auto value = ParseEnumCell<T>(text)) return *value;
    ThrowEnumError(EnumName<T>(), key, row);
}

}  // namespace velmora
