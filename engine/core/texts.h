// Texts the system shows, as GBK bytes (the ANSI code page of the target
// systems). Each is stored once, here; the comment gives the UTF-8 form.
#pragma once

namespace VL3D::Texts {

inline constexpr char kError[] = "\xb4\xed\xce\xf3";  // 错误
inline constexpr char kInitDataFailed[] = "\xb3\xf5\xca\xbc\xbb\xaf\xca\xfd\xbe\xdd\xca\xa7\xb0\xdc";  // 初始化数据失败
inline constexpr char kRunFailed[] = "\xd4\xcb\xd0\xd0\xca\xa7\xb0\xdc";  // 运行失败
inline constexpr char kFileMissingFormat[] = "%s\xb2\xbb\xb4\xe6\xd4\xda";  // %s不存在

}  // namespace VL3D::Texts
