/*
 * Drives a one-line text field with taps, typed text and keys, one frame each, and checks its
 * text, caret, callbacks and drawing. A tap on the field gives it focus, after which text and keys
 * reach it, and Enter or a tap elsewhere ends the edit. Positions and limits count code points,
 * which the Cyrillic samples tell apart from bytes. The field reports changes through listeners
 * that write into the fixture's vectors, so these listeners have to be gone before the fixture is
 * destroyed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class InputFieldTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        // Has to come first, since Box hangs its image under the canvas made there.
        UiTest::SetUp();
        Image& box = Box("Name", 100, 100, 600, 80);
        field = &box.Owner().AddComponent<InputField>();
        auto& textRect = CreateUIObject("Text", &box.Owner());
        text = &textRect.Owner().AddComponent<Text>();
        field->SetTextComponent(text);
        auto& placeholderRect = CreateUIObject("Placeholder", &box.Owner());
        placeholder = &placeholderRect.Owner().AddComponent<Text>();
        placeholder->SetText("Your name");
        field->SetPlaceholder(placeholder);
        field->onValueChanged.Add([this](const std::string& v) { changes.push_back(v); });
        field->onEndEdit.Add([this](const std::string& v) { ended.push_back(v); });
    }
    // The engine outlives these fields; a focused field ends its edit as it goes.
    void TearDown() override {
        // Members of this class are destroyed before the engine in the base class. An edit that
        // ends while the engine shuts down would otherwise write into vectors that no longer
        // exist.
        field->onEndEdit.RemoveAll();
        field->onValueChanged.RemoveAll();
        UiTest::TearDown();
    }
    void Type(const std::string& s) {
        Frame([&] { Input::FeedText(s); });
    }
    void Key(engine::Key k) {
        Frame([&] { Input::FeedKeyDown(k); });
    }

    InputField* field = nullptr;
    Text* text = nullptr;
    Text* placeholder = nullptr;
    std::vector<std::string> changes, ended;
};

TEST_F(InputFieldTest, TypingGoesInOnlyWhileFocused) {
    // Text typed without focus is dropped, not saved up: it appears neither in the field after the
    // tap nor in the list of changes.
    Type("ignored");
    EXPECT_EQ(field->text(), "");
    Tap({200, 140});
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(InputField::IsAnyFocused());
    Type("Влад");
    Type("\nimir");  // one line: the newline is dropped
    EXPECT_EQ(field->text(), "Владimir");
    EXPECT_EQ(text->text(), "Владimir");
    EXPECT_FALSE(placeholder->Enabled());
    EXPECT_EQ(changes, (std::vector<std::string>{"Влад", "Владimir"}));

    Tap({900, 1500});  // elsewhere: focus ends
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Владimir"}));
}

TEST_F(InputFieldTest, CaretEditsByCodePoint) {
    Tap({200, 140});
    Type("Дракон");
    // The caret starts after 6 letters and two steps left bring it to 4, so Backspace removes the
    // fourth letter and leaves it at 3.
    Key(engine::Key::Left);
    Key(engine::Key::Left);
    Key(engine::Key::Backspace);  // removes the "к"
    EXPECT_EQ(field->text(), "Драон");
    EXPECT_EQ(field->caretPosition(), 3u);
    Key(engine::Key::Home);
    Key(engine::Key::Delete);
    EXPECT_EQ(field->text(), "раон");
    Key(engine::Key::End);
    Type("!");
    EXPECT_EQ(field->text(), "раон!");
    Key(engine::Key::Enter);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(InputFieldTest, TheLimitCountsCodePoints) {
    field->SetCharacterLimit(4);
    Tap({200, 140});
    // Five code points in nine bytes. A limit of 4 counted in bytes would keep just two letters.
    Type("Тьма!");
    EXPECT_EQ(field->text(), "Тьма");
    // Clearing the text from code brings the placeholder back, although nothing has ended the
    // edit.
    field->SetText("");
    EXPECT_TRUE(placeholder->Enabled());
}

TEST_F(InputFieldTest, CaretIsDrawnWhileFocused) {
    auto carets = [&] {
        std::vector<DrawItem> items;
        Canvas::CollectDrawList(items);
        int n = 0;
        // The caret is told apart from the text by its kind: both come from the text object, but
        // the caret is a plain quad.
        for (auto& i : items) n += (i.source == &text->Owner() && i.kind == DrawItem::Kind::Quad) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(carets(), 0);
    Tap({200, 140});
    EXPECT_EQ(carets(), 1);
}

TEST_F(InputFieldTest, EnterPressesTheSelectedButton) {
    Image& image = Box("Ok", 100, 400, 300, 100);
    Button& ok = image.Owner().AddComponent<Button>();
    int presses = 0;
    ok.onClick.Add([&] { ++presses; });
    // The tap counts as the first press and also selects the button, which is why Enter and Space
    // reach it for presses two and three.
    Tap({150, 450});
    Key(engine::Key::Enter);
    Key(engine::Key::Space);
    EXPECT_EQ(presses, 3);
}

}  // namespace

namespace {

TEST_F(InputFieldTest, LongTextScrollsToKeepTheCaretInside) {
    text->rectTransform().SetSizeDelta({100, 40});  // 20 code points wide at size 10
    text->SetFontSize(10);
    Tap({200, 140});
    // 40 code points of 5 units make 200 against a width of 100. The scroll goes further by the
    // caret's width, so that the caret behind the last letter stays visible too.
    Type("abcdefghijklmnopqrstabcdefghijklmnopqrst");  // 100 units past the field
    EXPECT_NEAR(text->scrollOffset(), 100 + field->caretWidth(), 1e-3f);
    Key(engine::Key::Home);
    EXPECT_FLOAT_EQ(text->scrollOffset(), 0);

    std::vector<DrawItem> items;
    Canvas::CollectDrawList(items);
    bool clipped = false;
    for (auto& i : items) {
        if (i.kind == DrawItem::Kind::Text && i.source == &text->Owner()) clipped = i.clip && i.clip->width == 100;
    }
    EXPECT_TRUE(clipped) << "the overflow is clipped to the field";
}

}  // namespace
