#pragma once
// The stored form of a protected setting: a marker, then the protected bytes in base64. A value
// without the marker is a plain one from a file of an older version.
#include <optional>
#include <string>
#include <string_view>

namespace cv {

class SecretProtector;

inline constexpr std::u16string_view kProtectedMarker = u"CVPROT1:";

std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);

// No value when the protector fails: the secret is then not stored at all rather than in the clear.
std::optional<std::u16string> ProtectSecret(std::u16string_view plain, const SecretProtector& protector);
// A plain value comes back as it is; a protected one that cannot be opened comes back empty.
std::u16string UnprotectSecret(std::u16string_view stored, const SecretProtector& protector);

bool IsProtectedSecret(std::u16string_view stored);

}  // namespace cv
