#pragma once
// "AdditionalSettings.ini": switches an administrator puts beside the program. The platform reads the
// file; this parses its bytes. Only the exact other word (compared upper-cased) changes a switch.
#include <string_view>

namespace cv {

class AnsiCodec;

inline constexpr std::u16string_view kAdditionalSettingsFileName = u"AdditionalSettings.ini";

struct AdditionalSettings {
  bool supportBmp = true;                          // SupportBMP=NO turns it off
  bool defaultScreenPositionLowerRight = false;    // DefaultScreenPositionLowerRight=YES
  bool defaultDrawFunctionIsText = false;          // DefaultDrawFunctionIsText=YES
  bool tabJumpingInDraw = false;                   // TABJumpingInDraw=YES
  bool useActualFileNameInExternalEditor = false;  // UseActualFileNameInExternalEditor=YES

  bool operator==(const AdditionalSettings&) const = default;
};

// Text in the ANSI code page, UTF-8 or UTF-16 with a byte-order mark. Anything unreadable leaves
// the defaults.
AdditionalSettings ParseAdditionalSettings(std::string_view fileBytes, const AnsiCodec* ansi);

}  // namespace cv
