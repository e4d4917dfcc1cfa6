// The interface font on a web page: a page has no installed fonts to ask, so
// the build packs the font into the page's files at kWebFont.

#include <string>

#include "engine/Log.h"
#include "platform/Fonts.h"

namespace velmora {
namespace {

constexpr const char* kWebFont = "/fonts/interface.ttf";

}  // namespace

std::optional<std::filesystem::path> FindInterfaceFont() {
    if (const auto problem = InterfaceFontProblem(kWebFont)) {
        engine::Log::Warning(std::string("The page's font ") + kWebFont + " cannot serve: " + *problem);
        return std::nullopt;
    }
    return std::filesystem::path(kWebFont);
}

// Nothing to remember: the packed font is the answer.
std::optional<std::filesystem::path> FindInterfaceFont(const std::filesystem::path&) {
    return FindInterfaceFont();
}

}  // namespace velmora
