#pragma once
// How analytics values become texts for SDKs that only take texts.

#include <string>

#include "platform/standins/AnalyticsValue.h"

namespace velmora {

// Texts as they are, integers in decimal, booleans "True" / "False", floats and
// doubles in their shortest form with a point; absent: "null".
std::string InvariantText(const AnalyticsValue& value);
// The same, but floats and doubles use the device's decimal separator.
std::string DeviceText(const AnalyticsValue& value);
// Up to 15 significant digits, a point as separator, never an exponent.
std::string RevenueText(double revenue);

}  // namespace velmora
