#include "engine/http/form_body.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/path_resolver.h"

namespace VL3D::HTTP {
namespace {

bool KeptAsIs(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_';
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         platform::fs::EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

// Quotes, CR and LF would end the header's quoted text early; they are
// escaped the way browsers escape them in multipart headers.
std::string QuotedHeaderText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '"') {
      out += "%22";
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else {
      out += c;
    }
  }
  return out;
}

// What became of a file part.
enum class UploadRead { kRead, kLeftOut, kUnreadable };

// The file's bytes when it is a regular file of 1 to kMaxUploadFileBytes
// bytes. The path is an engine path like every path the scripts give (GBK,
// either separator, relative to the program folder, or a file the user
// chose in a dialog); the file layer resolves it.
UploadRead ReadUploadFile(const std::string& path, std::string& bytes) {
  std::string real;
  if (platform::fs::ResolveEnginePath(path, platform::fs::ResolveFor::kRead, real) != 0) {
    return UploadRead::kUnreadable;
  }
  const int fd = open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return UploadRead::kUnreadable;
  UploadRead outcome = UploadRead::kUnreadable;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    outcome = UploadRead::kLeftOut;
    if (info.st_size >= 1 && static_cast<uint64_t>(info.st_size) <= kMaxUploadFileBytes) {
      bytes.assign(static_cast<size_t>(info.st_size), '\0');
      size_t got = 0;
      while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      outcome = got == bytes.size() ? UploadRead::kRead : UploadRead::kUnreadable;
    }
  }
  close(fd);
  return outcome;
}

void AppendTextPart(std::string& body, const HttpFormPart& part) {
  body += kMultipartBoundaryLine;
  body += "\r\nContent-Disposition: form-data; name=\"";
  body += QuotedHeaderText(part.name);
  body += "\"\r\n\r\n";
  body += *part.value;
  body += "\r\n";
}

// False when the file of an image part cannot be read.
bool AppendFilePart(std::string& body, const HttpFormPart& part) {
  const std::string_view typeLine = UploadContentTypeLine(*part.filePath);
  if (typeLine.empty()) return true;
  std::string bytes;
  const UploadRead outcome = ReadUploadFile(*part.filePath, bytes);
  if (outcome != UploadRead::kRead) return outcome == UploadRead::kLeftOut;
  body += kMultipartBoundaryLine;
  body += "\r\nContent-Disposition: form-data; name=\"";
  body += QuotedHeaderText(part.name);
  body += "\"; filename=\"";
  body += QuotedHeaderText(MultipartFileName(*part.filePath));
  body += "\"\r\n";
  body += typeLine;
  body += "\r\n\r\n";
  body += bytes;
  body += "\r\n";
  return true;
}

}  // namespace

std::string UrlEncodeFormValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() * 3);
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (KeptAsIs(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0f];
    }
  }
  return out;
}

std::string BuildFormBody(const HttpFormParts& parts) {
  std::string body;
  for (const HttpFormPart& part : parts) {
    if (!part.value) continue;
    if (!body.empty()) body += '&';
    body += part.name;
    body += '=';
    body += UrlEncodeFormValue(*part.value);
  }
  return body;
}

std::string MultipartFileName(std::string_view path) {
  const size_t separator = path.find_last_of("\\/");
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string_view UploadContentTypeLine(std::string_view path) {
  if (EndsWithNoCase(path, ".jpg")) return "Content-Type: image/pjpeg";
  if (EndsWithNoCase(path, ".png")) return "Content-Type: image/png";
  return {};
}

HRESULT BuildMultipartBody(const HttpFormParts& parts, std::string& body) {
  body.clear();
  for (const HttpFormPart& part : parts) {
    if (part.value) {
      AppendTextPart(body, part);
    } else if (part.filePath && !AppendFilePart(body, part)) {
      body.clear();
      return E_FAIL;
    }
  }
  body += kMultipartBoundaryLine;
  body += "--\r\n";
  return S_OK;
}

}  // namespace VL3D::HTTP
