#pragma once
// What the device says about the user's clock and number format. Tests set both.

#include <chrono>
#include <optional>
#include <string>

namespace velmora {

using LocalDateTime = std::chrono::local_time<std::chrono::seconds>;

class Device {
public:
    // The device's local date-time now.
    static LocalDateTime LocalNow();
    static void SetLocalNowForTests(std::optional<LocalDateTime> now);

    // The decimal separator of the user's number format ("." or ","), from
    // LC_ALL, LC_NUMERIC, LANG.
    static char DecimalSeparator();
    static void SetDecimalSeparator(std::optional<char> separator);

    // "2026-12-23T22:00:00"
    static std::string FormatLocal(LocalDateTime time);
    static std::optional<LocalDateTime> ParseLocal(const std::string& text);

    // The current call stack as text, one frame a line.
    static std::string StackTrace();
};

}  // namespace velmora
