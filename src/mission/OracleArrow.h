#pragma once
// One change-size arrow of a flask. While an Oracle is in stock, the flask's
// highlight event shows the arrow whose change size matches the payload's
// "changes" and hides the others; OnHideHighlight hides every arrow. The
// arrow's object starts deactivated.

#include "app/Events.h"
#include "content/Enums.h"
#include "engine/Component.h"

namespace velmora {

class OracleArrow : public engine::Component {
public:
    // The highlight event of the arrow's flask.
    Events triggerEventParam = Events::OnHighlightMoney;
    // The change size the arrow stands for.
    ChoiceChanges paramDictionary = ChoiceChanges::More;
    bool hasOracle = false;

    // The payload handler of triggerEventParam.
    void OnHighlight(const EventPayload* payload);
    void ShowArrow();
    void HideArrow();
    void OnBoosterCountChanged();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    Events _subscribed = Events::OnHighlightMoney;
};

}  // namespace velmora
