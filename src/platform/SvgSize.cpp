#include "platform/SvgSize.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <string>

namespace velmora {
namespace {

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

void TrimSpaces(std::string_view& value) {
    while (!value.empty() && IsSpace(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsSpace(value.back())) value.remove_suffix(1);
}

// A positive number; from_chars reads no leading '+'.
std::optional<double> Number(std::string_view text) {
    double number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
    return number;
}

// "300", "300px", "2in", "5.5mm" in pixels at 96 per inch; none for a
// percentage, a font-relative unit or no number.
std::optional<double> Length(std::string_view value) {
    TrimSpaces(value);
    struct Unit {
        std::string_view name;
        double pixels;
    };
    static constexpr Unit kUnits[] = {{"px", 1.0},         {"pt", 96.0 / 72},   {"pc", 96.0 / 6},
                                      {"mm", 96.0 / 25.4}, {"cm", 96.0 / 2.54}, {"in", 96.0}};
    double scale = 1.0;
    for (const Unit& unit : kUnits) {
        if (value.ends_with(unit.name)) {
            value.remove_suffix(unit.name.size());
            scale = unit.pixels;
            break;
        }
    }
    auto number = Number(value);
    if (!number) return std::nullopt;
    return *number * scale;
}

// The third and fourth numbers of "min-x min-y width height" (spaces or commas).
std::optional<std::pair<double, double>> ViewBoxSize(std::string_view value) {
    double numbers[4];
    int count = 0;
    std::size_t i = 0;
    while (count < 4) {
        while (i < value.size() && (IsSpace(value[i]) || value[i] == ',')) ++i;
        std::size_t start = i;
        while (i < value.size() && !IsSpace(value[i]) && value[i] != ',') ++i;
        if (start == i) return std::nullopt;
        auto number = Number(value.substr(start, i - start));
        if (!number) return std::nullopt;
        numbers[count++] = *number;
    }
    return std::pair{numbers[2], numbers[3]};
}

// The root <svg> start tag's attribute text; none when the first element is another.
std::optional<std::string_view> RootTag(std::string_view text) {
    std::size_t i = 0;
    while ((i = text.find('<', i)) != std::string_view::npos) {
        std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            i = text.find("-->", i);
            if (i == std::string_view::npos) return std::nullopt;
            continue;
        }
        if (rest.starts_with("<?") || rest.starts_with("<!")) {
            ++i;
            continue;
        }
        if (!rest.starts_with("<svg") || rest.size() < 5 || !(IsSpace(rest[4]) || rest[4] == '>' || rest[4] == '/')) {
            return std::nullopt;
        }
        const std::size_t close = rest.find('>');
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view tag = rest.substr(4, close - 4);
        if (tag.ends_with('/')) tag.remove_suffix(1);
        return tag;
    }
    return std::nullopt;
}

// Whole pixels as the decoder sizes its surface: rounded up; none unless positive.
std::optional<int> Pixels(std::optional<double> length) {
    if (!length || !(*length > 0) || *length > 1e9) return std::nullopt;
    return static_cast<int>(std::ceil(*length - 1e-6));
}

}  // namespace

bool HasSvgRoot(std::string_view text) {
    return RootTag(text).has_value();
}

std::optional<SvgSize> DeclaredSvgSize(std::string_view text) {
    auto tag = RootTag(text);
    if (!tag) return std::nullopt;
    auto side = [&](std::string_view name) -> std::optional<double> {
        // The decoder takes a side of zero as missing, as it does a percentage.
        auto value = Attribute(*tag, name);
        auto length = value ? Length(*value) : std::nullopt;
        return length && *length == 0 ? std::nullopt : length;
    };
    std::optional<double> width = side("width"), height = side("height");
    // A negative side stays negative for the decoder: no picture.
    if ((width && *width < 0) || (height && *height < 0)) return std::nullopt;
    if (!width || !height) {
        auto viewBox = Attribute(*tag, "viewBox");
        auto box = viewBox ? ViewBoxSize(*viewBox) : std::nullopt;
        if (box && !width) width = box->first;
        if (box && !height) height = box->second;
    }
    auto w = Pixels(width), h = Pixels(height);
    if (!w || !h) return std::nullopt;
    return SvgSize{*w, *h};
}

std::optional<SvgSize> DeclaredSvgFileSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string head(SvgHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return DeclaredSvgSize(head);
}

}  // namespace velmora
