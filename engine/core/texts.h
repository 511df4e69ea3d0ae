// Texts the system shows, as GBK bytes (the ANSI code page of the target
// systems). Each is stored once, here; the comment gives the UTF-8 form.
#pragma once

namespace VL3D::Texts {

inline constexpr char kError[] = "\xb4\xed\xce\xf3";  // 错误
inline constexpr char kInitDataFailed[] =
    "\xb3\xf5\xca\xbc\xbb\xaf\xca\xfd\xbe\xdd\xca\xa7\xb0\xdc";             // 初始化数据失败
inline constexpr char kRunFailed[] = "\xd4\xcb\xd0\xd0\xca\xa7\xb0\xdc";    // 运行失败
inline constexpr char kFileMissingFormat[] = "%s\xb2\xbb\xb4\xe6\xd4\xda";  // %s不存在
inline constexpr char kFileTooLargeFormat[] = "%s\xb9\xfd\xb4\xf3";         // %s过大
inline constexpr char kDeviceCreateFailedFormat[] =
    "\xb4\xb4\xbd\xa8\xcd\xbc\xd0\xce\xc9\xe8\xb1\xb8\xca\xa7\xb0\xdc("
    "\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb\xa3\xba%x).";  // 创建图形设备失败(错误代码：%x).
inline constexpr char kVersionCheckFailed[] =
    "\xce\xde\xb7\xa8\xd1\xe9\xd6\xa4\xb0\xe6\xb1\xbe\xd0\xc5\xcf\xa2";  // 无法验证版本信息
inline constexpr char kDefaultFontName[] = "\xcb\xce\xcc\xe5";           // 宋体
inline constexpr char kLoadDataFailed[] =
    "\xbc\xd3\xd4\xd8\xb1\xd8\xd2\xaa\xca\xfd\xbe\xdd\xb3\xf6\xb4\xed!";  // 加载必要数据出错!
inline constexpr char kWebRenderBufferFailed[] =
    "\xb3\xf5\xca\xbc\xbb\xafHttpRender\xbb\xba\xb3\xe5\xb3\xf6\xb4\xed!";  // 初始化HttpRender缓冲出错!
inline constexpr char kOpenFileTitle[] = "\xb4\xf2\xbf\xaa\xce\xc4\xbc\xfe";  // 打开文件
inline constexpr char kSaveFileTitle[] = "\xb1\xa3\xb4\xe6\xce\xc4\xbc\xfe";  // 保存文件

// Updater
inline constexpr char kUpdaterAlreadyRunning[] =
    "\xc1\xed\xd2\xbb\xb8\xf6\xd7\xd4\xb6\xaf\xb8\xfc\xd0\xc2\xb3\xcc\xd0\xf2\xd5\xfd\xd4\xda\xd4\xcb\xd0"
    "\xd0";  // 另一个自动更新程序正在运行
inline constexpr char kUpdaterFetchingChangeLog[] =
    "\xd5\xfd\xd4\xda\xbb\xf1\xc8\xa1\xb8\xfc\xd0\xc2\xc8\xd5\xd6\xbe...";  // 正在获取更新日志...
inline constexpr char kUpdaterReadLocalVersionFailed[] =
    "\xb6\xc1\xc8\xa1\xb1\xbe\xb5\xd8\xb0\xe6\xb1\xbe\xd0\xc5\xcf\xa2\xca\xa7\xb0\xdc";  // 读取本地版本信息失败
inline constexpr char kUpdaterConnecting[] =
    "\xd5\xfd\xd4\xda\xc1\xac\xbd\xd3\xb7\xfe\xce\xf1\xc6\xf7...";  // 正在连接服务器...
inline constexpr char kUpdaterReadServerVersionFailedFormat[] =
    "\xb6\xc1\xc8\xa1\xb7\xfe\xce\xf1\xc6\xf7\xb8\xfc\xd0\xc2\xd0\xc5\xcf\xa2\xca\xa7\xb0\xdc,"
    "\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb(%d)";  // 读取服务器更新信息失败,错误代码(%d)
inline constexpr char kUpdaterReadServerVersionTransferFailedFormat[] =
    "\xb6\xc1\xc8\xa1\xb7\xfe\xce\xf1\xc6\xf7\xb8\xfc\xd0\xc2\xd0\xc5\xcf\xa2\xca\xa7\xb0\xdc,"
    "\xb4\xab\xca\xe4\xca\xa7\xb0\xdc(%s)";  // 读取服务器更新信息失败,传输失败(%s)
inline constexpr char kUpdaterServerVersionUnusable[] =
    "\xb7\xfe\xce\xf1\xc6\xf7\xb0\xe6\xb1\xbe\xd0\xc5\xcf\xa2\xb2\xbb\xbf\xc9\xd3\xc3";  // 服务器版本信息不可用
inline constexpr char kUpdaterSearching[] =
    "\xd5\xfd\xd4\xda\xb2\xe9\xd5\xd2\xb8\xfc\xd0\xc2...";  // 正在查找更新...
inline constexpr char kUpdaterLocalVersionUnusable[] =
    "\xb1\xbe\xb5\xd8\xb0\xe6\xb1\xbe\xd0\xc5\xcf\xa2\xb2\xbb\xbf\xc9\xd3\xc3";  // 本地版本信息不可用
inline constexpr char kUpdaterVerifying[] =
    "\xd5\xfd\xd4\xda\xd1\xe9\xd6\xa4\xb8\xfc\xd0\xc2\xd0\xc5\xcf\xa2...";  // 正在验证更新信息...
inline constexpr char kUpdaterDownloading[] =
    "\xd5\xfd\xd4\xda\xcf\xc2\xd4\xd8\xb8\xfc\xd0\xc2\xce\xc4\xbc\xfe...";  // 正在下载更新文件...
inline constexpr char kUpdaterDownloadFailedFormat[] =
    "%s,\xcf\xc2\xd4\xd8\xb8\xfc\xd0\xc2\xce\xc4\xbc\xfe\xca\xa7\xb0\xdc,\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb(%"
    "d)";  // %s,下载更新文件失败,错误代码(%d)
inline constexpr char kUpdaterDownloadTransferFailedFormat[] =
    "%s,\xcf\xc2\xd4\xd8\xb8\xfc\xd0\xc2\xce\xc4\xbc\xfe\xca\xa7\xb0\xdc,\xb4\xab\xca\xe4\xca\xa7\xb0\xdc("
    "%s)";  // %s,下载更新文件失败,传输失败(%s)
// A file that arrived whole but may not be installed, with the reason.
inline constexpr char kUpdaterDownloadRefusedFormat[] =
    "%s,\xcf\xc2\xd4\xd8\xb8\xfc\xd0\xc2\xce\xc4\xbc\xfe\xca\xa7\xb0\xdc(%s)";  // %s,下载更新文件失败(%s)
inline constexpr char kUpdaterDownloadProgressFormat[] =
    "\xd5\xfd\xd4\xda\xcf\xc2\xd4\xd8 %s: %d%% (%llu / %llu \xd7\xd6\xbd\xda)";  // 正在下载 %s: %d%% (%llu /
                                                                                 // %llu 字节)
inline constexpr char kUpdaterDownloadBytesFormat[] =
    "\xd5\xfd\xd4\xda\xcf\xc2\xd4\xd8 %s: %llu \xd7\xd6\xbd\xda";  // 正在下载 %s: %llu 字节
inline constexpr char kUpdaterWriting[] =
    "\xcf\xc2\xd4\xd8\xcd\xea\xb3\xc9\xa3\xac\xd5\xfd\xd4\xda\xd0\xb4\xc8\xeb\xb8\xfc\xd0\xc2\xb5\xc4\xce\xc4"
    "\xbc\xfe...";  // 下载完成，正在写入更新的文件...
inline constexpr char kUpdaterWritePackageFailed[] =
    "\xd0\xb4\xc8\xeb\xd7\xca\xd4\xb4\xce\xc4\xbc\xfe\xca\xa7\xb0\xdc";  // 写入资源文件失败
inline constexpr char kUpdaterLooseFilesFailedFormat[] =
    "\xb8\xfc\xd0\xc2\xcd\xea\xb3\xc9\xa3\xac\xb5\xab\xd3\xd0%"
    "d\xb8\xf6\xce\xc4\xbc\xfe\xd0\xb4\xc8\xeb\xca\xa7\xb0\xdc\xa3\xac\xc7\xeb\xd6\xd8\xd0\xc2\xcf\xc2"
    "\xd4\xd8\xbf\xcd\xbb\xa7\xb6\xcb\xb0\xb2\xd7\xb0\xbb\xf2\xd5\xdf\xd3\xeb\xbf\xcd\xb7\xfe\xc1\xaa\xcf"
    "\xb5";  // 更新完成，但有%d个文件写入失败，请重新下载客户端安装或者与客服联系
inline constexpr char kUpdaterStartingClient[] =
    "\xb8\xfc\xd0\xc2\xcd\xea\xb3\xc9\xa3\xac\xd5\xfd\xd4\xda\xc6\xf4\xb6\xafOrvine\xbf\xcd\xbb\xa7\xb6\xcb.."
    ".";  // 更新完成，正在启动Orvine客户端...
inline constexpr char kUpdaterWriteConfigFailed[] =
    "\xd0\xb4\xc8\xeb\xc5\xe4\xd6\xc3\xce\xc4\xbc\xfe\xca\xa7\xb0\xdc";  // 写入配置文件失败
inline constexpr char kUpdaterBadFileNameFormat[] =
    "%s,\xb8\xfc\xd0\xc2\xce\xc4\xbc\xfe\xc3\xfb\xb2\xbb\xba\xcf\xb7\xa8";  // %s,更新文件名不合法
inline constexpr char kUpdaterCancel[] = "\xc8\xa1\xcf\xfb";                // 取消
inline constexpr char kUpdaterStartClientFailed[] =
    "\xc6\xf4\xb6\xafOrvine\xbf\xcd\xbb\xa7\xb6\xcb\xca\xa7\xb0\xdc";  // 启动Orvine客户端失败
inline constexpr char kBed[] = "\xb4\xb2";                             // 床
inline constexpr char kTeleporter[] = "\xb4\xab\xcb\xcd\xc6\xf7";      // 传送器
inline constexpr char kAlbum[] = "\xcf\xe0\xb2\xe1";                   // 相册

inline constexpr char kServerVersionBad[] =
    "\xb7\xfe\xce\xf1\xc6\xf7\xb5\xc4\xb0\xe6\xb1\xbe\xd0\xc5\xcf\xa2\xb2\xbb\xd5\xfd\xc8\xb7";  // 服务器的版本信息不正确
inline constexpr char kWendrelDownloadFailedFormat[] =
    "\xb4\xd3\xd4\xb6\xb3\xcc\xcf\xc2\xd4\xd8wendrel\xca\xa7\xb0\xdc(%d\xb4\xed\xce\xf3)";  // 从远程下载wendrel失败(%d错误)
// The same with the reason below: a download bound stopped it, or the body is not the program.
inline constexpr char kWendrelDownloadStoppedFormat[] =
    "\xb4\xd3\xd4\xb6\xb3\xcc\xcf\xc2\xd4\xd8wendrel\xca\xa7\xb0\xdc(%s)";  // 从远程下载wendrel失败(%s)
// Why a download stopped: too little came for too long, or it took too long in all.
inline constexpr char kDownloadTooSlow[] = "\xcc\xab\xc2\xfd";   // 太慢
inline constexpr char kDownloadTimedOut[] = "\xb3\xac\xca\xb1";  // 超时
// The answer announced, or brought, more than a download may hold.
inline constexpr char kDownloadTooLarge[] = "\xce\xc4\xbc\xfe\xcc\xab\xb4\xf3";  // 文件太大
// A body that is to replace a program is not a whole program of this machine
// (a proxy's page, or a program cut short).
inline constexpr char kDownloadNotAProgram[] =
    "\xb2\xbb\xca\xc7\xcd\xea\xd5\xfb\xb5\xc4\xb3\xcc\xd0\xf2";  // 不是完整的程序
inline constexpr char kWendrelReplaceFailed[] = "\xb8\xfc\xd0\xc2wendrel\xca\xa7\xb0\xdc";  // 更新wendrel失败
inline constexpr char kHttpServerError[] =
    "\xb7\xfe\xce\xf1\xc6\xf7\xc4\xda\xb2\xbf\xb4\xed\xce\xf3";  // 服务器内部错误

}  // namespace VL3D::Texts
