#pragma once
// Reads the interface terms file (Localization/terms: a Term column and one
// column per language name) into the engine's term table.

#include <cstddef>
#include <string_view>

namespace velmora {

// Parses a terms table; the column "Term" names each row, every other column is
// a language. A leading byte-order mark is skipped. Returns the number of terms.
std::size_t LoadInterfaceTerms(std::string_view csv);
// Loads "Localization/terms" from the assets; false (logged) when it is missing.
bool LoadInterfaceTermsAsset();

}  // namespace velmora
