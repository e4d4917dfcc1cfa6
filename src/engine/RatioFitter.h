#pragma once
// Keeps an element's rectangle at a width / height ratio against its parent's
// rectangle, on every layout pass (Canvas::ForceUpdateCanvases), so that it
// follows the screen as it changes:
//   FitInParent      the largest rectangle of that ratio inside the parent
//   EnvelopeParent   the smallest one that covers the parent (a background
//                    picture that fills the window whatever its shape)
// The element is centred on its parent (anchors and pivot in the middle).

#include "engine/Component.h"

namespace engine {

enum class AspectMode { FitInParent, EnvelopeParent };

class RatioFitter : public Component {
public:
    AspectMode aspectMode = AspectMode::EnvelopeParent;
    float aspectRatio = 1;  // width / height

    // Sizes every enabled fitter, parents before children.
    static void FitAll();
    // Marks the trees of fitters whose fields were changed since they last fitted.
    static void MarkEdited();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Fit();
    AspectMode _fittedMode = AspectMode::EnvelopeParent;
    float _fittedRatio = 1;
};

}  // namespace engine
