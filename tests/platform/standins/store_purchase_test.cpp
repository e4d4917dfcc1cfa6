// The desktop store: the confirmation sheet, transaction ids and the answers a
// purchase button gets.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "platform/standins/StorePurchase.h"

namespace velmora {
namespace {

using namespace engine;

// Drives purchases through a headless scene: a button opens the sheet, the test answers it, and
// the button's events land in `answers` as text. The catalogue and the decline reason are static
// and outlive a test, so the constructor installs a catalogue with one product and the destructor
// resets both.
class StorePurchaseTest : public ::testing::Test {
protected:
    StorePurchaseTest() {
        StoreCatalog::SetCurrent(std::make_shared<const StoreCatalog>(StoreCatalog::FromJson(
            R"({"products":[{"id":"oracle","localizedPrice":1.99,"localizedPriceString":"$1.99","isoCurrencyCode":"USD"}]})")));
    }
    ~StorePurchaseTest() override {
        Store::SetDeclineReason(std::nullopt);
        StoreCatalog::SetCurrent(nullptr);
    }

    // A purchase button of the product; its answers go to `answers`.
    StorePurchaseButton& Button(const std::string& product) {
        SceneObject& object = engine.Instantiate([&product](SceneObject* parent) -> SceneObject& {
            SceneObject& o = CreateObject("Buy", parent);
            o.AddComponent<engine::Button>();
            // The product is filled in inside the builder, so the component already has it when
            // Instantiate returns.
            auto& store = o.AddComponent<StorePurchaseButton>();
            store.productId = product;
            store.productTitle = "Oracle x5";
            return o;
        });
        auto& store = *object.GetComponent<StorePurchaseButton>();
        store.onPurchaseComplete.Add(
            [this](const StoreProduct& p) { answers.push_back("complete " + p.transactionId); });
        // Failed() builds the same text, so the two formats must change together.
        store.onPurchaseFailed.Add([this](const StoreProduct& p, PurchaseFailureReason reason) {
            answers.push_back("failed " + p.id + " " + std::to_string(static_cast<int>(reason)));
        });
        return store;
    }
    // Null when no sheet is in the scene, which the tests use to check that it has closed.
    StoreSheet* Sheet() {
        SceneObject* object = engine.FindObject("StoreSheet");
        return object ? object->GetComponent<StoreSheet>() : nullptr;
    }
    // The named object must exist and carry a button. The frame afterwards lets a sheet that was
    // closed by the press leave the scene.
    void Press(const std::string& name) {
        engine.FindObject(name)->GetComponent<engine::Button>()->onClick.Invoke();
        engine.Frame();
    }
    static std::string Failed(const std::string& id, PurchaseFailureReason reason) {
        return "failed " + id + " " + std::to_string(static_cast<int>(reason));
    }

    Engine engine;
    std::vector<std::string> answers;
};

TEST_F(StorePurchaseTest, TheSheetNamesTheProductAndBuyCompletesWithAFreshTransaction) {
    auto& button = Button("oracle");
    std::vector<std::string> ids;
    // Two rounds with the same button, to compare the transaction ids of two purchases of one
    // product.
    for (int i = 0; i < 2; ++i) {
        button.GetComponent<engine::Button>()->onClick.Invoke();
        engine.Frame();
        ASSERT_NE(Sheet(), nullptr);
        EXPECT_TRUE(Store::IsPurchasePending());
        EXPECT_EQ(engine.FindObject("Price")->GetComponent<Text>()->text(), "$1.99");
        EXPECT_EQ(engine.FindObject("Title")->GetComponent<Text>()->text(), "Oracle x5");
        EXPECT_TRUE(answers.empty()) << "nothing before the player answers";
        // No frame runs between the three calls below, so the same sheet receives the second tap
        // and the cancel, and has to ignore both once it has been confirmed.
        StoreSheet* sheet = Sheet();
        sheet->Confirm();
        sheet->Confirm();  // a double tap buys once
        sheet->Cancel();
        engine.Frame();
        EXPECT_EQ(Sheet(), nullptr);
        ASSERT_EQ(answers.size(), 1u);
        // rfind with position 0 matches only at the start, so this is a prefix test; the rest of
        // the id differs between purchases.
        ASSERT_EQ(answers[0].rfind("complete GPA.", 0), 0u) << answers[0];
        ids.push_back(answers[0]);
        answers.clear();
    }
    EXPECT_NE(ids[0], ids[1]);
}

TEST_F(StorePurchaseTest, EveryWayOfNotBuyingAnswersOnceWithItsReason) {
    struct Case {
        std::string product;
        std::optional<PurchaseFailureReason> decline;
        std::string press;  // empty: the sheet goes with the scene
        PurchaseFailureReason reason;
        // A refusal the player didn't choose keeps the sheet open with a notice, while a cancel
        // leaves no sheet.
        bool noticeShown;
    };
    const Case cases[] = {
        {"oracle", std::nullopt, "StoreCancel", PurchaseFailureReason::UserCancelled, false},
        {"oracle", PurchaseFailureReason::PaymentDeclined, "StoreConfirm", PurchaseFailureReason::PaymentDeclined,
         true},
        {"oracle", std::nullopt, "", PurchaseFailureReason::UserCancelled, false},
        {"unknown", std::nullopt, "", PurchaseFailureReason::ProductUnavailable, true},
    };
    for (const Case& c : cases) {
        answers.clear();
        Store::SetDeclineReason(c.decline);
        auto& button = Button(c.product);
        button.Purchase();
        if (!c.press.empty()) Press(c.press);
        // Destroying the sheet's object counts as a cancel, so the buyer still gets an answer. The
        // unknown product needs no such step: Purchase itself has already failed.
        if (c.press.empty() && c.product == "oracle") DestroyNow(&Sheet()->Owner());
        // Comparing the whole list also catches a second answer.
        EXPECT_EQ(answers, std::vector<std::string>{Failed(c.product, c.reason)});
        StoreSheet* sheet = Sheet();
        EXPECT_EQ(sheet != nullptr, c.noticeShown);
        if (sheet) {
            EXPECT_TRUE(sheet->failure->ActiveSelf());
            EXPECT_FALSE(sheet->question->ActiveSelf());
            EXPECT_FALSE(Store::IsPurchasePending()) << "answered; the notice waits for OK";
            Press("StoreOk");
            EXPECT_EQ(Sheet(), nullptr);
        }
        // Counted again after the notice is closed, because pressing OK must not send the answer a
        // second time.
        EXPECT_EQ(answers.size(), 1u) << "once";
        // Removes this round's button, so the next round starts without it.
        DestroyNow(&button.Owner());
    }
}

TEST_F(StorePurchaseTest, ASecondPurchaseWhileOneWaitsIsRefusedAndAGoneButtonHearsNothing) {
    auto& first = Button("oracle");
    first.Purchase();
    auto& second = Button("oracle");
    second.Purchase();
    // Only the second button has answered; the first purchase is still waiting on its sheet. Both
    // buttons write to the same list, so it is cleared before the next step.
    EXPECT_EQ(answers, std::vector<std::string>{Failed("oracle", PurchaseFailureReason::ExistingPurchasePending)});
    answers.clear();
    DestroyNow(&first.Owner());
    Press("StoreConfirm");  // the first button is gone: nobody to tell, nothing breaks
    EXPECT_TRUE(answers.empty());
    // The purchase ends even with no one listening; otherwise later purchases would be refused as
    // already pending.
    EXPECT_FALSE(Store::IsPurchasePending());
}

}  // namespace
}  // namespace velmora
