/*
 * Builds and drives an overlay that lists reload problems. Create makes a root that outlives scene
 * changes, with a box under it holding the title, the list and the dismiss button, and stores
 * references to the parts that change later. Show and Hide fill or clear the stored problems and
 * switch only the box, so the root and its component stay active while nothing is visible.
 */
#include "debug/ContentErrorPanel.h"

#include "app/UiBuilder.h"
#include "engine/Button.h"
#include "engine/Engine.h"

namespace velmora {

using namespace engine;

namespace {
// Above the scenes' windows, below the scene fade.
constexpr int kSortingOrder = 9000;
// A row shown in full can fill the panel; the log has it whole.
constexpr std::size_t kShownLength = 260;

// The limit counts bytes, not letters. If the cut would fall inside a UTF-8 character, it moves
// back to that character's first byte: when byte 260 is the second half of a Cyrillic letter, 259
// bytes are kept and the letter is dropped whole.
std::string Shortened(const std::string& line) {
    if (line.size() <= kShownLength) return line;
    std::size_t end = kShownLength;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    return line.substr(0, end) + "…";
}
}  // namespace

ContentErrorPanel& ContentErrorPanel::Create() {
    SceneObject& root = CreateObject("ContentErrorPanel");
    KeepAcrossScenes(root);
    ui::MakeScreenCanvas(root, kSortingOrder);
    auto& self = root.AddComponent<ContentErrorPanel>();

    RectTransform& box = ui::Box("ReloadErrorPanel", &root, 30, 30, 1020, 1000);
    ui::Panel(box.Owner(), Color::FromRgba8(20, 12, 24, 240));
    Text& title = ui::Label(ui::Box("ReloadErrorTitle", &box.Owner(), 30, 24, 960, 60).Owner(), "", 42,
                            TextAnchor::MiddleLeft, ui::kGold);
    ui::Label(ui::Box("ReloadErrorNote", &box.Owner(), 30, 88, 960, 44).Owner(),
              "The old content stays. Fix the files and save them again.", 30, TextAnchor::MiddleLeft, ui::kMuted);
    Text& list = ui::Label(ui::Box("ReloadErrors", &box.Owner(), 30, 150, 960, 700).Owner(), "", 28,
                           TextAnchor::UpperLeft, ui::kError);
    list.SetHorizontalOverflow(HorizontalWrapMode::Wrap);

    RectTransform& dismiss = ui::Box("ReloadErrorsDismiss", &box.Owner(), 690, 870, 300, 100);
    Image& face = ui::Panel(dismiss.Owner(), ui::kGold);
    Button& button = dismiss.Owner().AddComponent<Button>();
    button.SetTargetGraphic(&face);
    ui::Label(ui::Stretch("Caption", &dismiss.Owner()).Owner(), "Dismiss", 40, TextAnchor::MiddleCenter,
              ui::kButtonInk);
    // The handler holds a Ref and checks it, so a click does nothing once the panel is gone.
    button.onClick.Add([ref = Ref<ContentErrorPanel>(&self)] {
        if (ContentErrorPanel* p = ref.Get()) p->Hide();
    });

    self.panel = Ref<SceneObject>(&box.Owner());
    self.title = Ref<Text>(&title);
    self.list = Ref<Text>(&list);
    box.Owner().SetActive(false);
    return self;
}

void ContentErrorPanel::Show(const std::vector<std::string>& problems) {
    // The problems are stored at full length; only the text on screen is shortened. With 12
    // problems, 8 are stored and listed, the last row says 4 more, and the title counts all 12.
    _problems.assign(problems.begin(),
                     problems.begin() + static_cast<std::ptrdiff_t>(std::min(problems.size(), ShownProblems)));
    std::string lines;
    for (const auto& problem : _problems) lines += Shortened(problem) + "\n";
    if (problems.size() > _problems.size()) {
        lines += "… and " + std::to_string(problems.size() - _problems.size()) + " more (see the log)";
    }
    const std::string count = std::to_string(problems.size()) + (problems.size() == 1 ? " error" : " errors");
    if (Text* t = title.Get()) t->SetText("Content not reloaded: " + count);
    if (Text* t = list.Get()) t->SetText(lines);
    if (SceneObject* p = panel.Get()) p->SetActive(true);
}

void ContentErrorPanel::Hide() {
    _problems.clear();
    if (SceneObject* p = panel.Get()) p->SetActive(false);
}

bool ContentErrorPanel::IsShown() const {
    // The box's own active flag is the shown state, so there is no second flag to keep in step.
    const SceneObject* p = panel.Get();
    return p && p->ActiveSelf();
}

}  // namespace velmora
