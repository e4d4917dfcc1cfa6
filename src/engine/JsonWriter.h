#pragma once
// Writing JSON text directly, for the writers that are too hot to build a
// nlohmann value first (the progress save, the CSV tool, error messages).

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Appends text as a JSON string: quotes, backslashes and control characters
// escaped as nlohmann::json writes them (\u00xx in lower case for the ones
// without a short form), UTF-8 kept as it is. Bytes that are not UTF-8 become
// U+FFFD, one for each broken sequence (a valid start cut short counts once),
// as nlohmann::json's replacing error handler does, so the text always reads back.
void AppendJsonString(std::string& out, std::string_view text);

// Length of the run of bytes from i that need no escaping (printable ASCII).
std::size_t JsonPlainRun(std::string_view text, std::size_t i);

}  // namespace engine
