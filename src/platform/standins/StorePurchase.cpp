#include "platform/standins/StorePurchase.h"

#include <cstdio>
#include <random>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/RectTransform.h"

namespace velmora {

namespace {

using namespace engine;

// sheet is a Ref, so it reads null once the sheet is destroyed and nothing has to clear it.
// decline, when set, makes each Confirm fail until it is changed.
struct StoreState {
    Ref<StoreSheet> sheet;
    std::optional<PurchaseFailureReason> decline;
    std::string run;
    long next = 0;
};

StoreState& State() {
    static StoreState state;
    return state;
}

// The platform's own look: light sheet, dark text, one accent colour.
constexpr Color kScrim = Color::FromRgba8(0, 0, 0, 150);
constexpr Color kSheet = Color::FromRgba8(248, 248, 250);
constexpr Color kText = Color::FromRgba8(32, 33, 36);
constexpr Color kSecondary = Color::FromRgba8(95, 99, 104);
constexpr Color kAccent = Color::FromRgba8(1, 135, 95);
constexpr Color kRule = Color::FromRgba8(218, 220, 224);
constexpr Color kWhite = Color::FromRgba8(255, 255, 255);

// Replaces the first occurrence of each token: "{0}: {1}" with "Gems" and "0.99" gives "Gems:
// 0.99". A token the pattern lacks is skipped.
std::string Format(std::string pattern, const std::string& first, const std::string& second) {
    auto replace = [&pattern](const std::string& token, const std::string& value) {
        if (auto at = pattern.find(token); at != std::string::npos) pattern.replace(at, token.size(), value);
    };
    replace("{0}", first);
    replace("{1}", second);
    return pattern;
}

// x and y count from the parent's top left corner, y downwards, hence the minus: y 390 becomes an
// anchored position of -390, and a button 130 high there ends at 520.
RectTransform& Box(const std::string& name, SceneObject* parent, float x, float y, float w, float h) {
    RectTransform& rt = CreateUIObject(name, parent);
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    rt.SetSizeDelta({w, h});
    rt.SetAnchoredPosition({x, -y});
    return rt;
}

RectTransform& Fill(const std::string& name, SceneObject* parent) {
    RectTransform& rt = CreateUIObject(name, parent);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetOffsetMin({0, 0});
    rt.SetOffsetMax({0, 0});
    return rt;
}

Text& Words(SceneObject& on, std::string text, float size, Color color, TextAnchor anchor = TextAnchor::MiddleLeft) {
    Text& t = on.AddComponent<Text>();
    t.SetText(std::move(text));
    t.SetFontSize(size);
    t.SetAlignment(anchor);
    t.SetColor(color);
    t.SetRaycastTarget(false);
    return t;
}

Button& SheetButton(const std::string& name, SceneObject* parent, float x, float y, float w, const std::string& caption,
                    bool filled, std::function<void(StoreSheet&)> action, StoreSheet& sheet) {
    RectTransform& rect = Box(name, parent, x, y, w, 130);
    Image& face = rect.Owner().AddComponent<Image>();
    face.SetColor(filled ? kAccent : kSheet);
    Button& button = rect.Owner().AddComponent<Button>();
    button.SetTargetGraphic(&face);
    Words(Fill("Caption", &rect.Owner()).Owner(), caption, 46, filled ? kWhite : kAccent, TextAnchor::MiddleCenter);
    // The click looks the sheet up through the Ref, since it may have been destroyed by then.
    button.onClick.Add([ref = Ref<StoreSheet>(&sheet), action = std::move(action)] {
        if (StoreSheet* s = ref.Get()) action(*s);
    });
    return button;
}

}  // namespace

void Store::Purchase(const std::string& productId, const std::string& title, CompleteHandler onComplete,
                     FailedHandler onFailed, const StoreCatalog* catalog) {
    const StoreProduct* product = (catalog ? *catalog : StoreCatalog::Current()).FindProduct(productId);
    // Checked before the product, so a second request opens no sheet, even for an unknown id. The
    // handler runs before Purchase returns, with a record holding only the id when the product is
    // unknown.
    if (IsPurchasePending()) {
        StoreProduct record;
        record.id = productId;
        if (onFailed) onFailed(product ? *product : record, PurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    if (!product) {
        Log::Warning("Store: no product " + productId);
        StoreProduct record;
        record.id = productId;
        StoreSheet& sheet = StoreSheet::Open(record, title, nullptr, std::move(onFailed));
        // Recorded before ShowFailure, whose handler may start another purchase; recording later
        // would overwrite that purchase's sheet.
        State().sheet = Ref<StoreSheet>(&sheet);
        sheet.ShowFailure(PurchaseFailureReason::ProductUnavailable);
        return;
    }
    State().sheet = Ref<StoreSheet>(&StoreSheet::Open(*product, title, std::move(onComplete), std::move(onFailed)));
}

bool Store::IsPurchasePending() {
    StoreSheet* sheet = State().sheet.Get();
    // An answered sheet does not count, though it may still be on screen with its failure page.
    return sheet && !sheet->Answered();
}

void Store::SetDeclineReason(std::optional<PurchaseFailureReason> reason) {
    State().decline = reason;
}
std::optional<PurchaseFailureReason> Store::DeclineReason() {
    return State().decline;
}

std::string Store::NextTransactionId() {
    StoreState& state = State();
    if (state.run.empty()) {
        std::random_device device;
        // Two values of eight hex digits and the closing null fill the 17 characters. They are
        // drawn once per process; the counter then tells its ids apart, ending in -1, -2 and so
        // on.
        char run[17];
        std::snprintf(run, sizeof run, "%08x%08x", device(), device());
        state.run = run;
    }
    return "GPA." + state.run + "-" + std::to_string(++state.next);
}

StoreSheet& StoreSheet::Open(const StoreProduct& product, const std::string& title, Store::CompleteHandler onComplete,
                             Store::FailedHandler onFailed) {
    auto& root = CreateObject("StoreSheet");
    auto& canvas = root.AddComponent<Canvas>();
    canvas.SetReferenceResolution({1080, 1920});
    canvas.SetSortingOrder(SortingOrder);
    root.AddComponent<GraphicRaycaster>();
    root.AddComponent<NavigationGroup>();
    RectTransform::Of(root);
    auto& sheet = root.AddComponent<StoreSheet>();
    sheet.product = product;
    sheet.onComplete = std::move(onComplete);
    sheet.onFailed = std::move(onFailed);

    // The scrim takes every touch: nothing under the sheet reacts.
    Fill("Scrim", &root).Owner().AddComponent<Image>().SetColor(kScrim);
    RectTransform& panel = CreateUIObject("Sheet", &root);
    panel.SetAnchors({0, 0}, {1, 0});
    panel.SetPivot({0.5f, 0});
    // The lower 150 units stay free, as over a phone's gesture bar.
    panel.SetSizeDelta({0, 850});
    panel.SetAnchoredPosition({0, 0});
    panel.Owner().AddComponent<Image>().SetColor(kSheet);
    Box("Handle", &panel.Owner(), 490, 24, 100, 12).Owner().AddComponent<Image>().SetColor(kRule);

    SceneObject& question = Box("Question", &panel.Owner(), 0, 0, 1080, 850).Owner();
    Words(Box("Title", &question, 60, 70, 700, 90).Owner(), title, 50, kText);
    Words(Box("Price", &question, 760, 70, 260, 90).Owner(), product.localizedPriceString, 50, kText,
          TextAnchor::MiddleRight);
    Box("Rule", &question, 60, 180, 960, 3).Owner().AddComponent<Image>().SetColor(kRule);
    Words(Box("Confirm", &question, 60, 210, 960, 150).Owner(),
          Format(Localization::Translate("shop_purchase_confirm"), title, product.localizedPriceString), 40, kSecondary,
          TextAnchor::UpperLeft);
    SheetButton(
        "StoreConfirm", &question, 60, 390, 960, Localization::Translate("shop_buy"), true,
        [](StoreSheet& s) { s.Confirm(); }, sheet);
    SheetButton(
        "StoreCancel", &question, 60, 540, 960, Localization::Translate("shop_purchase_cancel"), false,
        [](StoreSheet& s) { s.Cancel(); }, sheet);

    // Lies in the same box as the question page, so only one of the two may be active; ShowFailure
    // swaps them.
    SceneObject& failure = Box("Failure", &panel.Owner(), 0, 0, 1080, 850).Owner();
    Words(Box("Title", &failure, 60, 70, 960, 90).Owner(), title, 50, kText);
    Box("Rule", &failure, 60, 180, 960, 3).Owner().AddComponent<Image>().SetColor(kRule);
    Words(Box("Message", &failure, 60, 210, 960, 200).Owner(), Localization::Translate("shop_purchase_failed"), 44,
          kText, TextAnchor::UpperLeft);
    SheetButton(
        "StoreOk", &failure, 60, 390, 960, Localization::Translate("button_ok"), true,
        [](StoreSheet& s) { s.Dismiss(); }, sheet);
    failure.SetActive(false);

    sheet.question = Ref<SceneObject>(&question);
    sheet.failure = Ref<SceneObject>(&failure);
    return sheet;
}

void StoreSheet::Confirm() {
    if (_answered) return;
    // _answered is still unset here because ShowFailure returns early once it is set, and then
    // neither the page nor the handler would respond.
    if (auto reason = Store::DeclineReason()) {
        ShowFailure(*reason);
        return;
    }
    _answered = true;
    StoreProduct bought = product;
    bought.transactionId = Store::NextTransactionId();
    // Taken out before Destroy, so the handler no longer depends on the sheet. Dropping the other
    // handler leaves one possible result.
    auto handler = std::move(onComplete);
    onFailed = nullptr;
    Destroy(&Owner());
    if (handler) handler(bought);
}

void StoreSheet::Cancel() {
    if (_answered) return;
    _answered = true;
    auto handler = std::move(onFailed);
    onComplete = nullptr;
    Destroy(&Owner());
    if (handler) handler(product, PurchaseFailureReason::UserCancelled);
}

// Reports the failure at once, while the message is still showing; pressing OK later only closes
// the sheet. The product passed on is the one the sheet was opened with.
void StoreSheet::ShowFailure(PurchaseFailureReason reason) {
    if (_answered) return;
    _answered = true;
    auto handler = std::move(onFailed);
    onComplete = nullptr;
    if (SceneObject* q = question.Get()) q->SetActive(false);
    if (SceneObject* f = failure.Get()) f->SetActive(true);
    if (handler) handler(product, reason);
}

void StoreSheet::Dismiss() {
    Destroy(&Owner());
}

// Also runs after Confirm, Cancel and a dismissed failure, where _answered is already set and
// nothing is reported twice.
void StoreSheet::OnDestroy() {
    // Gone unanswered (the scene changed under it): the purchase did not happen.
    if (!_answered) {
        _answered = true;
        if (auto handler = std::move(onFailed)) handler(product, PurchaseFailureReason::UserCancelled);
    }
}

void StorePurchaseButton::OnCreate() {
    if (!button) button = Ref<Button>(GetComponent<Button>());
    if (Button* b = button.Get()) _click = b->onClick.Add([this] { Purchase(); });
}

void StorePurchaseButton::OnDestroy() {
    // The click handler holds a plain this, so it must go before the component does. A _click of 0
    // means none was added.
    if (Button* b = button.Get(); b && _click) b->onClick.Remove(_click);
    _click = 0;
}

void StorePurchaseButton::Purchase() {
    // The sheet is a separate root and may outlive this button; the Ref then gives null and no
    // event is raised.
    Ref<StorePurchaseButton> self(this);
    Store::Purchase(
        productId, productTitle.empty() ? productId : productTitle,
        [self](const StoreProduct& product) {
            if (StorePurchaseButton* b = self.Get()) b->onPurchaseComplete.Invoke(product);
        },
        [self](const StoreProduct& product, PurchaseFailureReason reason) {
            if (StorePurchaseButton* b = self.Get()) b->onPurchaseFailed.Invoke(product, reason);
        },
        catalog);
}

}  // namespace velmora
