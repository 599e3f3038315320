// BlankerSetup.h - the rules around the noise blanker's settings: the Noise
// Blanker dialog's field check and OK value, and the follow-up that
// start-up and the menu run after it (the main window shows that the
// blanker is on by the colour and hint of the Band Activity caption).
#pragma once

#include <cstdint>
#include <string>

#include "common/MainControls.h"
#include "common/Settings.h"

namespace merivac {

// The field rule: a whole number of dB from 6 to 40.
bool ValidBlankerText(const std::string& text);

// The threshold that OK stores: the text as a number when valid, else the
// default 12 dB.
int32_t ReadBlankerThreshold(const std::string& text);

// The main window's sign of the blanker: while it is on, the Band Activity
// caption (Label3) is red and its hint names the threshold; otherwise the
// caption has its design colour and no hint.
void ApplyNoiseBlanker(const Settings& settings, MainControls& controls);

}  // namespace merivac
