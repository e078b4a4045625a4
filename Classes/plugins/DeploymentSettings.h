// What one deployment of the game sets apart from the code: the primary ad
// network's application id and signature, and the three web pages the game
// opens. They come from an optional file, never committed and never logged
// (log lines name the key only):
//
//   $XDG_CONFIG_HOME/gearfront/deployment.ini (else ~/.config/gearfront/),
//   or the file the program's --deployment option names.
//
// One "key = value" per line; blank lines and lines starting with "#" or ";"
// are skipped. The keys:
//
//   ad_app_id          the ad network's application id, 24 lower-case hex digits
//   ad_app_signature   its application signature, 40 lower-case hex digits
//   maker_store_page   the maker's store page listing its games
//   game_store_page    the game's own store page (where players rate it)
//   social_page        the game's page on a social network
//
// Without valid ids the ad network is not started; a missing page address
// opens nothing.
#pragma once

#include <string>

struct DeploymentSettings {
    enum class FileState { Loaded, Missing, Unreadable };

    static constexpr const char* kAdAppIdKey = "ad_app_id";
    static constexpr const char* kAdAppSignatureKey = "ad_app_signature";
    static constexpr const char* kMakerStorePageKey = "maker_store_page";
    static constexpr const char* kGameStorePageKey = "game_store_page";
    static constexpr const char* kSocialPageKey = "social_page";

    std::string adAppId;
    std::string adAppSignature;
    std::string makerStorePage;
    std::string gameStorePage;
    std::string socialPage;

    // Both ids present and well formed.
    bool hasValidAdIds() const;

    // The default file's path; empty when neither XDG_CONFIG_HOME nor HOME
    // is an absolute path.
    static std::string defaultPath();

    // Reads the file into `out`, over what it held. Lines that are not
    // "key = value" and unknown keys are logged by line number and skipped;
    // malformed ids are logged by key and kept (hasValidAdIds says no). A missing file is not logged: whether
    // that matters is the caller's to say.
    static FileState load(const std::string& path, DeploymentSettings& out);

    // The settings the program runs with: empty until loadCurrent.
    static const DeploymentSettings& current();
    // Replaces them with the given file's, or the default file's when
    // `givenPath` is empty (no file: empty settings). A given file that is
    // Missing is the caller's to report; the default file may be missing.
    static FileState loadCurrent(const std::string& givenPath);
};
