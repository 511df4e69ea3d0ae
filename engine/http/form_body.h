// Request bodies of the two POSTs: the URL-encoded form and the multipart
// form with its fixed boundary.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/http/http_request.h"
#include "platform/core/result.h"

namespace VL3D::HTTP {

inline constexpr char kMultipartBoundaryLine[] = "-----------------------------240841995418756";
inline constexpr size_t kMaxUploadFileBytes = 0x200000;

// Letters, digits, '.', '-' and '_' stay; a blank becomes '+'; every other
// byte becomes '%' and two upper-case hexadecimal digits.
std::string UrlEncodeFormValue(std::string_view value);

// name=encoded-value pairs of the text parts joined by '&'; file parts are skipped.
std::string BuildFormBody(const HttpFormParts& parts);

// The file name sent for a path: the text after its last '\' or '/', or the
// whole path when it has neither.
std::string MultipartFileName(std::string_view path);

// "Content-Type: image/pjpeg" for ".jpg", "Content-Type: image/png" for
// ".png" (any case); empty for every other name.
std::string_view UploadContentTypeLine(std::string_view path);

// Every part in order, then the closing line. A file part is made only for a
// .jpg or .png file of 1 to kMaxUploadFileBytes bytes; other files are left
// out. File paths are engine paths, read through the file layer. E_FAIL, with
// the body empty, when a .jpg or .png file cannot be read at all: the request
// must not go out without it.
HRESULT BuildMultipartBody(const HttpFormParts& parts, std::string& body);

}  // namespace VL3D::HTTP
