#pragma once
// A development overlay that lists the content problems which kept a reload
// from taking effect: above every scene and kept across scene loads, the first
// problems as the content check prints them (file:line:column: message), how
// many more there are, and a button that hides it. The next reload replaces it
// or, when it goes through, hides it.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

namespace velmora {

class ContentErrorPanel : public engine::Component {
public:
    static constexpr std::size_t ShownProblems = 8;

    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> list;

    // Builds the overlay on a new root object kept across scenes; hidden.
    static ContentErrorPanel& Create();

    // Shows the problems (already formatted, errors first); replaces what it showed.
    void Show(const std::vector<std::string>& problems);
    void Hide();
    bool IsShown() const;
    // The problems it lists now, each as shown; empty while hidden.
    const std::vector<std::string>& Problems() const { return _problems; }

private:
    std::vector<std::string> _problems;
};

}  // namespace velmora
