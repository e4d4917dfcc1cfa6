/*
 * Builds a name in one pass, holding back the '_' for a dropped run until a kept character
 * follows.
 */
#include "support/TestNames.h"

namespace testing_support {

std::string TestName(std::string_view text) {
    std::string name;
    bool gap = false;
    for (char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!kept && c != '_') {
            // Stays false while name is empty, so a dropped run at the start adds nothing.
            gap = !name.empty();
            continue;
        }
        if (gap) name += '_';
        gap = false;
        name += c;
    }
    return name.empty() ? "unnamed" : name;
}

}  // namespace testing_support
