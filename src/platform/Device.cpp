/*
 * Gives the local time and the decimal separator, and turns local times into text and back. A
 * clock value that has been set is returned until it is cleared; the separator is read from the
 * environment once and then kept. Both sit in one state behind one mutex, while FormatLocal and
 * ParseLocal touch no shared state and know no time zones.
 */
#include "platform/Device.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <locale>
#include <mutex>

#include "engine/CivilDate.h"
#include "engine/Os.h"

namespace velmora {

namespace {

struct DeviceState {
    std::mutex mutex;
    std::optional<LocalDateTime> now;
    std::optional<char> separator;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// The first variable that is set and not empty decides. If the system lacks its locale, the answer
// is '.' and the later names are not tried.
char SeparatorFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        try {
            std::locale locale(value);
            return std::use_facet<std::numpunct<char>>(locale).decimal_point();
        } catch (const std::exception&) {
            return '.';  // a locale the system does not have: the C format
        }
    }
    return '.';
}

}  // namespace

LocalDateTime Device::LocalNow() {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (s.now) return *s.now;
    }
    const std::tm local = engine::os::LocalCalendar(std::time(nullptr));
    const std::int64_t day =
        engine::DaysFromCivil(std::int64_t{local.tm_year} + 1900, static_cast<unsigned>(local.tm_mon + 1),
                              static_cast<unsigned>(local.tm_mday));
    return LocalDateTime(std::chrono::seconds(day * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec));
}

void Device::SetLocalNowForTests(std::optional<LocalDateTime> now) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.now = now;
}

char Device::DecimalSeparator() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.separator) s.separator = SeparatorFromEnvironment();
    return *s.separator;
}

void Device::SetDecimalSeparator(std::optional<char> separator) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // None makes the next DecimalSeparator call read the environment again.
    s.separator = separator;
}

std::string Device::FormatLocal(LocalDateTime time) {
    // On 64-bit day counts: std::chrono's year stops at 32767.
    const std::int64_t seconds = time.time_since_epoch().count();
    const std::int64_t day = engine::DayOf(seconds);
    // For 90061 seconds, day is 1 and inDay 3661, which prints as 1970-01-02T01:01:01.
    const std::int64_t inDay = seconds - day * 86400;
    const engine::CivilDate date = engine::CivilFromDays(day);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02d", static_cast<long long>(date.year), date.month,
                  date.day, static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60),
                  static_cast<int>(inDay % 60));
    return text;
}

std::optional<LocalDateTime> Device::ParseLocal(const std::string& text) {
    long long y = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // All six fields must be there; text after the seconds is ignored.
    if (std::sscanf(text.c_str(), "%lld-%u-%uT%u:%u:%u", &y, &mo, &d, &h, &mi, &s) != 6) return std::nullopt;
    // Far enough for any reminder, short of overflowing the seconds.
    constexpr long long MaxYear = 1'000'000'000;
    // A second of 60 is let in and runs over: 23:59:60 becomes the next day's 00:00:00.
    if (y < -MaxYear || y > MaxYear || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 60) return std::nullopt;
    const std::int64_t day = engine::DaysFromCivil(y, mo, d);
    // The day must survive the trip to a day count and back: 30 February comes back as a day in
    // March.
    if (engine::CivilFromDays(day).day != d) return std::nullopt;  // past the month's end
    return LocalDateTime(std::chrono::seconds(day * 86400 + h * 3600 + mi * 60 + s));
}

}  // namespace velmora
