#pragma once
// Insertion-ordered map: iteration follows the order keys were first set.
// Setting an existing key replaces its value and keeps its place.
// Lookups are linear; the maps this game keeps are small (choice maps, CSV rows,
// analytics parameters), where a flat vector beats hashing.

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> items) {
        for (auto& item : items) Set(item.first, item.second);
    }

    // Sets key to value; a new key goes to the end, a known key keeps its place.
    V& Set(const K& key, V value) {
        if (auto it = find(key); it != _items.end()) {
            it->second = std::move(value);
            return it->second;
        }
        _items.emplace_back(key, std::move(value));
        return _items.back().second;
    }

    // Appends without searching: only for a key the caller knows is not in the map
    // (a reader filling a row whose column names it has already deduplicated).
    V& AppendNew(K key, V value) {
        _items.emplace_back(std::move(key), std::move(value));
        return _items.back().second;
    }

    V& operator[](const K& key) {
        if (auto it = find(key); it != _items.end()) return it->second;
        _items.emplace_back(key, V{});
        return _items.back().second;
    }

    const V& at(const K& key) const {
        auto it = find(key);
        if (it == _items.end()) throw std::out_of_range("OrderedMap: key not found");
        return it->second;
    }
    V& at(const K& key) {
        auto it = find(key);
        if (it == _items.end()) throw std::out_of_range("OrderedMap: key not found");
        return it->second;
    }

    const V* TryGet(const K& key) const {
        auto it = find(key);
        return it == _items.end() ? nullptr : &it->second;
    }
    V* TryGet(const K& key) {
        auto it = find(key);
        return it == _items.end() ? nullptr : &it->second;
    }

    bool contains(const K& key) const { return find(key) != _items.end(); }

    bool erase(const K& key) {
        auto it = find(key);
        if (it == _items.end()) return false;
        _items.erase(it);
        return true;
    }

    iterator find(const K& key) {
        return std::find_if(_items.begin(), _items.end(), [&](const value_type& p) { return p.first == key; });
    }
    const_iterator find(const K& key) const {
        return std::find_if(_items.begin(), _items.end(), [&](const value_type& p) { return p.first == key; });
    }

    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    void clear() { _items.clear(); }
    void reserve(std::size_t n) { _items.reserve(n); }

    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }

    bool operator==(const OrderedMap& other) const { return _items == other._items; }

private:
    std::vector<value_type> _items;
};

}  // namespace engine
