/*
 * Builds the depth-limit failure as an ordinary nlohmann parse error, so existing parse handlers
 * catch it.
 */
#include "engine/Json.h"

namespace engine {

nlohmann::json::parse_error JsonTooDeepError() {
    return nlohmann::json::parse_error::create(
        101, 0, "objects and arrays nested deeper than " + std::to_string(MaxJsonDepth) + " levels", nullptr);
}

}  // namespace engine
