// The settings files (game.json, store.json) from any bytes: a settings error
// or values, never a crash.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "content/GameConfig.h"
#include "platform/standins/StoreCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        velmora::GameConfig::LoadText(text);
        (void)velmora::GameConfig::Section("GameManager");
        (void)velmora::GameConfig::Value<int>("GameManager", "minimalPercentAppearing", 0);
    } catch (const std::exception&) {
    }
    velmora::GameConfig::Reset();
    try {
        (void)velmora::StoreCatalog::FromJson(text);
    } catch (const std::exception&) {
    }
    return 0;
}
