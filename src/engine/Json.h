#pragma once
// Reading JSON the app did not write itself. A parsed value is copied, compared
// and written out by recursion, so a file nested a hundred thousand levels deep
// would overflow the stack long after parsing; every reader that builds a value
// goes through here and such a document is refused as a parse error instead.
// (A SAX reader that builds nothing, like the progress reader, needs no limit.)

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Objects and arrays nested deeper than this are refused.
inline constexpr int MaxJsonDepth = 256;

// The parse error a too-deep document raises.
nlohmann::json::parse_error JsonTooDeepError();

namespace detail {

// Builds a document as the library's own parser does (a repeated member's
// last value wins, in the first one's place), but adds each member of an
// ordered object in constant time: the library looks every key up in the
// members before it, which takes minutes for an object of a million members.
template <class BasicJson>
class LinearBuilder {
public:
    using number_integer_t = typename BasicJson::number_integer_t;
    using number_unsigned_t = typename BasicJson::number_unsigned_t;
    using number_float_t = typename BasicJson::number_float_t;
    using string_t = typename BasicJson::string_t;
    using binary_t = typename BasicJson::binary_t;

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(number_integer_t value) { return Put(value); }
    bool number_unsigned(number_unsigned_t value) { return Put(value); }
    bool number_float(number_float_t value, const string_t&) { return Put(value); }
    bool string(string_t& value) { return Put(std::move(value)); }
    bool binary(binary_t& value) { return Put(BasicJson::binary(std::move(value))); }
    bool start_object(std::size_t) { return Open(BasicJson::value_t::object); }
    bool start_array(std::size_t) { return Open(BasicJson::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(string_t& key) {
        _key = std::move(key);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        switch (error.id / 100) {
            case 4:
                throw *static_cast<const typename BasicJson::out_of_range*>(&error);
            default:
                throw *static_cast<const typename BasicJson::parse_error*>(&error);
        }
    }

    BasicJson Result() { return std::move(_root); }

private:
    // Members past this many are found through an index; fewer are looked through.
    static constexpr std::size_t IndexFrom = 16;

    struct Open_ {
        BasicJson* value;
        std::unordered_map<string_t, std::size_t> index;  // of an object's members, once it is long
    };

    BasicJson* Add(BasicJson&& value) {
        if (_open.empty()) {
            _root = std::move(value);
            return &_root;
        }
        Open_& parent = _open.back();
        if (parent.value->is_array()) {
            auto& array = parent.value->template get_ref<typename BasicJson::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        auto& object = parent.value->template get_ref<typename BasicJson::object_t&>();
        if constexpr (requires { object.emplace_back(std::move(_key), std::move(value)); }) {
            std::optional<std::size_t> at;
            if (!parent.index.empty()) {
                if (auto it = parent.index.find(_key); it != parent.index.end()) at = it->second;
            } else {
                for (std::size_t i = 0; i < object.size(); ++i) {
                    if ((object.begin() + i)->first == _key) at = i;
                }
            }
            if (at) {
                BasicJson& slot = (object.begin() + *at)->second;
                slot = std::move(value);
                return &slot;
            }
            if (parent.index.empty() && object.size() >= IndexFrom) {
                for (std::size_t i = 0; i < object.size(); ++i) parent.index.emplace((object.begin() + i)->first, i);
            }
            if (!parent.index.empty()) parent.index.emplace(_key, object.size());
            object.emplace_back(std::move(_key), std::move(value));
            return &object.back().second;
        } else {
            BasicJson& slot = object[std::move(_key)];
            slot = std::move(value);
            return &slot;
        }
    }
    template <class T>
    bool Put(T&& value) {
        Add(BasicJson(std::forward<T>(value)));
        return true;
    }
    bool Open(typename BasicJson::value_t type) {
        if (_open.size() >= static_cast<std::size_t>(MaxJsonDepth)) {
            throw *static_cast<const typename BasicJson::parse_error*>(&TooDeep());
        }
        BasicJson* value = Add(BasicJson(type));
        _open.push_back({value, {}});
        return true;
    }
    bool Close() {
        _open.pop_back();
        return true;
    }
    static const nlohmann::json::parse_error& TooDeep() {
        static const nlohmann::json::parse_error error = JsonTooDeepError();
        return error;
    }

    BasicJson _root;
    std::vector<Open_> _open;
    string_t _key;
};

}  // namespace detail

// BasicJson::parse with the depth limit; throws BasicJson::parse_error.
// Linear in the document's size, also for an ordered object of many members.
template <class BasicJson = nlohmann::json>
BasicJson ParseJson(std::string_view text) {
    detail::LinearBuilder<BasicJson> builder;
    BasicJson::sax_parse(text, &builder);
    return builder.Result();
}

// Whether value, when it is a number, fits the integer type T (a float by its
// whole part; NaN never). Converting one that doesn't is undefined behaviour.
// True for what is not a number: reading it raises its own type error.
template <class T, class BasicJson>
bool FitsInteger(const BasicJson& value) {
    if (value.is_number_unsigned()) return std::in_range<T>(value.template get<std::uint64_t>());
    if (value.is_number_integer()) return std::in_range<T>(value.template get<std::int64_t>());
    if (value.is_number_float()) {
        const double whole = std::trunc(value.template get<double>());
        return whole >= double(std::numeric_limits<T>::min()) &&
               whole < std::ldexp(1.0, std::numeric_limits<T>::digits);
    }
    return true;
}

// object[key] as the integer T, fallback when the key is absent. Throws
// std::out_of_range when the number doesn't fit T and BasicJson::type_error
// when the member is no number.
template <class T, class BasicJson>
T IntegerValue(const BasicJson& object, std::string_view key, T fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!FitsInteger<T>(*it)) throw std::out_of_range("\"" + std::string(key) + "\" is out of range: " + it->dump());
    return it->template get<T>();
}

}  // namespace engine
