#pragma once
// Texts of the figures the track screens show: durations in the constant form "[-][d.]hh:mm:ss[.fffffff]"
// (days only when there are any, the seven-digit fraction only when not zero) and fixed-decimal
// numbers in which a figure that is not finite (the speed of a zero duration) reads as 0. Any thread.
#include "platform/text/DateTime.h"

#include <string>

std::string timeSpanText(plat::TimeSpan span);
std::string figureText(float value, int decimals);
