#pragma once
// The product's web addresses and the About box: product name and version, the web and mail
// contacts, a button that opens the home page and a close button.
#include <windows.h>

#include <string>

namespace cv::app {

inline constexpr wchar_t kProductName[] = L"Corvane Capture";
inline constexpr wchar_t kHomePage[] = L"https://www.corvane.example/capture/";
inline constexpr wchar_t kTutorialPage[] = L"https://www.corvane.example/capture/tutorial/";
inline constexpr wchar_t kSupportMail[] = L"support@corvane.example";
// The help file beside the program.
inline constexpr wchar_t kHelpFileName[] = L"CVCaptureHelp.chm";

// "1.0.0.1": the program file's version resource, or empty when it cannot be read.
std::wstring ProgramVersion();

// Shows the About box modally, centred on `owner`'s monitor.
void ShowAboutBox(HWND owner);

// The About box's window class (tests and tools find it by this).
inline constexpr wchar_t kAboutBoxClass[] = L"CorvaneAboutBox";

}  // namespace cv::app
