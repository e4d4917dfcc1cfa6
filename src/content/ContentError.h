#pragma once
// Errors of the content and configuration layer. what() is the exact message
// players and content authors see; nothing in the content layer catches them.

#include <stdexcept>
#include <string>

namespace velmora {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A column looked up directly in a row (id, pack, the parameter columns) is missing.
class KeyNotFoundError : public ContentError {
public:
    explicit KeyNotFoundError(const std::string& key)
        : ContentError("The given key '" + key + "' was not present in the dictionary.") {}
};

// A cell that should hold a number or a flag holds something else.
class FormatError : public ContentError {
public:
    using ContentError::ContentError;
};

}  // namespace velmora
