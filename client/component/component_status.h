// The status words of a component's download or update. They are posted to
// the game thread as pointers to these static texts, so nothing is freed by
// the receiver; scripts receive them through "OnAppUpdateMsg".
#pragma once
#include <cstdint>

namespace VL3D::Game::ComponentStatus {

inline constexpr char kDownloadStart[] = "download_start";
inline constexpr char kDownloadVlpFailed[] = "download_vlp_failed";
inline constexpr char kDownloadWriteVlpFailed[] = "download_write_vlp_failed";
inline constexpr char kDownloadCfgFailed[] = "download_cfg_failed";
inline constexpr char kDownloadWriteCfgFailed[] = "download_write_cfg_failed";
inline constexpr char kDownloadMoveVlpFailed[] = "download_move_vlp_failed";
inline constexpr char kDownloadMoveCfgFailed[] = "download_move_cfg_failed";
inline constexpr char kDownloadOk[] = "download_ok";

inline constexpr char kUpdateStart[] = "update_start";
inline constexpr char kUpdateLocalCfgReadError[] = "update_local_cfg_read_error";
inline constexpr char kUpdateRemoteCfgReadError[] = "update_remote_cfg_read_error";
inline constexpr char kUpdateRemoteCfgParseError[] = "update_remote_cfg_parse_error";
inline constexpr char kUpdateChecking[] = "update_checking";
inline constexpr char kUpdateDownloading[] = "update_downloading";
inline constexpr char kUpdateDownloadError[] = "update_download_error";
inline constexpr char kUpdateMerging[] = "update_merging";
inline constexpr char kUpdateMergingError[] = "update_merging_error";
inline constexpr char kUpdateOk[] = "update_ok";

inline constexpr const char* kAll[] = {kDownloadStart,
                                       kDownloadVlpFailed,
                                       kDownloadWriteVlpFailed,
                                       kDownloadCfgFailed,
                                       kDownloadWriteCfgFailed,
                                       kDownloadMoveVlpFailed,
                                       kDownloadMoveCfgFailed,
                                       kDownloadOk,
                                       kUpdateStart,
                                       kUpdateLocalCfgReadError,
                                       kUpdateRemoteCfgReadError,
                                       kUpdateRemoteCfgParseError,
                                       kUpdateChecking,
                                       kUpdateDownloading,
                                       kUpdateDownloadError,
                                       kUpdateMerging,
                                       kUpdateMergingError,
                                       kUpdateOk};

// The word a message carries, or null when the value is none of the words
// (a message of the same number that is not a component's).
inline const char* WordFromMessageValue(intptr_t value) {
  for (const char* word : kAll) {
    if (reinterpret_cast<intptr_t>(word) == value) return word;
  }
  return nullptr;
}

}  // namespace VL3D::Game::ComponentStatus
