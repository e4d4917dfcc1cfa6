/*
 * Finds the width and height on an SVG's root element by scanning text, without an XML parser.
 * DeclaredSvgFileSize reads the first 4096 bytes at most and passes them to DeclaredSvgSize, which
 * skips the prolog and comments, cuts out the root's start tag and reads both attributes through
 * Attribute and WholePixels. Input that does not fit the expected form gives nullopt instead of a
 * guess.
 */
#include "platform/SvgSize.h"

#include <charconv>
#include <fstream>
#include <string>

namespace velmora {
namespace {

// The root element's attributes sit in the first few hundred bytes.
constexpr std::size_t kHeadBytes = 4096;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The value of attribute `name` inside one start tag; none when absent.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    std::size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        std::size_t nameStart = i;
        while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=') ++i;
        std::string_view attribute = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') return std::nullopt;  // not an attribute list we read
        ++i;
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside.
        const char quote = tag[i++];
        const std::size_t valueEnd = tag.find(quote, i);
        if (valueEnd == std::string_view::npos) return std::nullopt;
        // Whole names are compared, so "stroke-width" is not taken for "width".
        if (attribute == name) return tag.substr(i, valueEnd - i);
        i = valueEnd + 1;
    }
    return std::nullopt;
}

// "300" or "300px", around spaces; a whole positive number only.
std::optional<int> WholePixels(std::string_view value) {
    while (!value.empty() && IsSpace(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsSpace(value.back())) value.remove_suffix(1);
    // Spaces are trimmed before the suffix goes, so "300 px" keeps an inner space and is refused
    // below.
    if (value.ends_with("px")) value.remove_suffix(2);
    int pixels = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), pixels);
    // The number must use up the whole text, which turns away "12.5", "100%" and "10em". Empty
    // text and int overflow show up in ec.
    if (ec != std::errc() || end != value.data() + value.size() || pixels <= 0) return std::nullopt;
    return pixels;
}

}  // namespace

std::optional<SvgSize> DeclaredSvgSize(std::string_view text) {
    std::size_t i = 0;
    while ((i = text.find('<', i)) != std::string_view::npos) {
        std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            // Comments are skipped whole because they may contain tags, even an "<svg" of their
            // own.
            i = text.find("-->", i);
            if (i == std::string_view::npos) return std::nullopt;
            continue;
        }
        if (rest.starts_with("<?") || rest.starts_with("<!")) {
            // Stepping over the '<' is enough: the next search moves on to the following tag or
            // declaration.
            ++i;
            continue;
        }
        // The first element is the root: it must be <svg ...>.
        if (!rest.starts_with("<svg") || rest.size() < 5 || !IsSpace(rest[4])) return std::nullopt;
        const std::size_t close = rest.find('>');
        // A start tag cut off by the read limit has no '>' and gives no size.
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view tag = rest.substr(4, close - 4);
        if (tag.ends_with('/')) tag.remove_suffix(1);
        auto width = Attribute(tag, "width");
        auto height = Attribute(tag, "height");
        if (!width || !height) return std::nullopt;
        auto w = WholePixels(*width);
        auto h = WholePixels(*height);
        if (!w || !h) return std::nullopt;
        return SvgSize{*w, *h};
    }
    return std::nullopt;
}

std::optional<SvgSize> DeclaredSvgFileSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer ends the read early, so gcount gives the true length and the
    // zero padding is dropped.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return DeclaredSvgSize(head);
}

}  // namespace velmora
