/*
 * Compares and hashes listeners by object, life token, operation type and the raw bytes of the
 * operation.
 */
#include "app/EventListener.h"

#include <functional>
#include <typeindex>

namespace velmora {

bool ListenerIdentity::operator==(const ListenerIdentity& other) const {
    if (_object != other._object || _operation != other._operation) return false;
    // The same address is the same object only while it is the same life.
    if (_life.has_value() != other._life.has_value()) return false;
    // Neither token ordering before the other means they share one owner; this still works after
    // the object has died, when locking would give null for both.
    if (_life && (_life->owner_before(*other._life) || other._life->owner_before(*_life))) return false;
    if (_type == other._type) return true;
    return _type && other._type && *_type == *other._type;
}

std::size_t ListenerIdentity::Hash() const {
    std::size_t h = std::hash<const void*>{}(_object);
    if (_type) h ^= std::type_index(*_type).hash_code() + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    for (unsigned char byte : _operation) h = h * 1099511628211ULL ^ byte;
    return h;
}

}  // namespace velmora
