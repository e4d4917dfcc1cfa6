#pragma once
// The maps of the progress record: iteration in the order keys were first set
// (so the saved file and the general deck keep a stable order), with hashed
// lookups, because a long-played general deck holds thousands of cards and is
// looked up at every swipe.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmora {

template <class K, class V, class Hash = std::hash<K>>
class ProgressMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    // Sets key to value; a new key goes to the end, a known key keeps its place.
    V& Set(const K& key, V value) {
        if (V* existing = TryGet(key)) {
            *existing = std::move(value);
            return *existing;
        }
        _index.emplace(key, _items.size());
        _items.emplace_back(key, std::move(value));
        return _items.back().second;
    }

    // The value, created with V{} when missing.
    V& operator[](const K& key) {
        if (V* existing = TryGet(key)) return *existing;
        return Set(key, V{});
    }

    V* TryGet(const K& key) {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_items[it->second].second;
    }
    const V* TryGet(const K& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_items[it->second].second;
    }
    V& at(const K& key) {
        if (V* value = TryGet(key)) return *value;
        throw std::out_of_range("ProgressMap: key not found");
    }
    const V& at(const K& key) const {
        if (const V* value = TryGet(key)) return *value;
        throw std::out_of_range("ProgressMap: key not found");
    }
    bool contains(const K& key) const { return _index.contains(key); }

    // Removes the key; the others keep their order.
    bool erase(const K& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return false;
        const std::size_t at = it->second;
        _index.erase(it);
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t i = at; i < _items.size(); ++i) _index[_items[i].first] = i;
        return true;
    }

    void clear() {
        _items.clear();
        _index.clear();
    }
    void reserve(std::size_t count) {
        _items.reserve(count);
        _index.reserve(count);
    }
    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }

    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }

    bool operator==(const ProgressMap& other) const { return _items == other._items; }

private:
    std::vector<value_type> _items;
    std::unordered_map<K, std::size_t, Hash> _index;
};

}  // namespace velmora
