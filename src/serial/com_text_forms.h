#pragma once

#include <string>
#include <string_view>

#include "serial/com_types.h"

namespace vornalite::serial {

// The text forms in which settings are stored. Reading compares the text with
// each value's text in ordinal order, ignoring the case of ASCII letters, and
// takes the first match; text that names no value reads as the type's
// fallback, so reading never fails.

std::string_view ToText(TBaudRate value);
std::string_view ToText(TStopBits value);
std::string_view ToText(TDataBits value);
std::string_view ToText(TParityBits value);
std::string_view ToText(TFlowControl value);
std::string_view ToText(TDTRFlowControl value);
std::string_view ToText(TRTSFlowControl value);

TBaudRate ParseBaudRate(std::string_view text);              // fallback br9600
TStopBits ParseStopBits(std::string_view text);              // fallback sbOneStopBit
TDataBits ParseDataBits(std::string_view text);              // fallback dbEight
TParityBits ParseParityBits(std::string_view text);          // fallback prNone
TFlowControl ParseFlowControl(std::string_view text);        // fallback fcCustom
TDTRFlowControl ParseDTRFlowControl(std::string_view text);  // fallback dtrDisable
TRTSFlowControl ParseRTSFlowControl(std::string_view text);  // fallback rtsDisable

// "Yes" or "No"; only "yes" in any letter case reads as true.
std::string_view BoolToText(bool value);
bool ParseBool(std::string_view text);

// A character is written as itself when its code is 33 to 127, else as "#"
// and its code in decimal. Reading: empty text is #0; text that does not
// start with "#", or is "#" alone, is its first character; otherwise the rest
// is a decimal integer whose low 8 bits are the character, and #0 when it is
// not one.
std::string CharToText(char value);
char ParseChar(std::string_view text);

}  // namespace vornalite::serial
