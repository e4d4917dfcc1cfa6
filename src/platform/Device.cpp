#include "platform/Device.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <locale>
#include <mutex>

#include <execinfo.h>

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
    using namespace std::chrono;
    auto day = local_days{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                          static_cast<unsigned>(local.tm_mday)};
    return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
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
    s.separator = separator;
}

std::string Device::FormatLocal(LocalDateTime time) {
    using namespace std::chrono;
    auto day = floor<days>(time);
    year_month_day ymd{day};
    hh_mm_ss hms{time - day};
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long>(hms.hours().count()), static_cast<long>(hms.minutes().count()),
                  static_cast<long>(hms.seconds().count()));
    return text;
}

std::optional<LocalDateTime> Device::ParseLocal(const std::string& text) {
    int y = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(text.c_str(), "%d-%u-%uT%u:%u:%u", &y, &mo, &d, &h, &mi, &s) != 6) return std::nullopt;
    using namespace std::chrono;
    year_month_day ymd{year{y}, month{mo}, day{d}};
    if (!ymd.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
    return local_days{ymd} + hours{h} + minutes{mi} + seconds{s};
}

std::string Device::StackTrace() {
    void* frames[48];
    int count = backtrace(frames, 48);
    char** symbols = backtrace_symbols(frames, count);
    std::string out;
    // Frame 0 is this function.
    for (int i = 1; i < count; ++i) {
        out += "  at ";
        out += symbols ? symbols[i] : "?";
        out += '\n';
    }
    std::free(symbols);
    return out;
}

}  // namespace velmora
